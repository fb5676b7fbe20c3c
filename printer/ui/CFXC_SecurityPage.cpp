/*
 * Runs the Security page: a type list chooses between two child dialogs, and the PDF version and
 * PDF/A box of the General page limit that choice. The page is reached from static procedures
 * through one instance pointer, set when the page is registered. Initialising it also replaces the
 * window procedures of the sheet and its owner, so that OK on the sheet leads to Apply, and a
 * refusal there stops the command. Both hooks pass other messages on to the procedures they
 * replaced.
 */
#include "printer/ui/CFXC_SecurityPage.h"

#include <filesystem>
#include <system_error>

#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/window_functions.h"
#include "printer/core/CFXC_GeneralSettings.h"
#include "printer/core/CFXC_SecurityModule.h"
#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/IFXC_PropertyProcMap.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "printer/core/core_access.h"
#include "printer/core/security_settings.h"
#include "printer/ui/CFXC_CertificateDlg.h"
#include "printer/ui/CFXC_GeneralPage.h"
#include "printer/ui/CFXC_PSWDlg.h"
#include "printer/ui/framework_wrappers.h"

namespace {

CFXC_SecurityPage* s_pInstance = nullptr;

// A window whose procedure a hook replaced, and the procedure it had.
struct HookedWindow {
  HWND hWnd = nullptr;
  WNDPROC previous = nullptr;
};
// One slot for each hooked window; PassOn needs the saved procedure for as long as the hook is
// installed.
HookedWindow s_Sheet;
HookedWindow s_Owner;

// Texts in list order. The list position doubles as the encryption type that Apply writes, so the
// order must match the FXC_ENCRYPT values.
constexpr UINT kTypeTexts[] = {2206, 2207, 2208};

void Hook(HWND hWnd, WNDPROC hook, HookedWindow* kept) {
  const auto value = reinterpret_cast<LONG_PTR>(hook);
  // A window that already has the hook is skipped. Saving the hook as its own predecessor would
  // make PassOn call it again without end.
  if (!hWnd || platform::GetWindowLongPtrW(hWnd, GWLP_WNDPROC) == value) return;
  kept->previous =
      reinterpret_cast<WNDPROC>(platform::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, value));
  kept->hWnd = hWnd;
}

void Unhook(WNDPROC hook, HookedWindow* kept) {
  // The old procedure goes back only while ours is still the current one; if another hook was
  // installed on top, that one stays. The slot is emptied either way.
  if (kept->hWnd && kept->previous &&
      platform::GetWindowLongPtrW(kept->hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(hook))
    platform::SetWindowLongPtrW(kept->hWnd, GWLP_WNDPROC,
                                reinterpret_cast<LONG_PTR>(kept->previous));
  *kept = HookedWindow();
}

LRESULT PassOn(const HookedWindow& kept, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return kept.previous ? platform::CallWindowProcW(kept.previous, hWnd, message, wParam, lParam)
                       : 0;
}

void WriteEncryptTypeNone() {
  if (IFXC_DataExchange* job = FXC_GetDataExchange())
    job->WriteInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, FXC_ENCRYPT_NONE);
}

}  // namespace

CFXC_SecurityPage::CFXC_SecurityPage(HANDLE hInstance)
    : CFXC_PropertyPage(hInstance, nullptr, FXC_IDD_SECURITY) {}

CFXC_SecurityPage::~CFXC_SecurityPage() {
  m_pPasswordDlg.reset();
  m_pCertificateDlg.reset();
  // A sheet or owner that outlives the page (and this library) gets its own
  // procedure back.
  Unhook(&SheetHook, &s_Sheet);
  Unhook(&OwnerHook, &s_Owner);
  if (s_pInstance == this) s_pInstance = nullptr;
}

void CFXC_SecurityPage::GetTitle(FX_WCHAR* buffer, int capacity) {
  GetTitleOr(u"Security", buffer, capacity);
}

