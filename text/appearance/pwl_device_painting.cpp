/*
 * Paints rectangles, polygons, lines, grey gradients and borders straight onto a render device.
 * The drawing functions build a path in user space and pass it to DrawPath with the caller's
 * matrix, giving 0, a fully transparent colour, for the fill or stroke they do not want. A null
 * device makes them return without drawing. PWL_DrawBorder follows the same geometry as the text
 * written by PWL_GetBorderAppStream, so a change to one usually calls for the same change in the
 * other.
 */
#include "text/appearance/pwl_device_painting.h"

#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"

namespace {

// Sets the width and leaves the other line attributes at the defaults of CFX_GraphStateData; the
// dashed border adds its pattern afterwards.
CFX_GraphStateData LineState(float fWidth) {
  CFX_GraphStateData state;
  state.m_LineWidth = fWidth;
  return state;
}

}  // namespace

void PWL_DrawFillRect(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                      const CFX_FloatRect& rect, FX_ARGB color) {
  if (!pDevice)
    return;
  CFX_PathData path;
  path.AppendRect(rect.left, rect.bottom, rect.right, rect.top);
  pDevice->DrawPath(&path, pUser2Device, nullptr, color, 0, FXFILL_WINDING);
}

void PWL_DrawFillRectWithColor(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                               const CFX_FloatRect& rect, const PWL_Color& color,
                               int32_t nTransparency) {
  // Despite its name, nTransparency is passed on as the alpha: 255 is opaque and 0 invisible. The
  // device is checked in the function called.
  PWL_DrawFillRect(pDevice, pUser2Device, rect, PWL_ColorToARGB(color, nTransparency));
}

// Fills the polygon through the points in order, joining the last to the first. The array must
// hold at least nCount points. With the alternate rule, regions an outline encloses twice stay
// unpainted.
void PWL_DrawFillArea(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                      const CFX_PointF* pPoints, int32_t nCount, FX_ARGB color) {
  if (!pDevice || !pPoints || nCount <= 0)
    return;
  CFX_PathData path;
  path.MoveTo(pPoints[0].x, pPoints[0].y);
  for (int32_t i = 1; i < nCount; ++i)
    path.LineTo(pPoints[i].x, pPoints[i].y);
  pDevice->DrawPath(&path, pUser2Device, nullptr, color, 0, FXFILL_ALTERNATE);
}

void PWL_DrawStrokeRect(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                        const CFX_FloatRect& rect, FX_ARGB color, float fWidth) {
  if (!pDevice)
    return;
  CFX_PathData path;
  path.AppendRect(rect.left, rect.bottom, rect.right, rect.top);
  const CFX_GraphStateData state = LineState(fWidth);
  // The stroke is centred on the rect's edges, so half of fWidth falls outside; PWL_DrawBorder in
  // contrast keeps its lines inside.
  pDevice->DrawPath(&path, pUser2Device, &state, 0, color, FXFILL_ALTERNATE);
}

void PWL_DrawStrokeLine(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                        const CFX_PointF& ptMoveTo, const CFX_PointF& ptLineTo, FX_ARGB color,
                        float fWidth) {
  if (!pDevice)
    return;
  CFX_PathData path;
  path.MoveTo(ptMoveTo.x, ptMoveTo.y);
  path.LineTo(ptLineTo.x, ptLineTo.y);
  const CFX_GraphStateData state = LineState(fWidth);
  pDevice->DrawPath(&path, pUser2Device, &state, 0, color, FXFILL_ALTERNATE);
}

// Builds the gradient from single lines one unit apart. bHorizontal draws horizontal lines, so the
// grey changes from bottom to top; bVertical draws vertical ones, changing from left to right.
// With both set, the vertical lines are painted over the horizontal ones.
void PWL_DrawGrayGradient(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                          int32_t bHorizontal, int32_t bVertical, const CFX_FloatRect& rect,
                          int32_t nTransparency, int32_t nStartGray, int32_t nEndGray) {
  if (!pDevice)
    return;
  auto grayLine = [&](const CFX_PointF& from, const CFX_PointF& to, int32_t level) {
    // The same level in red, green and blue gives grey. Masking keeps the low byte instead of
    // clamping, so a level of 256 would become 0; start and end are expected within 0..255.
    const FX_ARGB color = (static_cast<uint32_t>(nTransparency & 0xFF) << 24) |
                          (static_cast<uint32_t>(level & 0xFF) << 16) |
                          (static_cast<uint32_t>(level & 0xFF) << 8) |
                          static_cast<uint32_t>(level & 0xFF);
    PWL_DrawStrokeLine(pDevice, pUser2Device, from, to, color, 1.5f);
  };
  const float fHeight = rect.top - rect.bottom;
  const float fWidth = rect.right - rect.left;
  if (bHorizontal && fHeight > 0) {
    // Starts and stops half a unit inside the rect, at the middle of each one-unit strip; a rect
    // less than 1 high gets no line.
    for (float y = rect.bottom + 0.5f; y <= rect.top - 0.5f; y += 1.0f) {
      // Linear in the distance from the bottom, with the fraction cut off: from 0 to 100 over a
      // height of 10, the first line at 0.5 gets 5 and the last at 9.5 gets 95, so the end values
      // themselves are not reached.
      const int32_t level = nStartGray + static_cast<int32_t>((y - rect.bottom) *
                                                              static_cast<float>(nEndGray - nStartGray) /
                                                              fHeight);
      grayLine(CFX_PointF(rect.left, y), CFX_PointF(rect.right, y), level);
    }
  }
  if (bVertical && fWidth > 0) {
    for (float x = rect.left + 0.5f; x <= rect.right - 0.5f; x += 1.0f) {
      const int32_t level = nStartGray + static_cast<int32_t>((x - rect.left) *
                                                              static_cast<float>(nEndGray - nStartGray) /
                                                              fWidth);
      grayLine(CFX_PointF(x, rect.bottom), CFX_PointF(x, rect.top), level);
    }
  }
}

