#include "text/controls/CPWL_ComboBox.h"

#include <algorithm>

#include "platform/ui/key_codes.h"
#include "text/controls/CPWL_CBButton.h"
#include "text/controls/CPWL_CBEdit.h"
#include "text/controls/CPWL_CBListBox.h"
#include "text/controls/IPWL_Filler_Notify.h"

namespace {

constexpr float kTolerance = 0.0001f;
constexpr float kButtonWidth = 13.0f;

}  // namespace

CPWL_ComboBox::CPWL_ComboBox() = default;

CPWL_ComboBox::~CPWL_ComboBox() = default;

CFX_ByteString CPWL_ComboBox::GetClassName() const {
  return "CPWL_ComboBox";
}

void CPWL_ComboBox::OnCreate(CPWL_CreateParam& cp) {
  // The combo box itself never has a scroll bar.
  const bool bRTL = (cp.flags & PWL_STYLE_RTL) != 0;
  cp.flags &= ~0x18000000u;
  if (bRTL) cp.flags |= PWL_STYLE_RTL;
}

void CPWL_ComboBox::CreateChildWnd(const CPWL_CreateParam& cp) {
  CreateEdit(cp);
  CreateButton(cp);
  CreateListBox(cp);
}

void CPWL_ComboBox::CreateEdit(const CPWL_CreateParam& cp) {
  if (m_pEdit) return;
  CPWL_CreateParam ecp = cp;
  ecp.parent = this;
  ecp.rect = CFX_FloatRect();
  ecp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_BORDER | PWL_STYLE_VISIBLE | PWL_EDIT_UNDO |
              PWL_EDIT_AUTOSCROLL | PWL_EDIT_MIDDLE;
  ecp.flags |= HasFlag(PWL_STYLE_RTL) ? (PWL_STYLE_RTL | PWL_EDIT_RIGHT) : PWL_EDIT_LEFT;
  if (HasFlag(PWL_STYLE_AUTOFONTSIZE)) ecp.flags |= PWL_STYLE_AUTOFONTSIZE;
  if (!HasFlag(PCBS_ALLOWCUSTOMTEXT)) ecp.flags |= PWL_STYLE_READONLY;
  ecp.borderStyle = PBS_SOLID;
  ecp.borderWidth = 0;
  m_pEdit = new CPWL_CBEdit();
  m_pEdit->Create(ecp);
}

void CPWL_ComboBox::CreateButton(const CPWL_CreateParam& cp) {
  if (m_pButton) return;
  CPWL_CreateParam bcp = cp;
  bcp.parent = this;
  bcp.rect = CFX_FloatRect();
  bcp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_BORDER | PWL_STYLE_BACKGROUND | PWL_STYLE_VISIBLE;
  bcp.backgroundColor =
      PWL_Color(COLORTYPE_RGB, 220.0f / 255.0f, 220.0f / 255.0f, 220.0f / 255.0f);
  bcp.borderColor = PWL_Color(COLORTYPE_GRAY, 0);
  bcp.borderStyle = PBS_BEVELED;
  bcp.borderWidth = 2;
  m_pButton = new CPWL_CBButton();
  m_pButton->Create(bcp);
}

void CPWL_ComboBox::CreateListBox(const CPWL_CreateParam& cp) {
  if (m_pList) return;
  CPWL_CreateParam lcp = cp;
  lcp.parent = this;
  lcp.rect = CFX_FloatRect();
  lcp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_BORDER | PWL_STYLE_BACKGROUND | PWL_STYLE_VSCROLL |
              PLBS_HOVERSEL;
  if (HasFlag(PWL_STYLE_RTL)) lcp.flags |= PWL_STYLE_RTL;
  lcp.borderStyle = PBS_SOLID;
  lcp.borderWidth = 1;
  lcp.fontSize = HasFlag(PWL_STYLE_AUTOFONTSIZE) ? 12.0f : cp.fontSize;
  if (cp.borderColor.nColorType == COLORTYPE_TRANSPARENT)
    lcp.borderColor = PWL_Color(COLORTYPE_GRAY, 0);
  if (cp.backgroundColor.nColorType == COLORTYPE_TRANSPARENT)
    lcp.backgroundColor = PWL_Color(COLORTYPE_GRAY, 1);
  m_pList = new CPWL_CBListBox();
  m_pList->Create(lcp);
}

