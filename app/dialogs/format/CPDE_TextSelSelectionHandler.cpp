/*
 * Lets the application's generic copy, clear, select-all and show commands act on the text
 * selection. Some methods use the pSelection they are given, which must be an
 * IReader_TextSelectTool pointer passed as void*, while others ask the document for its tool. The
 * handler also owns the document-event handler that paints the selection, registered for as long
 * as this object lives.
 */
#include "app/dialogs/format/CPDE_TextSelSelectionHandler.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_TextSelectTool.h"
#include "app/dialogs/format/CPDE_TextSelDocEventHandler.h"

namespace {

constexpr int kDynamicXFA = 1;

IReader_TextSelectTool* ToolOf(IPDE_PEDocument* pDoc) { return pDoc ? pDoc->GetTextSelectTool() : nullptr; }

// A null document counts as not dynamic XFA, so HasSelection and CanSelectAll answer 1 for it.
bool IsDynamicXFA(IPDE_PEDocument* pDoc) { return pDoc && pDoc->GetDocumentKind() == kDynamicXFA; }

}  // namespace

CPDE_TextSelSelectionHandler::CPDE_TextSelSelectionHandler(IPDE_App* pApp)
    : m_pApp(pApp), m_pDocEvents(new CPDE_TextSelDocEventHandler()) {
  if (m_pApp) m_pApp->RegisterDocEventHandler(m_pDocEvents);
}

CPDE_TextSelSelectionHandler::~CPDE_TextSelSelectionHandler() {
  // Unregister before deleting: handlers still registered at shutdown are released and delete
  // themselves, which would free this one twice.
  if (m_pApp) m_pApp->UnregisterDocEventHandler(m_pDocEvents);
  delete m_pDocEvents;
}

CFX_ByteString& CPDE_TextSelSelectionHandler::GetType(CFX_ByteString& type) {
  type = "Text";
  return type;
}

int CPDE_TextSelSelectionHandler::CanCopy(IPDE_PEDocument* pDoc, void* pSelection) {
  auto* pTool = static_cast<IReader_TextSelectTool*>(pSelection);
  // Needs a reported selection and the document's copy permission together; HasSelection must
  // return exactly 1.
  return pTool && pTool->HasSelection() == 1 && pDoc && pDoc->IsAllowed(kCopyPermission) ? 1 : 0;
}

int CPDE_TextSelSelectionHandler::DoCopy(IPDE_PEDocument* pDoc, void* pSelection) {
  auto* pTool = static_cast<IReader_TextSelectTool*>(pSelection);
  // Copying stays refused when the document forbids it.
  if (!pTool || !pDoc || !pDoc->IsAllowed(kCopyPermission)) return 0;
  // The result of 1 says that copying was allowed and requested, not that any text was selected.
  pTool->CopySelection(0);
  return 1;
}

int CPDE_TextSelSelectionHandler::HasSelection(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  return IsDynamicXFA(pDoc) ? 0 : 1;
}

int CPDE_TextSelSelectionHandler::ClearSelection(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  IReader_TextSelectTool* pTool = ToolOf(pDoc);
  if (!pTool) return 0;
  pTool->ClearSelection();
  return 1;
}

int CPDE_TextSelSelectionHandler::CanSelectAll(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  return IsDynamicXFA(pDoc) ? 0 : 1;
}

int CPDE_TextSelSelectionHandler::DoSelectAll(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  IReader_TextSelectTool* pTool = ToolOf(pDoc);
  if (!pTool) return 0;
  pTool->SelectAll();
  return 1;
}

void CPDE_TextSelSelectionHandler::ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int nFlag) {
  (void)pDoc;
  (void)nFlag;
  // Clears the tool that was passed in, whereas ClearSelection goes through the document.
  if (auto* pTool = static_cast<IReader_TextSelectTool*>(pSelection)) pTool->ClearSelection();
}

void CPDE_TextSelSelectionHandler::ShowSelection(IPDE_PEDocument* pDoc, void* pSelection) {
  auto* pTool = static_cast<IReader_TextSelectTool*>(pSelection);
  if (!pTool) return;
  // Falls back to the active document when the caller names none.
  if (!pDoc && m_pApp) pDoc = m_pApp->GetActiveDocument();
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PageView* pCurrent = pDocView ? pDocView->GetCurrentPageView() : nullptr;
  if (!pCurrent) return;
  CFX_FloatRect visible;
  pCurrent->GetVisiblePageRect(visible);
  FX_RECT visibleDevice;
  // Both rectangles are converted to device units because the selection may be on a page other
  // than the current one, and page coordinates of different pages cannot be compared.
  pCurrent->PageRectToDevice(visible.left, visible.right, visible.bottom, visible.top, visibleDevice);
  int nPage = 0;
  CFX_FloatRect selection;
  // Only the first selection rectangle is tested, and nPage receives its page.
  if (!pTool->GetFirstSelectionRect(nPage, selection)) return;
  IPDE_PageView* pSelectionView = pDocView->GetPageView(nPage);
  if (!pSelectionView) return;
  FX_RECT selectionDevice;
  pSelectionView->PageRectToDevice(selection.left, selection.right, selection.bottom, selection.top,
                                   selectionDevice);
  FX_RECT common = visibleDevice;
  common.Intersect(selectionDevice);
  // Any overlap counts as visible, so a partly shown selection does not scroll the view.
  if (!common.IsEmpty()) return;
  // Aims at the centre of the rectangle. Page y grows upward, so half the height is taken off the
  // top: left 100, right 200, top 700 and bottom 680 give the point (150, 690).
  pDocView->ScrollToPagePoint(nPage, selection.left + selection.Width() / 2,
                              selection.top - selection.Height() / 2);
}
