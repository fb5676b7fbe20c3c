/*
 * Turns mouse gestures on a link into edits of its dictionary, and draws the marks around it.
 * Rectangle links are resized through m_StartRect and m_CurRect; quadrilateral links drag one
 * corner through m_LastVertex and move as a whole with a DragRecord kept on the PDF annotation.
 * While a drag runs only marks and cursors change; the dictionary is written when it ends. Each
 * edit then follows one pattern: record old and new geometry in an undo item, rebuild the
 * appearance, hand the item to AddUndo, update other views and repaint. HasQuadPoints has to be
 * asked before a grip number is read, because the two kinds number their grips differently.
 */
#include "annot/links/CPDE_LinkAnnotDesigner.h"

#include <algorithm>
#include <cmath>

#include "annot/framework/annot_utilities.h"
#include "annot/links/CPDE_LinkAnnot.h"
#include "annot/links/link_geometry.h"
#include "annot/links/link_paint.h"
#include "annot/links/CPDE_LinkAnnotUndo.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "platform/ui/key_codes.h"

namespace {

// Swaps red and blue and makes the color opaque: red is the low byte of a COLORREF but the third
// byte here, so 0x0000FF becomes 0xFFFF0000.
FX_ARGB ToArgb(COLORREF color) {
  return 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

FX_RECT DeviceRectOf(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink) {
  FX_RECT rect;
  const CFX_FloatRect r = pLink->GetAnnotRect();
  pLink->PageToDeviceRect(pPageView, r.left, r.top, r.right, r.bottom, rect);
  return rect;
}

// GDI's point-in-rectangle rule: left and top inside, right and bottom out.
bool Holds(const FX_RECT& r, const PDE_Point& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Converts a distance by subtracting two converted points. That cancels the position of the page
// in the window, which converting (dx, dy) alone would mix in, and it keeps zoom and rotation.
CFX_PointF PageOffset(IPDE_PageView* pPageView, int dx, int dy) {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  pPageView->DevicePointToPage(0, 0, x0, y0);
  pPageView->DevicePointToPage(dx, dy, x1, y1);
  return {x1 - x0, y1 - y0};
}

// Each centre is rounded to a whole pixel before the subtraction: from 0..10 to 20..31 the centres
// are 5 and 25, so the offset is 20.
void CentreOffset(const FX_RECT& from, const FX_RECT& to, int& dx, int& dy) {
  dx = (to.left + to.right) / 2 - (from.left + from.right) / 2;
  dy = (to.top + to.bottom) / 2 - (from.top + from.bottom) / 2;
}

// The neighbours of corner A among n corners.
void Neighbours(int nA, int n, int& before, int& after) {
  // Adding n first keeps the remainder from going negative: for corner 0 of 4 the neighbours are 3
  // and 1.
  before = (nA + n - 1) % n;
  after = (nA + 1) % n;
}

}  // namespace

void CPDE_LinkAnnotDesigner::Refresh(CReader_Annot* pAnnot) {
  if (pAnnot && pAnnot->GetPage())
    pAnnot->GetPage()->UpdateAnnotInOtherViews(nullptr, pAnnot);
}

void CPDE_LinkAnnotDesigner::SetCursor(IPDE_PageView* pPageView, int nKind) {
  MKA_SetAnnotCursor(m_pApp, pPageView, nKind);
}

// Takes over the item in every case: it goes to the undo list, or is released when there is no
// list or document. Callers must have filled it completely and must not use it afterwards.
void CPDE_LinkAnnotDesigner::AddUndo(IPDE_PEPage* pPage, IPDE_UndoItem* pItem) {
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (pUndo && pDoc)
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
}

FX_RECT& CPDE_LinkAnnotDesigner::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  rect = FX_RECT();
  // Six pixels take in the grips, which are drawn around the rectangle grown by one pixel and
  // reach three further. An annotation that is no link gets an empty rectangle.
  if (CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot))
    rect = annot::Inflated(DeviceRectOf(pPageView, pLink), 6);
  return rect;
}

