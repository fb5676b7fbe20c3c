/*
 * Steers the mouse on a page between two modes: panning, where a drag scrolls the view, and text
 * mode, where events go to the document's text selection tool. OnMouseHover turns text mode on
 * over text; OnMouseMove turns it off when the pointer leaves the text or the preference is off. A
 * left press starts a pan or a selection according to the mode at that moment, and the release
 * ends it. In full screen, clicks also start the timers that change the page.
 */
#include "app/core/CReader_HandToolHandler.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_TextSelectTool.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_MousePtHandler.h"
#include "app/core/CPE_AppState.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/CPE_Preferences.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/tool_feedback.h"

namespace {

int IsFullScreen() { return CPE_AppState::Get().m_bFullScreen; }

// The viewer window of the active document's active view.
HWND ActiveViewerWindow(IPDE_App* pApp) {
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  return pView ? pView->GetViewerWindow() : nullptr;
}

// The cast is unchecked, so the application's preview target must really be a selection companion.
IPDE_SelectionCompanion* Companion(IPDE_App* pApp) {
  return pApp ? static_cast<IPDE_SelectionCompanion*>(pApp->GetPreviewTarget()) : nullptr;
}

// The text selection of the page view's document.
IReader_TextSelectTool* SelectToolOf(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  return pDoc ? pDoc->GetTextSelectTool() : nullptr;
}

// The page view must not be null; callers test it first. The selection is asked in page
// coordinates, so the device point is converted before the question.
bool PointInSelection(IPDE_PageView* pPageView, const PDE_Point& point) {
  IReader_TextSelectTool* pSelect = SelectToolOf(pPageView);
  IPDE_PEPage* pPage = pPageView->GetPage();
  if (!pSelect || !pPage)
    return false;
  float x = 0;
  float y = 0;
  pPageView->DevicePointToPage(point.x, point.y, x, y);
  return pSelect->IsPointInSelection(x, y, pPage->GetPageIndex()) != 0;
}

}  // namespace

// Otherwise a press in the next document, made before any mouse move, would begin a selection
// there instead of a pan.
void CReader_HandToolHandler::DocEventHandler::OnDocDeactivate(IPDE_PEDocument*) { m_pTool->m_bTextMode = 0; }

CFX_ByteString& CReader_HandToolHandler::GetName(CFX_ByteString& name) {
  name = "Hand";
  return name;
}

int CReader_HandToolHandler::IsNavigationTool(PDE_Value, PDE_Value, PDE_Value) { return 1; }

// Full screen takes precedence, so its cursor is the same whether the hand is open or closed.
void CReader_HandToolHandler::ShowHandCursor(HWND hWnd, int bClosed) {
  if (hWnd)
    platform::SetWindowResourceCursor(hWnd, IsFullScreen() ? kFullScreenHandCursor
                                                : bClosed     ? kClosedHandCursor
                                                              : kOpenHandCursor);
}

void CReader_HandToolHandler::OnActivate(int) {
  if (HWND hWnd = ActiveViewerWindow(m_pApp))
    platform::SetWindowResourceCursor(hWnd, kOpenHandCursor);
}

void CReader_HandToolHandler::OnDeactivate() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (IReader_TextSelectTool* pSelect = pDoc ? pDoc->GetTextSelectTool() : nullptr)
    pSelect->ClearSelection();
}

int CReader_HandToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!pPageView)
    return 0;
  HWND hWnd = pPageView->GetWindowHandle();
  // The press settles the mode for the whole drag, so a hover still waiting is dropped.
  if (hWnd)
    platform::KillTimer(hWnd, kHoverTimer);
  // Kept for the release, which tells a click from a drag by it and finds the direction of the
  // selection.
  m_Press = point;
  if (m_bTextMode) {
    m_bSelecting = 1;
    if (IReader_TextSelectTool* pSelect = SelectToolOf(pPageView))
      pSelect->OnLButtonDown(pPageView, point.x, point.y, 1);
    if (IPDE_SelectionCompanion* pCompanion = Companion(m_pApp))
      pCompanion->Dismiss();
    return 1;
  }
  // The first move measures its scroll from m_LastDrag, so it starts at the press. Capturing the
  // mouse keeps moves and the release coming when the pointer leaves the window during the drag.
  m_bPanning = 1;
  ShowHandCursor(hWnd, 1);
  m_LastDrag = point;
  if (hWnd)
    platform::SetCapture(hWnd);
  return 1;
}