void CFXC_SecurityPage::RegisterPage() {
  s_pInstance = this;
  IFXC_CoreModule* core = GetCoreModule();
  if (IFXC_PropertyProcMap* map = core ? core->GetPropertyProcMap() : nullptr)
    map->SetProc(FXC_PAGE_SECURITY, &DialogProc);
}

intptr_t CFXC_SecurityPage::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return EnterPage(s_pInstance, hWnd, message, wParam, lParam);
}

HWND CFXC_SecurityPage::FindGeneralPage() {
  IFXC_PropertySheet* sheet = FXC_GetPropertySheet();
  return sheet ? sheet->GetPageWindow(FXC_PAGE_GENERAL) : nullptr;
}

int CFXC_SecurityPage::GetVersionCode(HWND general) {
  return CFXC_GeneralSettings::VersionFromPosition(
      FXC_ComboBoxGetCurSel(general, IDC_GENERAL_VERSION));
}

BOOL CFXC_SecurityPage::IsPdfA(HWND general) {
  return FXC_IsChecked(general, IDC_GENERAL_PDFA1B);
}

void CFXC_SecurityPage::PlaceBelowTypeList(HWND dialog) {
  // Window rectangles are in screen coordinates. Only the list's is converted to the page's,
  // because the dialog's own gives nothing but its size. With the list's bottom at 40 and a dialog
  // of 300 by 200, the result runs from (0, 45) to (300, 245).
  RECT list = FXC_GetWindowRect(FXC_GetDlgItem(m_hWnd, IDC_SECURITY_TYPE));
  FXC_RectToClient(m_hWnd, &list);
  const RECT own = FXC_GetWindowRect(dialog);
  const LONG top = list.bottom + 5;
  FXC_MoveWindow(dialog, RECT{0, top, own.right - own.left, top + own.bottom - own.top});
}

BOOL CFXC_SecurityPage::OnInitDialog() {
  CFXC_PropertyPage::OnInitDialog();
  // The parent is the sheet, set by EnterPage before this runs. The hooks are installed ahead of
  // the early return below, so they work even without a core or language.
  Hook(m_hParent, &SheetHook, &s_Sheet);
  Hook(m_hParent ? platform::GetParent(m_hParent) : nullptr, &OwnerHook, &s_Owner);
  if (!GetCoreModule() || !FXC_GetLanguage()) return 1;

  FXC_ComboBoxReset(m_hWnd, IDC_SECURITY_TYPE);
  for (UINT id : kTypeTexts) FXC_ComboBoxAddString(m_hWnd, IDC_SECURITY_TYPE, FXC_LoadText(id));
  if (HWND general = FindGeneralPage()) {
    // The list stays enabled only with the PDF/A box clear and a version code of at least 14; the
    // second test can only disable it.
    FXC_EnableItem(m_hWnd, IDC_SECURITY_TYPE, !IsPdfA(general));
    if (GetVersionCode(general) < 14) FXC_EnableItem(m_hWnd, IDC_SECURITY_TYPE, FALSE);
  }

  // Both dialogs are made up front, and choosing a type later only shows or hides them. An object
  // whose window could not be created is still kept, which is why later code tests the window
  // separately.
  m_pCertificateDlg = std::make_unique<CFXC_CertificateDlg>(m_hInstance, m_hWnd);
  if (m_pCertificateDlg->Create()) {
    PlaceBelowTypeList(m_pCertificateDlg->GetSafeHwnd());
    FXC_ShowWindow(m_pCertificateDlg->GetSafeHwnd(), FALSE);
  }
  m_pPasswordDlg = std::make_unique<CFXC_PSWDlg>(m_hInstance, m_hWnd);
  if (m_pPasswordDlg->Create()) {
    PlaceBelowTypeList(m_pPasswordDlg->GetSafeHwnd());
    FXC_ShowWindow(m_pPasswordDlg->GetSafeHwnd(), TRUE);
  }
  // Position 0 goes with a visible but disabled password dialog, the same state ShowDialogFor(0)
  // produces.
  FXC_ComboBoxSetCurSel(m_hWnd, IDC_SECURITY_TYPE, 0);
  m_nEncryptType = FXC_ENCRYPT_NONE;
  m_pPasswordDlg->EnableAll(FALSE);
  return 1;
}

