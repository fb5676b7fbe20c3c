// Mouse input on annotations: presses that select, drags that move the
// selection (across pages too, copying with Control) or resize an
// annotation by a grip, and the right button's arrange menu.
#include "annot/framework/CPDE_AnnotHandlerMgr.h"

#include <algorithm>
#include <cstdlib>

#include "annot/framework/CPDE_Annot.h"
#include "annot/framework/CPDE_AnnotDragMark.h"
#include "annot/framework/CPDE_AnnotHandlerMgrSupport.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/tool_feedback.h"

using namespace annot::mgr;
using namespace platform;

namespace {

// Pushes the box inside the page without changing its size.
FX_RECT PushInside(const FX_RECT& box, const FX_RECT& page) {
  FX_RECT out = box;
  if (out.left < page.left)
    out = annot::Offset(out, page.left - out.left, 0);
  else if (out.right > page.right)
    out = annot::Offset(out, page.right - out.right, 0);
  if (out.top < page.top)
    out = annot::Offset(out, 0, page.top - out.top);
  else if (out.bottom > page.bottom)
    out = annot::Offset(out, 0, page.bottom - out.bottom);
  return out;
}

}  // namespace

struct CPDE_AnnotHandlerMgr::DragTarget {
  IPDE_PageView* pView = nullptr;
  FX_RECT moving;
  FX_RECT selection;
  int dx = 0;
  int dy = 0;
  bool bFits = true;
};

// ---------------------------------------------------------------------------
// Mouse.

int CPDE_AnnotHandlerMgr::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                        const PDE_Point& point) {
  if (m_bKeyStep)
    return 1;
  IPDE_AnnotHandler* pHandler = pPageView ? GetInputHandler(pAnnot) : nullptr;
  if (!pHandler || !pHandler->OnLButtonDown(pPageView, pAnnot, nFlags, point))
    return 0;
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  if (!pDoc)
    return 0;
  DeselectOnOtherPages(pAnnot->GetPage());
  m_bLButtonDown = 1;
  if (pHandler->IsDesignMode(pAnnot->GetKindName())) {
    FocusAnnot(pDoc, pAnnot);
    m_bSelectedAtPress = pAnnot->IsSelected();
    if (!HasFlag(nFlags, MK_CONTROL))
      ClickSelect(pDoc, pPageView, pAnnot, nFlags, m_bSelectedAtPress);
    m_PressPoint = point;
    m_pPressView = pPageView;
    m_pPressAnnot = pAnnot;
    m_DragOffset = PDE_Point();
    m_ResizePoint = PDE_Point();
    m_nGrip = 0;
  }
  BeginCapture(pDoc, pAnnot);
  return 1;
}

void CPDE_AnnotHandlerMgr::BeginCapture(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot) {
  pDoc->SetEditingObject(annot::kCaptureName, pAnnot);
  if (IPDE_Undo* pUndo = Undo())
    pUndo->EnableUndo(0);
}

void CPDE_AnnotHandlerMgr::EndCapture(IPDE_PEDocument* pDoc) {
  if (pDoc)
    pDoc->EndEditing();
  if (IPDE_Undo* pUndo = Undo())
    pUndo->EnableUndo(1);
}

bool CPDE_AnnotHandlerMgr::FindDragTarget(IPDE_PEDocument* pDoc, PDE_Point& point, bool bDrop, DragTarget& target) {
  if (HasFlag(m_nDragFlags, MK_SHIFT)) {
    if (std::abs(point.y - m_PressPoint.y) < std::abs(point.x - m_PressPoint.x))
      point.y = m_PressPoint.y;
    else
      point.x = m_PressPoint.x;
  }
  IPDE_DocView* pDocView = m_pPressView ? m_pPressView->GetDocView() : nullptr;
  IPDE_PageView* pTarget = pDocView ? pDocView->GetPageViewAtPoint(point.x, point.y) : nullptr;
  if (!pTarget)
    pTarget = m_pPressView;
  target.selection = SelectionBox(m_pPressView, pDoc);
  target.moving = annot::Offset(target.selection, point.x - m_PressPoint.x, point.y - m_PressPoint.y);
  const int width = target.moving.right - target.moving.left;
  const int height = target.moving.bottom - target.moving.top;
  FX_RECT page;
  if (pTarget != m_pPressView) {
    // Another page too small for the selection leaves it on the press page;
    // a drop needs a page strictly wider and higher than the selection.
    pTarget->GetPageRect(page);
    if (bDrop ? !RoomFor(page, width + 1, height + 1) : !RoomFor(page, width, height))
      pTarget = m_pPressView;
  }
  target.pView = pTarget;
  pTarget->GetPageRect(page);
  // The selection box as it would lie on the target view.
  FX_RECT onTarget = target.selection;
  if (pTarget != m_pPressView) {
    const CFX_FloatRect box = SelectedPageBox(pDoc);
    pTarget->PageRectToDevice(box.left, box.right, box.bottom, box.top, onTarget);
  }
  target.bFits = true;
  if (Contains(page, onTarget) || pDoc->CountSelectedAnnots() > 1) {
    if (!RoomFor(page, width, height)) {
      target.bFits = false;
      return false;
    }
    target.moving = PushInside(target.moving, page);
  }
  target.dx = (target.moving.left + target.moving.right) / 2 - (target.selection.left + target.selection.right) / 2;
  target.dy = (target.moving.top + target.moving.bottom) / 2 - (target.selection.top + target.selection.bottom) / 2;
  return true;
}

