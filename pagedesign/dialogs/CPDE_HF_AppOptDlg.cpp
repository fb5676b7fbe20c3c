/*
 * Carries two flags between the caller and two check boxes: OnInitDialog shows them and OnOK reads
 * them back as 0 or 1.
 */
#include "pagedesign/dialogs/CPDE_HF_AppOptDlg.h"

#include "pagedesign/dialogs/page_design_dialogs.h"

CPDE_HF_AppOptDlg::CPDE_HF_AppOptDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pModule(pModule) {}

void CPDE_HF_AppOptDlg::SetFlags(int shrink, int fixedPrint) {
  m_Shrink = shrink;
  m_FixedPrint = fixedPrint;
  // Before creation there are no boxes to set; the stored members are enough, since OnInitDialog
  // shows them.
  if (!IsCreated()) return;
  CheckDlgButton(kShrink, shrink ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kFixedPrint, fixedPrint ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

BOOL CPDE_HF_AppOptDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  TranslatePageDesignDialog(m_pModule, this);
  CheckDlgButton(kShrink, m_Shrink ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kFixedPrint, m_FixedPrint ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  // A disabled box still shows its state, and OnOK reads it back like the other.
  EnableDlgItem(kShrink, m_ShrinkAllowed ? TRUE : FALSE);
  return TRUE;
}

void CPDE_HF_AppOptDlg::OnOK() {
  m_Shrink = IsDlgButtonChecked(kShrink) == platform::BST_CHECKED ? 1 : 0;
  m_FixedPrint = IsDlgButtonChecked(kFixedPrint) == platform::BST_CHECKED ? 1 : 0;
  EndDialog(IDOK);
}
