/*
 * Collects the open and permission passwords, the rights and the cipher for a job, and keeps the
 * choices in line with the PDF version on the General page. OnInitDialog shows m_Settings,
 * OnCommand tracks the two main check boxes in it as they are clicked, and Apply checks the
 * passwords and writes everything out. Messages about a changed version or PDF/A state reach
 * WindowProc, which enables or greys the controls again. EnableAll relies on the tracked flags, so
 * they must follow the boxes at once and not wait for Apply.
 */
#include "printer/ui/CFXC_PSWDlg.h"

#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/core_access.h"
#include "printer/core/page_messages.h"
#include "printer/ui/CFXC_SecurityPage.h"
#include "printer/ui/framework_wrappers.h"

namespace {

// The position in these lists is the value kept in nPrintAllow and nChangeAllow, so the order must
// not change.
constexpr UINT kPrintTexts[] = {2209, 2210, 2211};
constexpr UINT kChangeTexts[] = {2209, 2212, 2213, 2214, 2215};
// Passwords are read up to this many characters.
constexpr int kPasswordUnits = 255;

}  // namespace

CFXC_PSWDlg::CFXC_PSWDlg(HANDLE hInstance, HWND hParent)
    : CFXC_Dialog(hInstance, hParent, FXC_IDD_PASSWORD) {}

// Overwrites both passwords before the strings are released, so they do not linger in freed
// memory.
CFXC_PSWDlg::~CFXC_PSWDlg() {
  FXC_WipeSecret(&m_Settings.userPassword);
  FXC_WipeSecret(&m_Settings.ownerPassword);
}

// Below version code 16 AES is unticked and greyed, and RC4 ticked in its place. It works in one
// direction: from 16 up it returns without enabling AES, which the callers do themselves. Without
// a General page the choice stays as it is.
void CFXC_PSWDlg::ApplyVersionToCipher() {
  HWND general = CFXC_SecurityPage::FindGeneralPage();
  if (!general || CFXC_SecurityPage::GetVersionCode(general) >= 16) return;
  FXC_Check(m_hWnd, IDC_PSW_AES, FALSE);
  FXC_EnableItem(m_hWnd, IDC_PSW_AES, FALSE);
  FXC_Check(m_hWnd, IDC_PSW_RC4, TRUE);
}

BOOL CFXC_PSWDlg::OnInitDialog() {
  CFXC_Dialog::OnInitDialog();
  FXC_Check(m_hWnd, IDC_PSW_OPEN_REQUIRED, m_Settings.bOpenPurview);
  FXC_EnableItem(m_hWnd, IDC_PSW_OPEN_PASSWORD, m_Settings.bOpenPurview);
  FXC_EnableItem(m_hWnd, IDC_PSW_OPEN_REPEAT, m_Settings.bOpenPurview);
  if (m_Settings.bOpenPurview) FXC_SetFocus(m_hWnd, IDC_PSW_OPEN_PASSWORD);
  // The password part is ready by now; without the core or the language, the lists and rights
  // below stay unfilled.
  if (!GetCoreModule() || !FXC_GetLanguage()) return 1;

  FXC_ComboBoxReset(m_hWnd, IDC_PSW_PRINT_ALLOW);
  for (UINT id : kPrintTexts) FXC_ComboBoxAddString(m_hWnd, IDC_PSW_PRINT_ALLOW, FXC_LoadText(id));
  FXC_ComboBoxGrowDropDown(m_hWnd, IDC_PSW_PRINT_ALLOW, 200);
  FXC_ComboBoxSetCurSel(m_hWnd, IDC_PSW_PRINT_ALLOW, m_Settings.nPrintAllow);
  FXC_ComboBoxReset(m_hWnd, IDC_PSW_CHANGE_ALLOW);
  for (UINT id : kChangeTexts)
    FXC_ComboBoxAddString(m_hWnd, IDC_PSW_CHANGE_ALLOW, FXC_LoadText(id));
  FXC_ComboBoxSetCurSel(m_hWnd, IDC_PSW_CHANGE_ALLOW, m_Settings.nChangeAllow);

  FXC_Check(m_hWnd, IDC_PSW_PERMISSION_REQUIRED, m_Settings.bPermission);
  // The owner password and the rights mean something only under a permission restriction, so they
  // follow that flag.
  for (int id : {IDC_PSW_OWNER_PASSWORD, IDC_PSW_OWNER_REPEAT, IDC_PSW_COPY, IDC_PSW_TEXT_ACCESS,
                 IDC_PSW_PRINT_ALLOW, IDC_PSW_CHANGE_ALLOW})
    FXC_EnableItem(m_hWnd, id, m_Settings.bPermission);
  FXC_Check(m_hWnd, IDC_PSW_METADATA_CLEAR, m_Settings.bEncryptMetadata);
  FXC_Check(m_hWnd, IDC_PSW_COPY, m_Settings.bCopyContext);
  FXC_Check(m_hWnd, IDC_PSW_TEXT_ACCESS, m_Settings.bTextAccess);

  // The dialog opens with AES ticked whatever nCipher holds, and the version then decides whether
  // that stands.
  FXC_Check(m_hWnd, IDC_PSW_AES, TRUE);
  FXC_Check(m_hWnd, IDC_PSW_RC4, FALSE);
  if (HWND general = CFXC_SecurityPage::FindGeneralPage()) {
    if (CFXC_SecurityPage::GetVersionCode(general) >= 16)
      FXC_EnableItem(m_hWnd, IDC_PSW_AES, TRUE);
    else
      ApplyVersionToCipher();
  }
  return 1;
}

