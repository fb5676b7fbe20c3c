#include "text/controls/CPWL_CBListBox.h"

#include "text/controls/CPWL_ComboBox.h"

CPWL_ComboBox* CPWL_CBListBox::GetComboBox() const {
  CPWL_Wnd* pParent = GetParent();
  return pParent && pParent->GetClassName() == "CPWL_ComboBox"
             ? static_cast<CPWL_ComboBox*>(pParent)
             : nullptr;
}

int32_t CPWL_CBListBox::OnLButtonUp(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonUp(point);
  if (!m_bMouseDown) return 1;
  ReleaseCapture();
  m_bMouseDown = 0;
  if (!ClientHitTest(point)) return 1;
  if (CPWL_Wnd* pParent = GetParent()) pParent->OnNotify(this, PWL_NOTIFY_LBUTTONUP, 0, PWL_PackPoint(point));
  int32_t bExit = 0;
  NotifySelectionChanged(false, bExit);
  return bExit ? 0 : 1;
}

bool CPWL_CBListBox::OnKeyDownWithExit(uint16_t nKeyCode, int32_t& bExit) {
  if (!MoveSelectionByKey(nKeyCode)) return false;
  if (CPWL_ComboBox* pCombo = GetComboBox()) pCombo->SelectFromList();
  NotifySelectionChanged(true, bExit);
  return true;
}

bool CPWL_CBListBox::OnCharWithExit(uint16_t nChar, int32_t& bExit) {
  if (!MoveSelectionByChar(nChar)) return false;
  if (CPWL_ComboBox* pCombo = GetComboBox()) pCombo->SelectFromList();
  NotifySelectionChanged(true, bExit);
  return true;
}

void CPWL_CBListBox::OnSelectionVerdict(bool bAccepted) {
  CPWL_ListBox::OnSelectionVerdict(bAccepted);
  if (CPWL_ComboBox* pCombo = GetComboBox()) pCombo->OnPickVerdict(bAccepted);
}
