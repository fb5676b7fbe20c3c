/*
 * Passes page input on to a document's text-select tool and owns the selection handler that it
 * registers with the host. Mouse input goes to the document of the given page view; without a
 * view, moves, left-button releases and wheel turns fall back to the active document and its
 * current page view. A left press stores its point, and the release compares against it to tell
 * the companion which way the drag went. The host pointer is null until registration, so before
 * that the active document and the companion cannot be found.
 */
#include "app/dialogs/format/CPDE_TextSelToolHandler.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IReader_TextSelectTool.h"
#include "app/dialogs/format/CPDE_TextSelSelectionHandler.h"

namespace {

constexpr int kArrowCursor = 0;

// Asks the page first and the document view second, so a view that has no page still leads to its
// document. Null when neither knows one.
IPDE_PEDocument* DocumentOf(IPDE_PageView* pPageView) {
  if (!pPageView) return nullptr;
  if (IPDE_PEPage* pPage = pPageView->GetPage()) {
    if (IPDE_PEDocument* pDoc = pPage->GetDocument()) return pDoc;
  }
  IPDE_DocView* pDocView = pPageView->GetDocView();
  return pDocView ? pDocView->GetDocument() : nullptr;
}

}  // namespace

CPDE_TextSelToolHandler::CPDE_TextSelToolHandler() = default;

// Unregisters a tool that is destroyed while still registered, which needs the host to be alive.
// After an earlier OnUnregister the call returns at once, because the handler is already gone.
CPDE_TextSelToolHandler::~CPDE_TextSelToolHandler() {
  OnUnregister();
  m_pExtra = nullptr;
}

void CPDE_TextSelToolHandler::OnRegister(IPDE_App* pApp) {
  m_pApp = pApp;
  // A repeated registration keeps the existing handler and replaces only the host pointer.
  if (m_pSelection) return;
  m_pSelection = std::make_unique<CPDE_TextSelSelectionHandler>(pApp);
  if (pApp) pApp->RegisterSelectionHandler(m_pSelection.get());
}

void CPDE_TextSelToolHandler::OnUnregister() {
  if (!m_pSelection) return;
  // The host's list must not keep the handler that goes now.
  if (m_pApp) m_pApp->UnregisterSelectionHandler(m_pSelection.get());
  m_pSelection.reset();
}

CFX_ByteString& CPDE_TextSelToolHandler::GetName(CFX_ByteString& name) {
  name = "Select Text";
  return name;
}

IReader_TextSelectTool* CPDE_TextSelToolHandler::TextToolOf(IPDE_PageView* pPageView) {
  IPDE_PEDocument* pDoc = DocumentOf(pPageView);
  return pDoc ? pDoc->GetTextSelectTool() : nullptr;
}

// Null before registration, without an active document or when that document has no tool, so
// callers must check the result.
IReader_TextSelectTool* CPDE_TextSelToolHandler::ActiveTextTool() const {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  return pDoc ? pDoc->GetTextSelectTool() : nullptr;
}

IPDE_PageView* CPDE_TextSelToolHandler::CurrentPageView() const {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  return pDocView ? pDocView->GetCurrentPageView() : nullptr;
}

IPDE_SelectionCompanion* CPDE_TextSelToolHandler::Companion() const {
  // The cast is unchecked: whatever the host holds as its preview target must really be a
  // companion.
  return m_pApp ? static_cast<IPDE_SelectionCompanion*>(m_pApp->GetPreviewTarget()) : nullptr;
}

void CPDE_TextSelToolHandler::DismissCompanion() {
  if (IPDE_SelectionCompanion* pCompanion = Companion()) pCompanion->Dismiss();
}

void CPDE_TextSelToolHandler::OnActivate(int nActivation) {
  (void)nActivation;
  if (IPDE_PlatformHandler* pPlatform = GetPlatformHandler(m_pApp)) pPlatform->SetCursor(kArrowCursor);
}

void CPDE_TextSelToolHandler::OnDeactivate() {
  // Only the document that is active at this moment loses its selection.
  if (IReader_TextSelectTool* pTool = ActiveTextTool()) pTool->ClearSelection();
}

int CPDE_TextSelToolHandler::OnKeyDown(UINT nKey, UINT nFlags) {
  IReader_TextSelectTool* pTool = ActiveTextTool();
  return pTool ? pTool->OnKeyDown(nKey, nFlags, 1) : 0;
}

