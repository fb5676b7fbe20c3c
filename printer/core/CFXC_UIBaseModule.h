#pragma once

// The base plug-in module: the General, Layout, Fonts, Document-information
// and About pages with their settings. Both printer libraries create it; the
// interface library's page factory gives it pages, the driver reads the
// settings. One per process, reached through FXC_GetUIBaseModule.

#include <memory>

#include "platform/win_types.h"
#include "printer/core/CFXC_DocInfoSettings.h"
#include "printer/core/CFXC_FontSettings.h"
#include "printer/core/CFXC_GeneralSettings.h"
#include "printer/core/CFXC_LayoutSettings.h"
#include "printer/core/IFXC_PluginModule.h"

class CFXC_PropertyPage;

class CFXC_UIBaseModule : public IFXC_PluginModule {
 public:
  CFXC_UIBaseModule();
  ~CFXC_UIBaseModule() override;

  // Deletes the pages and the module and clears the process-wide pointer.
  void Release() override;
  // Fonts, Layout, General, Document information.
  void LoadDefaults() override;
  int StoreDefaults() override;
  BOOL IsEnabled() override { return 0; }
  int ProcessDocument(CPDF_Document* pDoc, BOOL flag1, BOOL flag2) override { return 1; }
  // Makes the pages (General, Layout, Fonts, Document information, About)
  // and adds each to the core's property sheet. 0 without a core.
  int CreatePage() override;

  void SetInstance(HANDLE hInstance) { m_hInstance = hInstance; }
  HANDLE GetInstance() const { return m_hInstance; }

  CFXC_GeneralSettings* GetGeneralSettings() { return &m_General; }
  CFXC_LayoutSettings* GetLayoutSettings() { return &m_Layout; }
  CFXC_FontSettings* GetFontSettings() { return &m_Fonts; }
  CFXC_DocInfoSettings* GetDocInfoSettings() { return &m_DocInfo; }

 private:
  void DestroyPages();

  HANDLE m_hInstance = nullptr;
  CFXC_GeneralSettings m_General;
  CFXC_LayoutSettings m_Layout;
  CFXC_FontSettings m_Fonts;
  CFXC_DocInfoSettings m_DocInfo;
  CFXC_PropertyPage* m_pAboutPage = nullptr;
  CFXC_PropertyPage* m_pFontPage = nullptr;
  CFXC_PropertyPage* m_pLayoutPage = nullptr;
  CFXC_PropertyPage* m_pGeneralPage = nullptr;
  CFXC_PropertyPage* m_pDocInfoPage = nullptr;
};

// Creates the module when needed, gives it the library's instance and adds
// it to the core's plug-ins. 1, or 0 without a core.
BOOL FXC_RegisterUIBaseModule(HANDLE hInstance);
// The module, created (not registered) when missing.
CFXC_UIBaseModule* FXC_GetUIBaseModule();
// The module when it exists, else null.
CFXC_UIBaseModule* FXC_FindUIBaseModule();