// The order, clockwise from the top left corner, is a contract: index plus 2 is the grip number
// that GripAtPoint returns and that CursorOfGrip and ResizeRect switch on. Reordering the points
// means changing all three.
std::vector<FX_RECT> CPDE_LinkAnnotDesigner::BuildGripRects(const FX_RECT& r) {
  const int mx = (r.left + r.right) / 2;
  const int my = (r.top + r.bottom) / 2;
  const PDE_Point points[8] = {{r.left, r.top},     {mx, r.top},        {r.right, r.top}, {r.right, my},
                               {r.right, r.bottom}, {mx, r.bottom},     {r.left, r.bottom}, {r.left, my}};
  std::vector<FX_RECT> out;
  for (const PDE_Point& p : points)
    out.emplace_back(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
  return out;
}

int CPDE_LinkAnnotDesigner::GripAtPoint(const FX_RECT& deviceRect, const PDE_Point& point) {
  const std::vector<FX_RECT> grips = BuildGripRects(deviceRect);
  for (size_t k = 0; k < grips.size(); ++k) {
    // The sensitive area is larger than the drawn grip: for a corner at (100, 100) it runs from 94
    // up to but not including 106, so (104, 97) hits and gives 2. The first match wins, which
    // decides between overlapping grips of a small link.
    if (Holds(annot::Inflated(grips[k], 3), point))
      return static_cast<int>(k) + 2;
  }
  return 0;
}

// Opposite grips share a cursor, since they stretch along the same line. A point on no grip falls
// to the default.
int CPDE_LinkAnnotDesigner::CursorOfGrip(int nGrip) {
  switch (nGrip) {
    case 2:
    case 6:
      return 7;
    case 3:
    case 7:
      return 6;
    case 4:
    case 8:
      return 5;
    case 5:
    case 9:
      return 8;
    default:
      return 1;
  }
}

// Returns the index of the corner near the point, or -1. The loop runs to its end, so where the
// areas of two corners overlap the later corner wins. Hovering uses a wider reach (12) than
// pressing (9).
int CPDE_LinkAnnotDesigner::CornerAtPoint(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink, const PDE_Point& point,
                                          int reach) {
  std::vector<CFX_PointF> points;
  pLink->GetQuadPoints(points);
  int found = -1;
  for (size_t i = 0; i < points.size(); ++i) {
    int x = 0, y = 0;
    pLink->PageToDevicePoint(pPageView, points[i].x, points[i].y, x, y);
    if (Holds(FX_RECT(x - reach, y - reach, x + reach, y + reach), point))
      found = static_cast<int>(i);
  }
  return found;
}

int CPDE_LinkAnnotDesigner::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                   CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  (void)hDC;
  (void)nOption;
  (void)nOption2;
  // The appearance goes first so that the marks lie on top of it. Null means there is no link to
  // mark.
  CPDE_LinkAnnot* pLink = links::DrawLinkAppearance(pAnnot, pDevice, pMatrix);
  if (!pLink)
    return 0;
  COLORREF color = 0;
  pLink->GetColor(color);
  // The exclusive-or gives a mark color that differs from the border's: black 0x000000 becomes
  // 0xAAAAAA and red 0x0000FF becomes 0xAAAA55. The mask clears the top byte.
  const COLORREF deco = (color ^ 0xAAAAAA) & 0xFFFFFF;
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  const int bFocus = pDoc && pDoc->GetFocusAnnot() == pAnnot ? 1 : 0;
  if (pLink->HasQuadPoints()) {
    if (pLink->IsSelected()) {
      DrawQuadEdges(pPageView, pDevice, pLink, color, bFocus);
    } else {
      std::vector<CFX_PointF> points;
      pLink->GetQuadPoints(points);
      // HasQuadPoints was true, so there are exactly four points and the fixed bound holds; the
      // remainder closes the outline from corner 3 to corner 0.
      for (size_t i = 0; i < 4; ++i) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        pLink->PageToDevicePoint(pPageView, points[i].x, points[i].y, x0, y0);
        pLink->PageToDevicePoint(pPageView, points[(i + 1) % 4].x, points[(i + 1) % 4].y, x1, y1);
        links::DrawGeometricLine(pDevice, x0, y0, x1, y1, deco);
      }
    }
    return 1;
  }
  if (pLink->IsSelected()) {
    for (const FX_RECT& grip : BuildGripRects(annot::Inflated(DeviceRectOf(pPageView, pLink), 1))) {
      // The focused link has solid grips; other selected links have white ones with an outline.
      // The white fill has to come before the outline, or it would cover it.
      if (bFocus) {
        DrawGripRect(pDevice, grip, deco, 1, 1);
      } else {
        DrawGripRect(pDevice, grip, 0xFFFFFF, 1, 1);
        DrawGripRect(pDevice, grip, deco, 0, 1);
      }
    }
    return 1;
  }
  const CFX_FloatRect r = pLink->GetAnnotRect();
  // The unselected outline is set in by one page unit on each side, then converted corner by
  // corner, so it also fits a rotated page.
  const CFX_PointF corners[4] = {{r.left + 1, r.bottom + 1},
                                 {r.right - 1, r.bottom + 1},
                                 {r.right - 1, r.top - 1},
                                 {r.left + 1, r.top - 1}};
  PDE_Point d[4];
  for (int i = 0; i < 4; ++i)
    pLink->PageToDevicePoint(pPageView, corners[i].x, corners[i].y, d[i].x, d[i].y);
  for (int i = 0; i < 4; ++i)
    links::DrawGeometricLine(pDevice, d[i].x, d[i].y, d[(i + 1) % 4].x, d[(i + 1) % 4].y, deco);
  return 1;
}

