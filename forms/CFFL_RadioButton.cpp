#include "forms/CFFL_RadioButton.h"

#include "forms/CBF_Widget.h"
#include "forms/CFFL_CheckBox.h"
#include "forms/CFFL_IFormFiller.h"
#include "text/controls/CPWL_RadioButton.h"

int CFFL_RadioButton::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                  const PDE_Point& point) {
  CFFL_Button::OnLButtonUp(pPageView, pAnnot, nFlags, point);
  if (!m_bActive)
    return 1;
  auto* pRadio = dynamic_cast<CPWL_RadioButton*>(GetControl(pPageView, true));
  if (!pRadio)
    return 1;
  pRadio->SetCheck(true);
  CommitValue(pPageView);
  return 1;
}

int CFFL_RadioButton::OnKeyDown(CReader_Annot* pAnnot, UINT nKey, UINT nFlags) {
  if (nKey == 13 || nKey == 32)
    return 1;
  return CFFL_Button::OnKeyDown(pAnnot, nKey, nFlags);
}

int CFFL_RadioButton::OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags) {
  if (nChar != 13 && nChar != 32)
    return CFFL_Button::OnChar(pAnnot, nChar, nFlags);
  CFFL_IFormFiller* pFormFiller = GetFormFiller();
  IPDE_PageView* pPageView = GetCurPageView();
  const std::weak_ptr<int> alive = GetAliveToken();
  if (pFormFiller) {
    int bChanged = 0, bExit = 0;
    pFormFiller->RunMouseUpAction(m_pWidget, pPageView, bChanged, bExit);
    if (bChanged || bExit || alive.expired())
      return 1;
  }
  // The control takes the character: it toggles (checks) itself.
  CPWL_Wnd* pControl = GetControl(pPageView, true);
  if (!pControl)
    return 1;
  pControl->OnChar(static_cast<uint16_t>(nChar));
  CommitValue(pPageView);
  return 1;
}

int CFFL_RadioButton::IsValueChanged(IPDE_PageView* pPageView) {
  auto* pRadio = dynamic_cast<CPWL_RadioButton*>(GetControl(pPageView, false));
  return pRadio && (m_pWidget->IsChecked() != 0) != pRadio->IsChecked() ? 1 : 0;
}

void CFFL_RadioButton::WriteValue(IPDE_PageView* pPageView) {
  if (auto* pRadio = dynamic_cast<CPWL_RadioButton*>(GetControl(pPageView, false)))
    WriteCheckState(this, pRadio->IsChecked());
}

CPWL_Wnd* CFFL_RadioButton::CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) {
  (void)pPageView;
  auto* pRadio = new CPWL_RadioButton;
  pRadio->Create(cp);
  pRadio->SetCheck(m_pWidget->IsChecked() != 0);
  return pRadio;
}
