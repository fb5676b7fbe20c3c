#include <algorithm>
#include <cmath>

#include "annot/framework/annot_utilities.h"
#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotBaseAnnotHandler.h"
#include "annot/freetext/CPDE_FreeTextAnnotEdit.h"
#include "annot/freetext/CPDE_FreeTextAnnotUndo.h"
#include "annot/freetext/freetext_geometry.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"

namespace {

bool InDevice(const FX_RECT& r, const PDE_Point& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool InPageRect(const CFX_FloatRect& r, const CFX_PointF& p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.bottom && p.y <= r.top;
}

PDE_Point ToDevicePoint(IPDE_PageView* pPageView, const CFX_PointF& p) {
  PDE_Point d;
  pPageView->PagePointToDevice(p.x, p.y, d.x, d.y);
  return d;
}

CFX_PointF ToPagePoint(IPDE_PageView* pPageView, const PDE_Point& p) {
  CFX_PointF page;
  pPageView->DevicePointToPage(p.x, p.y, page.x, page.y);
  return page;
}

FX_RECT Square3(const PDE_Point& c) { return FX_RECT(c.x - 3, c.y - 3, c.x + 3, c.y + 3); }

// The distance of the point to the line through a and b.
float LineDistance(const CFX_PointF& a, const CFX_PointF& b, const CFX_PointF& p) {
  if (std::fabs(a.x - b.x) <= 0.0001f && std::fabs(a.y - b.y) <= 0.0001f)
    return std::hypot(p.x - a.x, p.y - a.y);
  if (std::fabs(a.x - b.x) <= 0.0001f)
    return std::fabs(p.x - a.x);
  const float slope = (a.y - b.y) / (a.x - b.x);
  const float c = (a.x * b.y - b.x * a.y) / (a.x - b.x);
  return std::fabs(slope * p.x - p.y + c) / std::sqrt(slope * slope + 1);
}

// The segment's bounds, widened by `widen` where it is flat.
CFX_FloatRect SegmentBounds(const CFX_PointF& a, const CFX_PointF& b, float widen) {
  CFX_FloatRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  if (r.left == r.right) {
    r.left -= widen;
    r.right += widen;
  }
  if (r.bottom == r.top) {
    r.bottom -= widen;
    r.top += widen;
  }
  return r;
}

PDE_Point ClampInto(const FX_RECT& r, PDE_Point p) {
  p.x = std::clamp(p.x, r.left, std::max(r.left, r.right));
  p.y = std::clamp(p.y, r.top, std::max(r.top, r.bottom));
  return p;
}

CFX_FloatRect Grown(const CFX_FloatRect& r, float by) {
  return CFX_FloatRect(r.left - by, r.bottom - by, r.right + by, r.top + by);
}

CFX_FloatRect TextBoxOf(CPDE_FreeTextAnnot* pAnnot) {
  CFX_FloatRect box;
  pAnnot->GetRect(box);
  return box;
}

}  // namespace

void CPDE_FreeTextAnnotCOAnnotHandler::TakeJoinMargin(CPDE_FreeTextAnnot* pAnnot) {
  if (pAnnot->HasCalloutKnee()) {
    const CFX_PointF e = pAnnot->GetCalloutEnd();
    const CFX_PointF k = pAnnot->GetCalloutKnee();
    m_fJoinMargin = std::fabs(e.x - k.x) + std::fabs(e.y - k.y);
  } else {
    m_fJoinMargin = pAnnot->GetCalloutJoinMargin();
  }
  m_pMarginOf = pAnnot;
}

int CPDE_FreeTextAnnotCOAnnotHandler::BeginEdit(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                int bUpdateFormatTools, int bVisible) {
  const int result = CPDE_FreeTextAnnotBaseAnnotHandler::BeginEdit(pPageView, pAnnot, bUpdateFormatTools, bVisible);
  if (pAnnot)
    TakeJoinMargin(pAnnot);
  return result;
}

FX_RECT CPDE_FreeTextAnnotCOAnnotHandler::GetViewBBox(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot) {
  if (!pPageView || !pAnnot)
    return FX_RECT();
  CFX_FloatRect r = pAnnot->GetAnnotRect();
  if (CPDE_FreeTextAnnotEdit* pEditor = GetEditorFor(pPageView, pAnnot)) {
    CFX_FloatRect area = pEditor->GetContentRect();
    area.Union(pEditor->GetWindowRectInPage());
    r = pAnnot->CalcCalloutRect(area, 0);
  }
  return annot::Inflated(ToDevice(pPageView, r), 3);
}

int CPDE_FreeTextAnnotCOAnnotHandler::HitTest(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                              const PDE_Point& point) {
  if (!pPageView || !pAnnot || !InDevice(GetViewBBox(pPageView, pAnnot), point))
    return 0;
  if (CPDE_FreeTextAnnotEdit* pEditor = GetEditorFor(pPageView, pAnnot))
    return InDevice(ToDevice(pPageView, pEditor->GetWindowRectInPage()), point) ? 1 : 0;
  const CFX_FloatRect box = TextBoxOf(pAnnot);
  FX_RECT grips[8];
  AddGripRects(ToDevice(pPageView, box), grips);
  for (const FX_RECT& g : grips)
    if (InDevice(g, point))
      return 1;
  const CFX_PointF p = ToPagePoint(pPageView, point);
  const float w = static_cast<float>(pAnnot->GetBorderThickness());
  CFX_FloatRect body = box;
  if (pAnnot->IsCloudy()) {
    CFX_ByteString path;
    body = Grown(BuildCloudPath(path, box, pAnnot->GetCloudIntensity()), w / 2);
  }
  if (InPageRect(body, p))
    return 1;
  const CFX_PointF s = pAnnot->GetCalloutStart();
  const CFX_PointF e = pAnnot->GetCalloutEnd();
  if (pAnnot->HasCalloutKnee()) {
    const CFX_PointF k = pAnnot->GetCalloutKnee();
    if (InDevice(Square3(ToDevicePoint(pPageView, s)), point) || InDevice(Square3(ToDevicePoint(pPageView, k)), point))
      return 1;
    for (const auto& [a, b] : {std::pair{s, k}, std::pair{k, e}})
      if (InPageRect(SegmentBounds(a, b, w + 1), p) && LineDistance(a, b, p) <= w + 1)
        return 1;
    return 0;
  }
  if (InPageRect(SegmentBounds(s, e, 0), p) && LineDistance(s, e, p) <= w)
    return 1;
  return InDevice(Square3(ToDevicePoint(pPageView, s)), point) ? 1 : 0;
}

int CPDE_FreeTextAnnotCOAnnotHandler::HitTestGrip(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                  const PDE_Point& point) {
  if (!pPageView || !pAnnot)
    return 0;
  if (!pAnnot->IsSelected() || IsEditing(pAnnot))
    return 1;
  const CFX_FloatRect box = TextBoxOf(pAnnot);
  const FX_RECT device = ToDevice(pPageView, box);
  FX_RECT grips[8];
  AddGripRects(device, grips);
  for (int i = 0; i < 8; ++i)
    if (InDevice(grips[i], point))
      return i + 2;
  if (InDevice(device, point))
    return 15;
  if (InDevice(Square3(ToDevicePoint(pPageView, pAnnot->GetCalloutStart())), point))
    return 10;
  if (pAnnot->HasCalloutKnee()) {
    const CFX_PointF k = pAnnot->GetCalloutKnee();
    if (InDevice(Square3(ToDevicePoint(pPageView, k)), point)) {
      if (k.x < box.left)
        return 13;
      if (k.x > box.right)
        return 14;
      if (k.y < box.bottom)
        return 12;
      if (k.y > box.top)
        return 11;
    }
  }
  return 1;
}

FX_RECT CPDE_FreeTextAnnotCOAnnotHandler::CalloutDragBounds(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                           int nKind, const PDE_Point& point) {
  FX_RECT page;
  pPageView->GetPageRect(page);
  const float w = static_cast<float>(pAnnot->GetBorderThickness());
  if (nKind == 0) {
    if (pAnnot->IsCloudy()) {
      const CFX_FloatRect box = TextBoxOf(pAnnot);
      CFX_ByteString path;
      const FX_RECT cloud = ToDevice(pPageView, Grown(BuildCloudPath(path, box, pAnnot->GetCloudIntensity()), w / 2));
      const FX_RECT inner = ToDevice(pPageView, box);
      page.left += std::max(0, inner.left - cloud.left);
      page.top += std::max(0, inner.top - cloud.top);
      page.right -= std::max(0, cloud.right - inner.right);
      page.bottom -= std::max(0, cloud.bottom - inner.bottom);
    }
    return page;
  }
  if (nKind == 1) {
    const PDE_Point at = ClampInto(page, point);
    const CFX_PointF p = ToPagePoint(pPageView, at);
    const CFX_PointF k = pAnnot->HasCalloutKnee() ? pAnnot->GetCalloutKnee() : pAnnot->GetCalloutEnd();
    CFX_ByteString path;
    const CFX_FloatRect ending = BuildLineEnding(path, p, p - k, pAnnot->GetLineStartStyle(), w);
    const FX_RECT reach = ToDevice(pPageView, Grown(ending, w));
    page.left += std::max(0, at.x - reach.left);
    page.top += std::max(0, at.y - reach.top);
    page.right -= std::max(0, reach.right - at.x);
    page.bottom -= std::max(0, reach.bottom - at.y);
    return page;
  }
  const PDE_Point o = ToDevicePoint(pPageView, CFX_PointF(0, 0));
  const PDE_Point v = ToDevicePoint(pPageView, CFX_PointF(w, 0));
  const int d = std::abs(v.x - o.x) + std::abs(v.y - o.y);
  page.left += d;
  page.top += d;
  page.right -= d;
  page.bottom -= d;
  return page;
}

bool CPDE_FreeTextAnnotCOAnnotHandler::ShapeAt(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip,
                                               const PDE_Point& press, const PDE_Point& point, Shape& shape) {
  const CFX_FloatRect box = TextBoxOf(pAnnot);
  FX_RECT R = ToDevice(pPageView, box);
  shape.box = box;
  shape.start = pAnnot->GetCalloutStart();
  shape.end = pAnnot->GetCalloutEnd();
  shape.knee = pAnnot->HasCalloutKnee() ? pAnnot->GetCalloutKnee() : shape.end;
  const FX_RECT minRect = ToDevice(pPageView, CFX_FloatRect(0, 0, pAnnot->GetMinWidth(), pAnnot->GetMinHeight()));
  const int W = minRect.Width() + 1;
  const int H = minRect.Height() + 1;
  const PDE_Point& P = point;
  auto reroute = [&]() { ComputeCalloutJoin(shape.start, shape.box, shape.knee, shape.end, m_fJoinMargin); };
  auto boxFromDevice = [&](FX_RECT r) {
    CFX_FloatRect b;
    pPageView->DeviceRectToPage(r.left, r.top, r.right, r.bottom, b);
    b.Normalize();
    shape.box = b;
  };
  if (nGrip >= 2 && nGrip <= 9) {
    // Which edges each grip moves: left, top, right, bottom.
    static const int kEdges[8][4] = {{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 0},
                                     {0, 0, 1, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 0}};
    const int* e = kEdges[nGrip - 2];
    if (e[0])
      R.left = std::min(P.x, R.right - W);
    if (e[1])
      R.top = std::min(P.y, R.bottom - H);
    if (e[2])
      R.right = std::max(P.x, R.left + W);
    if (e[3])
      R.bottom = std::max(P.y, R.top + H);
    R.Intersect(CalloutDragBounds(pPageView, pAnnot, 0, point));
    boxFromDevice(R);
    reroute();
    return true;
  }
  if (nGrip == 10) {
    shape.start = ToPagePoint(pPageView, ClampInto(CalloutDragBounds(pPageView, pAnnot, 1, P), P));
    reroute();
    return true;
  }
  if (nGrip >= 11 && nGrip <= 14) {
    const CFX_PointF p = ToPagePoint(pPageView, P);
    if (nGrip == 11)
      shape.knee.y = std::max(p.y, box.top);
    else if (nGrip == 12)
      shape.knee.y = std::min(p.y, box.bottom);
    else if (nGrip == 13)
      shape.knee.x = std::min(p.x, box.left);
    else
      shape.knee.x = std::max(p.x, box.right);
    shape.knee = ToPagePoint(pPageView, ClampInto(CalloutDragBounds(pPageView, pAnnot, 2, P),
                                                  ToDevicePoint(pPageView, shape.knee)));
    return true;
  }
  if (nGrip == 15) {
    const int dx = P.x - press.x;
    const int dy = P.y - press.y;
    R = FX_RECT(R.left + dx, R.top + dy, R.right + dx, R.bottom + dy);
    // Kept whole inside the bounds, its size unchanged.
    const FX_RECT bounds = CalloutDragBounds(pPageView, pAnnot, 0, point);
    int sx = 0;
    int sy = 0;
    if (R.left < bounds.left)
      sx = bounds.left - R.left;
    else if (R.right > bounds.right)
      sx = bounds.right - R.right;
    if (R.top < bounds.top)
      sy = bounds.top - R.top;
    else if (R.bottom > bounds.bottom)
      sy = bounds.bottom - R.bottom;
    R = FX_RECT(R.left + sx, R.top + sy, R.right + sx, R.bottom + sy);
    boxFromDevice(R);
    reroute();
    return true;
  }
  return false;
}

void CPDE_FreeTextAnnotCOAnnotHandler::SetCalloutTextBox(CPDE_FreeTextAnnot* pAnnot, const CFX_FloatRect& box) {
  CFX_FloatRect b = box;
  if (!pAnnot->IsCloudy()) {
    const float w = static_cast<float>(pAnnot->GetBorderThickness());
    b = CFX_FloatRect(box.left + w, box.bottom + w, box.right - w, box.top - w);
  }
  pAnnot->SetRectWithMinimum(pAnnot->CalcCalloutRect(b, 0));
  const CFX_FloatRect N = pAnnot->GetAnnotRect();
  pAnnot->SetFringe(CFX_FloatRect(box.left - N.left, box.bottom - N.bottom, N.right - box.right, N.top - box.top));
}

void CPDE_FreeTextAnnotCOAnnotHandler::OnResizing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip,
                                                  const PDE_Point& press, const PDE_Point& previous,
                                                  const PDE_Point& now, int bFirst) {
  IPDE_Annot* pBase = GetBaseAnnot(m_pApp);
  if (!pBase || !pPageView || !pAnnot)
    return;
  if (bFirst || m_pMarginOf != pAnnot)
    TakeJoinMargin(pAnnot);
  Shape before;
  Shape after;
  if (!ShapeAt(pPageView, pAnnot, nGrip, press, now, after))
    return;
  const bool bBefore = !bFirst && ShapeAt(pPageView, pAnnot, nGrip, press, previous, before);
  const FX_RECT frame = ToDevice(pPageView, after.box);
  pBase->SetDragMark(pPageView, frame);
  Invalidate(pPageView, annot::Inflated(frame, 1));
  if (bBefore)
    Invalidate(pPageView, annot::Inflated(ToDevice(pPageView, before.box), 1));
  pBase->AddDragMarkPoint(pPageView, ToDevicePoint(pPageView, after.start), 6, 2);
  pBase->AddDragMarkPoint(pPageView, ToDevicePoint(pPageView, after.knee), 2, 2);
  pBase->AddDragMarkPoint(pPageView, ToDevicePoint(pPageView, after.end), 2, 2);
  auto area = [&](const Shape& sh) {
    const PDE_Point s = ToDevicePoint(pPageView, sh.start);
    const PDE_Point k = ToDevicePoint(pPageView, sh.knee);
    const PDE_Point e = ToDevicePoint(pPageView, sh.end);
    return annot::Inflated(
        annot::UnionOf(ToDevice(pPageView, sh.box), annot::UnionOf(annot::SegmentBox(s, k), annot::SegmentBox(k, e))), 3);
  };
  Invalidate(pPageView, area(after));
  if (bBefore)
    Invalidate(pPageView, area(before));
}

