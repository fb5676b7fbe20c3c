/*
 * Makes a link from a dragged rectangle or a double click and sees it through to its action. Both
 * ways meet in CreateLinkFromRect, which puts the link on the page first and then runs the
 * create-link dialog on it. Result 0 leads on to the go-to-page dialog, whose answer arrives later
 * in OnSetDestination under a number that stands for a CallerRecord. RecordCreation adds the undo
 * step once the dialog or the destination has settled the link. The quadrilateral tool uses the
 * same functions for these last steps.
 */
#include "annot/links/CPDE_LinkAnnotRectToolHandler.h"

#include <algorithm>
#include <cstdlib>

#include "annot/actions/action_writers.h"
#include "annot/framework/annot_utilities.h"
#include "annot/links/CPDE_LinkAnnot.h"
#include "annot/links/link_geometry.h"
#include "annot/links/link_paint.h"
#include "annot/links/CPDE_LinkAnnotDlgCreate.h"
#include "annot/links/CPDE_LinkAnnotUndo.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"

namespace links {

// Brings the open documents to a common state when a link tool comes or goes: no selection, no
// focus, the link status text. A null host ends the loop at once.
void ResetDocumentsForLinkTool(IPDE_App* pApp, bool bRepaint) {
  for (int i = 0; pApp && i < pApp->CountDocuments(); ++i) {
    IPDE_PEDocument* pDoc = pApp->GetDocument(i);
    if (!pDoc)
      continue;
    pDoc->ClearSelectedAnnots();
    pDoc->SetFocusAnnot(nullptr, 0);
    pDoc->SetViewsStatusText("Link");
    if (!bRepaint)
      continue;
    // Only the current page of the document's active view is repainted.
    IPDE_DocView* pDocView = pDoc->GetActiveDocView();
    IPDE_PageView* pPageView = pDocView ? pDocView->GetCurrentPageView() : nullptr;
    if (pPageView) {
      FX_RECT area;
      annot::InvalidateDeviceRect(pPageView, pPageView->GetPageRect(area));
    }
  }
}

// With no document open the tool counts as enabled. Otherwise the document's kind and its
// permission both have to agree.
int IsLinkToolEnabled(IPDE_App* pApp) {
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return 1;
  return pDoc->GetDocumentKind() != 1 && pDoc->IsAllowed(8) ? 1 : 0;
}

namespace {

void FreeCallerRecord(uint32_t value);

// The go-to-page dialog carries a 32-bit caller value: the records live in
// this table under small numbers until the dialog frees them.
std::vector<std::unique_ptr<CPDE_LinkAnnotRectToolHandler::CallerRecord>>& Records() {
  // Built at first use and shared by both link tools, since each starts its destination step
  // through the same function.
  static std::vector<std::unique_ptr<CPDE_LinkAnnotRectToolHandler::CallerRecord>> records;
  return records;
}

uint32_t KeepRecord(const CPDE_LinkAnnotRectToolHandler::CallerRecord& record) {
  // Takes the first empty slot before growing the table. With records 1 and 2 held and 1 freed,
  // the next record becomes 1 again. Numbers start at 1, so 0 never names a record.
  auto& records = Records();
  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i]) {
      records[i] = std::make_unique<CPDE_LinkAnnotRectToolHandler::CallerRecord>(record);
      return static_cast<uint32_t>(i + 1);
    }
  }
  records.push_back(std::make_unique<CPDE_LinkAnnotRectToolHandler::CallerRecord>(record));
  return static_cast<uint32_t>(records.size());
}

void FreeCallerRecord(uint32_t value) {
  auto& records = Records();
  // The slot is emptied, not erased, since erasing would shift the numbers of the records behind
  // it. Numbers outside the table are ignored.
  if (value >= 1 && value <= records.size())
    records[value - 1].reset();
}

}  // namespace