void CPWL_ComboBox::RePosChildWnd() {
  const CFX_FloatRect rcClient = GetClientRect();
  CFX_FloatRect rcButton = rcClient;
  CFX_FloatRect rcEdit = rcClient;
  CFX_FloatRect rcList = rcClient;
  if (HasFlag(PWL_STYLE_RTL)) {
    rcButton.right = std::min(rcClient.left + kButtonWidth, rcClient.right);
    rcEdit.left = std::min(rcButton.right + 1.0f, rcClient.right);
  } else {
    rcButton.left = std::max(rcClient.right - kButtonWidth, rcClient.left);
    rcEdit.right = std::max(rcButton.left - 1.0f, rcEdit.left);
  }
  if (!m_bPopup) {
    if (m_pButton) m_pButton->Move(rcButton, true, false);
    if (m_pEdit) m_pEdit->Move(rcEdit, true, false);
    if (m_pList) {
      m_pList->SetVisible(false);
      rcList.bottom = rcClient.bottom;
      rcList.top = rcEdit.bottom - 1.0f;
      m_pList->Move(rcList, true, false);
    }
    return;
  }
  const float fOldWindowHeight = m_rcOldWindow.Height();
  const float fOldClientHeight = fOldWindowHeight - static_cast<float>(GetBorderWidth() * 2);
  if (m_nPopupWhere == 0) {
    rcButton.bottom = rcButton.top - fOldClientHeight;
    rcEdit.bottom = rcEdit.top - fOldClientHeight;
    rcList.top = rcClient.top - fOldWindowHeight;
  } else {
    rcButton.top = rcButton.bottom + fOldClientHeight;
    rcEdit.top = rcEdit.bottom + fOldClientHeight;
    rcList.bottom = rcClient.bottom + fOldWindowHeight;
  }
  if (m_pButton) m_pButton->Move(rcButton, true, false);
  if (m_pEdit) m_pEdit->Move(rcEdit, true, false);
  if (m_pList) {
    m_pList->SetVisible(true);
    m_pList->Move(rcList, true, false);
    m_pList->ScrollToListItem(m_nSelectItem);
  }
}

// Items and text -----------------------------------------------------------------

void CPWL_ComboBox::SetFillerNotify(IPWL_Filler_Notify* pNotify) {
  m_pFillerNotify = pNotify;
  if (m_pEdit) m_pEdit->SetFillerNotify(pNotify);
  if (m_pList) m_pList->SetFillerNotify(pNotify);
}

void CPWL_ComboBox::AddString(const CFX_WideString& str) {
  if (m_pList) m_pList->AddString(str);
}

void CPWL_ComboBox::SetSelect(int32_t nItemIndex) {
  if (m_pList) m_pList->Select(nItemIndex);
  if (m_pEdit && m_pList) m_pEdit->SetText(m_pList->GetText());
  m_nSelectItem = nItemIndex;
}

int32_t CPWL_ComboBox::GetListSelection() const {
  return m_pList ? m_pList->GetLastSelected() : -1;
}

void CPWL_ComboBox::SetText(const CFX_WideString& sText) {
  if (m_pEdit) m_pEdit->SetText(sText);
}

CFX_WideString CPWL_ComboBox::GetText() const {
  return m_pEdit ? m_pEdit->GetText() : CFX_WideString();
}

bool CPWL_ComboBox::IsModified() const {
  return m_pEdit && m_pEdit->IsModified();
}

void CPWL_ComboBox::SelectEditText() {
  if (m_pEdit && HasFlag(PCBS_ALLOWCUSTOMTEXT)) m_pEdit->SelectAll();
}

void CPWL_ComboBox::SelectFromList() {
  if (!m_pEdit || !m_pList) return;
  if (!m_bPickPending) {
    m_sTextBeforePick = m_pEdit->GetText();
    m_nSelectBeforePick = m_nSelectItem;
    m_bPickPending = true;
  }
  const CFX_WideString sText = m_pList->GetText();
  m_pEdit->SelectAll();
  m_pEdit->ReplaceSel(sText);
  m_pEdit->SelectAll();
  m_nSelectItem = m_pList->GetCurSel();
}

void CPWL_ComboBox::OnPickVerdict(bool bAccepted) {
  if (!m_bPickPending) return;
  m_bPickPending = false;
  if (bAccepted || !m_pEdit) return;
  m_pEdit->SelectAll();
  m_pEdit->ReplaceSel(m_sTextBeforePick);
  m_nSelectItem = m_nSelectBeforePick;
}

// The list ---------------------------------------------------------------------------

