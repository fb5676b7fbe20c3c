/*
 * Connects the print core to this library's window classes through tables of functions, so the
 * core can create sheets, procedure maps and pages without naming their classes. Installing fills
 * three tables and registers one certificate dialog object. Removing replaces the tables with
 * default ones and clears the dialog pointer. In between, the core calls back into the functions
 * here, so pages made through the factory should be destroyed before removal.
 */
#include "printer/ui/ui_framework_hooks.h"

#include "platform/ui/certificate_dialogs.h"
#include "platform/ui/window_functions.h"
#include "printer/core/CFXC_CoreModule.h"
#include "printer/core/CFXC_CryptLib.h"
#include "printer/core/CFXC_Language.h"
#include "printer/core/IFXC_CertificateDialogs.h"
#include "printer/core/page_factory.h"
#include "printer/core/page_messages.h"
#include "printer/ui/CFXC_AboutPage.h"
#include "printer/ui/CFXC_DocInfoPage.h"
#include "printer/ui/CFXC_FontPage.h"
#include "printer/ui/CFXC_GeneralPage.h"
#include "printer/ui/CFXC_HeadFootPage.h"
#include "printer/ui/CFXC_LayoutPage.h"
#include "printer/ui/CFXC_PropertyProcMap.h"
#include "printer/ui/CFXC_PropertySheet.h"
#include "printer/ui/CFXC_SecurityPage.h"
#include "printer/ui/CFXC_WaterMarkPage.h"
#include "printer/ui/window_framework.h"

namespace {

// The kind selects both the page class and the type the settings are cast to. The cast is
// unchecked, so the caller must pass the settings that belong to that kind; with
// FXC_PAGE_WATERMARK, for example, they must be CFXC_WaterMarkSettings. The About and Security
// pages ignore the argument.
CFXC_PropertyPage* CreatePage(int kind, HANDLE hInstance, CFXC_PageSettings* settings) {
  switch (kind) {
    case FXC_PAGE_GENERAL:
      return new CFXC_GeneralPage(hInstance, static_cast<CFXC_GeneralSettings*>(settings));
    case FXC_PAGE_LAYOUT:
      return new CFXC_LayoutPage(hInstance, static_cast<CFXC_LayoutSettings*>(settings));
    case FXC_PAGE_FONTS:
      return new CFXC_FontPage(hInstance, static_cast<CFXC_FontSettings*>(settings));
    case FXC_PAGE_DOCINFO:
      return new CFXC_DocInfoPage(hInstance, static_cast<CFXC_DocInfoSettings*>(settings));
    case FXC_PAGE_ABOUT:
      return new CFXC_AboutPage(hInstance);
    case FXC_PAGE_SECURITY:
      return new CFXC_SecurityPage(hInstance);
    case FXC_PAGE_WATERMARK:
      return new CFXC_WaterMarkPage(hInstance, static_cast<CFXC_WaterMarkSettings*>(settings));
    case FXC_PAGE_HEADFOOT:
      return new CFXC_HeadFootPage(hInstance, static_cast<CFXC_HeadFootSettings*>(settings));
    default:
      // An unknown kind creates nothing, so callers have to be ready for null.
      return nullptr;
  }
}

// The counterpart of CreatePage: pages are allocated with new in this library and are released
// here by the same library's delete.
void DestroyPage(CFXC_PropertyPage* page) { delete page; }

void EnumDescendants(HWND hWnd, std::vector<HWND>* out) {
  // Handles are appended and the list is not cleared first, so entries already in it remain.
  for (HWND child : platform::EnumChildWindows(hWnd)) out->push_back(child);
}

void SetText(HWND hWnd, const FX_WCHAR* text) { platform::SetWindowTextW(hWnd, text); }

// The certificate dialogs the security page opens, as the window layer
// shows them.
class CFXC_CertificateDialogs : public IFXC_CertificateDialogs {
 public:
  BOOL CryptUIDlgViewContext(DWORD dwContextType, const void* pvContext, HWND hwnd,
                             LPCWSTR pwszTitle, DWORD dwFlags, void* pvReserved) override {
    // Passes every argument and the result through unchanged. The core depends only on the
    // interface, while the window layer supplies the dialog.
    return platform::CryptUIDlgViewContext(dwContextType, pvContext, hwnd, pwszTitle, dwFlags,
                                           pvReserved);
  }
  platform::PCCERT_CONTEXT CryptUIDlgSelectCertificateFromStore(
      platform::HCERTSTORE hCertStore, HWND hwnd, LPCWSTR pwszTitle, LPCWSTR pwszDisplayString,
      DWORD dwDontUseColumn, DWORD dwFlags, void* pvReserved) override {
    return platform::CryptUIDlgSelectCertificateFromStore(
        hCertStore, hwnd, pwszTitle, pwszDisplayString, dwDontUseColumn, dwFlags, pvReserved);
  }
};

// Has static storage, so the pointer given to the core stays valid until FXC_RemoveUIFramework
// clears it.
CFXC_CertificateDialogs g_CertificateDialogs;

}  // namespace

void FXC_InstallUIFramework() {
  FXC_FRAMEWORK_HOOKS hooks;
  // Each call makes a new sheet, and nothing here keeps a pointer to it.
  hooks.CreatePropertySheet = []() -> IFXC_PropertySheet* { return new CFXC_PropertySheet(); };
  hooks.CreatePropertyProcMap = []() -> IFXC_PropertyProcMap* {
    return new CFXC_PropertyProcMap();
  };
  hooks.ResetWindowMap = &FXC_ResetWindowMap;
  CFXC_CoreModule::SetFrameworkHooks(hooks);

  FXC_RELABEL_SERVICES relabel;
  relabel.EnumDescendants = &EnumDescendants;
  relabel.GetDlgCtrlID = &platform::GetDlgCtrlID;
  relabel.SetWindowText = &SetText;
  CFXC_Language::SetRelabelServices(relabel);

  FXC_PAGE_FACTORY factory;
  // Creation and destruction are registered as a pair, so the core never has to delete a page
  // itself.
  factory.CreatePage = &CreatePage;
  factory.DestroyPage = &DestroyPage;
  FXC_SetPageFactory(factory);

  CFXC_CryptLib::SetCertificateDialogs(&g_CertificateDialogs);
}

void FXC_RemoveUIFramework() {
  // Default-constructed tables take the place of the installed ones, in the same order as they
  // were set, so the core no longer holds pointers to functions of this library.
  CFXC_CoreModule::SetFrameworkHooks(FXC_FRAMEWORK_HOOKS());
  CFXC_Language::SetRelabelServices(FXC_RELABEL_SERVICES());
  FXC_SetPageFactory(FXC_PAGE_FACTORY());
  CFXC_CryptLib::SetCertificateDialogs(nullptr);
}