void CPDE_AnnotHandlerMgr::SnapOutline(IPDE_PageView* pPageView, const FX_RECT& reference, FX_RECT& outline) {
  if (!m_pBaseAnnot || !m_pBaseAnnot->IsSnapToGrid() || !pPageView)
    return;
  FX_RECT page;
  pPageView->GetPageRect(page);
  int left = page.left, right = page.right, top = page.top, bottom = page.bottom;
  CFX_ArrayTemplate<int> xs;
  CFX_ArrayTemplate<int> ys;
  m_pBaseAnnot->GetGridLines(pPageView, xs, ys);
  for (int i = xs.GetSize() - 1; i >= 0; --i) {
    const int x = xs.GetAt(i);
    if (std::abs(x - reference.left) < std::abs(left - reference.left))
      left = x;
    if (std::abs(x - reference.right) < std::abs(right - reference.right))
      right = x;
  }
  for (int i = ys.GetSize() - 1; i >= 0; --i) {
    const int y = ys.GetAt(i);
    if (std::abs(y - reference.top) < std::abs(top - reference.top))
      top = y;
    if (std::abs(y - reference.bottom) < std::abs(bottom - reference.bottom))
      bottom = y;
  }
  int dx = left - reference.left;
  if (std::abs(right - reference.right) < std::abs(dx))
    dx = right - reference.right;
  int dy = top - reference.top;
  if (std::abs(bottom - reference.bottom) < std::abs(dy))
    dy = bottom - reference.bottom;
  outline = annot::Offset(outline, dx, dy);
}

void CPDE_AnnotHandlerMgr::MarkOutline(IPDE_PageView* pPageView, const FX_RECT& oldRect, const FX_RECT& newRect) {
  m_pDragMark->AddRect(pPageView, newRect);
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(annot::UnionOf(oldRect, newRect), 3));
}

void CPDE_AnnotHandlerMgr::MoveStep(IPDE_PEDocument* pDoc, IPDE_PageView* pPageView, PDE_Point point, UINT nFlags,
                                    int bFirst) {
  (void)pPageView;
  m_nDragFlags = nFlags;
  DragTarget target;
  if (!FindDragTarget(pDoc, point, false, target)) {
    SetCursor(m_pPressView, kCursorNotAllowed);
    return;
  }
  m_pDragMark->Clear();
  std::vector<CReader_Annot*> selected = SelectedAnnots(pDoc);
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    CReader_Annot* pAnnot = *it;
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler)
      continue;
    const FX_RECT box = DeviceBoxOf(m_pPressView, pAnnot);
    FX_RECT oldRect = annot::Offset(box, m_DragOffset.x, m_DragOffset.y);
    FX_RECT newRect = annot::Offset(box, target.dx, target.dy);
    if (pHandler->OnMoving(m_pPressView, pAnnot, oldRect, newRect, bFirst) || bFirst)
      continue;
    if (pHandler->IsWidgetHandler(pAnnot->GetKindName())) {
      SnapOutline(target.pView, target.moving, newRect);
      SnapOutline(m_pPressView, target.moving, oldRect);
    }
    MarkOutline(m_pPressView, oldRect, newRect);
  }
  m_DragOffset.x = target.dx;
  m_DragOffset.y = target.dy;
  SetCursor(m_pPressView, HasFlag(nFlags, MK_CONTROL) ? kCursorCopy : kCursorMove);
}