// Null for 0, for a number beyond the table and for a freed slot. The pointer is good only until
// that record is freed.
CPDE_LinkAnnotRectToolHandler::CallerRecord* FindCallerRecord(uint32_t value) {
  auto& records = Records();
  return value >= 1 && value <= records.size() ? records[value - 1].get() : nullptr;
}

// Opens the go-to-page dialog for a link that has no action yet. The rectangle tool receives the
// answer even for a link drawn with the quadrilateral tool, because it is the one that implements
// the notify interface. If it or the global window is not found, no dialog appears.
void StartLinkDestinationStep(IPDE_App* pApp, IPDE_PEDocument* pDoc, IPDE_PageView* pPageView,
                              CReader_Annot* pLink) {
  IGlobalWnd* pGlobal = GetGlobalWnd(pApp);
  IPDE_Tool* pTool = pApp ? pApp->GetToolByName("Rectangle Link Tool") : nullptr;
  auto* pNotify = dynamic_cast<CPDE_LinkAnnotRectToolHandler*>(pTool);
  if (!pGlobal || !pNotify)
    return;
  CPDE_LinkAnnotRectToolHandler::CallerRecord record;
  record.pDoc = pDoc;
  record.pPageView = pPageView;
  record.pLink = pLink;
  // The dialog gets the record's number together with the function that frees it, so the record
  // outlives this call.
  pGlobal->ShowGotoPageDialog(pPageView, KeepRecord(record), &FreeCallerRecord,
                              static_cast<IGW_GotoPageView_Notify*>(pNotify));
}

}  // namespace links

void CPDE_LinkAnnotRectToolHandler::ResetDocuments(bool bRepaint) {
  links::ResetDocumentsForLinkTool(m_pApp, bRepaint);
}

void CPDE_LinkAnnotRectToolHandler::OnActivate(int nActivation) {
  (void)nActivation;
  ResetDocuments(false);
}

void CPDE_LinkAnnotRectToolHandler::OnDeactivate() { ResetDocuments(true); }

int CPDE_LinkAnnotRectToolHandler::OnChar(UINT nChar, UINT nFlags) {
  (void)nFlags;
  return MKA_UndoShortcut(m_pApp, nChar);
}

int CPDE_LinkAnnotRectToolHandler::IsEnabled() { return links::IsLinkToolEnabled(m_pApp); }

IPDE_SelectionHandler* CPDE_LinkAnnotRectToolHandler::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler("Annotation") : nullptr;
}

IReader_MousePtHandler* CPDE_LinkAnnotRectToolHandler::GetMousePtHandlerMgr() {
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation") : nullptr;
}

int CPDE_LinkAnnotRectToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!pPageView)
    return 0;
  FX_RECT area;
  pPageView->GetPageRect(area);
  if (!area.Contains(point.x, point.y))
    return 0;
  // The old selection and focus go before the drag starts, so that they do not mix with the new
  // link.
  if (IPDE_PEDocument* pDoc = pPageView->GetPage() ? pPageView->GetPage()->GetDocument() : nullptr) {
    pDoc->KillFocusAnnot();
    pDoc->ClearSelectedAnnots();
  }
  m_bCapturing = 1;
  m_bDragging = 1;
  m_Start = point;
  // Emptied here so that a click without a move leaves an empty rectangle, from which no link is
  // made.
  m_Rect = FX_RECT();
  m_pPageView = pPageView;
  return 1;
}

