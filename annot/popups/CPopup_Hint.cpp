/*
 * Passes hint operations on to a window that is created on first use. If the owner handle has no
 * widget, the operations do nothing and the next one tries again.
 */
#include "annot/popups/CPopup_Hint.h"

#include "annot/popups/CPopup_Hint_Wnd.h"
#include "platform/ui/window_handles.h"

CPopup_Hint::CPopup_Hint(IPDE_App* pApp, HWND hOwner) : m_hOwner(hOwner), m_pApp(pApp) {}

// The pointer is already null if the parent widget deleted the window, and deleting null has no
// effect.
CPopup_Hint::~CPopup_Hint() {
  delete m_pWnd.data();
}

CPopup_Hint_Wnd* CPopup_Hint::GetHintWindow() {
  if (!m_pWnd) {
    QWidget* pOwner = platform::GetHandleWidget(m_hOwner);
    if (!pOwner)
      return nullptr;
    m_pWnd = new CPopup_Hint_Wnd(m_pApp, pOwner);
  }
  return m_pWnd.data();
}

// The reading direction is handed over here, so a change made while the hint is visible shows at
// the next call.
void CPopup_Hint::Show(int bShow) {
  CPopup_Hint_Wnd* pWnd = GetHintWindow();
  if (!pWnd)
    return;
  pWnd->SetRTL(m_bRTL != 0);
  pWnd->ShowHint(bShow != 0);
}

void CPopup_Hint::SetAnchor(const POINT& point) {
  if (CPopup_Hint_Wnd* pWnd = GetHintWindow())
    pWnd->SetAnchor(point);
}

void CPopup_Hint::SetTitle(const CFX_WideString& text) {
  CPopup_Hint_Wnd* pWnd = GetHintWindow();
  if (!pWnd)
    return;
  // A title of nothing but white space becomes empty, and the window then leaves that part out.
  // The title is the body text; the contents become the heading.
  CFX_WideString trimmed = text;
  trimmed.TrimRight(u"\t\n\v\f\r ");
  pWnd->SetText(trimmed);
}

void CPopup_Hint::SetContents(const CFX_WideString& text) {
  CPopup_Hint_Wnd* pWnd = GetHintWindow();
  if (!pWnd)
    return;
  // Up to 30 characters stay as they are; 31 become the first 30 and three dots.
  pWnd->SetHeading(text.GetLength() > 30 ? text.Left(30) + u"..." : text);
}

IPopup_Hint* CreatePopupHint(IPDE_App* pApp, HWND hOwner) {
  return new CPopup_Hint(pApp, hOwner);
}

void DestroyPopupHint(IPopup_Hint* pHint) {
  delete pHint;
}