// Enabling does not override the main boxes: the password edits come back only if an open password
// is required, the rights only if permissions are restricted. Ticks are not changed here.
void CFXC_PSWDlg::EnableAll(BOOL enable) {
  for (int id : {IDC_PSW_OPEN_REQUIRED, IDC_PSW_PERMISSION_REQUIRED, IDC_PSW_METADATA_CLEAR,
                 IDC_PSW_AES, IDC_PSW_RC4})
    FXC_EnableItem(m_hWnd, id, enable);
  for (int id : {IDC_PSW_OPEN_PASSWORD, IDC_PSW_OPEN_REPEAT})
    FXC_EnableItem(m_hWnd, id, enable && m_Settings.bOpenPurview);
  for (int id : {IDC_PSW_OWNER_PASSWORD, IDC_PSW_OWNER_REPEAT, IDC_PSW_COPY, IDC_PSW_TEXT_ACCESS,
                 IDC_PSW_PRINT_ALLOW, IDC_PSW_CHANGE_ALLOW})
    FXC_EnableItem(m_hWnd, id, enable && m_Settings.bPermission);
  // Has to come last, since the first loop has just enabled AES along with the others.
  HWND general = CFXC_SecurityPage::FindGeneralPage();
  if (general && CFXC_SecurityPage::GetVersionCode(general) < 16)
    FXC_EnableItem(m_hWnd, IDC_PSW_AES, FALSE);
}

BOOL CFXC_PSWDlg::OnCommand(HWND hControl, UINT id) {
  switch (id) {
    case IDC_PSW_OPEN_REQUIRED: {
      m_Settings.bOpenPurview = FXC_IsChecked(m_hWnd, IDC_PSW_OPEN_REQUIRED);
      FXC_EnableItem(m_hWnd, IDC_PSW_OPEN_PASSWORD, m_Settings.bOpenPurview);
      FXC_EnableItem(m_hWnd, IDC_PSW_OPEN_REPEAT, m_Settings.bOpenPurview);
      if (m_Settings.bOpenPurview) FXC_SetFocus(m_hWnd, IDC_PSW_OPEN_PASSWORD);
      return 1;
    }
    case IDC_PSW_PERMISSION_REQUIRED: {
      const BOOL on = FXC_IsChecked(m_hWnd, IDC_PSW_PERMISSION_REQUIRED);
      m_Settings.bPermission = on;
      for (int control : {IDC_PSW_COPY, IDC_PSW_TEXT_ACCESS, IDC_PSW_CHANGE_ALLOW,
                          IDC_PSW_PRINT_ALLOW, IDC_PSW_OWNER_PASSWORD, IDC_PSW_OWNER_REPEAT})
        FXC_EnableItem(m_hWnd, control, on);
      // A restriction starts from nothing allowed; none allows everything.
      FXC_Check(m_hWnd, IDC_PSW_COPY, !on);
      FXC_Check(m_hWnd, IDC_PSW_TEXT_ACCESS, !on);
      // 2 and 4 are the last entries of the two lists, used when there is no restriction; 0 is the
      // first.
      FXC_ComboBoxSetCurSel(m_hWnd, IDC_PSW_PRINT_ALLOW, on ? 0 : 2);
      FXC_ComboBoxSetCurSel(m_hWnd, IDC_PSW_CHANGE_ALLOW, on ? 0 : 4);
      if (on) FXC_SetFocus(m_hWnd, IDC_PSW_OWNER_PASSWORD);
      return 1;
    }
    case IDC_PSW_COPY: {
      const BOOL on = FXC_IsChecked(m_hWnd, IDC_PSW_COPY);
      // Copying includes text access, so that box is ticked and locked while copying is on.
      // Unticking copy unlocks it but leaves its tick.
      if (on) FXC_Check(m_hWnd, IDC_PSW_TEXT_ACCESS, TRUE);
      FXC_EnableItem(m_hWnd, IDC_PSW_TEXT_ACCESS, !on);
      return 1;
    }
    case IDC_PSW_TEXT_ACCESS:
      if (FXC_IsChecked(m_hWnd, IDC_PSW_TEXT_ACCESS)) FXC_Check(m_hWnd, IDC_PSW_COPY, FALSE);
      return 1;
    default:
      return 0;
  }
}