void CPDE_LinkAnnotDesigner::DrawGripRect(CFX_RenderDevice* pDevice, const FX_RECT& rect, COLORREF color,
                                          int bFill, int nPenWidth) {
  if (!pDevice)
    return;
  if (bFill) {
    pDevice->FillRect(rect, ToArgb(color));
    return;
  }
  // GDI rectangles leave out their right and bottom edges; a wider pen
  // draws nested outlines inwards.
  for (int i = 0; i < std::max(nPenWidth, 1); ++i) {
    // Right and bottom are exclusive, hence the minus 1: a rectangle 0..6 is outlined from 0 to 5.
    // Each further pen step goes one pixel inwards and stops once nothing is left; for that
    // rectangle the fourth step would have left 3 and right 2.
    const int l = rect.left + i, t = rect.top + i, r = rect.right - 1 - i, b = rect.bottom - 1 - i;
    if (l > r || t > b)
      break;
    links::DrawGeometricLine(pDevice, l, t, r, t, color);
    links::DrawGeometricLine(pDevice, r, t, r, b, color);
    links::DrawGeometricLine(pDevice, r, b, l, b, color);
    links::DrawGeometricLine(pDevice, l, b, l, t, color);
  }
}

void CPDE_LinkAnnotDesigner::DrawQuadEdge(CFX_RenderDevice* pDevice, CPDE_LinkAnnot* pLink, IPDE_PageView* pPageView,
                                          COLORREF color, const CFX_PointF& a, const CFX_PointF& b, int bFocus) {
  const COLORREF pen = (color ^ 0xAAAAAA) & 0xFFFFFF;
  PDE_Point da, db;
  pLink->PageToDevicePoint(pPageView, a.x, a.y, da.x, da.y);
  pLink->PageToDevicePoint(pPageView, b.x, b.y, db.x, db.y);
  links::DrawGeometricLine(pDevice, da.x, da.y, db.x, db.y, pen);
  for (const PDE_Point& p : {da, db}) {
    // Plus 4 and minus 3 give seven pixels with the corner exactly in the middle, because the far
    // edges are left out when drawing.
    const FX_RECT square(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
    DrawGripRect(pDevice, square, bFocus ? pen : 0xFFFFFF, 1, 1);
    DrawGripRect(pDevice, square, pen, 0, 1);
  }
}

// Neighbouring edges share a corner, so each corner square is drawn twice. That is needed: the
// second edge's line starts on top of the first square and is covered when the square is drawn
// again.
void CPDE_LinkAnnotDesigner::DrawQuadEdges(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice,
                                           CPDE_LinkAnnot* pLink, COLORREF color, int bFocus) {
  std::vector<CFX_PointF> points;
  pLink->GetQuadPoints(points);
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i)
    DrawQuadEdge(pDevice, pLink, pPageView, color, points[i], points[(i + 1) % n], bFocus);
}

void CPDE_LinkAnnotDesigner::InvalidatePointsArea(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink,
                                                  const std::vector<CFX_PointF>& points) {
  if (points.empty() || !pPageView)
    return;
  const FX_RECT box = links::DeviceBoxOfPoints(pPageView, points);
  // Five pixels cover the corner squares, which reach up to four pixels away from their corner.
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(box, 5));
}

int CPDE_LinkAnnotDesigner::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                          const PDE_Point& point) {
  (void)nFlags;
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  if (!pLink)
    return 1;
  if (pLink->HasQuadPoints()) {
    // A drag this press starts can take the link in only after its first
    // step (a Ctrl-press on a link not selected): it must then find no
    // record, or the outline would follow an earlier drag's start.
    DropDragRecord(pAnnot);
    if (CornerAtPoint(pPageView, pLink, point, 9) >= 0) {
      SetCursor(pPageView, 4);
      // Sets the corner's place at the press, so that OnEndResize does not use the end of an
      // earlier drag if the mouse never moves.
      m_LastVertex = ClampPointToPageView(pPageView, point);
    } else {
      SetCursor(pPageView, 1);
    }
    return 1;
  }
  // m_StartRect stays fixed during the drag and each step is computed from it, while m_CurRect
  // follows the pointer. Both are set here because a release without movement commits m_CurRect.
  m_StartRect = DeviceRectOf(pPageView, pLink);
  m_CurRect = m_StartRect;
  SetCursor(pPageView, CursorOfGrip(GripAtPoint(m_StartRect, point)));
  return 1;
}