int CPDE_LinkAnnotRectToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  MKA_SetAnnotCursor(m_pApp, pPageView, 2);
  // Moves over another page view are ignored: the rectangle stays on the page where the button
  // went down.
  if (!m_bDragging || pPageView != m_pPageView)
    return 1;
  int dx = point.x - m_Start.x;
  int dy = point.y - m_Start.y;
  if (nFlags & MK_SHIFT) {
    // Shift makes a square from the shorter side and keeps the direction of the drag: dx 80 and dy
    // -30 become 30 and -30. The zero tests avoid a division by zero.
    const int m = std::min(std::abs(dx), std::abs(dy));
    dx = dx ? dx * m / std::abs(dx) : 0;
    dy = dy ? dy * m / std::abs(dy) : 0;
  }
  FX_RECT rect(m_Start.x, m_Start.y, m_Start.x + dx, m_Start.y + dy);
  // A drag to the left or upwards gives swapped edges, which are put in order before the clamp and
  // the comparison.
  rect.Normalize();
  rect = ClampRectToPageView(pPageView, rect.left, rect.top, rect.right, rect.bottom);
  // Nothing changed on screen, as when the pointer moves on beyond the page edge, so no repaint is
  // asked for.
  if (rect == m_Rect)
    return 1;
  const FX_RECT old = m_Rect;
  m_Rect = rect;
  if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp)) {
    pBase->ClearDragMark();
    pBase->SetDragMark(pPageView, m_Rect);
  }
  // Covers the old and the new outline, so that a shrinking rectangle leaves no traces.
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(annot::UnionOf(old, m_Rect), 5));
  return 1;
}

int CPDE_LinkAnnotRectToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  // The drag state is copied and cleared before the link is made, because that runs a dialog;
  // mouse moves arriving meanwhile then find no drag to continue.
  IPDE_PageView* pView = m_pPageView;
  const FX_RECT rect = m_Rect;
  const bool bDragging = m_bDragging != 0;
  m_bCapturing = 0;
  m_bDragging = 0;
  m_pPageView = nullptr;
  m_Rect = FX_RECT();
  // The outline stays while the create-link dialog runs.
  if (bDragging)
    CreateLinkFromRect(pView, rect);
  // An empty rectangle never set a drag mark, so there is nothing to clear.
  if (!rect.IsEmpty()) {
    if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
      pBase->ClearDragMark();
    annot::InvalidateDeviceRect(pView, annot::Inflated(rect, 5));
  }
  return 1;
}

// Places a link of fixed size, 100 by 30 device units, with its top left corner at the point. The
// release that follows finds no drag and makes no second link.
int CPDE_LinkAnnotRectToolHandler::OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!pPageView)
    return 1;
  // The limit is the visible part of the page, so the new link comes up where the user can see it.
  CFX_FloatRect visible;
  pPageView->GetVisiblePageRect(visible);
  FX_RECT area;
  pPageView->PageRectToDevice(visible.left, visible.right, visible.bottom, visible.top, area);
  area.Normalize();
  if (!area.Contains(point.x, point.y))
    return 1;
  FX_RECT rect(point.x, point.y, point.x + 100, point.y + 30);
  if (rect.left < area.left) {
    rect.left = area.left;
    rect.right = rect.left + 100;
  }
  // The link is shifted, not cut: at x 550 with the area ending at 600, the span 550 to 650
  // becomes 500 to 600. The bottom edge is treated the same way.
  if (rect.right > area.right) {
    rect.right = area.right;
    rect.left = rect.right - 100;
  }
  if (rect.top < area.top) {
    rect.top = area.top;
    rect.bottom = rect.top + 30;
  }
  if (rect.bottom > area.bottom) {
    rect.bottom = area.bottom;
    rect.top = rect.bottom - 30;
  }
  CreateLinkFromRect(pPageView, rect);
  return 1;
}

