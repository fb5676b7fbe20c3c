/*
 * Copies two flags into check boxes when the dialog opens and back into the members on OK.
 * Cancelling leaves the members as the caller set them.
 */
#include "pagedesign/dialogs/CPDE_BackGroundAppOptDlg.h"

#include "pagedesign/dialogs/page_design_dialogs.h"

CPDE_BackGroundAppOptDlg::CPDE_BackGroundAppOptDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pModule(pModule) {}

BOOL CPDE_BackGroundAppOptDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  TranslatePageDesignDialog(m_pModule, this);
  CheckDlgButton(kOnScreen, m_OnScreen ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kOnPrint, m_OnPrint ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  return TRUE;
}

// The members are written before EndDialog, so the caller finds them ready when DoModal returns
// IDOK.
void CPDE_BackGroundAppOptDlg::OnOK() {
  m_OnPrint = IsDlgButtonChecked(kOnPrint) == platform::BST_CHECKED ? 1 : 0;
  m_OnScreen = IsDlgButtonChecked(kOnScreen) == platform::BST_CHECKED ? 1 : 0;
  EndDialog(IDOK);
}
