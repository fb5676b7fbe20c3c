// The keyboard: arrow keys that move or (with Control) resize the
// selection in steps, by grid lines under a snapping grid; Delete and Enter;
// Tab through annotations in tab order.
#include "annot/framework/CPDE_AnnotHandlerMgr.h"

#include <algorithm>
#include <cmath>

#include "annot/framework/CPDE_Annot.h"
#include "annot/framework/CPDE_AnnotDragMark.h"
#include "annot/framework/CPDE_AnnotHandlerMgrSupport.h"
#include "annot/framework/CPDE_AnnotIterator.h"
#include "api/CReader_InterForm.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/tool_feedback.h"

using namespace annot::mgr;
using namespace platform;

// ---------------------------------------------------------------------------
// Keyboard steps.

struct CPDE_AnnotHandlerMgr::KeyGeometry {
  // What one key event needs to know about the focus annotation's page: the active view's page
  // view, the rotation in degrees and the page box in page space. The values hold only after
  // KeyGeometryOf has returned true.
  IPDE_PageView* pView = nullptr;
  int rotation = 0;
  CFX_FloatRect pageBox;
};

// Quarter turns become degrees here, because MovedRect and ResizedRect switch on 0, 90, 180 and
// 270 and leave the rectangle where it is for any other value.
int CPDE_AnnotHandlerMgr::ViewRotation(IPDE_PageView* pPageView) { return annot::ViewQuarterTurns(pPageView) * 90; }

bool CPDE_AnnotHandlerMgr::KeyConditions(IPDE_PEDocument* pDoc) { return SelectionEditable(pDoc); }

// The view comes from the focus annotation's page in the document's active view, so without a
// focus annotation there is no key geometry, even if other annotations are selected.
IPDE_PageView* CPDE_AnnotHandlerMgr::FocusPageView(IPDE_PEDocument* pDoc) {
  CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr;
  IPDE_PEPage* pPage = pFocus ? pFocus->GetPage() : nullptr;
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  return pPage && pDocView ? pPage->GetPageView(pDocView) : nullptr;
}

bool CPDE_AnnotHandlerMgr::KeyGeometryOf(IPDE_PEDocument* pDoc, KeyGeometry& geometry) {
  geometry.pView = FocusPageView(pDoc);
  if (!geometry.pView)
    return false;
  geometry.rotation = ViewRotation(geometry.pView);
  // The focus annotation and its page need no test here: FocusPageView gives a view only when both
  // exist.
  geometry.pageBox = PageBoxOf(pDoc->GetFocusAnnot()->GetPage());
  return true;
}

// The step is the whole distance from the annotation's present rectangle, not an increment.
// Callers pass the running total, so rounding does not pile up from one key repeat to the next.
CFX_FloatRect CPDE_AnnotHandlerMgr::MovedRect(CReader_Annot* pAnnot, UINT nKey, int nRotation, float step) {
  CFX_FloatRect rect = annot::PageRectOf(pAnnot);
  float dx = 0;
  float dy = 0;
  // Screen direction of the key, then the rotation maps it to page space.
  int sx = 0;
  int sy = 0;  // screen: +x right, +y up
  switch (nKey) {
    case VK_LEFT: sx = -1; break;
    case VK_RIGHT: sx = 1; break;
    case VK_UP: sy = 1; break;
    case VK_DOWN: sy = -1; break;
    default: break;
  }
  switch (nRotation) {
    case 0: dx = sx * step; dy = sy * step; break;
    // At 90 degrees the Right key with step 10 has sx = 1, which gives dy = 10 and dx = 0: screen
    // right is page up. The Up key has sy = 1 and gives dx = -10.
    case 90: dy = sx * step; dx = -sy * step; break;
    case 180: dx = -sx * step; dy = -sy * step; break;
    case 270: dy = -sx * step; dx = sy * step; break;
    default: break;
  }
  rect.left += dx;
  rect.right += dx;
  rect.bottom += dy;
  rect.top += dy;
  // Left and top are held and the other two edges give way when the rectangle is below the minimum
  // size. With left = 100, right = 104 and a minimum width of 10, right becomes 110.
  if (CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot)) {
    rect.right = std::max(rect.right, rect.left + pPDE->GetResizeMinWidth());
    rect.bottom = std::min(rect.bottom, rect.top - pPDE->GetResizeMinHeight());
  }
  return rect;
}