int CReader_HandToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!pPageView)
    return 0;
  // The points must match exactly: a release one pixel away is a drag, which neither clears the
  // selection nor turns the page.
  const bool bClick = point.x == m_Press.x && point.y == m_Press.y;
  if (m_bTextMode) {
    m_bSelecting = 0;
    if (IReader_TextSelectTool* pSelect = SelectToolOf(pPageView))
      pSelect->OnLButtonUp(pPageView, point.x, point.y);
    // The text is read after the selection tool has handled the release, so it covers the finished
    // selection. The companion's last argument is 1 for a selection that ended left of its start:
    // a press at x 300 and a release at x 120.
    IPDE_PEDocument* pActive = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
    IReader_TextSelectTool* pActiveSelect = pActive ? pActive->GetTextSelectTool() : nullptr;
    CFX_WideString text;
    if (pActiveSelect)
      pActiveSelect->GetSelectedText(text);
    IPDE_SelectionCompanion* pCompanion = Companion(m_pApp);
    if (!text.IsEmpty() && pCompanion)
      pCompanion->Show(pPageView, text, point.x, point.y, m_Press.x > point.x ? 1 : 0);
    return 1;
  }
  if (bClick) {
    IPDE_DocView* pDocView = pPageView->GetDocView();
    if (IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : nullptr)
      pDoc->ClearSelection(1);
  }
  HWND hWnd = pPageView->GetWindowHandle();
  platform::ReleaseCapture();
  // A release without a pan of this tool leaves the cursor alone.
  if (m_bPanning) {
    ShowHandCursor(hWnd, 0);
    m_bPanning = 0;
  }
  // The page change is left to a timer without delay, so it comes after this handler has returned.
  if (bClick && IsFullScreen() && hWnd)
    platform::SetTimer(hWnd, kNextPageTimer, 0);
  return 1;
}

// Over text a double click selects the word under the pointer; the page
// view still gets the click (0).
int CReader_HandToolHandler::OnLButtonDblClk(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!m_bTextMode || !pPageView)
    return 0;
  if (IReader_TextSelectTool* pSelect = SelectToolOf(pPageView))
    pSelect->OnLButtonDblClk(pPageView, point.x, point.y);
  return 0;
}

int CReader_HandToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!pPageView)
    return 0;
  IPDE_DocView* pDocView = pPageView->GetDocView();
  IReader_TextSelectTool* pSelect = SelectToolOf(pPageView);
  // Read on every move, so switching the preference off takes effect at the next one.
  if (!CPE_Preferences::Get().m_bHandToolSelection)
    m_bTextMode = 0;
  // Moving off the text ends text mode (not while a selection or a pan runs).
  if (m_bTextMode && !m_bPanning && !m_bSelecting && !(pSelect && pSelect->IsPointOnText(pPageView, point.x, point.y)))
    m_bTextMode = 0;
  // Text mode needs no hover timer, so it returns before the timer is restarted. The tests above
  // come first so that the move which leaves the text already goes on to the hand cursor.
  if (m_bTextMode && !m_bPanning) {
    if (pSelect)
      pSelect->OnMouseMove(pPageView, point.x, point.y);
    return 1;
  }
  HWND hWnd = pPageView->GetWindowHandle();
  if (hWnd) {
    // Stopping and setting the timer again restarts the wait, so the hover comes only once the
    // pointer has rested for kHoverDelay.
    platform::KillTimer(hWnd, kHoverTimer);
    platform::SetTimer(hWnd, kHoverTimer, kHoverDelay);
  }
  if (m_bPanning) {
    ShowHandCursor(hWnd, 1);
    if (pDocView)
      pDocView->ScrollByDrag(point.x, point.y, m_LastDrag.x, m_LastDrag.y);
    // Each scroll covers only the step since the previous move. For x at 100, 110 and 125 the
    // steps are 10 and 15; without this line the second would be 25 and repeat the first.
    m_LastDrag = point;
  } else {
    ShowHandCursor(hWnd, 0);
  }
  return 1;
}

