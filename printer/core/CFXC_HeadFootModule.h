#pragma once

// The header and footer plug-in: the Headers/Footers page of the property
// sheet (the interface library's page factory makes it over the module's
// settings) and, at the end of a job, headers and footers stamped on every
// page of the finished document. One per process, reached through
// FXC_GetHeadFootModule.

#include "platform/win_types.h"
#include "printer/core/CFXC_HeadFootSettings.h"
#include "printer/core/IFXC_PluginModule.h"

class CFXC_PropertyPage;
struct HeadFootStampSettings;

class CFXC_HeadFootModule : public IFXC_PluginModule {
 public:
  CFXC_HeadFootModule();
  // Deletes the page and clears the process-wide pointer.
  ~CFXC_HeadFootModule() override;

  void Release() override;
  void LoadDefaults() override { m_Settings.LoadDefaults(); }
  int StoreDefaults() override;
  // "AddHeadfoot" of the job settings file, 10 when the key is missing; 0
  // without a core or without the file.
  BOOL IsEnabled() override;
  // Reads the job and, when it asks for headers and footers, stamps the
  // document. Nothing with the skip flag or without a document. Answers 0.
  int ProcessDocument(CPDF_Document* pDoc, BOOL flag1, BOOL flag2) override;
  // Makes the Headers/Footers page and adds it to the core's property
  // sheet; 1, 0 without a core.
  int CreatePage() override;

  // The stamping of a document with a settings record (the job's, or the
  // page's for its preview). FALSE when the layer could not be made.
  static BOOL StampDocument(CPDF_Document* pDoc, HeadFootStampSettings* pSettings);

  void SetInstance(HANDLE hInstance) { m_hInstance = hInstance; }
  HANDLE GetInstance() const { return m_hInstance; }
  CFXC_HeadFootSettings* GetSettings() { return &m_Settings; }
  CFXC_PropertyPage* GetPage() const { return m_pPage; }

 private:
  HANDLE m_hInstance = nullptr;
  CFXC_PropertyPage* m_pPage = nullptr;
  CFXC_HeadFootSettings m_Settings;
};

// Creates the module when needed; when the core has a printer context,
// gives it the library's instance and adds it to the core's plug-ins. 1, or
// 0 without a core.
BOOL FXC_RegisterHeadFootModule(HANDLE hInstance);
// The module, created (not registered) when missing.
CFXC_HeadFootModule* FXC_GetHeadFootModule();
// The module when it exists, else null.
CFXC_HeadFootModule* FXC_FindHeadFootModule();