// The edges that show as left and top on the screen stay put; the arrows move the screen's right
// and bottom edges. Shrinking stops at the minimum size, while growing has no bound here, so
// callers check the result against the page.
CFX_FloatRect CPDE_AnnotHandlerMgr::ResizedRect(CReader_Annot* pAnnot, UINT nKey, int nRotation, float step,
                                                bool bCommit) {
  CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
  CFX_FloatRect r = annot::PageRectOf(pAnnot);
  float minW = pPDE ? pPDE->GetResizeMinWidth() : 1.0f;
  float minH = pPDE ? pPDE->GetResizeMinHeight() : 1.0f;
  // The commit of an auto-sized annotation starts from its own rectangle and minimum size.
  // Previews pass false and measure from the page rectangle like the rest.
  if (bCommit && pPDE && pPDE->IsAutoSized()) {
    pPDE->GetRect(r);
    minW = pPDE->GetMinWidth();
    minH = pPDE->GetMinHeight();
  }
  const bool bLeft = nKey == VK_LEFT;
  const bool bUp = nKey == VK_UP;
  const bool bRight = nKey == VK_RIGHT;
  const bool bDown = nKey == VK_DOWN;
  switch (nRotation) {
    case 0:
      // With left = 100, right = 130, a minimum width of 20 and step 15, the plain result would be
      // 115; the maximum keeps right at 120.
      if (bLeft) r.right = std::max(r.left + minW, r.right - step);
      if (bUp) r.bottom = std::min(r.top - minH, r.bottom + step);
      if (bRight) r.right += step;
      if (bDown) r.bottom -= step;
      break;
    case 90:
      // At 90 degrees the screen's right edge is the page's top edge and its bottom edge is the
      // page's right one, so Left and Right change the top here. PageEdgeOnScreen has to agree
      // with this mapping, since GridStepDistance measures with it.
      if (bLeft) r.top = std::max(r.bottom + minH, r.top - step);
      if (bUp) r.right = std::max(r.left + minW, r.right - step);
      if (bRight) r.top += step;
      if (bDown) r.right += step;
      break;
    case 180:
      if (bLeft) r.left = std::min(r.right - minW, r.left + step);
      if (bUp) r.top = std::max(r.bottom + minH, r.top - step);
      if (bRight) r.left -= step;
      if (bDown) r.top += step;
      break;
    case 270:
      if (bLeft) r.bottom = std::min(r.top - minH, r.bottom + step);
      if (bUp) r.left = std::min(r.right - minW, r.left + step);
      if (bRight) r.bottom -= step;
      if (bDown) r.left -= step;
      break;
    default:
      break;
  }
  return r;
}

namespace {

// Only the crossing edge changes (a resize commit).
CFX_FloatRect ClipToPage(const CFX_FloatRect& box, const CFX_FloatRect& page) {
  CFX_FloatRect out = box;
  if (out.left < page.left)
    out.left = page.left;
  else if (out.right > page.right)
    out.right = page.right;
  if (out.top > page.top)
    out.top = page.top;
  else if (out.bottom < page.bottom)
    out.bottom = page.bottom;
  return out;
}

FX_RECT DeviceOf(IPDE_PageView* pPageView, const CFX_FloatRect& rect) {
  FX_RECT out;
  // The arguments go left, right, bottom, top, unlike PageToDeviceRect and SnapRect, which are
  // called with left, top, right, bottom.
  pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, out);
  return out;
}

bool IsArrow(UINT nKey) {
  return nKey == VK_LEFT || nKey == VK_RIGHT || nKey == VK_UP ||
         nKey == VK_DOWN;
}

enum class ScreenEdge { kLeft, kTop, kRight, kBottom };

// The page-space edge of a rectangle that shows as the given screen edge at
// the view rotation (at 90 the screen's left edge is the page's bottom).
float PageEdgeOnScreen(const CFX_FloatRect& rect, ScreenEdge edge, int nRotation) {
  static const ScreenEdge kOrder[4] = {ScreenEdge::kLeft, ScreenEdge::kTop, ScreenEdge::kRight, ScreenEdge::kBottom};
  int index = 0;
  // The search needs no bound because kOrder holds each value of ScreenEdge.
  while (kOrder[index] != edge)
    ++index;
  // Page edges in the order left, top, right, bottom; each quarter turn of
  // the view moves a screen edge one place back along that order.
  const float pageEdges[4] = {rect.left, rect.top, rect.right, rect.bottom};
  // The double remainder also brings negative rotations into 0 to 3: -90 gives -1, then 3.
  const int turns = ((nRotation / 90) % 4 + 4) % 4;
  return pageEdges[(index - turns + 4) % 4];
}