int CPDE_LinkAnnotDesigner::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                        const PDE_Point& point) {
  (void)nFlags;
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  // Only the link with the focus changes the cursor when the mouse passes over it.
  if (!pLink || !pDoc || pDoc->GetFocusAnnot() != pAnnot)
    return 1;
  if (pLink->HasQuadPoints())
    SetCursor(pPageView, CornerAtPoint(pPageView, pLink, point, 12) >= 0 ? 4 : 1);
  else
    SetCursor(pPageView, CursorOfGrip(GripAtPoint(DeviceRectOf(pPageView, pLink), point)));
  return 1;
}

// Rectangle links answer 2 to 9 for their grips and quadrilateral links 3 to 6 for corners 0 to 3,
// which OnResizing and OnEndResize undo by subtracting 3. For both, 1 means that no grip was hit;
// whether the point lies inside the link is not tested here.
int CPDE_LinkAnnotDesigner::HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  if (!pLink)
    return 0;
  if (pLink->HasQuadPoints()) {
    const int nCorner = CornerAtPoint(pPageView, pLink, point, 9);
    return nCorner >= 0 ? nCorner + 3 : 1;
  }
  const int nGrip = GripAtPoint(DeviceRectOf(pPageView, pLink), point);
  return nGrip ? nGrip : 1;
}

int CPDE_LinkAnnotDesigner::IsCommandEnabled(int nCommand) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return 0;
  // One quadrilateral link among the selected annotations is enough to disable this command for
  // the whole selection. Other commands need only an active document.
  if (nCommand == 8) {
    for (int i = 0; i < pDoc->CountSelectedAnnots(); ++i) {
      CPDE_LinkAnnot* pLink = AsLinkAnnot(pDoc->GetSelectedAnnot(i));
      if (pLink && pLink->GetType() == "Link" && pLink->HasQuadPoints())
        return 0;
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Edits

void CPDE_LinkAnnotDesigner::CommitLinkRect(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink, const FX_RECT& oldRect,
                                            const FX_RECT& newRect, int bChange) {
  if (!pPageView || !pLink)
    return;
  // Two conversions are needed: a, through the link's own conversion, gives the size, and b,
  // through the plain page view, gives the top left corner. A link that keeps its size on screen
  // would get a wrong size from b.
  CFX_FloatRect a;
  CFX_FloatRect b;
  pLink->DeviceToPageRect(pPageView, newRect.left, newRect.top, newRect.right, newRect.bottom, a);
  pPageView->DeviceRectToPage(newRect.left, newRect.top, newRect.right, newRect.bottom, b);
  a.Normalize();
  b.Normalize();
  CFX_FloatRect n;
  n.left = b.left;
  // The size is cut to whole page units, so a width of 50.7 is stored as 50. Left and top are
  // kept, and right and bottom follow from them.
  n.right = b.left + std::trunc(a.right - a.left);
  n.top = b.top;
  n.bottom = b.top - std::trunc(a.top - a.bottom);
  // A result below the link's minimum size drops the edit before an undo item is made, so the link
  // keeps its old rectangle.
  if (pLink->GetResizeMinWidth() > n.right - n.left || pLink->GetResizeMinHeight() > n.top - n.bottom)
    return;
  IPDE_PEPage* pPage = pLink->GetPage();
  auto* pItem = new CPDE_LinkAnnotUndoResize(pPage, pLink->GetAnnotDict(), 0);
  pItem->SetDescription(bChange ? u"Change Link" : u"Move Link");
  // Has to come before SetRect, because GetAnnotRect would then already give the new rectangle.
  pItem->SetRects(pLink->GetAnnotRect(), n);
  pLink->SetRect(n);
  pLink->ResetAppearance();
  AddUndo(pPage, pItem);
  if (pPage)
    pPage->UpdateAnnotInOtherViews(nullptr, pLink);
  links::RepaintDeviceArea(pPageView, oldRect, 4);
  links::MarkModified(pPage);
}

// The record hangs on the PDF annotation under this designer as its key, so it goes with the
// annotation and is null when no drag has made one.
CPDE_LinkAnnotDesigner::DragRecord* CPDE_LinkAnnotDesigner::GetDragRecord(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  return pPDFAnnot ? static_cast<DragRecord*>(pPDFAnnot->GetPrivateData(this)) : nullptr;
}

void CPDE_LinkAnnotDesigner::DropDragRecord(CReader_Annot* pAnnot) {
  DragRecord* pRecord = GetDragRecord(pAnnot);
  // The record is deleted here only once the annotation has given it up; otherwise the callback
  // passed to SetPrivateData still owns it, and a second delete would follow.
  if (pRecord && pAnnot->GetPDFAnnot()->RemovePrivateData(this))
    delete pRecord;
}

int CPDE_LinkAnnotDesigner::OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& startRect,
                                     const FX_RECT& curRect, int bFirst) {
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  if (!pLink || !pLink->HasQuadPoints() || !pPageView)
    return 0;
  // The first step makes the record that the later steps rely on. Without it they return 0 and
  // show nothing.
  if (bFirst) {
    if (CPDF_Annot* pPDFAnnot = pAnnot->GetPDFAnnot()) {
      pPDFAnnot->SetPrivateData(this, new DragRecord{pAnnot, startRect, startRect, FX_RECT()},
                                [](void* pData) { delete static_cast<DragRecord*>(pData); });
    }
  }
  DragRecord* pRecord = GetDragRecord(pAnnot);
  if (!pRecord)
    return 0;
  DragRecord& record = *pRecord;
  int dx = 0, dy = 0;
  // The offset is always measured from the recorded start and applied to the stored corners, which
  // do not change during the drag. Rounding errors therefore do not add up from step to step.
  CentreOffset(record.startRect, curRect, dx, dy);
  std::vector<CFX_PointF> points;
  pLink->GetQuadPoints(points);
  const FX_RECT box = links::DeviceBoxOfPoints(pPageView, points, dx, dy);
  if (bFirst)
    record.lastBox = box;
  else
    links::DrawQuadOutlineXor(pPageView, pLink, dx, dy);
  // The old box is repainted together with the new one, or the previous outline would stay on
  // screen. lastBox may be replaced only after this.
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(annot::UnionOf(box, record.lastBox), 5));
  record.lastBox = box;
  record.lastRect = curRect;
  return 1;
}

