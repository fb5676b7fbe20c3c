#include "text/controls/CPWL_CBListBox.h"

#include "platform/ui/key_codes.h"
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
  if (!m_pList) return false;
  const int32_t bShift = IsShiftPressed() ? 1 : 0;
  const int32_t bCtrl = IsCtrlPressed() ? 1 : 0;
  switch (nKeyCode) {
    case platform::VK_UP:
      m_pList->OnVK_UP(bShift, bCtrl);
      break;
    case platform::VK_DOWN:
      m_pList->OnVK_DOWN(bShift, bCtrl);
      break;
    case platform::VK_LEFT:
      m_pList->OnVK_LEFT(bShift, bCtrl);
      break;
    case platform::VK_RIGHT:
      m_pList->OnVK_RIGHT(bShift, bCtrl);
      break;
    case platform::VK_HOME:
      m_pList->OnVK_HOME(bShift, bCtrl);
      break;
    case platform::VK_END:
      m_pList->OnVK_END(bShift, bCtrl);
      break;
    default:
      return false;
  }
  if (CPWL_ComboBox* pCombo = GetComboBox()) pCombo->SelectFromList();
  NotifySelectionChanged(true, bExit);
  return true;
}

bool CPWL_CBListBox::OnCharWithExit(uint16_t nChar, int32_t& bExit) {
  if (!m_pList) return false;
  if (!m_pList->OnChar(nChar, IsShiftPressed() ? 1 : 0, IsCtrlPressed() ? 1 : 0)) return false;
  if (CPWL_ComboBox* pCombo = GetComboBox()) pCombo->SelectFromList();
  NotifySelectionChanged(true, bExit);
  return true;
}

void CPWL_CBListBox::OnSelectionVerdict(bool bAccepted) {
  CPWL_ListBox::OnSelectionVerdict(bAccepted);
  if (CPWL_ComboBox* pCombo = GetComboBox()) pCombo->OnPickVerdict(bAccepted);
}