// The nearest line strictly beyond `from` in the direction (negative: towards
// smaller values), never past `limit`; `limit` when no line lies between.
int NextGridLine(const CFX_ArrayTemplate<int>& lines, int from, bool bTowardsSmaller, int limit) {
  int target = limit;
  for (int i = 0; i < lines.GetSize(); ++i) {
    const int line = lines.GetAt(i);
    if (bTowardsSmaller ? (line < from && line > target) : (line > from && line < target))
      target = line;
  }
  return bTowardsSmaller ? std::max(target, limit) : std::min(target, limit);
}

}  // namespace

// Finds how much further the step total must grow for the moving edge to reach the next grid line,
// in page units. -1 means that the grid gives no answer and OnKeyDown falls back to its fixed
// increment; 0 is a real answer, for an edge that has no further to go.
float CPDE_AnnotHandlerMgr::GridStepDistance(IPDE_PEDocument* pDoc, const KeyGeometry& geometry, UINT nKey,
                                             bool bResize, bool bMajor) {
  CFX_ArrayTemplate<int> xs;
  CFX_ArrayTemplate<int> ys;
  if (!m_pBaseAnnot ||
      !(bMajor ? m_pBaseAnnot->GetMajorGridLines(geometry.pView, xs, ys)
               : m_pBaseAnnot->GetGridLines(geometry.pView, xs, ys)))
    return -1;
  // The selection on the focus page as it stands after the steps so far. A
  // resize measures from the resized box, whose opposite edge stays put.
  IPDE_PEPage* pPage = pDoc->GetFocusAnnot()->GetPage();
  CFX_FloatRect box;
  // Only annotations on the focus page count, as the grid lines and the device rectangle belong to
  // that page's view.
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    if (pAnnot->GetPage() != pPage)
      continue;
    box = UnionOfPageRects(box, bResize ? ResizedRect(pAnnot, nKey, geometry.rotation, m_KeyStep, false)
                                        : MovedRect(pAnnot, nKey, geometry.rotation, m_KeyStep));
  }
  if (box.IsEmpty())
    return -1;
  // The search runs in device space, where y grows downwards. That is why Up looks towards smaller
  // values here while it raises y in MovedRect.
  FX_RECT device = DeviceOf(geometry.pView, box);
  FX_RECT page;
  geometry.pView->GetPageRect(page);
  ScreenEdge edge = ScreenEdge::kLeft;
  if (bResize) {
    // The screen-right edge moves for left and right, the bottom edge for
    // up and down; shrinking stops at the opposite edge, growing at the page.
    switch (nKey) {
      case VK_LEFT: device.right = NextGridLine(xs, device.right, true, device.left); edge = ScreenEdge::kRight; break;
      case VK_RIGHT: device.right = NextGridLine(xs, device.right, false, page.right); edge = ScreenEdge::kRight; break;
      case VK_UP: device.bottom = NextGridLine(ys, device.bottom, true, device.top); edge = ScreenEdge::kBottom; break;
      case VK_DOWN: device.bottom = NextGridLine(ys, device.bottom, false, page.bottom); edge = ScreenEdge::kBottom; break;
      default: return -1;
    }
  } else {
    // The leading edge goes to the next line, the box keeping its size.
    int shift = 0;
    switch (nKey) {
      case VK_LEFT: shift = NextGridLine(xs, device.left, true, page.left) - device.left; edge = ScreenEdge::kLeft; break;
      case VK_RIGHT: shift = NextGridLine(xs, device.right, false, page.right) - device.right; edge = ScreenEdge::kRight; break;
      case VK_UP: shift = NextGridLine(ys, device.top, true, page.top) - device.top; edge = ScreenEdge::kTop; break;
      case VK_DOWN: shift = NextGridLine(ys, device.bottom, false, page.bottom) - device.bottom; edge = ScreenEdge::kBottom; break;
      default: return -1;
    }
    device = (nKey == VK_LEFT || nKey == VK_RIGHT) ? annot::Offset(device, shift, 0) : annot::Offset(device, 0, shift);
  }
  CFX_FloatRect snapped;
  // SnapRect turns the device rectangle back into page space, so the distance below can be added
  // to m_KeyStep.
  m_pBaseAnnot->SnapRect(geometry.pView, device.left, device.top, device.right, device.bottom, snapped);
  // Only the edge that was sent to a line is compared, and the sign is dropped because the key
  // already gives the direction. If the edge goes from 100 to 88, the result is 12.
  return std::fabs(PageEdgeOnScreen(snapped, edge, geometry.rotation) - PageEdgeOnScreen(box, edge, geometry.rotation));
}