void CFXC_SecurityPage::ShowDialogFor(int position) {
  // A selection change can do nothing until OnInitDialog has made both dialogs.
  if (!m_pPasswordDlg || !m_pCertificateDlg) return;
  // No encryption and password encryption share the password dialog and differ only in whether it
  // is enabled. A position outside 0 to 2, such as -1 for no selection, changes nothing.
  if (position == 0 || position == 1) {
    FXC_ShowWindow(m_pPasswordDlg->GetSafeHwnd(), TRUE);
    m_pPasswordDlg->EnableAll(position == 1);
    FXC_ShowWindow(m_pCertificateDlg->GetSafeHwnd(), FALSE);
  } else if (position == 2) {
    FXC_ShowWindow(m_pPasswordDlg->GetSafeHwnd(), FALSE);
    FXC_ShowWindow(m_pCertificateDlg->GetSafeHwnd(), TRUE);
  }
}

BOOL CFXC_SecurityPage::OnSelChange(HWND hControl, UINT id) {
  if (id != IDC_SECURITY_TYPE) return 0;
  ShowDialogFor(FXC_ComboBoxGetCurSel(m_hWnd, IDC_SECURITY_TYPE));
  return 1;
}

BOOL CFXC_SecurityPage::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   LRESULT* result) {
  if (message != FXCM_PDFA_CHANGED && message != FXCM_VERSION_CHANGED)
    return CFXC_PropertyPage::WindowProc(hWnd, message, wParam, lParam, result);
  HWND general = FindGeneralPage();
  if (message == FXCM_PDFA_CHANGED) {
    // PDF/A locks the list whatever the version is. Once it is switched off, the version decides
    // again: 13 keeps the list disabled, 14 enables it.
    if (wParam == 1) {
      FXC_EnableItem(m_hWnd, IDC_SECURITY_TYPE, FALSE);
    } else if (GetCoreModule() && general) {
      FXC_EnableItem(m_hWnd, IDC_SECURITY_TYPE, GetVersionCode(general) > 13);
    }
    for (CFXC_Dialog* dialog : {static_cast<CFXC_Dialog*>(m_pCertificateDlg.get()),
                                static_cast<CFXC_Dialog*>(m_pPasswordDlg.get())}) {
      if (dialog && dialog->GetSafeHwnd())
        platform::SendMessage(dialog->GetSafeHwnd(), message, wParam, 0);
    }
  } else if (GetCoreModule() && general && !IsPdfA(general)) {
    const int version = GetVersionCode(general);
    if (version < 14) {
      FXC_ComboBoxSetCurSel(m_hWnd, IDC_SECURITY_TYPE, 0);
      FXC_EnableItem(m_hWnd, IDC_SECURITY_TYPE, FALSE);
    } else {
      // At version code 14 a chosen certificate type falls back to position 0, while a password
      // choice stays. From 15 on all three positions are kept.
      if (version == 14 && FXC_ComboBoxGetCurSel(m_hWnd, IDC_SECURITY_TYPE) == 2)
        FXC_ComboBoxSetCurSel(m_hWnd, IDC_SECURITY_TYPE, 0);
      FXC_EnableItem(m_hWnd, IDC_SECURITY_TYPE, TRUE);
    }
    // The dialogs receive the version code just read from the General page, not the wParam that
    // arrived here.
    for (CFXC_Dialog* dialog : {static_cast<CFXC_Dialog*>(m_pCertificateDlg.get()),
                                static_cast<CFXC_Dialog*>(m_pPasswordDlg.get())}) {
      if (dialog && dialog->GetSafeHwnd())
        platform::SendMessage(dialog->GetSafeHwnd(), message, static_cast<WPARAM>(version), 0);
    }
  }
  // The code above may have moved the list to position 0 without going through OnSelChange, so the
  // dialogs are brought into line here. It comes after the forwarded messages so that the password
  // dialog ends up disabled whatever it did with them.
  if (FXC_ComboBoxGetCurSel(m_hWnd, IDC_SECURITY_TYPE) == 0 && m_pPasswordDlg &&
      m_pCertificateDlg) {
    FXC_ShowWindow(m_pCertificateDlg->GetSafeHwnd(), FALSE);
    FXC_ShowWindow(m_pPasswordDlg->GetSafeHwnd(), TRUE);
    m_pPasswordDlg->EnableAll(FALSE);
  }
  if (result) *result = 1;
  return 1;
}