void CPDE_LinkAnnotDesigner::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& startRect,
                                       const FX_RECT& endRect) {
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  if (!pLink || !pPageView)
    return;
  if (!pLink->HasQuadPoints()) {
    CommitLinkRect(pPageView, pLink, startRect, endRect, 0);
    return;
  }
  int dx = 0, dy = 0;
  CentreOffset(startRect, endRect, dx, dy);
  // The outline was overlay state: it goes with the drag mark.
  if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
    pBase->ClearDragMark();
  // All corners get the same page-space offset, so the shape is kept exactly; converting each
  // corner through pixels would round them one by one.
  const CFX_PointF offset = PageOffset(pPageView, dx, dy);
  std::vector<CFX_PointF> points;
  pLink->GetQuadPoints(points);
  for (CFX_PointF& p : points)
    p = CFX_PointF(p.x + offset.x, p.y + offset.y);
  CommitQuad(pPageView, pLink, points, u"Move Link");
}

// Gives the rectangle for a grip dragged to (x, y), always starting from the rectangle at the
// press, so dragging back restores it. Without the square rule only the edges that belong to the
// grip move; an unknown grip changes nothing.
FX_RECT CPDE_LinkAnnotDesigner::ResizeRect(const FX_RECT& start, int nGrip, int x, int y, bool bKeepSquare) {
  FX_RECT r = start;
  const int L = start.left, T = start.top, R = start.right, B = start.bottom;
  const int W = R - L, H = B - T;
  // A start rectangle without width or height has no ratio to keep.
  if (W == 0 || H == 0)
    bKeepSquare = false;
  auto ratio = [](int num, int den) { return std::fabs(static_cast<double>(num) / den); };
  // Side of the square for a corner grip: the longer start side times the smaller of the two
  // stretch ratios. With a 100 by 50 start and the pointer 80 and 20 away from the fixed corner,
  // the ratios are 0.8 and 0.4, so the side is 40.
  auto corner = [&](int ex, int ey) {
    return static_cast<int>(std::trunc(std::max(W, H) * std::min(ratio(ex, W), ratio(ey, H))));
  };
  const int cx = (L + R) / 2;
  const int cy = (T + B) / 2;
  if (!bKeepSquare) {
    switch (nGrip) {
      case 2: r.left = x; r.top = y; break;
      case 3: r.top = y; break;
      case 4: r.right = x; r.top = y; break;
      case 5: r.right = x; break;
      case 6: r.right = x; r.bottom = y; break;
      case 7: r.bottom = y; break;
      case 8: r.left = x; r.bottom = y; break;
      case 9: r.left = x; break;
      default: break;
    }
  } else {
    int s = 0;
    switch (nGrip) {
      case 2:
        s = corner(x - R, y - B);
        r.left = R - s;
        r.top = B - s;
        break;
      case 3:
        s = static_cast<int>(std::trunc(H * ratio(y - B, H)));
        r.top = B - s;
        // The square is centred on the start rectangle, and an odd side puts its extra pixel on
        // the right: with cx 50 and s 5 it runs from 48 to 53.
        r.left = cx - s / 2;
        r.right = cx + s - s / 2;
        break;
      case 4:
        s = corner(x - L, y - B);
        r.right = L + s;
        r.top = B - s;
        break;
      case 5:
        s = static_cast<int>(std::trunc(H * ratio(x - L, W)));
        r.right = L + s;
        r.top = cy - s / 2;
        r.bottom = r.top + s;
        break;
      case 6:
        s = corner(x - L, y - T);
        r.right = L + s;
        r.bottom = T + s;
        break;
      case 7:
        s = static_cast<int>(std::trunc(H * ratio(y - T, H)));
        r.bottom = T + s;
        r.left = cx - s / 2;
        r.right = cx + s - s / 2;
        break;
      case 8:
        s = corner(x - R, y - T);
        r.left = R - s;
        r.bottom = T + s;
        break;
      case 9:
        s = static_cast<int>(std::trunc(W * ratio(x - R, W)));
        r.left = R - s;
        r.top = cy - s / 2;
        r.bottom = r.top + s;
        break;
      default:
        break;
    }
  }
  // Dragging an edge past the opposite one turns the rectangle inside out. With a start of 10..50
  // and grip 9 at x 70, left 70 and right 50 are swapped to 50..70.
  if (r.left > r.right)
    std::swap(r.left, r.right);
  if (r.top > r.bottom)
    std::swap(r.top, r.bottom);
  return r;
}