// A PDF/A notice with wParam 1 greys everything. Any other PDF/A notice, or a version notice while
// a printer context exists, looks up the version afresh: code 13 greys everything, other codes
// enable the controls. Both messages are answered with 1 even if nothing changed.
BOOL CFXC_PSWDlg::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT* result) {
  if (message != FXCM_PDFA_CHANGED && message != FXCM_VERSION_CHANGED)
    return CFXC_Dialog::WindowProc(hWnd, message, wParam, lParam, result);
  if (message == FXCM_PDFA_CHANGED && wParam == 1) {
    EnableAll(FALSE);
  } else if (message == FXCM_PDFA_CHANGED || FXC_GetPrinterContext()) {
    HWND general = CFXC_SecurityPage::FindGeneralPage();
    if (GetCoreModule() && general) {
      const int version = CFXC_SecurityPage::GetVersionCode(general);
      if (version == 13) {
        EnableAll(FALSE);
      } else {
        // Enabling comes first so that the cipher rule can grey AES again. When the version rises
        // to 16 or more, AES becomes available but is not ticked again.
        EnableAll(TRUE);
        ApplyVersionToCipher();
      }
    }
  }
  if (result) *result = 1;
  return 1;
}

// Returns 0 if the core or language is missing or the passwords fail the check; otherwise it
// returns the result of writing the settings. The two requirement flags are stored before the
// check, so they stay even when it fails.
BOOL CFXC_PSWDlg::Apply() {
  const BOOL openRequired = FXC_IsChecked(m_hWnd, IDC_PSW_OPEN_REQUIRED);
  const BOOL permissionRequired = FXC_IsChecked(m_hWnd, IDC_PSW_PERMISSION_REQUIRED);
  IFXC_DataExchange* job = FXC_GetDataExchange();
  if (!GetCoreModule() || !FXC_GetLanguage()) return 0;
  m_Settings.bOpenPurview = openRequired;
  m_Settings.bPermission = permissionRequired;
  CFX_WideString open = FXC_GetItemText(m_hWnd, IDC_PSW_OPEN_PASSWORD).Left(kPasswordUnits);
  CFX_WideString openRepeat = FXC_GetItemText(m_hWnd, IDC_PSW_OPEN_REPEAT).Left(kPasswordUnits);
  CFX_WideString owner = FXC_GetItemText(m_hWnd, IDC_PSW_OWNER_PASSWORD).Left(kPasswordUnits);
  CFX_WideString ownerRepeat =
      FXC_GetItemText(m_hWnd, IDC_PSW_OWNER_REPEAT).Left(kPasswordUnits);
  const FXC_PASSWORD_CHECK check = FXC_CheckPasswords(openRequired, permissionRequired, open,
                                                      openRepeat, owner, ownerRepeat);
  // The repeated entries serve the comparison alone and are wiped on both outcomes.
  FXC_WipeSecret(&openRepeat);
  FXC_WipeSecret(&ownerRepeat);
  if (check.message) {
    FXC_WipeSecret(&open);
    FXC_WipeSecret(&owner);
    FXC_MessageBox(m_hWnd, FXC_LoadText(check.message), FXC_LoadText(FXC_MSG_CAPTION),
                   MB_ICONWARNING);
    // The check names the fields to empty and the one to focus, so the user retypes just those.
    // The passwords in m_Settings have not been touched yet.
    for (int id : check.emptied) FXC_SetItemText(m_hWnd, id, CFX_WideString());
    if (check.focus) FXC_SetFocus(m_hWnd, check.focus);
    return 0;
  }
  // The old passwords are wiped before the assignment, which would otherwise let go of their text
  // without overwriting it.
  FXC_WipeSecret(&m_Settings.userPassword);
  FXC_WipeSecret(&m_Settings.ownerPassword);
  // A password typed before its box was unticked is not kept; an empty string is stored instead.
  m_Settings.userPassword = openRequired ? open : CFX_WideString();
  m_Settings.ownerPassword = permissionRequired ? owner : CFX_WideString();
  FXC_WipeSecret(&open);
  FXC_WipeSecret(&owner);
  m_Settings.bEncryptMetadata = FXC_IsChecked(m_hWnd, IDC_PSW_METADATA_CLEAR);
  m_Settings.bTextAccess = FXC_IsChecked(m_hWnd, IDC_PSW_TEXT_ACCESS);
  m_Settings.bCopyContext = FXC_IsChecked(m_hWnd, IDC_PSW_COPY);
  m_Settings.nChangeAllow = FXC_ComboBoxGetCurSel(m_hWnd, IDC_PSW_CHANGE_ALLOW);
  m_Settings.nPrintAllow = FXC_ComboBoxGetCurSel(m_hWnd, IDC_PSW_PRINT_ALLOW);
  // 1 stands for AES; anything else counts as RC4.
  m_Settings.nCipher = FXC_IsChecked(m_hWnd, IDC_PSW_AES) ? 1 : 0;
  return FXC_WritePasswordSettings(job, m_Settings);
}