int CPDE_AnnotHandlerMgr::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  if (m_bKeyStep)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  if (!pHandler)
    return 0;
  const bool bDesign = pHandler->IsDesignMode(pAnnot->GetKindName());
  if (!m_bLButtonDown || (point.x == m_PressPoint.x && point.y == m_PressPoint.y) || !bDesign)
    return pPageView ? pHandler->OnMouseMove(pPageView, pAnnot, nFlags, point) : 0;
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  if (!pDoc || !m_pPressView)
    return 1;
  if (!SelectionEditable(pDoc)) {
    SetCursor(pPageView, kCursorNotAllowed);
    return 1;
  }
  const int bFirst = !m_bDragging;
  if (bFirst) {
    m_nGrip = pHandler->HitTestGrip(pPageView, pAnnot, m_PressPoint);
    if (m_nGrip == 0 || (m_nGrip == 1 && !AllHandlers(pDoc, QueryCanResize))) {
      SetCursor(pPageView, kCursorNotAllowed);
      return 1;
    }
  }
  // (The page view's widget paints over its children itself: there is no
  // clip-children style to switch for the drag.)
  if (m_nGrip == 1) {
    MoveStep(pDoc, pPageView, point, nFlags, bFirst);
  } else {
    m_pDragMark->Clear();
    pHandler->OnResizing(m_pPressView, pAnnot, m_nGrip, m_PressPoint, bFirst ? PDE_Point() : m_ResizePoint, point,
                         bFirst);
    m_ResizePoint = point;
  }
  if (bFirst) {
    SelectAnnot(pDoc, pAnnot);
    m_bDragging = 1;
  }
  return 1;
}

void CPDE_AnnotHandlerMgr::DropBody(IPDE_PEDocument* pDoc, PDE_Point point, UINT nFlags) {
  m_pDragMark->Clear();
  annot::InvalidateDeviceRect(m_pPressView, annot::Inflated(SelectionBox(m_pPressView, pDoc), 3 + 4096));
  m_nDragFlags = nFlags;
  const PDE_Point release = point;
  DragTarget target;
  if (!FindDragTarget(pDoc, point, true, target))
    return;
  std::vector<CReader_Annot*> selected = SelectedAnnots(pDoc);
  const bool bCopy = HasFlag(nFlags, MK_CONTROL);
  if (!bCopy && !(release.x == m_PressPoint.x && release.y == m_PressPoint.y)) {
    UndoGroup group(this, pDoc, selected.size() > 1, annot::kTextMove);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      CReader_Annot* pAnnot = *it;
      IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
      if (!pHandler)
        continue;
      const FX_RECT oldRect = DeviceBoxOf(m_pPressView, pAnnot);
      FX_RECT newRect = annot::Offset(oldRect, target.dx, target.dy);
      if (pHandler->IsWidgetHandler(pAnnot->GetKindName()))
        SnapOutline(target.pView, target.moving, newRect);
      if (target.pView == m_pPressView)
        pHandler->OnEndMove(m_pPressView, pAnnot, oldRect, newRect);
      else
        pHandler->MoveToPage(m_pPressView, target.pView, pAnnot, oldRect, newRect);
      MarkCommentReported(pAnnot);
    }
  } else if (bCopy) {
    const bool bAllowed = AllHandlers(pDoc, QueryCanCopy);
    IPDE_PEPage* pTargetPage = target.pView->GetPage();
    if (bAllowed) {
      CopySelection(pDoc);
      if (CanPasteOnPage(pDoc, pTargetPage)) {
        int x = 0;
        int y = 0;
        TopLeftCorner(target.moving, target.pView, x, y);
        float px = 0;
        float py = 0;
        target.pView->DevicePointToPage(x, y, px, py);
        PasteAt(pDoc, pTargetPage, px, py);
      }
    }
  }
  // The pasted copies became the selection; the dragged originals hear the
  // end of their drag.
  for (CReader_Annot* pAnnot : selected) {
    IPDE_AnnotHandler* pHandler = pDoc->HasAnnot(pAnnot) ? GetHandler(pAnnot) : nullptr;
    if (!pHandler)
      continue;
    const FX_RECT oldRect = DeviceBoxOf(m_pPressView, pAnnot);
    pHandler->OnCancelMove(m_pPressView, pAnnot, oldRect, annot::Offset(oldRect, target.dx, target.dy));
  }
}

