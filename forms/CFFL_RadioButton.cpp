#include "forms/CFFL_RadioButton.h"

#include "forms/CBF_Widget.h"
#include "text/controls/CPWL_RadioButton.h"

int CFFL_RadioButton::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                  const PDE_Point& point) {
  // Any release on an active radio button checks it.
  CFFL_Button::OnLButtonUp(pPageView, pAnnot, nFlags, point);
  if (m_bActive)
    CheckByClick(pPageView, false);
  return 1;
}

CPWL_Wnd* CFFL_RadioButton::CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) {
  (void)pPageView;
  auto* pRadio = new CPWL_RadioButton;
  pRadio->Create(cp);
  pRadio->SetCheck(m_pWidget->IsChecked() != 0);
  return pRadio;
}
