// Paragraph frames of the edit-text tool: the eight handles and the border
// under the pointer, dragging a frame, applying a moved or resized frame to
// its edit (the linked edits reflow) with "Resize Para" undo steps, moving a
// frame with the arrow keys, and the operations the frame undo steps call.

#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QWidget>

#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/undo/CPDE_CE_ParaResizeUndoItem.h"
#include "contentedit/undo/content_undo_support.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/window_functions.h"
#include "text/controls/CPWL_Wnd.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_EditCombiation.h"

namespace {

// Handles 1 to 8 resize and run counter-clockwise on screen from the top left corner: 1 top left,
// 2 left, 3 bottom left, 4 bottom, 5 bottom right, 6 right, 7 top right, 8 top. 9 moves the whole
// frame, and 0 means that no handle is hit.
constexpr int kMoveHandle = 9;
constexpr UINT kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// The system cursor of a handle, on the page view under the pointer.
void SetHandleCursor(IPDE_PageView* pPageView, int nHandle) {
  QWidget* pWidget = pPageView ? platform::WidgetFromWindow(pPageView->GetWindowHandle()) : nullptr;
  if (!pWidget) return;
  // Handle 0 falls through to this shape, so the pointer shows the text cursor inside a frame and
  // away from the frames.
  Qt::CursorShape shape = Qt::IBeamCursor;
  switch (nHandle) {
    case 1:
    case 5:
      shape = Qt::SizeFDiagCursor;
      break;
    case 3:
    case 7:
      shape = Qt::SizeBDiagCursor;
      break;
    case 2:
    case 6:
      shape = Qt::SizeHorCursor;
      break;
    case 4:
    case 8:
      shape = Qt::SizeVerCursor;
      break;
    case kMoveHandle:
      shape = Qt::SizeAllCursor;
      break;
    default:
      break;
  }
  // The shape is compared first, so pointer moves within one zone do not set the same cursor
  // again.
  if (pWidget->cursor().shape() != shape) pWidget->setCursor(QCursor(shape));
}

// The range is half open: with from 94 and to 102, the values 94 to 101 are inside and 102 is not.
bool InRange(int v, int from, int to) { return v >= from && v < to; }

}  // namespace

