/*
 * Copies three flags into check boxes when the dialog opens and back into the members when OK is
 * pressed.
 */
#include "pagedesign/dialogs/CPDE_PDWatermarkAppOptDlg.h"

#include "pagedesign/dialogs/page_design_dialogs.h"

CPDE_PDWatermarkAppOptDlg::CPDE_PDWatermarkAppOptDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pModule(pModule) {}

BOOL CPDE_PDWatermarkAppOptDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  TranslatePageDesignDialog(m_pModule, this);
  CheckDlgButton(kOnPrint, m_OnPrint ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kOnScreen, m_OnScreen ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kFixedPrint, m_FixedPrint ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  return TRUE;
}

void CPDE_PDWatermarkAppOptDlg::OnOK() {
  // Read before EndDialog, while the boxes still hold the user's choice. The comparisons store
  // exactly 0 or 1, whatever nonzero value the caller put in.
  m_OnScreen = IsDlgButtonChecked(kOnScreen) == platform::BST_CHECKED;
  m_OnPrint = IsDlgButtonChecked(kOnPrint) == platform::BST_CHECKED;
  m_FixedPrint = IsDlgButtonChecked(kFixedPrint) == platform::BST_CHECKED;
  EndDialog(IDOK);
}
