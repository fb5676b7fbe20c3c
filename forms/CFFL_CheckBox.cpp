#include "forms/CFFL_CheckBox.h"

#include "forms/CBF_Widget.h"
#include "text/controls/CPWL_CheckBox.h"

int CFFL_CheckBox::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                               const PDE_Point& point) {
  // Only a release that ends a press on the box toggles it.
  if (!m_bMouseDown)
    return 0;
  CFFL_Button::OnLButtonUp(pPageView, pAnnot, nFlags, point);
  if (m_bActive)
    CheckByClick(pPageView, true);
  return 1;
}

CPWL_Wnd* CFFL_CheckBox::CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) {
  (void)pPageView;
  auto* pCheck = new CPWL_CheckBox;
  pCheck->Create(cp);
  pCheck->SetCheck(m_pWidget->IsChecked() != 0);
  return pCheck;
}