void CPDE_LinkAnnotRectToolHandler::CreateLinkFromRect(IPDE_PageView* pPageView, const FX_RECT& rect) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (rect.IsEmpty() || !pDoc)
    return;
  CFX_FloatRect pageRect;
  pPageView->DeviceRectToPage(rect.left, rect.top, rect.right, rect.bottom, pageRect);
  // The page's vertical axis can run against the device's, so the edges are put in order after the
  // conversion.
  pageRect.Normalize();
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pPage->CreateAnnot("Link", pageRect));
  if (!pLink)
    return;
  pLink->SetFlags(4);
  CPDF_Page* pPDFPage = pPage->GetPDFPage();
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  // The page's own "Rotate" as written (-90, 450 ...), not its quarter turn.
  CPDF_Object* pRotate = pPDFPage ? pPDFPage->GetPageAttr("Rotate") : nullptr;
  // The view's rotation counts in quarter turns and is added to the page's: 90 in a view turned
  // once gives 180. The sum is not reduced to 0 to 359.
  pLink->SetRotate((pRotate ? pRotate->GetInteger() : 0) + 90 * (pDocView ? pDocView->GetRotation() : 0));
  pLink->SetBorderWidth(2);
  pLink->SetColor(0x0000FF);
  pLink->SetHighlightMode(1);
  // Follows the setters above, so the appearance is built from their values.
  pLink->ResetAppearance();
  pPage->UpdateAnnotInOtherViews(nullptr, pLink);
  pDoc->SetModified();
  pDoc->ClearSelectedAnnots();
  // Only when a destination is still to be chosen does the link get focus and selection, and only
  // if it is still in the document after the dialog.
  if (RunCreateLinkDialog(pDoc, pPageView, pLink) == 0 && pDoc->HasAnnot(pLink)) {
    pDoc->SetFocusAnnot(pLink, 0);
    pDoc->AddSelectedAnnot(pLink);
  }
}

// Adds the step that lets the user undo the creation. Without an undo service, a link or a
// document it does nothing. The quadrilateral tool calls it too.
void CPDE_LinkAnnotRectToolHandler::RecordCreation(IPDE_PEDocument* pDoc, CReader_Annot* pLink) {
  CPDE_LinkAnnot* pLinkAnnot = AsLinkAnnot(pLink);
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (!pUndo || !pLinkAnnot || !pDoc)
    return;
  auto* pItem = new CPDE_LinkAnnotUndoCreate(pLinkAnnot->GetPage(), pLinkAnnot->GetAnnotDict(), 0);
  pItem->SetDescription(u"Create Link");
  pUndo->AddItem(pDoc, pItem, 0);
}

// Of the results, 0 postpones the undo step to OnSetDestination, a positive one records it at
// once, and a negative one is only passed back to the caller.
int CPDE_LinkAnnotRectToolHandler::RunCreateLinkDialog(IPDE_PEDocument* pDoc, IPDE_PageView* pPageView,
                                                      CReader_Annot* pLink) {
  CPDE_LinkAnnotDlgCreate dialog(m_pApp, AsLinkAnnot(pLink), CPDE_LinkAnnotDlgCreate::MainWindowOf(m_pApp));
  const int nResult = dialog.Run();
  if (nResult == 0)
    links::StartLinkDestinationStep(m_pApp, pDoc, pPageView, pLink);
  else if (nResult > 0)
    RecordCreation(pDoc, pLink);
  return nResult;
}

namespace links {
CPDE_LinkAnnotRectToolHandler::CallerRecord* FindCallerRecord(uint32_t value);
}