// Returns the index of the first target on the page whose frame holds the point, or -1. Where
// frames overlap, the lower index in m_Targets wins.
int CPDE_CE_EditToolHandler::FindTargetAt(int nPageIndex, const CFX_PointF& point) const {
  for (size_t i = 0; i < m_Targets.size(); ++i) {
    const CE_ParaTarget& target = m_Targets[i];
    if (!target.page || target.page->GetPageIndex() != nPageIndex) continue;
    CFX_FloatRect frame = target.frame;
    // This works on a copy, so the stored frame keeps its size. It is normalized before it grows,
    // because growing a rectangle with swapped edges would shrink it. The margin of 4 page units
    // lets the pointer reach the border and handles from outside: a frame with left edge 100 is
    // hit from 96.
    frame.Normalize();
    frame.Inflate(4, 4);
    if (frame.Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

// The empty test must come first, since back() on an empty vector is undefined.
bool CPDE_CE_EditToolHandler::IsLastTarget(int32_t id) const {
  return !m_Targets.empty() && m_Targets.back().para.id == id;
}

// Finds the frame in page units but tests the handles in device pixels, so their grab areas keep
// the same size at every zoom. The result is left in m_nHandle, which DragFrame and
// ApplyFrameResize read. The id is written only when a frame is found, so otherwise the caller's
// value stays.
void CPDE_CE_EditToolHandler::HitTestFrameHandles(const CFX_PointF& point, int nPageIndex, int32_t* pId) {
  m_nHandle = 0;
  if (!m_pPageView) return;
  int px = 0, py = 0;
  m_pPageView->PagePointToDevice(point.x, point.y, px, py);
  const int index = FindTargetAt(nPageIndex, point);
  if (index < 0) {
    if (m_pPlatformHandler) m_pPlatformHandler->SetCursor(3);
    SetHandleCursor(m_pPageView, 0);
    return;
  }
  const CE_ParaTarget& target = m_Targets[static_cast<size_t>(index)];
  if (pId) *pId = target.para.id;
  FX_RECT r = ce_undo::PageRectToDevice(m_pPageView, target.frame, 0);
  // A frame with no height or width on screen is widened for the test, so that its handles do not
  // all fall on one line: top and bottom at 200 become 194 and 206.
  if (r.Height() == 0) {
    r.top -= 6;
    r.bottom += 6;
  }
  if (r.Width() == 0) {
    r.left -= 4;
    r.right += 4;
  }
  // The border is the band between these two rectangles. With a left edge at 100 it runs from 97
  // to 101, and a hit there means a move.
  FX_RECT outer(r.left - 3, r.top - 3, r.right + 3, r.bottom + 3);
  FX_RECT inner(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  if (outer.Contains(px, py) && !inner.Contains(px, py)) m_nHandle = kMoveHandle;
  const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  const struct {
    int handle, x0, x1, y0, y1;
  } tests[] = {
      {1, r.left - 6, r.left + 7, r.top - 6, r.top + 7},       {2, r.left - 6, r.left + 2, midY - 6, midY + 7},
      {3, r.left - 6, r.left + 2, r.bottom - 6, r.bottom + 7}, {4, midX - 6, midX + 2, r.bottom - 6, r.bottom + 7},
      {5, r.right - 6, r.right + 2, r.bottom - 6, r.bottom + 7}, {6, r.right - 6, r.right + 2, midY - 6, midY + 7},
      {7, r.right - 6, r.right + 2, r.top - 6, r.top + 7},     {8, midX - 6, midX + 2, r.top - 6, r.top + 7},
  };
  // There is no break, so the last match wins and a resize handle replaces the move set above. On
  // a frame from x 100 to 104, a point at x 100 on the top edge matches 1, 7 and 8, and the result
  // is 8.
  for (const auto& t : tests)
    if (InRange(px, t.x0, t.x1) && InRange(py, t.y0, t.y1)) m_nHandle = t.handle;
  if (!m_nHandle && m_pPlatformHandler) m_pPlatformHandler->SetCursor(3);
  SetHandleCursor(m_pPageView, m_nHandle);
}

// Shifts the rectangle without changing its size. One larger than the page in either direction is
// left alone, as no shift could make it fit. Since the size fits, correcting one edge cannot push
// the opposite one out: on a page from 0 to 600, -20 to 80 becomes 0 to 100.
void CPDE_CE_EditToolHandler::ClampRectToPage(FX_RECT& rect) const {
  if (!m_pPageView) return;
  FX_RECT page;
  m_pPageView->GetPageRect(page);
  if (rect.Width() > page.Width() || rect.Height() > page.Height()) return;
  if (rect.left < page.left) rect.Offset(page.left - rect.left, 0);
  if (rect.right > page.right) rect.Offset(page.right - rect.right, 0);
  if (rect.top < page.top) rect.Offset(0, page.top - rect.top);
  if (rect.bottom > page.bottom) rect.Offset(0, page.bottom - rect.bottom);
}

// Updates the outline shown during a drag. The rectangle is worked out from the target's stored
// frame on every call and not from the previous outline, so the moves do not add up. The stored
// frame is left as it is; ApplyFrameResize makes the change.
void CPDE_CE_EditToolHandler::DragFrame(const PDE_Point& pointIn) {
  if (!m_nHandle || !m_pPageView) return;
  const CE_ParaTarget* pTarget = nullptr;
  for (const CE_ParaTarget& t : m_Targets)
    if (t.para.id == m_nHitId) pTarget = &t;
  if (!pTarget) return;
  FX_RECT page;
  m_pPageView->GetPageRect(page);
  PDE_Point point = pointIn;
  // The right and bottom edges of the page rectangle lie just outside it, hence the -1. The max
  // keeps the upper bound from falling below the lower one on an empty page, which std::clamp does
  // not allow.
  point.x = std::clamp(point.x, page.left, std::max(page.left, page.right - 1));
  point.y = std::clamp(point.y, page.top, std::max(page.top, page.bottom - 1));
  const FX_RECT old = m_DragRect;
  FX_RECT r = ce_undo::PageRectToDevice(m_pPageView, pTarget->frame, 0);
  switch (m_nHandle) {
    case 1:
      r.left = point.x;
      r.top = point.y;
      break;
    case 2:
      r.left = point.x;
      break;
    case 3:
      r.left = point.x;
      r.bottom = point.y;
      break;
    case 4:
      r.bottom = point.y;
      break;
    case 5:
      r.right = point.x;
      r.bottom = point.y;
      break;
    case 6:
      r.right = point.x;
      break;
    case 7:
      r.right = point.x;
      r.top = point.y;
      break;
    case 8:
      r.top = point.y;
      break;
    case kMoveHandle:
      // The offset is the whole way from the press point: pressed at (50, 50) with the pointer now
      // at (70, 45), the stored frame shifts by (20, -5). The pointer was clamped, but the frame
      // around it can still stick out, so it is clamped as well.
      r.Offset(point.x - m_PressPoint.x, point.y - m_PressPoint.y);
      ClampRectToPage(r);
      break;
    default:
      break;
  }
  m_DragRect = r;
  m_bFramesChanged = 1;
  // An edge dragged past its opposite turns the rectangle over. A left edge pulled to 350 with the
  // right edge at 300 gives 300 to 350 here.
  m_DragRect.Normalize();
  if (IPDE_Annot* pAnnot = GetBaseAnnot(m_pApp)) {
    pAnnot->ClearDragMark();
    // The fifth corner repeats the first to close the outline. The first point gets a type of its
    // own because it starts the line.
    const PDE_Point corners[] = {{m_DragRect.left, m_DragRect.top},
                                 {m_DragRect.right, m_DragRect.top},
                                 {m_DragRect.right, m_DragRect.bottom},
                                 {m_DragRect.left, m_DragRect.bottom},
                                 {m_DragRect.left, m_DragRect.top}};
    for (size_t i = 0; i < 5; ++i) pAnnot->AddDragMarkPoint(m_pPageView, corners[i], i == 0 ? 6 : 2, 2);
  }
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr) pView->UpdateLayout();
  // The redrawn area covers the previous outline as well as the new one, or the old lines would
  // stay on the screen.
  FX_RECT area = old;
  area.Union(m_DragRect);
  area.left -= 5;
  area.top -= 5;
  area.right += 5;
  area.bottom += 5;
  ce_undo::InvalidateDeviceRect(m_pPageView, area);
  InvalidateTargets(m_pPageView, 1);
}

// The same item goes to the run undo and to m_UndoItems. ApplyFrameResize relies on the pointer
// staying valid after this call, as it completes the first item later.
void CPDE_CE_EditToolHandler::RecordResizeItem(CPDE_CE_ParaResizeUndoItem* pItem) {
  if (!pItem || !m_pRichEdit) return;
  pItem->SetDescription(m_ResizeText);
  m_pRichEdit->GetRunUndo().Push(m_pApp, EditedDocument(), pItem, pItem);
  m_UndoItems.push_back(pItem);
}

// Takes the new frame in page units, fits it to the page, sets it on the hit paragraph's edit and
// records the rectangles of all edits before and after. m_nHitId and m_nHandle must be set first,
// by a pointer hit or by OnKeyDown. The drag outline is cleared before the checks, so a refused
// frame leaves none behind.
void CPDE_CE_EditToolHandler::ApplyFrameResize(CFX_FloatRect frame) {
  if (!m_pPageView || m_nHitId == -1) return;
  if (IPDE_Annot* pAnnot = GetBaseAnnot(m_pApp)) pAnnot->ClearDragMark();
  // Width and height must be greater than zero. Written as a negated test, it also refuses
  // coordinates that are not numbers.
  if (!m_bDragging || !(frame.right > frame.left && frame.top > frame.bottom) || !IsEditing()) {
    InvalidateTargets(m_pPageView, m_bDragging);
    return;
  }
  IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
  IFX_Edit* pEdit = m_pRichEdit->FindEditOfParagraph(m_pPageView, m_nHitId);
  if (!pEdit || !m_pPage) {
    InvalidateTargets(m_pPageView, m_bDragging);
    return;
  }
  CFX_FloatRect pageBox = m_pPage->GetPageBBox();
  pageBox.Normalize();
  const CFX_FloatRect plate = pEdit->GetPlateRect();
  const CFX_FloatRect content = pEdit->GetContentRect();
  std::vector<CFX_FloatRect> contentsBefore, platesBefore;
  // The rectangles have to be read before any plate changes, as they are what undo goes back to.
  m_pRichEdit->GetEditRects(contentsBefore, platesBefore);
  std::vector<int32_t> ids;
  for (const CE_ParaTarget& t : m_Targets) ids.push_back(t.para.id);
  const int h = m_nHandle;
  // A side handle or a move must not change the height, so a frame over the page edge is shifted
  // by the plate's height: with the page bottom at 0 and a plate 50 high, a bottom of -10 becomes
  // 0 and the top 50. The next block does the same across for the top and bottom handles.
  if (h == 2 || h == 6 || h == kMoveHandle) {
    if (frame.bottom < pageBox.bottom) {
      frame.bottom = pageBox.bottom;
      frame.top = pageBox.bottom + plate.Height();
    }
    if (frame.top > pageBox.top) {
      frame.top = pageBox.top;
      frame.bottom = pageBox.top - plate.Height();
    }
  }
  if (h == 4 || h == 8 || h == kMoveHandle) {
    if (frame.right > pageBox.right) {
      frame.right = pageBox.right;
      frame.left = pageBox.right - plate.Width();
    }
    if (frame.left < pageBox.left) {
      frame.left = pageBox.left;
      frame.right = pageBox.left + plate.Width();
    }
  }
  // When the last target is resized, its frame reaches down to the page bottom, whatever bottom
  // edge was passed in.
  if (IsLastTarget(m_nHitId) && h != kMoveHandle) frame.bottom = pageBox.bottom;
  // A move takes its width from the plate and not from the frame passed in: left 80 with a plate
  // 200 wide gives right 280.
  if (h == kMoveHandle) frame.right = frame.left + plate.Width();
  CE_RunUndo& run = m_pRichEdit->GetRunUndo();
  // A resize goes through the chain of edits and needs the combination's group too; a move changes
  // one edit and opens the document group alone. The closing calls further down must follow the
  // same choice.
  if (h == kMoveHandle)
    run.BeginGroup(m_ResizeText);
  else
    BeginEditGroup(1);
  const int nFocus = pComb->GetFocusIndex();
  IFX_Edit* pFocus = pComb->GetEdit(nFocus);
  const int32_t caretBefore = pFocus ? pFocus->GetCaret() : -1;
  // One item is pushed before the plate changes and one after, so they stand on both sides of the
  // change in the undo group. The redo rectangles are not known yet and are added to this item
  // once the change is done.
  auto* pFirst = new CPDE_CE_ParaResizeUndoItem(pComb, nFocus, m_pPageView, ids, this, h);
  pFirst->SetUndoRects(contentsBefore, platesBefore, caretBefore);
  RecordResizeItem(pFirst);
  if (h == kMoveHandle)
    pEdit->SetPlateRect(frame, 1, 0);
  else
    pComb->SetEditPlateRect(pEdit, frame);
  const CFX_FloatRect after = pEdit->GetContentRect();
  // Applies to the handles on the left and top sides. If the content size moved by no more than
  // 0.5 in both directions, say from 200 by 40 to 200.3 by 40.2, the old plate is put back.
  if (std::fabs(after.Width() - content.Width()) <= 0.5f && std::fabs(after.Height() - content.Height()) <= 0.5f &&
      (h == 1 || h == 2 || h == 3 || h == 7 || h == 8)) {
    pComb->SetEditPlateRect(pEdit, plate);
    frame = plate;
  }
  // The plate is read back from the edit, so the paragraph stores what the edit holds even when
  // the old plate was put back.
  CFX_FloatRect applied = pEdit->GetPlateRect();
  m_pRichEdit->SetParagraphPlateRect(m_nHitId, applied);
  SyncTargetRects(0);
  std::vector<CFX_FloatRect> contentsAfter, platesAfter;
  m_pRichEdit->GetEditRects(contentsAfter, platesAfter);
  const int32_t caretAfter = pFocus ? pFocus->GetCaret() : -1;
  auto* pSecond = new CPDE_CE_ParaResizeUndoItem(pComb, nFocus, m_pPageView, ids, this, h);
  pSecond->SetUndoRects(contentsBefore, platesBefore, caretBefore);
  pSecond->SetRedoRects(contentsAfter, platesAfter, caretAfter);
  pFirst->SetRedoRects(contentsAfter, platesAfter, caretAfter);
  RecordResizeItem(pSecond);
  if (h == kMoveHandle)
    run.EndGroup(m_pApp, EditedDocument());
  else
    EndEditGroup(1);
  SetActiveTarget(nFocus);
  ce_undo::InvalidateDeviceRect(m_pPageView, ce_undo::PageRectToDevice(m_pPageView, frame, 10));
  ce_undo::InvalidateDeviceRect(m_pPageView, ce_undo::PageRectToDevice(m_pPageView, content, 10));
  m_bFramesChanged = 1;
  InvalidateTargets(m_pPageView, m_bDragging);
}

// Adds the page's own rotation in degrees to the view's rotation in quarter turns. The double
// remainder makes negative values positive, so -90 becomes 270. A page at 270 in a view turned by
// 2 gives 450, and the result is 90.
int CPDE_CE_EditToolHandler::GetPageRotation() const {
  CPDF_Dictionary* pDict = m_pPage ? m_pPage->GetFormDict() : nullptr;
  int rotation = pDict ? pDict->GetInteger("Rotate") : 0;
  rotation = ((rotation % 360) + 360) % 360;
  IPDE_DocView* pView = m_pPageView ? m_pPageView->GetDocView() : nullptr;
  if (pView) rotation += 90 * pView->GetRotation();
  return rotation % 360;
}

// Moves the rectangle in page space so that it follows the arrow as seen on the screen. Page y
// grows upwards, so at rotation 0 the up key adds s to y. At 90 the same key takes s from x.
// Angles other than the four cases leave the rectangle alone.
void CPDE_CE_EditToolHandler::NudgeRect(CFX_FloatRect& rect, int nRotation, UINT nKey, float s) {
  float dx = 0, dy = 0;
  switch (nRotation) {
    case 0:
      dx = nKey == kLeft ? -s : nKey == kRight ? s : 0;
      dy = nKey == kUp ? s : nKey == kDown ? -s : 0;
      break;
    case 90:
      dy = nKey == kLeft ? -s : nKey == kRight ? s : 0;
      dx = nKey == kUp ? -s : nKey == kDown ? s : 0;
      break;
    case 180:
      dx = nKey == kLeft ? s : nKey == kRight ? -s : 0;
      dy = nKey == kUp ? -s : nKey == kDown ? s : 0;
      break;
    case 270:
      dy = nKey == kLeft ? s : nKey == kRight ? -s : 0;
      dx = nKey == kUp ? s : nKey == kDown ? -s : 0;
      break;
    default:
      return;
  }
  rect.Translate(dx, dy);
}

// Changes the paragraph's stored rectangles and the target's frame, but not the plate of the edit.
// pEdit may be null; the paragraph then takes the content rectangle passed in.
void CPDE_CE_EditToolHandler::SetTargetPlate(int32_t id, CFX_FloatRect plate, const CFX_FloatRect& content,
                                             IFX_Edit* pEdit) {
  if (!m_pRichEdit) return;
  m_pRichEdit->SetParagraphPlateRect(id, plate);
  m_pRichEdit->SetParagraphContentRect(id, pEdit ? pEdit->GetContentRect() : content);
  for (CE_ParaTarget& t : m_Targets)
    if (t.para.id == id) t.frame = content;
}

void CPDE_CE_EditToolHandler::SetEditFrame(IFX_Edit* pEdit, const CFX_FloatRect& frame) {
  IFX_EditCombiation* pComb = m_pRichEdit ? m_pRichEdit->GetCombination() : nullptr;
  if (!pComb || !pEdit) return;
  // Edit i and target i belong together, so the order of m_Targets must match the chain. The
  // second bound guards against a shorter target list.
  for (int i = 0; i < pComb->GetEditCount() && i < static_cast<int>(m_Targets.size()); ++i) {
    if (pComb->GetEdit(i) != pEdit) continue;
    m_Targets[static_cast<size_t>(i)].frame = frame;
    m_pRichEdit->SetParagraphContentRect(m_Targets[static_cast<size_t>(i)].para.id, frame);
    SetActiveTarget(i);
    return;
  }
}

void CPDE_CE_EditToolHandler::FocusEdit(int nEdit, int32_t nCaret) {
  IFX_EditCombiation* pComb = m_pRichEdit ? m_pRichEdit->GetCombination() : nullptr;
  if (!pComb || nEdit < 0 || nEdit >= pComb->GetEditCount()) return;
  // Carets are hidden in the other paragraphs as well as shown in this one, so that two do not
  // appear at once. Paragraph and edit share the index here.
  for (int i = 0; i < m_pRichEdit->CountParagraphs(); ++i)
    if (ParaRichEditArrs* pArrs = m_pRichEdit->GetArrs(i); pArrs && pArrs->caretWindow)
      pArrs->caretWindow->SetVisible(i == nEdit);
  if (IFX_Edit* pEdit = pComb->GetEdit(nEdit)) pEdit->SetCaret(nCaret);
}