void CPDE_LinkAnnotDesigner::OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                        const PDE_Point& press, const PDE_Point& previous, const PDE_Point& current,
                                        int bFirst) {
  (void)press;
  (void)bFirst;
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  if (!pLink || !pPageView)
    return;
  // The limits are the page area seen through the link's own conversion
  // (a no-zoom or no-rotate link keeps its size and turn on screen).
  FX_RECT area;
  pPageView->GetPageRect(area);
  CFX_FloatRect pageArea;
  pPageView->DeviceRectToPage(area.left, area.top, area.right, area.bottom, pageArea);
  pageArea.Normalize();
  FX_RECT limits;
  pLink->PageToDeviceRect(pPageView, pageArea.left, pageArea.top, pageArea.right, pageArea.bottom, limits);
  // std::clamp needs its lower bound not above its upper one, and the conversion can turn the
  // edges round, so the limits are put in order first.
  limits.Normalize();
  PDE_Point p = current;
  p.x = std::clamp(p.x, limits.left, limits.right);
  p.y = std::clamp(p.y, limits.top, limits.bottom);
  IPDE_Annot* pBase = GetBaseAnnot(m_pApp);
  if (pLink->HasQuadPoints()) {
    std::vector<CFX_PointF> points;
    pLink->GetQuadPoints(points);
    const int n = static_cast<int>(points.size());
    const int nA = nGrip - 3;
    // The subtraction undoes the numbering of HitTestGrip. Grip 1, the body of the link, gives -2
    // and is turned away before it can index the points.
    if (nA < 0 || nA >= n)
      return;
    // The corner is moved in a copy only. The area is invalidated once with the corner at the
    // previous pointer position, to clear the old outline, and again below with it at the new one.
    std::vector<CFX_PointF> copy = points;
    float px = 0, py = 0;
    pPageView->DevicePointToPage(previous.x, previous.y, px, py);
    copy[nA] = {px, py};
    InvalidatePointsArea(pPageView, pLink, copy);
    if (pBase) {
      int before = 0, after = 0;
      Neighbours(nA, n, before, after);
      pBase->ClearDragMark();
      // Only the two edges that meet at the dragged corner move, so each pass adds one of them:
      // the dragged point, then a neighbour.
      for (int k : {before, after}) {
        PDE_Point d;
        pLink->PageToDevicePoint(pPageView, points[k].x, points[k].y, d.x, d.y);
        pBase->AddDragMarkPoint(pPageView, p, 6, 2);
        pBase->AddDragMarkPoint(pPageView, d, 2, 2);
      }
    }
    // Keeps the limited position for OnEndResize, which takes the corner from here and not from
    // its release argument.
    m_LastVertex = p;
    pPageView->DevicePointToPage(p.x, p.y, px, py);
    copy[nA] = {px, py};
    InvalidatePointsArea(pPageView, pLink, copy);
    return;
  }
  const FX_RECT old = m_CurRect;
  // GetKeyState is negative while the key is down. It is asked at every step, so Shift can be
  // pressed or let go during the drag.
  m_bKeepSquare = platform::GetKeyState(platform::VK_SHIFT) < 0 ? 1 : 0;
  m_CurRect = ResizeRect(m_StartRect, nGrip, p.x, p.y, m_bKeepSquare != 0);
  if (pBase) {
    pBase->ClearDragMark();
    pBase->SetDragMark(pPageView, m_CurRect);
  }
  // Covers the old and the new rectangle, so the mark of the previous step is cleared too.
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(annot::UnionOf(old, m_CurRect), 5));
}