// Previews or commits a move by the total step; previous is the total last shown, which the
// preview needs for the old outline. A result of 0 means that the move was refused, and OnKeyDown
// then keeps its old total.
int CPDE_AnnotHandlerMgr::KeyMoveStep(IPDE_PEDocument* pDoc, const KeyGeometry& geometry, UINT nKey, float previous,
                                      float step, int nCode, bool bCommit, int bFirst) {
  std::vector<CReader_Annot*> selected = SelectedAnnots(pDoc);
  CFX_FloatRect moved;
  CFX_FloatRect old;
  for (CReader_Annot* pAnnot : selected) {
    moved = UnionOfPageRects(moved, MovedRect(pAnnot, nKey, geometry.rotation, step));
    old = UnionOfPageRects(old, MovedRect(pAnnot, nKey, geometry.rotation, previous));
  }
  FX_RECT page;
  geometry.pView->GetPageRect(page);
  for (const FX_RECT& box : {DeviceOf(geometry.pView, moved), DeviceOf(geometry.pView, old)}) {
    // A box that sticks out of the page is still accepted if its size would fit, since the
    // rectangles are pushed back inside below. Only a selection too large for the page refuses the
    // move.
    if (!Contains(page, box) && !RoomFor(page, box.right - box.left, box.bottom - box.top))
      return 0;
  }
  m_pDragMark->Clear();
  if (bCommit) {
    // The group lives until the return, so it spans the handler calls for the whole selection; it
    // is asked to group only when more than one annotation is selected.
    UndoGroup group(this, pDoc, selected.size() > 1, annot::kTextMove);
    for (CReader_Annot* pAnnot : selected)
      if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
        pHandler->OnEndMoveToPage(geometry.pView, pAnnot,
                                  PushInsidePage(MovedRect(pAnnot, nKey, geometry.rotation, step), geometry.pageBox),
                                  nCode);
    return 1;
  }
  for (CReader_Annot* pAnnot : selected) {
    if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
      PreviewOutline(geometry.pView, pAnnot, pHandler,
                     PushInsidePage(MovedRect(pAnnot, nKey, geometry.rotation, previous), geometry.pageBox),
                     PushInsidePage(MovedRect(pAnnot, nKey, geometry.rotation, step), geometry.pageBox), bFirst, false);
  }
  return 1;
}

void CPDE_AnnotHandlerMgr::PreviewOutline(IPDE_PageView* pPageView, CReader_Annot* pAnnot, IPDE_AnnotHandler* pHandler,
                                          const CFX_FloatRect& previous, const CFX_FloatRect& next, int bFirst,
                                          bool bResize) {
  // A resize outlines the rectangle itself; a move, the box the annotation
  // shows at (fixed-size annotations keep their size on the screen).
  const FX_RECT newRect = bResize ? DeviceOf(pPageView, next) : KeyOutline(pPageView, pAnnot, next);
  const FX_RECT oldRect = bResize ? DeviceOf(pPageView, previous) : KeyOutline(pPageView, pAnnot, previous);
  const int bDrawn = bResize ? pHandler->DrawDragFrame(pPageView, pAnnot, oldRect, newRect, bFirst)
                             : pHandler->OnMoving(pPageView, pAnnot, oldRect, newRect, bFirst);
  // A handler that returns nonzero has drawn its own feedback; otherwise the manager marks the
  // outline itself.
  if (bDrawn)
    return;
  MarkOutline(pPageView, oldRect, newRect);
  if (bResize)
    MarkCommentReported(pAnnot);
}

