#include "app/core/CReader_HandToolHandler.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_TextSelectTool.h"
#include "app/core/CPE_AppState.h"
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

IPDE_SelectionCompanion* Companion(IPDE_App* pApp) {
  return pApp ? static_cast<IPDE_SelectionCompanion*>(pApp->GetPreviewTarget()) : nullptr;
}

}  // namespace

void CReader_HandToolHandler::DocEventHandler::OnDocDeactivate(IPDE_PEDocument*) { m_pTool->m_bTextMode = 0; }

CFX_ByteString& CReader_HandToolHandler::GetName(CFX_ByteString& name) {
  name = "Hand";
  return name;
}

int CReader_HandToolHandler::IsNavigationTool(PDE_Value, PDE_Value, PDE_Value) { return 1; }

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
  if (hWnd)
    platform::KillTimer(hWnd, kHoverTimer);
  m_Press = point;
  if (m_bTextMode) {
    m_bSelecting = 1;
    if (IPDE_SelectionCompanion* pCompanion = Companion(m_pApp))
      pCompanion->Dismiss();
    return 1;
  }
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
  const bool bClick = point.x == m_Press.x && point.y == m_Press.y;
  if (m_bTextMode) {
    m_bSelecting = 0;
    return 1;
  }
  if (bClick) {
    IPDE_DocView* pDocView = pPageView->GetDocView();
    if (IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : nullptr)
      pDoc->ClearSelection(1);
  }
  HWND hWnd = pPageView->GetWindowHandle();
  platform::ReleaseCapture();
  if (m_bPanning) {
    ShowHandCursor(hWnd, 0);
    m_bPanning = 0;
  }
  if (bClick && IsFullScreen() && hWnd)
    platform::SetTimer(hWnd, kNextPageTimer, 0);
  return 1;
}

int CReader_HandToolHandler::OnLButtonDblClk(IPDE_PageView*, UINT, const PDE_Point&) { return 0; }

int CReader_HandToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!pPageView)
    return 0;
  // Text mode needs the document's text-selection tool to say what is text.
  IPDE_DocView* pDocView = pPageView->GetDocView();
  IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : nullptr;
  if (m_bTextMode && !m_bSelecting && !m_bPanning && !(pDoc && pDoc->GetTextSelectTool()))
    m_bTextMode = 0;
  if (m_bTextMode && !m_bPanning)
    return 1;
  HWND hWnd = pPageView->GetWindowHandle();
  if (hWnd) {
    platform::KillTimer(hWnd, kHoverTimer);
    platform::SetTimer(hWnd, kHoverTimer, kHoverDelay);
  }
  if (m_bPanning) {
    ShowHandCursor(hWnd, 1);
    if (pDocView)
      pDocView->ScrollByDrag(point.x, point.y, m_LastDrag.x, m_LastDrag.y);
    m_LastDrag = point;
  } else {
    ShowHandCursor(hWnd, 0);
  }
  return 1;
}

int CReader_HandToolHandler::OnRButtonDown(IPDE_PageView* pPageView, UINT, const PDE_Point&) {
  if (!pPageView)
    return 0;
  HWND hWnd = pPageView->GetWindowHandle();
  if (hWnd)
    platform::KillTimer(hWnd, kHoverTimer);
  // Selected text keeps the page; without a text-selection tool nothing is selected.
  if (IsFullScreen() && hWnd)
    platform::SetTimer(hWnd, kPreviousPageTimer, 0);
  if (IPDE_SelectionCompanion* pCompanion = Companion(m_pApp))
    pCompanion->Dismiss();
  return 1;
}

// The selection's context menu comes with the text-selection tool.
int CReader_HandToolHandler::OnRButtonUp(IPDE_PageView*, UINT, const PDE_Point&) { return 0; }

int CReader_HandToolHandler::OnMouseWheel(IPDE_PageView* pPageView, UINT, short, const PDE_Point&) {
  if (pPageView && !m_bTextMode && !m_bSelecting)
    ShowHandCursor(pPageView->GetWindowHandle(), 0);
  return 0;
}

void CReader_HandToolHandler::OnMouseHover(IPDE_PageView* pPageView, const PDE_Point&) {
  // Switching to text mode asks the document's text-selection tool whether
  // the point is on text; until one exists the hand keeps panning.
  (void)pPageView;
}

IPDE_SelectionHandler* CReader_HandToolHandler::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler("Text") : nullptr;
}

IReader_MousePtHandler* CReader_HandToolHandler::GetMousePtHandlerMgr() {
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation&TextLink&GuidesLine") : nullptr;
}