void CPDE_LinkAnnotDesigner::OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                         const PDE_Point& press, const PDE_Point& release) {
  (void)press;
  (void)release;
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  if (!pLink || !pPageView)
    return;
  if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
    pBase->ClearDragMark();
  if (!pLink->HasQuadPoints()) {
    // Commits the last rectangle shown, which already has the page limits and the square rule
    // applied; the raw release point has neither. The link's present rectangle is passed as the
    // area to repaint.
    CommitLinkRect(pPageView, pLink, DeviceRectOf(pPageView, pLink), m_CurRect, 1);
    return;
  }
  std::vector<CFX_PointF> points;
  pLink->GetQuadPoints(points);
  const int nA = nGrip - 3;
  if (nA < 0 || nA >= static_cast<int>(points.size()))
    return;
  float px = 0, py = 0;
  pPageView->DevicePointToPage(m_LastVertex.x, m_LastVertex.y, px, py);
  points[nA] = CFX_PointF(px, py);
  CommitQuad(pPageView, pLink, points, u"Change Link");
}

void CPDE_LinkAnnotDesigner::CommitQuad(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink,
                                        const std::vector<CFX_PointF>& points, const CFX_WideString& description) {
  // Taken before any change, because SetQuadPoints and ResetAppearance both rewrite "Rect" and the
  // old place could not be repainted afterwards.
  const FX_RECT before = DeviceRectOf(pPageView, pLink);
  IPDE_PEPage* pPage = pLink->GetPage();
  auto* pItem = new CPDE_LinkAnnotUndoResize(pPage, pLink->GetAnnotDict(), 1);
  pItem->SetDescription(description);
  std::vector<CFX_PointF> oldPoints;
  pLink->GetQuadPoints(oldPoints);
  pLink->SetQuadPoints(points);
  pLink->ResetAppearance();
  std::vector<CFX_PointF> newPoints;
  // The points are read back and not taken from the argument, so the undo item holds what the
  // dictionary really contains.
  pLink->GetQuadPoints(newPoints);
  pItem->SetQuads(oldPoints, newPoints);
  AddUndo(pPage, pItem);
  if (pPage)
    pPage->UpdateAnnotInOtherViews(nullptr, pLink);
  links::RepaintDeviceArea(pPageView, annot::UnionOf(before, DeviceRectOf(pPageView, pLink)), 5);
  links::MarkModified(pPage);
}

