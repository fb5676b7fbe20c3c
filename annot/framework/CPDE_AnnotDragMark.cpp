/*
 * Collects shapes in two paths, one filled and one stroked, that belong to a single page view at a
 * time. Adding only appends and drawing does not empty the paths, so the same mark is repeated at
 * each paint until Clear runs or a shape arrives for another view.
 */
#include "annot/framework/CPDE_AnnotDragMark.h"

#include "api/IPDE_PageView.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "platform/ui/DeviceContext.h"

namespace {

// The top byte is alpha: 0x32 is 50 of 255, about 20 percent, so the page shows through, while the
// outline's 0xFF is opaque.
constexpr FX_ARGB kFillColor = 0x329BC5CE;
constexpr FX_ARGB kOutlineColor = 0xFF759DB8;

}  // namespace

void CPDE_AnnotDragMark::Clear() {
  m_pPageView = nullptr;
  m_Outline.Clear();
  m_Fill.Clear();
}

void CPDE_AnnotDragMark::TakeView(IPDE_PageView* pPageView) {
  if (m_pPageView && m_pPageView != pPageView)
    Clear();
  m_pPageView = pPageView;
}

void CPDE_AnnotDragMark::AddRect(IPDE_PageView* pPageView, const FX_RECT& rect) {
  TakeView(pPageView);
  const auto l = static_cast<float>(rect.left);
  const auto t = static_cast<float>(rect.top);
  const auto r = static_cast<float>(rect.right);
  const auto b = static_cast<float>(rect.bottom);
  m_Outline.AppendRect(l, b, r, t);
  m_Fill.AppendRect(l, b, r, t);
}

void CPDE_AnnotDragMark::AddPoint(IPDE_PageView* pPageView, const PDE_Point& point, int nPointKind, int nTarget) {
  TakeView(pPageView);
  const auto x = static_cast<float>(point.x);
  const auto y = static_cast<float>(point.y);
  if (nTarget == 0 || nTarget == 1)
    m_Fill.AppendPoint(x, y, nPointKind);
  if (nTarget == 0 || nTarget == 2)
    m_Outline.AppendPoint(x, y, nPointKind);
}

void CPDE_AnnotDragMark::Draw(IPDE_DocView* pDocView, HDC hDC) {
  if (!m_pPageView || m_pPageView->GetDocView() != pDocView)
    return;
  if (m_Outline.GetPointCount() == 0 && m_Fill.GetPointCount() == 0)
    return;
  platform::DeviceContext* pDC = platform::DeviceContext::FromHandle(hDC);
  CFX_RenderDevice* pDevice = pDC ? pDC->GetRenderDevice() : nullptr;
  if (!pDevice)
    return;
  // The fill goes first so that the outline lies on top. The winding rule keeps the overlap of
  // rectangles running the same way filled, where even-odd would leave a hole.
  if (m_Fill.GetPointCount() > 0)
    pDevice->DrawPath(&m_Fill, nullptr, nullptr, kFillColor, 0, FXFILL_WINDING);
  if (m_Outline.GetPointCount() > 0) {
    CFX_GraphStateData state;
    // The path is already in device space and no matrix is passed, so the width is in pixels.
    state.m_LineWidth = 2.0f;
    state.m_LineCap = CFX_GraphStateData::LineCapSquare;
    state.m_LineJoin = CFX_GraphStateData::LineJoinMiter;
    pDevice->DrawPath(&m_Outline, nullptr, &state, 0, kOutlineColor, 0);
  }
}