FX_RECT CPDE_AnnotHandlerMgr::KeyOutline(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect) {
  const int flags = pAnnot->GetFlags();
  CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
  // Both flags must be set for the fixed size. An annotation with only one of them, or without an
  // editor object, gets the plain device rectangle.
  if (!pPDE || (flags & (kAnnotFlagNoZoom | kAnnotFlagNoRotate)) != (kAnnotFlagNoZoom | kAnnotFlagNoRotate))
    return DeviceOf(pPageView, rect);
  FX_RECT fixed;
  pPDE->PageToDeviceRect(pPageView, rect.left, rect.top, rect.right, rect.bottom, fixed);
  int x = 0;
  int y = 0;
  TopLeftCorner(DeviceOf(pPageView, rect), pPageView, x, y);
  // The size comes from the annotation's own conversion and the position from the plain one. A
  // fixed size of 20 by 20 with its corner at (100, 50) gives 100, 50, 120, 70.
  return FX_RECT(x, y, x + (fixed.right - fixed.left), y + (fixed.bottom - fixed.top));
}

int CPDE_AnnotHandlerMgr::KeyResizeStep(IPDE_PEDocument* pDoc, const KeyGeometry& geometry, UINT nKey, float previous,
                                        float step, bool bCommit, int bFirst) {
  std::vector<CReader_Annot*> selected = SelectedAnnots(pDoc);
  CFX_FloatRect resized;
  for (CReader_Annot* pAnnot : selected)
    resized = UnionOfPageRects(resized, ResizedRect(pAnnot, nKey, geometry.rotation, step, false));
  FX_RECT page;
  geometry.pView->GetPageRect(page);
  // Stricter than the move: the resized selection must lie wholly on the page. Pushing it back
  // inside would shift the edges that a resize has to keep in place.
  if (!Contains(page, DeviceOf(geometry.pView, resized)))
    return 0;
  m_pDragMark->Clear();
  if (bCommit) {
    UndoGroup group(this, pDoc, selected.size() > 1, annot::kTextChange);
    for (CReader_Annot* pAnnot : selected) {
      IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
      if (!pHandler)
        continue;
      // The page test above used the preview rectangle, but this one can start from another
      // rectangle for auto-sized annotations, so it is clipped once more before the handler gets
      // it.
      const CFX_FloatRect rect = ClipToPage(ResizedRect(pAnnot, nKey, geometry.rotation, step, true), geometry.pageBox);
      CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
      // Auto-sized annotations take their new rectangle through the text edit command instead of
      // the move call.
      if (pPDE && pPDE->IsAutoSized())
        pHandler->OnTextEditCommand(geometry.pView, pAnnot, rect, 13);
      else
        pHandler->OnEndMoveToPage(geometry.pView, pAnnot, rect, 13);
      MarkCommentReported(pAnnot);
    }
    return 1;
  }
  for (CReader_Annot* pAnnot : selected) {
    if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
      PreviewOutline(geometry.pView, pAnnot, pHandler,
                     PushInsidePage(ResizedRect(pAnnot, nKey, geometry.rotation, previous, false), geometry.pageBox),
                     PushInsidePage(ResizedRect(pAnnot, nKey, geometry.rotation, step, false), geometry.pageBox),
                     bFirst, true);
  }
  return 1;
}

int CPDE_AnnotHandlerMgr::ReleaseHeldKey(IPDE_PEDocument* pDoc) {
  // Ends the key sequence as if the held key had been let go, which also commits the steps so far.
  return OnKeyUp(pDoc, nullptr, m_nHeldKey, 0);
}

// True means that a mouse button is down and the key is swallowed, so key steps never mix with a
// mouse drag. The caller chooses the cursor: copy when Control goes down, move when it comes up.
bool CPDE_AnnotHandlerMgr::KeyDuringPress(UINT nKey, int nCursor) {
  // Control pressed or let go while dragging a body turns copying on or off.
  if (m_bLButtonDown) {
    if (nKey == VK_CONTROL && m_bDragging && m_nGrip == 1 && m_nCursor != kCursorNotAllowed)
      SetCursor(m_pPressView, nCursor);
    return true;
  }
  return m_bRButtonDown != 0;
}