int CPDE_AnnotHandlerMgr::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  if (m_bKeyStep)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  if (!pHandler) {
    // The annotation stopped answering during the press: the press ends
    // here, so that no later move takes up a drag of it.
    m_bLButtonDown = 0;
    m_bDragging = 0;
    return 0;
  }
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  EndCapture(pDoc);
  const bool bDesign = pHandler->IsDesignMode(pAnnot->GetKindName());
  const bool bAtPress = point.x == m_PressPoint.x && point.y == m_PressPoint.y;
  if (!bDesign) {
    m_bLButtonDown = 0;
  } else if (m_bLButtonDown && pDoc) {
    if (m_bDragging) {
      if (m_nGrip == 1) {
        DropBody(pDoc, point, nFlags);
      } else {
        m_pDragMark->Clear();
        if (bAtPress) {
          pHandler->OnCancelResize(m_pPressView, pAnnot, m_nGrip, m_PressPoint, point);
        } else {
          pHandler->OnEndResize(m_pPressView, pAnnot, m_nGrip, m_PressPoint, point);
          MarkCommentReported(pAnnot);
        }
      }
    } else if (bAtPress) {
      if (HasFlag(nFlags, MK_CONTROL)) {
        if (m_bSelectedAtPress)
          DeselectAnnot(pDoc, pAnnot);
        else
          SelectAnnot(pDoc, pAnnot);
      } else {
        ClickSelect(pDoc, pPageView, pAnnot, nFlags, m_bSelectedAtPress);
      }
      if (m_pMarkup)
        m_pMarkup->UpdateFormatPanel();
    }
    m_bDragging = 0;
    m_bLButtonDown = 0;
  } else {
    m_bLButtonDown = 0;
  }
  m_pPressAnnot = nullptr;
  if (pDoc)
    DisableToolsForLocked(pDoc);
  // The drop may have moved the annotation to another page: its object is
  // gone from the document then.
  if (pDoc && !pDoc->HasAnnot(pAnnot))
    return 1;
  return pHandler->OnLButtonUp(pPageView, pAnnot, nFlags, point);
}

int CPDE_AnnotHandlerMgr::OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                          const PDE_Point& point) {
  if (m_bKeyStep)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  return pHandler ? pHandler->OnLButtonDblClk(pPageView, pAnnot, nFlags, point) : 0;
}

int CPDE_AnnotHandlerMgr::OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                                       const PDE_Point& point) {
  if (m_bLButtonDown || m_bRButtonDown)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  return pHandler ? pHandler->OnMouseWheel(pPageView, pAnnot, nFlags, zDelta, point) : 0;
}

int CPDE_AnnotHandlerMgr::OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                        const PDE_Point& point) {
  if (m_bKeyStep || m_bDragging)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  if (!pHandler)
    return 0;
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  if (!pDoc)
    return 0;
  if (pHandler->OnRButtonDown(pPageView, pAnnot, nFlags, point)) {
    FocusAnnot(pDoc, pAnnot);
    DeselectOnOtherPages(pAnnot->GetPage());
    if (!pHandler->IsDesignMode(pAnnot->GetKindName())) {
      DeselectOnPage(pAnnot->GetPage());
    } else if (!HasFlag(nFlags, MK_CONTROL)) {
      ClickSelect(pDoc, pPageView, pAnnot, nFlags, pAnnot->IsSelected());
    } else if (!pAnnot->IsSelected()) {
      SelectAnnot(pDoc, pAnnot);
    }
    m_bRButtonDown = 1;
    BeginCapture(pDoc, pAnnot);
  }
  return 1;
}

int CPDE_AnnotHandlerMgr::OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  if (m_bKeyStep || m_bDragging)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  if (!pHandler) {
    m_bRButtonDown = 0;
    return 0;
  }
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  EndCapture(pDoc);
  if (pHandler->IsDesignMode(pAnnot->GetKindName()) && pDoc && pDoc->GetFocusAnnot()) {
    IsAnnotEditable(pPageView, 0);
    ShowArrangeMenu(pPageView, point);
  } else
    pHandler->OnRButtonUp(pPageView, pAnnot, nFlags, point);
  m_bRButtonDown = 0;
  return 1;
}

int CPDE_AnnotHandlerMgr::OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                          const PDE_Point& point) {
  if (m_bKeyStep || m_bDragging)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  return pHandler ? pHandler->OnRButtonDblClk(pPageView, pAnnot, nFlags, point) : 0;
}