void CPDE_FreeTextAnnotCOAnnotHandler::OnEndResize(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip,
                                                   const PDE_Point& press, const PDE_Point& now) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = DocumentOf(pAnnot);
  if (!pPageView || !pPage || !pDoc)
    return;
  if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
    pBase->ClearDragMark();
  if (m_pMarginOf != pAnnot)
    TakeJoinMargin(pAnnot);
  const FX_RECT oldBox = GetViewBBox(pPageView, pAnnot);
  auto* pItem = new CPDE_FreeTextAnnotUndo_Move(pPage, pAnnot, 0);
  pAnnot->SetModDate(CPDE_DateTime());
  Shape shape;
  if (ShapeAt(pPageView, pAnnot, nGrip, press, now, shape)) {
    pAnnot->SetCalloutLine3(shape.start, shape.knee, shape.end);
    SetCalloutTextBox(pAnnot, shape.box);
  }
  const FX_RECT middle = GetViewBBox(pPageView, pAnnot);
  pAnnot->UpdateAppearance(0, nullptr);
  Invalidate(pPageView,
             annot::Inflated(annot::UnionOf(oldBox, annot::UnionOf(middle, GetViewBBox(pPageView, pAnnot))), 1));
  pItem->CaptureNew(pAnnot, pPage);
  pDoc->InvalidateOtherViews(pPageView->GetDocView());
  pDoc->SetModified();
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
  RepositionPopupAfterMove(pAnnot, pPageView);
  MKA_RefreshPropertyBox(m_pApp);
  m_pMarginOf = nullptr;
}