// Receives the answer of the go-to-page dialog, which may come from a document other than the
// link's. The kind of action depends on how the two documents relate: GoToE if either is embedded,
// GoTo within one document, GoToR for another file.
void CPDE_LinkAnnotRectToolHandler::OnSetDestination(int bSet, uint32_t callerValue, IPDE_PEDocument* pTargetDoc,
                                                     IPDE_PageView* pTargetView, const PDE_DestInfo& dest) {
  const CallerRecord* pRecord = links::FindCallerRecord(callerValue);
  if (!pRecord)
    return;
  // A copy, because the dialog below can start a new destination step, and the table slot may be
  // freed or filled again meanwhile.
  const CallerRecord record = *pRecord;
  CPDE_LinkAnnot* pLink = AsLinkAnnot(record.pLink);
  if (!record.pDoc || !pLink || !record.pDoc->HasAnnot(record.pLink))
    return;
  // No destination was chosen, so the create-link dialog comes back. The user can go round between
  // the two dialogs until one of them settles the link.
  if (!bSet) {
    CPDE_LinkAnnotDlgCreate dialog(m_pApp, pLink, CPDE_LinkAnnotDlgCreate::MainWindowOf(m_pApp));
    const int nResult = dialog.Run();
    if (nResult == 0)
      links::StartLinkDestinationStep(m_pApp, record.pDoc, record.pPageView, record.pLink);
    else if (nResult > 0)
      RecordCreation(record.pDoc, record.pLink);  // no path leaves the link without its undo step
    return;
  }
  if (!pTargetDoc || !pTargetView || !pTargetView->GetPage())
    return;
  // The fit type is an index into this table: 1 gives XYZ, 5 gives FitR. Values outside 0 to 7,
  // such as -1 or 8, become Fit.
  static const char* const kFits[] = {"Fit", "XYZ", "Fit", "FitH", "FitV", "FitR", "Fit", "FitBH"};
  const char* fit = dest.nFitType >= 0 && dest.nFitType <= 7 ? kFits[dest.nFitType] : "Fit";
  std::vector<float> numbers;
  for (int i = 0; i < dest.params.GetSize(); ++i)
    numbers.push_back(dest.params.GetAt(i));
  const int nPage = pTargetView->GetPage()->GetPageIndex();
  CPDF_Document* pPDFDoc = record.pDoc->GetPDFDocument();
  // Tested before the same-document case, so a link inside an embedded document gets GoToE even
  // when it points into that same document.
  const bool bEmbedded = record.pDoc->GetDocumentObject() || pTargetDoc->GetDocumentObject();
  CPDF_Dictionary* pAction = nullptr;
  if (bEmbedded) {
    CFX_WideString targetPath;
    pTargetDoc->GetFilePath(targetPath, 0, 1);
    // The last argument is true here and in the GoToR branch, where the page may belong to another
    // file and one of its objects could not be referred to from this one.
    CPDF_Array* pDest = actions::BuildPageDest(record.pDoc, nPage, fit, numbers.data(),
                                               static_cast<int>(numbers.size()), true);
    pAction = CPDF_Action::CreateAction(pPDFDoc, CPDF_Action::GoToE).GetDict();
    actions::WriteGoToEAction(record.pDoc, nullptr, pTargetDoc, targetPath, pDest, "", pAction, nullptr);
    // A link opens a new window only together with a target it could write.
    if (!pAction->GetDict("T"))
      pAction->RemoveAt("NewWindow");
    if (pDest)
      pDest->Release();
  } else if (pTargetDoc == record.pDoc) {
    // A same-document destination names the page object, as readers expect.
    CPDF_Array* pDest = actions::BuildPageDest(record.pDoc, nPage, fit, numbers.data(),
                                               static_cast<int>(numbers.size()), false);
    pAction = CPDF_Action::CreateAction(pPDFDoc, CPDF_Action::GoTo).GetDict();
    actions::WriteGoToAction(record.pDoc, nullptr, pDest, "", pAction, nullptr);
    // In each branch this function gives up its own hold on the destination array, after the
    // writer has put it to use.
    if (pDest)
      pDest->Release();
  } else {
    CFX_WideString targetPath;
    pTargetDoc->GetFilePath(targetPath, 1, 0);  // the user's file, not a private copy
    CPDF_Array* pDest = actions::BuildPageDest(record.pDoc, nPage, fit, numbers.data(),
                                               static_cast<int>(numbers.size()), true);
    pAction = CPDF_Action::CreateAction(pPDFDoc, CPDF_Action::GoToR).GetDict();
    actions::WriteGoToRAction(record.pDoc, nullptr, targetPath, pDest, "", pAction, nullptr);
    if (pDest)
      pDest->Release();
  }
  if (!pAction)
    return;
  pLink->SetLinkAction(pAction);
  // Recorded after the action is set, so that undoing takes back the link and its action as one
  // step.
  RecordCreation(record.pDoc, pLink);
  // A chosen destination finishes the job and returns the user to the hand tool. The way through
  // the dialog above leaves the current tool alone.
  if (m_pApp)
    m_pApp->SetCurrentTool(m_pApp->GetToolByName("Hand"), 1, 0);
}