BOOL CFXC_SecurityPage::Apply() {
  IFXC_DataExchange* job = FXC_GetDataExchange();
  if (!GetCoreModule() || !job || !job->FileExists()) return 0;
  int type = FXC_ComboBoxGetCurSel(m_hWnd, IDC_SECURITY_TYPE);
  if (HWND general = FindGeneralPage()) {
    // PDF/A overrides the list, which may still show a password or certificate choice since the
    // PDF/A message only disables it.
    if (IsPdfA(general)) type = FXC_ENCRYPT_NONE;
  }
  // With nothing selected the OK is refused and the remembered type goes back to none.
  if (type < 0) {
    m_nEncryptType = FXC_ENCRYPT_NONE;
    return 0;
  }
  m_nEncryptType = type;
  BOOL applied = 0;
  switch (type) {
    case FXC_ENCRYPT_NONE:
      // Secrets of an earlier OK have no use any more.
      job->WriteString(FXC_SECURITY_SECTION, FXC_KEY_USER_PASSWORD, u"");
      job->WriteString(FXC_SECURITY_SECTION, FXC_KEY_OWNER_PASSWORD, u"");
      job->WriteString(FXC_SECURITY_SECTION, FXC_KEY_PDF_KEY, u"");
      applied = 1;
      break;
    case FXC_ENCRYPT_PASSWORD:
      // The dialog validates and writes its own keys; its refusal becomes this method's 0.
      applied = m_pPasswordDlg && m_pPasswordDlg->Apply();
      break;
    case FXC_ENCRYPT_CERTIFICATE:
      applied = m_pCertificateDlg && m_pCertificateDlg->Apply();
      break;
    default:
      return 0;
  }
  // The type goes in only once its settings did, so that a refused OK
  // leaves the section as it was.
  if (!applied) return 0;
  return job->WriteInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, type) ? 1 : 0;
}

LRESULT CFXC_SecurityPage::SheetHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    if (FXC_FindSecurityModule() && s_pInstance && s_pInstance->GetSafeHwnd()) {
      // Returning without PassOn withholds the OK from the sheet's own procedure, so the sheet
      // does not act on it.
      if (!s_pInstance->Apply()) return 0;
      IFXC_CoreModule* core = GetCoreModule();
      IFXC_DataExchange* job = FXC_GetDataExchange();
      CFX_WideString virtualPath;
      // When the core gives a virtualized path, the job file is copied there. This must follow
      // Apply, or the copy would lack the settings just written.
      if (core && job &&
          core->GetVirtualizedPath(CFX_WideString(job->GetFilePath()), &virtualPath)) {
        std::error_code ec;  // a failed copy is ignored, as the core does
        std::filesystem::copy_file(
            platform::ToPosixPath(platform::Utf16ToUtf8(job->GetFilePath())),
            platform::ToPosixPath(platform::Utf16ToUtf8(virtualPath.AsStringView())),
            std::filesystem::copy_options::overwrite_existing, ec);
      }
    }
  } else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    if (FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext()) context->bSaveAsDefault = 0;
  }
  return PassOn(s_Sheet, hWnd, message, wParam, lParam);
}

LRESULT CFXC_SecurityPage::OwnerHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Closing the owner counts as cancelling. The type is written before the owner's own procedure
  // handles the message.
  if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE)
    WriteEncryptTypeNone();
  return PassOn(s_Owner, hWnd, message, wParam, lParam);
}