int CPDE_AnnotHandlerMgr::OnKeyDown(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) {
  (void)pSelection;
  (void)nFlags;
  const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
  const bool bShift = GetKeyState(VK_SHIFT) < 0;
  if (KeyDuringPress(nKey, kCursorCopy))
    return 1;
  // Other keys count as handled only while an arrow sequence is running.
  if (!IsArrow(nKey) && nKey != VK_DELETE)
    return m_bKeyStep;
  // A second key during a sequence only commits what the first one did. It has no effect of its
  // own until its next key-down message, by which time m_bKeyStep is clear.
  if (m_bKeyStep && nKey != m_nHeldKey) {
    ReleaseHeldKey(pDoc);
    return 1;
  }
  if (nKey == VK_DELETE) {
    if (!m_bKeyStep && KeyConditions(pDoc) &&
        AllHandlers(pDoc, QueryCanDelete))
      DeleteSelection(pDoc, 0);
    return 1;
  }
  KeyGeometry geometry;
  if (!pDoc || !KeyConditions(pDoc) || !pDoc->GetFocusAnnot() || !KeyGeometryOf(pDoc, geometry))
    return 0;
  // Key repeat sends this message again and again while the arrow is held. Only the first one
  // records the key and takes the capture; the later ones just extend the step.
  const int bFirst = !m_bKeyStep;
  if (bFirst) {
    m_nHeldKey = nKey;
    BeginCapture(pDoc, pDoc->GetFocusAnnot());
    if (HWND hWnd = geometry.pView->GetWindowHandle())
      SetCapture(hWnd);
  }
  // Widgets under a snapping grid step from grid line to grid line (a move
  // with Shift along the major lines only); everything else by 1 or 10.
  float increment = -1;
  if (m_pBaseAnnot && m_pBaseAnnot->IsSnapToGrid() &&
      AllHandlers(pDoc, QueryIsWidget))
    increment = GridStepDistance(pDoc, geometry, nKey, bCtrl, !bCtrl && bShift);
  // Only a negative distance falls back to the fixed increment. A grid distance of 0 stays 0, so
  // the selection does not creep past the last line in steps of 1.
  if (increment < 0)
    increment = bShift ? 10.0f : 1.0f;
  // m_KeyStep is the total since the key went down: two plain repeats and one with Shift give 1,
  // 2, then 12. A refused step leaves it alone, so the commit on release uses the last total that
  // was accepted.
  const float next = m_KeyStep + increment;
  if (bCtrl) {
    if (AllHandlers(pDoc, QueryCanMove) &&
        KeyResizeStep(pDoc, geometry, nKey, m_KeyStep, next, false, bFirst))
      m_KeyStep = next;
  } else {
    if (AllHandlers(pDoc, QueryCanResize) &&
        KeyMoveStep(pDoc, geometry, nKey, m_KeyStep, next, 14, false, bFirst))
      m_KeyStep = next;
  }
  // Set even when the step was refused, because the capture has been taken and OnKeyUp gives it
  // back only while this flag is set.
  m_bKeyStep = 1;
  // The last key-down decides between resize and move. OnKeyUp reads this flag and not the Control
  // key, which may already be up by then.
  m_bKeyResize = bCtrl ? 1 : 0;
  return 1;
}

int CPDE_AnnotHandlerMgr::OnKeyUp(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) {
  (void)pSelection;
  (void)nFlags;
  if (KeyDuringPress(nKey, kCursorMove))
    return 1;
  // Letting go of Control during a sequence ends it like letting go of the arrow itself, so a
  // resize cannot turn into a move halfway.
  if (nKey == VK_CONTROL && m_bKeyStep)
    nKey = m_nHeldKey;
  if (IsArrow(nKey)) {
    if (!m_bKeyStep)
      return 0;
    // An arrow other than the held one is swallowed without ending the sequence.
    if (nKey != m_nHeldKey)
      return 1;
    EndCapture(pDoc);
    ReleaseCapture();
    m_bKeyStep = 0;
    KeyGeometry geometry;
    // The document may have changed while the key was down, so the conditions are tested again. A
    // total of 0 means that no step was accepted and there is nothing to commit.
    if (pDoc && KeyConditions(pDoc) && pDoc->GetFocusAnnot() && KeyGeometryOf(pDoc, geometry) && m_KeyStep > 0) {
      const bool bShift = GetKeyState(VK_SHIFT) < 0;
      if (m_bKeyResize) {
        if (AllHandlers(pDoc, QueryCanMove)) {
          NotifyOperationBegin(pDoc, 5);
          // Previous and next are the same total here, since a commit draws no old outline; only
          // the step counts.
          KeyResizeStep(pDoc, geometry, nKey, m_KeyStep, m_KeyStep, true, 0);
          NotifyOperationEnd();
        }
      } else if (AllHandlers(pDoc, QueryCanResize)) {
        NotifyOperationBegin(pDoc, 6);
        KeyMoveStep(pDoc, geometry, nKey, m_KeyStep, m_KeyStep, bShift ? 15 : 14, true, 0);
        NotifyOperationEnd();
      }
    }
    // This runs whether or not anything was committed, so that the next key sequence starts from a
    // total of 0 and no outline is left behind.
    m_pDragMark->Clear();
    m_KeyStep = 0;
    m_nHeldKey = 0;
    return 1;
  }
  if (nKey == VK_DELETE)
    return 1;
  return m_bKeyStep;
}