void CPDE_FreeTextAnnotCOAnnotHandler::DrawEditing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                   CPDE_FreeTextAnnotEdit* pEditor, CFX_RenderDevice* pDevice,
                                                   const CFX_Matrix* pMatrix) {
  (void)pPageView;
  // The area the text takes while typed: its content and the edit window.
  CFX_FloatRect area = pEditor->GetContentRect();
  area.Union(pEditor->GetWindowRectInPage());
  // The line comes to the growing box from its start point.
  const CFX_PointF s = pAnnot->GetCalloutStart();
  CFX_PointF e = pAnnot->GetCalloutEnd();
  const bool bKnee = pAnnot->HasCalloutKnee();
  CFX_PointF k = e;
  if (bKnee)
    ComputeCalloutJoin(s, area, k, e, m_pMarginOf == pAnnot ? m_fJoinMargin : pAnnot->GetCalloutJoinMargin());
  CFX_ByteString ending;
  BuildLineEnding(ending, s, s - k, pAnnot->GetLineStartStyle(), static_cast<float>(pAnnot->GetBorderThickness()));
  CFX_PathData line = PathFromOperators(ending);
  line.MoveTo(s.x, s.y);
  if (bKnee)
    line.LineTo(k.x, k.y);
  line.LineTo(e.x, e.y);
  StrokePath(pDevice, pMatrix, line, pAnnot, !pAnnot->IsCloudy(), nullptr);
  DrawBoxWhileEditing(pDevice, pMatrix, pAnnot, area);
  pEditor->Draw(pDevice, pMatrix);
}