int CReader_HandToolHandler::OnRButtonDown(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!pPageView)
    return 0;
  HWND hWnd = pPageView->GetWindowHandle();
  if (hWnd)
    platform::KillTimer(hWnd, kHoverTimer);
  // A press on selected text keeps the page.
  if (IsFullScreen() && hWnd && !PointInSelection(pPageView, point))
    platform::SetTimer(hWnd, kPreviousPageTimer, 0);
  // Dismissed on any right press, including one on the selected text.
  if (IPDE_SelectionCompanion* pCompanion = Companion(m_pApp))
    pCompanion->Dismiss();
  return 1;
}

// Over the selection the text selection shows its context menu.
int CReader_HandToolHandler::OnRButtonUp(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!pPageView || !PointInSelection(pPageView, point))
    return 0;
  // The selection tool needs no null test here, because PointInSelection is true only when there
  // is one.
  SelectToolOf(pPageView)->OnRButtonUp(pPageView, point.x, point.y);
  return 1;
}

int CReader_HandToolHandler::OnMouseWheel(IPDE_PageView* pPageView, UINT, short, const PDE_Point&) {
  HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr;
  // Brings the hand back except in text mode or during a selection; the result 0 leaves the wheel
  // itself to the page view.
  if (hWnd && !m_bTextMode && !m_bSelecting)
    platform::SetWindowResourceCursor(hWnd, kOpenHandCursor);
  return 0;
}

int CReader_HandToolHandler::OnMouseHover(IPDE_PageView* pPageView, const PDE_Point& point) {
  if (!pPageView)
    return 0;
  // What lies under the pointer, as the page view answers it (nothing while
  // the view scrolls by itself).
  auto* pImpl = dynamic_cast<CPE_PageViewImpl*>(pPageView);
  // Other page view classes give a null pImpl and are answered by the mouse handler directly;
  // without such a handler nothing counts as hit.
  CDataType* pHit = nullptr;
  if (pImpl) {
    pHit = pImpl->HitTestMousePoint(point.x, point.y);
  } else if (IReader_MousePtHandler* pHandlers = GetMousePtHandlerMgr()) {
    pHit = pHandlers->HitTest(pPageView, point.x, point.y);
  }
  // Links and annotations under the pointer keep the hand.
  if (pHit && pHit->GetDataType() != "GuidesLine")
    return 1;
  // Nor does the text take over while the scroll-origin marker is shown.
  if (pImpl && pImpl->IsOverlayShown())
    return 1;
  // Each of these conditions alone keeps the hand: no selection tool, no text at the point, no
  // window, a busy viewer, or a pan or selection in progress.
  IReader_TextSelectTool* pSelect = SelectToolOf(pPageView);
  if (!pSelect || !pSelect->IsPointOnText(pPageView, point.x, point.y) || !pPageView->GetWindowHandle() ||
      (pImpl && pImpl->IsViewerBusy()) || m_bPanning || m_bSelecting)
    return 1;
  // The same point goes to the selection tool at once, so it need not wait for another move; later
  // moves reach it through the text branch of OnMouseMove.
  m_bTextMode = 1;
  pSelect->OnMouseMove(pPageView, point.x, point.y);
  return 1;
}

IPDE_SelectionHandler* CReader_HandToolHandler::GetToolSelectionHandler() {
  // The tool is named "Hand" but what it selects is text, so it lends out the handler registered
  // for "Text".
  return m_pApp ? m_pApp->GetSelectionHandler("Text") : nullptr;
}

IReader_MousePtHandler* CReader_HandToolHandler::GetMousePtHandlerMgr() {
  // Guide lines are part of this hit test, yet OnMouseHover lets a "GuidesLine" hit pass, so text
  // below one can still be selected.
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation&TextLink&GuidesLine") : nullptr;
}