int CPDE_AnnotHandlerMgr::OnChar(IPDE_PEDocument* pDoc, void* pSelection, UINT nChar, UINT nFlags) {
  (void)pSelection;
  (void)nFlags;
  if (m_bLButtonDown || m_bRButtonDown)
    return 1;
  CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr;
  // 13 is the carriage return, which Enter sends as a character; every other character is left to
  // others.
  if (nChar != 13 || !pFocus)
    return 0;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pFocus);
  return pHandler ? pHandler->OnEnterKey(FocusPageView(pDoc), pFocus) : 0;
}

// ---------------------------------------------------------------------------
// Tab order.

CReader_Annot* CPDE_AnnotHandlerMgr::FindNextOnPage(IPDE_PEPage* pPage, CReader_Annot* pCurrent, int bForward,
                                                    int bGroup, CReader_Annot* pReference) {
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return nullptr;
  // A dynamic XFA form walks its fields itself: its form answers (the
  // arrows stay inside a comment group, which such a form has none of).
  if (pDoc->GetDocumentKind() == 1) {
    CReader_InterForm* pForm = bGroup ? nullptr : pDoc->GetFormHandler();
    return pForm ? reinterpret_cast<CReader_Annot*>(pForm->OnReserved13(
                       reinterpret_cast<PDE_Value>(pPage), reinterpret_cast<PDE_Value>(pCurrent), bForward))
                 : nullptr;
  }
  CPDE_AnnotIterator iterator(pPage, CFX_ByteString(), CFX_ByteString());
  // Without a current annotation the search enters the page at the end that fits the direction:
  // the first annotation going forward, the last going back.
  CReader_Annot* pAnnot = pCurrent ? (bForward ? iterator.GetNext(pCurrent, 0) : iterator.GetPrev(pCurrent, 0))
                                   : (bForward ? iterator.GetFirst() : iterator.GetLast());
  // Bounded by the page's annotations: each step visits a new entry.
  for (size_t guard = 0; pAnnot && guard <= iterator.GetList().size(); ++guard) {
    // Tab leaves the reference's comment group; the arrows stay inside it.
    const bool bGroupFits = !pReference || (pReference->IsSameGroup(pAnnot) != 0) == (bGroup != 0);
    if (GetInputHandler(pAnnot) && bGroupFits)
      return pAnnot;
    pAnnot = bForward ? iterator.GetNext(pAnnot, 0) : iterator.GetPrev(pAnnot, 0);
  }
  return nullptr;
}

// Searches the rest of the current page first, then the other pages in the given direction,
// wrapping round at the ends of the document.
CReader_Annot* CPDE_AnnotHandlerMgr::FindNextAnnot(IPDE_PEPage* pPage, CReader_Annot* pCurrent, int bForward,
                                                   int bGroup, CReader_Annot* pReference) {
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return nullptr;
  if (CReader_Annot* pFound = FindNextOnPage(pPage, pCurrent, bForward, bGroup, pReference))
    return pFound;
  const int count = pDoc->GetPageCount();
  const int start = pPage->GetPageIndex();
  // The loop runs up to and including count, so the starting page comes round once more, this time
  // from its end. That finds annotations on the other side of the current one, also in a document
  // with a single page.
  for (int step = 1; step <= count; ++step) {
    // The remainder of a negative number is negative in C++, so count is added before the second
    // one. Going back from page 0 of 3 gives -1, then 2.
    const int index = ((start + (bForward ? step : -step)) % count + count) % count;
    if (CReader_Annot* pFound = FindNextOnPage(pDoc->GetPage(index), nullptr, bForward, bGroup, pReference))
      return pFound;
  }
  return nullptr;
}