void PWL_DrawBorder(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                    const CFX_FloatRect& rect, float fWidth, const PWL_Color& color,
                    const PWL_Color& crLeftTop, const PWL_Color& crRightBottom,
                    int32_t nStyle, const PWL_Dash& /*dash*/, int32_t nTransparency) {
  // Written as a negated comparison so that a NaN width is turned away as well as zero and
  // negative ones.
  if (!pDevice || !(fWidth > 0.0f))
    return;
  const float l = rect.left;
  const float r = rect.right;
  const float b = rect.bottom;
  const float t = rect.top;
  const float w = fWidth;
  const float hw = fWidth / 2.0f;
  const FX_ARGB argb = PWL_ColorToARGB(color, nTransparency);

  switch (nStyle) {
    case PBS_DASH: {
      CFX_PathData path;
      // Half a width inside the rect, so the stroke's outer side lies on the rect's edge.
      path.MoveTo(l + hw, b + hw);
      path.LineTo(l + hw, t - hw);
      path.LineTo(r - hw, t - hw);
      path.LineTo(r - hw, b + hw);
      path.LineTo(l + hw, b + hw);
      CFX_GraphStateData state = LineState(w);
      // Has to come before the two assignments, since it sizes the array they write to. The
      // pattern is fixed at 3 units on and 3 off.
      state.SetDashCount(2);
      state.m_DashArray[0] = 3.0f;
      state.m_DashArray[1] = 3.0f;
      state.m_DashPhase = 0;
      pDevice->DrawPath(&path, pUser2Device, &state, 0, argb, FXFILL_WINDING);
      break;
    }
    case PBS_UNDERLINED: {
      CFX_PathData path;
      // Half a width above the bottom edge, so the line stays inside the rect.
      path.MoveTo(l, b + hw);
      path.LineTo(r, b + hw);
      const CFX_GraphStateData state = LineState(w);
      pDevice->DrawPath(&path, pUser2Device, &state, 0, argb, FXFILL_ALTERNATE);
      break;
    }
    case PBS_BEVELED:
    case PBS_INSET: {
      // The three fills carry a graph state of half the width.
      const CFX_GraphStateData state = LineState(hw);
      // With width 2 this piece and the next fill the band from 1 to 2 inside the edge, and the
      // ring fills 0 to 1. The pieces touch without overlapping, so a translucent border is not
      // painted twice anywhere.
      CFX_PathData leftTop;
      leftTop.MoveTo(l + hw, b + hw);
      leftTop.LineTo(l + hw, t - hw);
      leftTop.LineTo(r - hw, t - hw);
      leftTop.LineTo(r - w, t - w);
      leftTop.LineTo(l + w, t - w);
      leftTop.LineTo(l + w, b + w);
      leftTop.LineTo(l + hw, b + hw);
      pDevice->DrawPath(&leftTop, pUser2Device, &state,
                        PWL_ColorToARGB(crLeftTop, nTransparency), 0, FXFILL_ALTERNATE);

      CFX_PathData rightBottom;
      rightBottom.MoveTo(r - hw, t - hw);
      rightBottom.LineTo(r - hw, b + hw);
      rightBottom.LineTo(l + hw, b + hw);
      rightBottom.LineTo(l + w, b + w);
      rightBottom.LineTo(r - w, b + w);
      rightBottom.LineTo(r - w, t - w);
      rightBottom.LineTo(r - hw, t - hw);
      pDevice->DrawPath(&rightBottom, pUser2Device, &state,
                        PWL_ColorToARGB(crRightBottom, nTransparency), 0, FXFILL_ALTERNATE);

      CFX_PathData ring;
      ring.AppendRect(l, b, r, t);
      ring.AppendRect(l + hw, b + hw, r - hw, t - hw);
      // The alternate rule leaves the inner rect open, although both rects are added in the same
      // direction; winding would cover the control's content.
      pDevice->DrawPath(&ring, pUser2Device, &state, argb, 0, FXFILL_ALTERNATE);
      break;
    }
    default: {
      // A shadow is a solid ring at half the alpha, rounded down: 255 becomes 127. Other styles
      // that arrive here use the full alpha.
      const FX_ARGB fill =
          nStyle == PBS_SHADOW ? PWL_ColorToARGB(color, nTransparency / 2) : argb;
      CFX_PathData ring;
      ring.AppendRect(l, b, r, t);
      ring.AppendRect(l + w, b + w, r - w, t - w);
      pDevice->DrawPath(&ring, pUser2Device, nullptr, fill, 0, FXFILL_ALTERNATE);
      break;
    }
  }
}
