#pragma once

// The watermark plug-in: the Watermarks page of the property sheet (the
// interface library's page factory makes it over the module's settings)
// and, at the end of a job, the watermark stamped on every page of the
// finished document. One per process, reached through
// FXC_GetWaterMarkModule.

#include "platform/win_types.h"
#include "printer/core/CFXC_WaterMarkSettings.h"
#include "printer/core/IFXC_PluginModule.h"

class CFXC_PropertyPage;

class CFXC_WaterMarkModule : public IFXC_PluginModule {
 public:
  CFXC_WaterMarkModule();
  // Deletes the page and clears the process-wide pointer.
  ~CFXC_WaterMarkModule() override;

  void Release() override;
  void LoadDefaults() override { m_Settings.LoadDefaults(); }
  int StoreDefaults() override;
  // "AddWatermark" of the job settings file; 0 when missing, without a core
  // or without the file.
  BOOL IsEnabled() override;
  // Reads the job and stamps the document when the job asks for a text, or
  // for an image whose file exists. Nothing with the skip flag or without a
  // document. Answers 0.
  int ProcessDocument(CPDF_Document* pDoc, BOOL flag1, BOOL flag2) override;
  // Makes the Watermarks page and adds it to the core's property sheet; 1,
  // 0 without a core.
  int CreatePage() override;

  void SetInstance(HANDLE hInstance) { m_hInstance = hInstance; }
  HANDLE GetInstance() const { return m_hInstance; }
  CFXC_WaterMarkSettings* GetSettings() { return &m_Settings; }
  CFXC_PropertyPage* GetPage() const { return m_pPage; }
  // What the last job asked for.
  int GetAddWatermark() const { return m_nAddWatermark; }
  int GetWatermarkType() const { return m_nWatermarkType; }

 private:
  HANDLE m_hInstance = nullptr;
  CFXC_PropertyPage* m_pPage = nullptr;
  CFXC_WaterMarkSettings m_Settings;
  int m_nAddWatermark = 0;
  int m_nWatermarkType = 0;
};

// Creates the module when needed, gives it the library's instance and adds
// it to the core's plug-ins. 1, or 0 without a core.
BOOL FXC_RegisterWaterMarkModule(HANDLE hInstance);
// The module, created (not registered) when missing.
CFXC_WaterMarkModule* FXC_GetWaterMarkModule();
// The module when it exists, else null.
CFXC_WaterMarkModule* FXC_FindWaterMarkModule();