void CPWL_ComboBox::SetPopup(bool bPopup) {
  if (!m_pList || bPopup == (m_bPopup != 0)) return;
  const float fListHeight = m_pList->GetContentRect().Height();
  // An empty list never opens.
  if (fListHeight < kTolerance) return;
  if (!bPopup) {
    m_bPopup = 0;
    Move(m_rcOldWindow, true, true);
    return;
  }
  IPWL_Filler_Notify* pFiller = m_pFillerNotify;
  if (!pFiller) return;
  int32_t bExit = 0;
  pFiller->OnPopupPreOpen(GetAttachedData(), bExit);
  if (bExit) return;
  const float fBorder = static_cast<float>(m_pList->GetBorderWidth() * 2);
  const float fPopupMin =
      m_pList->GetCount() > 3 ? m_pList->GetFirstHeight() * 3 + fBorder : 0.0f;
  const float fPopupMax = fListHeight + fBorder;
  int32_t nWhere = 0;
  float fPopupRet = fPopupMin;
  pFiller->QueryWherePopup(GetAttachedData(), fPopupMin, fPopupMax, nWhere, fPopupRet);
  if (fPopupRet < kTolerance) return;
  m_bPopup = 1;
  m_rcOldWindow = GetWindowRect();
  CFX_FloatRect rcWindow = m_rcOldWindow;
  m_nPopupWhere = nWhere == 1 ? 1 : 0;
  if (m_nPopupWhere == 1)
    rcWindow.top += fPopupRet;
  else
    rcWindow.bottom -= fPopupRet;
  Move(rcWindow, true, true);
  bExit = 0;
  pFiller->OnPopupPostOpen(GetAttachedData(), bExit);
}

bool CPWL_ComboBox::NotifyPopupCalls() {
  if (!m_pFillerNotify) return true;
  int32_t bExit = 0;
  m_pFillerNotify->OnPopupPreOpen(GetAttachedData(), bExit);
  if (bExit) return false;
  m_pFillerNotify->OnPopupPostOpen(GetAttachedData(), bExit);
  return !bExit;
}

// Input ---------------------------------------------------------------------------------

int32_t CPWL_ComboBox::OnKeyDown(uint16_t nKeyCode) {
  if (!m_pList || !m_pEdit) return 0;
  m_nSelectItem = -1;
  switch (nKeyCode) {
    case platform::VK_UP:
    case platform::VK_DOWN: {
      const int32_t nSel = m_pList->GetCurSel();
      if (nKeyCode == platform::VK_UP && nSel < 1) return 1;
      if (nKeyCode == platform::VK_DOWN && nSel >= m_pList->GetCount() - 1) return 1;
      if (!NotifyPopupCalls()) return 0;
      int32_t bExit = 0;
      if (m_pList->OnKeyDownWithExit(nKeyCode, bExit) && bExit) return 0;
      return 1;
    }
    default:
      return HasFlag(PCBS_ALLOWCUSTOMTEXT) ? m_pEdit->OnKeyDown(nKeyCode) : 0;
  }
}

int32_t CPWL_ComboBox::OnChar(uint16_t nChar) {
  if (!m_pList || !m_pEdit) return 0;
  m_nSelectItem = -1;
  if (HasFlag(PCBS_ALLOWCUSTOMTEXT)) return m_pEdit->OnChar(nChar);
  if (!NotifyPopupCalls()) return 0;
  int32_t bExit = 0;
  if (!m_pList->OnCharWithExit(nChar, bExit)) return 0;
  return bExit ? 0 : 1;
}

void CPWL_ComboBox::SetFocus() {
  if (m_pEdit) m_pEdit->SetFocus();
}

void CPWL_ComboBox::KillFocus() {
  SetPopup(false);
  CPWL_Wnd::KillFocus();
}

void CPWL_ComboBox::OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  if (msg == PWL_NOTIFY_LBUTTONDOWN && pWnd &&
      (pWnd == static_cast<CPWL_Wnd*>(m_pButton) || pWnd == static_cast<CPWL_Wnd*>(m_pEdit))) {
    SetPopup(!m_bPopup);
    return;
  }
  if (msg == PWL_NOTIFY_LBUTTONUP && pWnd && pWnd == static_cast<CPWL_Wnd*>(m_pList)) {
    SelectFromList();
    SelectEditText();
    if (m_pEdit) m_pEdit->SetFocus();
    SetPopup(false);
    return;
  }
  CPWL_Wnd::OnNotify(pWnd, msg, wParam, lParam);
}

CFX_WideString CPWL_ComboBox::GetTipText(const CFX_PointF& point) const {
  if (m_pList && m_pList->GetWindowRect().Contains(point)) return m_pList->GetTipText(point);
  return CFX_WideString();
}