int CPDE_TextSelToolHandler::IsEnabled() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  // The condition covers both tests, so only an active document of kind 1 disables the tool; with
  // no document it stays enabled.
  return pDoc && pDoc->GetDocumentKind() == 1 ? 0 : 1;
}

// Window y grows downwards, so a smaller y at the release means up. From (10, 50) to (30, 20) the
// result is 1. Down and right gives 0, and so does a purely horizontal or vertical drag, because
// the comparisons are strict.
int CPDE_TextSelToolHandler::DragDirection(int pressX, int pressY, int x, int y) {
  if (pressX < x && pressY > y) return 1;
  if (pressX > x && pressY < y) return 2;
  if (pressX > x && pressY > y) return 3;
  return 0;
}

int CPDE_TextSelToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  // Set before the page view is tested, so a press without a view counts as capturing too, until
  // the next left-button release.
  m_bCapturing = 1;
  if (pPageView) {
    if (IReader_TextSelectTool* pTool = TextToolOf(pPageView)) pTool->OnLButtonDown(pPageView, point.x, point.y, 0);
    DismissCompanion();
    // Kept for OnLButtonUp; a press without a page view leaves the former point in place.
    m_nPressX = point.x;
    m_nPressY = point.y;
  }
  return 1;
}

int CPDE_TextSelToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  m_bCapturing = 0;
  if (pPageView) {
    if (IReader_TextSelectTool* pTool = TextToolOf(pPageView)) pTool->OnLButtonUp(pPageView, point.x, point.y);
  } else if (IReader_TextSelectTool* pTool = ActiveTextTool()) {
    // A drag can end where there is no page view. The tool still has to get the release, here with
    // a current page view that may be null.
    pTool->OnLButtonUp(CurrentPageView(), point.x, point.y);
  }
  // The text is read only after the tool has handled the release, and it comes from the active
  // document.
  IReader_TextSelectTool* pActive = ActiveTextTool();
  IPDE_SelectionCompanion* pCompanion = Companion();
  if (!pActive || !pCompanion) return 1;
  CFX_WideString text;
  pActive->GetSelectedText(text);
  // Without selected text the companion is not shown. The page view passed on is null when the
  // release came without one.
  if (!text.IsEmpty())
    pCompanion->Show(pPageView, text, point.x, point.y, DragDirection(m_nPressX, m_nPressY, point.x, point.y));
  return 1;
}

int CPDE_TextSelToolHandler::OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (pPageView) {
    if (IReader_TextSelectTool* pTool = TextToolOf(pPageView)) pTool->OnLButtonDblClk(pPageView, point.x, point.y);
  }
  return 1;
}

int CPDE_TextSelToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (pPageView) {
    if (IReader_TextSelectTool* pTool = TextToolOf(pPageView)) pTool->OnMouseMove(pPageView, point.x, point.y);
  } else if (IReader_TextSelectTool* pTool = ActiveTextTool()) {
    pTool->OnMouseMove(CurrentPageView(), point.x, point.y);
  }
  return 1;
}

int CPDE_TextSelToolHandler::OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  (void)point;
  // A right press leaves the selection alone and is not forwarded; the tool sees only the release.
  if (pPageView) DismissCompanion();
  return 1;
}

int CPDE_TextSelToolHandler::OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!pPageView) return 1;
  IReader_TextSelectTool* pTool = TextToolOf(pPageView);
  return pTool ? pTool->OnRButtonUp(pPageView, point.x, point.y) : 0;
}

int CPDE_TextSelToolHandler::OnRButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  return 0;
}

int CPDE_TextSelToolHandler::OnMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta,
                                          const PDE_Point& point) {
  (void)nFlags;
  (void)zDelta;
  // The current page view stands in for a missing one. If that is null too, the active document's
  // tool is asked with a null view.
  if (!pPageView) pPageView = CurrentPageView();
  IReader_TextSelectTool* pTool = pPageView ? TextToolOf(pPageView) : ActiveTextTool();
  return pTool ? pTool->IsDragging(pPageView, point.x, point.y) : 0;
}

// The tool keeps ownership. The result is null before OnRegister and after OnUnregister, so it
// must not be held beyond that.
IPDE_SelectionHandler* CPDE_TextSelToolHandler::GetToolSelectionHandler() {
  return m_pSelection.get();
}