int CPDE_AnnotHandlerMgr::NavigateFrom(IPDE_DocView* pDocView, IPDE_PEDocument* pDoc, IPDE_PEPage* pPage,
                                       CReader_Annot* pFocus, int bForward, int bGroup) {
  CReader_Annot* pNext = FindNextAnnot(pPage, pFocus, bForward, bGroup, pFocus);
  // A search that wraps round may come back to the focus annotation itself. That counts as nothing
  // found, and focus and selection stay as they were.
  if (!pNext || pNext == pFocus)
    return 0;
  FocusAnnot(pDoc, pNext);
  // The old selection is dropped before the new one is made, so just the annotation reached stays
  // selected.
  pDoc->ClearSelectedAnnots();
  SelectAnnot(pDoc, pNext);
  // The annotation the keys went to is shown, also on another page.
  if (IPDE_PageView* pPageView = pNext->GetPage() ? pNext->GetPage()->GetPageView(pDocView) : nullptr)
    pNext->ScrollIntoView(pPageView);
  return 1;
}

int CPDE_AnnotHandlerMgr::OnChar(IPDE_DocView* pDocView, UINT nKey, UINT nFlags) {
  (void)nFlags;
  if ((m_bLButtonDown && nKey != VK_CONTROL) || m_bRButtonDown)
    return 1;
  IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : nullptr;
  if (!pDoc)
    return 0;
  const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
  const bool bAlt = GetKeyState(VK_MENU) < 0;
  CReader_Annot* pFocus = pDoc->GetFocusAnnot();
  if (bCtrl && !bAlt && !pFocus) {
    // Ctrl+End shows the last page and leaves the key to others; Ctrl+Home
    // goes to the first annotation from the first page on.
    if (nKey == VK_END) {
      pDocView->GotoPage(pDoc->GetPageCount() - 1);
      return 0;
    }
    if (nKey != VK_HOME)
      return 0;
    IPDE_PEPage* pFirst = pDoc->GetPage(0);
    // A page without a PDF page behind it gives the search nothing to start from.
    if (!pFirst || !pFirst->GetPDFPage())
      return 0;
    return NavigateFrom(pDocView, pDoc, pFirst, nullptr, 1, 0);
  }
  // With a focus annotation, Control and Alt combinations are not navigation. Control with an
  // arrow is the resize in OnKeyDown.
  if (bCtrl || bAlt)
    return 0;
  const bool bArrow = IsArrow(nKey);
  if (nKey != VK_TAB && !bArrow)
    return 0;
  if (IPDE_AnnotHandler* pHandler = pFocus ? GetHandler(pFocus) : nullptr) {
    // In design mode the arrows move the selection (the selection keys).
    if (bArrow && pHandler->IsDesignMode(pFocus->GetKindName()))
      return 0;
    if (!pHandler->CanAnswer(pFocus))
      return 0;
  }
  IPDE_PEPage* pPage = pFocus ? pFocus->GetPage() : nullptr;
  // Without a focus annotation, Tab starts on the page now in view, from its first annotation, or
  // from its last with Shift.
  if (!pPage) {
    IPDE_PageView* pPageView = pDocView->GetCurrentPageView();
    pPage = pPageView ? pPageView->GetPage() : nullptr;
  }
  if (!pPage)
    return 0;
  // GetKeyState is negative while a key is down, so 0 or more means that Shift is up and the
  // search goes forward.
  if (nKey == VK_TAB)
    return NavigateFrom(pDocView, pDoc, pPage, pFocus, GetKeyState(VK_SHIFT) >= 0 ? 1 : 0, 0);
  // The arrows walk the focus annotation's comment group.
  if (!pFocus)
    return 0;
  const int bForward = nKey == VK_RIGHT || nKey == VK_DOWN;
  return NavigateFrom(pDocView, pDoc, pPage, pFocus, bForward, 1);
}
