/*
 * Draws links and their feedback lines, and asks for repaints of page areas. Lines go through one
 * stroke helper that differs by colour and raster operation; device areas are first taken to page
 * space and then follow the same repaint path as page areas. The helpers keep no state of their
 * own and return early when the page, view or device they need is null.
 */
#include "annot/links/link_paint.h"

#include <algorithm>

#include "annot/framework/raster_ops.h"
#include "annot/links/CPDE_LinkAnnot.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"

namespace links {

namespace {

// A 1-pixel stroke through the pixel centres between two device points.
void StrokeLine(CFX_RenderDevice* pDevice, float x0, float y0, float x1, float y1, COLORREF color, int nRop) {
  if (!pDevice)
    return;
  CFX_PathData path;
  // Half a pixel is added to reach the pixel centre; a 1-pixel stroke on the whole coordinate
  // would straddle two pixel rows or columns.
  path.MoveTo(x0 + 0.5f, y0 + 0.5f);
  path.LineTo(x1 + 0.5f, y1 + 0.5f);
  CFX_GraphStateData state;
  state.m_LineWidth = 1.0f;
  annot::DrawPathRop(pDevice, path, nullptr, &state, color, nRop);
}

IPDE_App* AppOf(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  return pDoc ? pDoc->GetApp() : nullptr;
}

}  // namespace

CPDE_LinkAnnot* DrawLinkAppearance(CReader_Annot* pAnnot, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) {
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  if (!pLink || !pDevice)
    return nullptr;
  // The border is drawn only when DrawAppearance reports that it drew nothing, so the two do not
  // overlap.
  if (!pLink->DrawAppearance(pDevice, pMatrix, 0, nullptr))
    pLink->DrawBorder(pDevice, pMatrix, nullptr);
  return pLink;
}

void DrawXorLine(CFX_RenderDevice* pDevice, const PDE_Point& a, const PDE_Point& b) {
  StrokeLine(pDevice, static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
             static_cast<float>(b.y), 0, annot::R2_NOT);
}

void DrawGeometricLine(CFX_RenderDevice* pDevice, int x0, int y0, int x1, int y1, COLORREF color) {
  StrokeLine(pDevice, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1),
             color, annot::R2_COPYPEN);
}

void DrawQuadOutlineXor(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink, int dx, int dy) {
  if (!pPageView || !pLink)
    return;
  std::vector<CFX_PointF> points;
  pLink->GetQuadPoints(points);
  IPDE_Annot* pBase = GetBaseAnnot(AppOf(pPageView));
  if (points.empty() || !pBase)
    return;
  pBase->ClearDragMark();
  // The loop runs one step past the last point and wraps round to the first, which closes the
  // outline: four points add five marks.
  for (size_t i = 0; i <= points.size(); ++i) {
    const CFX_PointF& p = points[i % points.size()];
    PDE_Point d;
    pLink->PageToDevicePoint(pPageView, p.x, p.y, d.x, d.y);
    d.x += dx;
    d.y += dy;
    pBase->AddDragMarkPoint(pPageView, d, i == 0 ? 6 : 2, 2);
  }
}

FX_RECT DeviceBoxOfPoints(IPDE_PageView* pPageView, const std::vector<CFX_PointF>& points, int dx, int dy) {
  FX_RECT box;
  for (size_t i = 0; pPageView && i < points.size(); ++i) {
    int x = 0, y = 0;
    pPageView->PagePointToDevice(points[i].x, points[i].y, x, y);
    x += dx;
    y += dy;
    if (i == 0) {
      // The first point seeds the box; starting from the zero rectangle would pull (0, 0) into it.
      // The points (10, 20) and (4, 30) give 4, 20, 10, 30.
      box = FX_RECT(x, y, x, y);
    } else {
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

void RepaintPageArea(IPDE_PEPage* pPage, const CFX_FloatRect& rect, float grow) {
  if (!pPage)
    return;
  PDE_FloatRectArray rects;
  rects.Add(CFX_FloatRect(rect.left - grow, rect.bottom - grow, rect.right + grow, rect.top + grow));
  pPage->NotifyOtherViews(nullptr, rects);
}

void RepaintDeviceArea(IPDE_PageView* pPageView, const FX_RECT& rect, int grow) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!pPage)
    return;
  CFX_FloatRect area;
  // The growth is applied while still in pixels, so it looks the same at any zoom.
  pPageView->DeviceRectToPage(rect.left - grow, rect.top - grow, rect.right + grow, rect.bottom + grow, area);
  // Device y grows downwards and page y upwards, so the converted sides can arrive crossed. The
  // growth is already included, hence the 0 below.
  area.Normalize();
  RepaintPageArea(pPage, area, 0);
}

void MarkModified(IPDE_PEPage* pPage) {
  if (IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr)
    pDoc->SetModified();
}

}  // namespace links