void CPDE_LinkAnnotDesigner::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                                        const FX_RECT& startRect, const FX_RECT& endRect) {
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  IPDE_PEPage* pFrom = pSource ? pSource->GetPage() : nullptr;
  IPDE_PEPage* pTo = pTarget ? pTarget->GetPage() : nullptr;
  // A move within one page is not handled here, nor one with a page or link missing.
  if (!pLink || !pFrom || !pTo || pFrom == pTo)
    return;
  std::vector<CFX_PointF> points;
  const bool bQuad = pLink->HasQuadPoints();
  auto* pItem = new CPDE_LinkAnnotUndoMoveToPage(pFrom, pTo, pLink->GetAnnotDict(), bQuad ? 1 : 0);
  pItem->SetDescription(u"Move Link");
  // The old geometry is in the source page's space and has to be read before the link is moved and
  // rewritten for the target page.
  const CFX_FloatRect oldRect = pLink->GetAnnotRect();
  if (bQuad)
    pLink->GetQuadPoints(points);
  const std::vector<CFX_PointF> oldPoints = points;
  if (!pFrom->MoveAnnotToPage(pTo, pLink)) {
    // The item has not gone through AddUndo, so it has to be released here. The geometry has not
    // been touched at this point.
    pItem->Release();
    return;
  }
  if (bQuad) {
    // Each corner keeps its place under the pointer: moved by the drag in
    // the source page's space, then through the window's pixels into the
    // target page's space.
    int dx = 0, dy = 0;
    CentreOffset(startRect, endRect, dx, dy);
    const CFX_PointF offset = PageOffset(pSource, dx, dy);
    for (CFX_PointF& p : points) {
      int x = 0, y = 0;
      pSource->PagePointToDevice(p.x + offset.x, p.y + offset.y, x, y);
      pTarget->DevicePointToPage(x, y, p.x, p.y);
    }
    pLink->SetQuadPoints(points);
  } else {
    CFX_FloatRect rect;
    // A rectangle link takes the end rectangle of the drag as it is. Unlike CommitLinkRect, this
    // neither cuts the size to whole units nor checks the minimum size.
    pTarget->DeviceRectToPage(endRect.left, endRect.top, endRect.right, endRect.bottom, rect);
    rect.Normalize();
    pLink->SetRect(rect);
  }
  pLink->ResetAppearance();
  if (bQuad) {
    std::vector<CFX_PointF> newPoints;
    pLink->GetQuadPoints(newPoints);
    pItem->SetQuads(oldPoints, newPoints);
  } else {
    // Both branches record the new geometry only after it is stored, and the item has to be
    // complete before AddUndo takes it.
    pItem->SetRects(oldRect, pLink->GetAnnotRect());
  }
  AddUndo(pFrom, pItem);
  pTo->UpdateAnnotInOtherViews(nullptr, pLink);
  links::RepaintDeviceArea(pSource, startRect, 4);
  links::MarkModified(pFrom);
}

void CPDE_LinkAnnotDesigner::OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                             const CFX_FloatRect& rect, int nCode) {
  (void)nCode;
  PlaceLink(pPageView, pAnnot, rect, u"Move Link");
}

// Places the link at a rectangle in page space. The page view may be null; the edit and its undo
// item are the same, and only the repaint takes another way.
void CPDE_LinkAnnotDesigner::PlaceLink(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                                       const CFX_WideString& description) {
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  if (!pLink)
    return;
  CFX_FloatRect old = pLink->GetAnnotRect();
  old.Normalize();
  CFX_FloatRect n = rect;
  n.Normalize();
  IPDE_PEPage* pPage = pLink->GetPage();
  const FX_RECT before = pPageView ? DeviceRectOf(pPageView, pLink) : FX_RECT();
  const bool bQuad = pLink->HasQuadPoints();
  auto* pItem = new CPDE_LinkAnnotUndoResize(pPage, pLink->GetAnnotDict(), bQuad ? 1 : 0);
  if (bQuad) {
    // The corners follow the rectangle's left and top edges.
    std::vector<CFX_PointF> oldPoints;
    pLink->GetQuadPoints(oldPoints);
    std::vector<CFX_PointF> points = oldPoints;
    // Only the shift of the left and top edges counts, not the new size. From left 100, top 700 to
    // left 120, top 690 each corner moves by +20 and -10. The margin that ResetAppearance adds to
    // "Rect" is in the old edges, which is why corners are shifted and not set to the rectangle.
    for (CFX_PointF& p : points)
      p = CFX_PointF(p.x + n.left - old.left, p.y + n.top - old.top);
    pLink->SetQuadPoints(points);
    std::vector<CFX_PointF> newPoints;
    pLink->GetQuadPoints(newPoints);
    pItem->SetQuads(oldPoints, newPoints);
  } else {
    // The old rectangle is read here, before SetRect replaces it.
    pItem->SetRects(pLink->GetAnnotRect(), n);
    pLink->SetRect(n);
  }
  pLink->ResetAppearance();
  pItem->SetDescription(description);
  AddUndo(pPage, pItem);
  if (pPage)
    pPage->UpdateAnnotInOtherViews(nullptr, pLink);
  if (pPageView) {
    links::RepaintDeviceArea(pPageView, annot::UnionOf(before, DeviceRectOf(pPageView, pLink)), 5);
  } else {
    // Without a view there are no device rectangles, so the old and new places are joined in page
    // space, after ResetAppearance has settled the final "Rect".
    old.Union(pLink->GetAnnotRect());
    links::RepaintPageArea(pPage, old, 5);
  }
  links::MarkModified(pPage);
}
