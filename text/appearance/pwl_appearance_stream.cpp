/*
 * Writes PDF content-stream text for the parts of a control: fills, borders, a drop button and an
 * edit's text. The fill and border builders first ask PWL_GetColorAppStream for the colour
 * operator, and an empty answer drops that paint step. What they write sits between q and Q, so
 * colour, line width, dash and matrix do not leak into what follows. The two path helpers write
 * path text without painting it, and their callers here add the f or S. No state is kept between
 * calls, and the edit's text comes from IFX_Edit's own writers.
 */
#include "text/appearance/pwl_appearance_stream.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CFX_ByteTextBuf.h"

namespace {

// Bezier control distance of a quarter circle.
constexpr float kBezier = 0.5522848f;
// Margin for the drop button's size test, so that a side that exceeds 6 merely by float rounding
// still counts as too small for the arrow.
constexpr float kTolerance = 0.0001f;
// Pi/4: an eighth of a turn counterclockwise brings the top of the upper half ellipse from (0, 1)
// to about (-0.71, 0.71), the upper left.
constexpr float kUpperLeft = 0.7853982f;
// 5*pi/4, half a turn further, which puts the top of the same arc at about (0.71, -0.71), the
// lower right.
constexpr float kLowerRight = 3.926991f;

// Zero width or height counts as empty, and so do swapped edges. Inflating and deflating rely on
// this to hand such a rect back before Normalize could give it an area it did not have.
bool IsEmptyRect(const CFX_FloatRect& rect) {
  return rect.right <= rect.left || rect.top <= rect.bottom;
}

}  // namespace

CFX_FloatRect PWL_OffsetRect(const CFX_FloatRect& rect, float dx, float dy) {
  return CFX_FloatRect(rect.left + dx, rect.bottom + dy, rect.right + dx, rect.top + dy);
}

CFX_FloatRect PWL_InflateRect(const CFX_FloatRect& rect, float fSize) {
  if (IsEmptyRect(rect))
    return rect;
  // A negative fSize can push the edges past each other; Normalize then puts them back in order.
  CFX_FloatRect rc(rect.left - fSize, rect.bottom - fSize, rect.right + fSize, rect.top + fSize);
  rc.Normalize();
  return rc;
}

CFX_FloatRect PWL_DeflateRect(const CFX_FloatRect& rect, float fSize) {
  if (IsEmptyRect(rect))
    return rect;
  // Deflating by more than half a side swaps the edges: 0..4 deflated by 3 gives 3..1, which
  // Normalize turns into 1..3, so the result is 2 wide and not inverted.
  CFX_FloatRect rc(rect.left + fSize, rect.bottom + fSize, rect.right - fSize, rect.top - fSize);
  rc.Normalize();
  return rc;
}

// Works from the centre and half sizes: 10..30 scaled by 0.5 has centre 20 and half width 5,
// giving 15..25. The result is not normalised, so a negative factor swaps the edges.
CFX_FloatRect PWL_ScaleRect(const CFX_FloatRect& rect, float fScale) {
  const float cx = (rect.left + rect.right) / 2;
  const float cy = (rect.top + rect.bottom) / 2;
  const float hw = fScale * (rect.right - rect.left) / 2;
  const float hh = fScale * (rect.top - rect.bottom) / 2;
  return CFX_FloatRect(cx - hw, cy - hh, cx + hw, cy + hh);
}

CFX_FloatRect GetCenterSquareRect(const CFX_FloatRect& rect) {
  // Half the shorter side, used in both directions: a 30 by 10 rect at the origin gives 5, hence
  // the square 10..20 by 0..10.
  const float s = std::min(rect.right - rect.left, rect.top - rect.bottom) / 2;
  const float cx = (rect.left + rect.right) / 2;
  const float cy = (rect.top + rect.bottom) / 2;
  return CFX_FloatRect(cx - s, cy - s, cx + s, cy + s);
}

// Shared edges count as inside, so a rect contains itself. Both rects are expected with their
// edges in order.
int32_t PWL_ContainsRect(const CFX_FloatRect& rcParent, const CFX_FloatRect& rcChild) {
  return rcParent.left <= rcChild.left && rcParent.bottom <= rcChild.bottom &&
         rcParent.right >= rcChild.right && rcParent.top >= rcChild.top;
}

CFX_ByteString PWL_GetRectFillAppStream(const CFX_FloatRect& rect, const PWL_Color& color) {
  const CFX_ByteString sColor = PWL_GetColorAppStream(color, 1);
  if (sColor.IsEmpty())
    return CFX_ByteString();
  CFX_ByteTextBuf buf;
  // The re operator takes a corner and a size, not two corners: left 10, bottom 20, right 110, top
  // 50 is written as 10 20 100 30 re.
  buf << "q\n" << sColor << rect.left << " " << rect.bottom << " " << rect.right - rect.left
      << " " << rect.top - rect.bottom << " re f\nQ\n";
  return buf.GetByteString();
}

CFX_ByteString PWL_GetCircleFillAppStream(const CFX_FloatRect& rect, const PWL_Color& color) {
  const CFX_ByteString sColor = PWL_GetColorAppStream(color, 1);
  if (sColor.IsEmpty())
    return CFX_ByteString();
  CFX_ByteTextBuf buf;
  buf << "q\n" << sColor << PWL_GetCirclePathStream(rect) << "f\nQ\n";
  return buf.GetByteString();
}

// Starts at the middle of the left edge and runs clockwise over top, right and bottom back to that
// point, so no closing operator is written. For a 2 by 2 rect at the origin the first arc goes
// from (0, 1) to (1, 2) with control points near (0, 1.55) and (0.45, 2).
CFX_ByteString PWL_GetCirclePathStream(const CFX_FloatRect& rect) {
  const float rx = (rect.right - rect.left) / 2;
  const float ry = (rect.top - rect.bottom) / 2;
  const float cx = rect.left + rx;
  const float cy = rect.bottom + ry;
  const float l = rect.left;
  const float r = rect.right;
  const float b = rect.bottom;
  const float t = rect.top;
  const float kx = kBezier * rx;
  const float ky = kBezier * ry;
  CFX_ByteTextBuf buf;
  buf << l << " " << cy << " m\n";
  buf << l << " " << cy + ky << " " << cx - kx << " " << t << " " << cx << " " << t << " c\n";
  buf << cx + kx << " " << t << " " << r << " " << cy + ky << " " << r << " " << cy << " c\n";
  buf << r << " " << cy - ky << " " << cx + kx << " " << b << " " << cx << " " << b << " c\n";
  buf << cx - kx << " " << b << " " << l << " " << cy - ky << " " << l << " " << cy << " c\n";
  return buf.GetByteString();
}

// Leaves the arc open, from the left end over the top to the right end. The text begins with a cm
// that changes the current matrix, so a caller must enclose it in q and Q, or whatever follows is
// moved and turned too.
CFX_ByteString PWL_GetHalfEllipsePathStream(const CFX_FloatRect& rect, float fRotate) {
  const float rx = (rect.right - rect.left) / 2;
  const float ry = (rect.top - rect.bottom) / 2;
  const float cx = rect.left + rx;
  const float cy = rect.bottom + ry;
  const float fCos = std::cos(fRotate);
  const float fSin = std::sin(fRotate);
  const float kx = kBezier * rx;
  const float ky = kBezier * ry;
  CFX_ByteTextBuf buf;
  // Rotation and a move of the origin to the rect's centre in one matrix; the coordinates after it
  // are therefore relative to that centre.
  buf << fCos << " " << fSin << " " << -fSin << " " << fCos << " " << cx << " " << cy << " cm\n";
  buf << -rx << " " << 0.0f << " m\n";
  buf << -rx << " " << ky << " " << -kx << " " << ry << " " << 0.0f << " " << ry << " c\n";
  buf << kx << " " << ry << " " << rx << " " << ky << " " << rx << " " << 0.0f << " c\n";
  return buf.GetByteString();
}

CFX_ByteString PWL_GetBorderAppStream(const CFX_FloatRect& rect, float fWidth,
                                      const PWL_Color& color, const PWL_Color& crLeftTop,
                                      const PWL_Color& crRightBottom, int32_t nStyle,
                                      const PWL_Dash& dash) {
  // Without a positive width the result is empty, while a positive width with transparent colours
  // still gives a bare q and Q pair.
  if (fWidth <= 0)
    return CFX_ByteString();
  const float l = rect.left;
  const float r = rect.right;
  const float b = rect.bottom;
  const float t = rect.top;
  const float w = fWidth;
  const float hw = w / 2;
  const float W = r - l;
  const float H = t - b;
  CFX_ByteTextBuf buf;
  buf << "q\n";
  switch (nStyle) {
    case PBS_DASH: {
      const CFX_ByteString sColor = PWL_GetColorAppStream(color, 0);
      if (!sColor.IsEmpty()) {
        buf << sColor << w << " w [" << dash.nDash << " " << dash.nGap << "] " << dash.nPhase
            << " d\n";
        // The line runs half a width inside the rect, so the stroke's outer side meets the rect's
        // edge: with width 2 it is centred at 1 and covers 0..2.
        buf << l + hw << " " << b + hw << " m\n";
        buf << l + hw << " " << t - hw << " l\n";
        buf << r - hw << " " << t - hw << " l\n";
        buf << r - hw << " " << b + hw << " l\n";
        buf << l + hw << " " << b + hw << " l S\n";
      }
      break;
    }
    case PBS_BEVELED:
    // Beveled and inset share one geometry; the look depends on the two edge colours passed in.
    // With width 2 the bevels fill the band from 1 to 2 inside the edge and the main colour fills
    // 0 to 1. Each of the three colours may be transparent without affecting the others.
    case PBS_INSET: {
      CFX_ByteString sColor = PWL_GetColorAppStream(crLeftTop, 1);
      if (!sColor.IsEmpty()) {
        buf << sColor;
        // An L along the left and top sides, cut diagonally at the bottom-left and top-right
        // corners, where the right and bottom piece meets it. The f closes the outline.
        buf << l + hw << " " << b + hw << " m\n";
        buf << l + hw << " " << t - hw << " l\n";
        buf << r - hw << " " << t - hw << " l\n";
        buf << r - w << " " << t - w << " l\n";
        buf << l + w << " " << t - w << " l\n";
        buf << l + w << " " << b + w << " l f\n";
      }
      sColor = PWL_GetColorAppStream(crRightBottom, 1);
      if (!sColor.IsEmpty()) {
        buf << sColor;
        buf << r - hw << " " << t - hw << " m\n";
        buf << r - hw << " " << b + hw << " l\n";
        buf << l + hw << " " << b + hw << " l\n";
        buf << l + w << " " << b + w << " l\n";
        buf << r - w << " " << b + w << " l\n";
        buf << r - w << " " << t - w << " l f\n";
      }
      sColor = PWL_GetColorAppStream(color, 1);
      if (!sColor.IsEmpty()) {
        buf << sColor;
        buf << l << " " << b << " " << W << " " << H << " re\n";
        // The inner rect runs in the same direction as the outer one, so f* (even-odd) is needed
        // to leave the middle open; a plain f would fill the whole rect.
        buf << l + hw << " " << b + hw << " " << W - w << " " << H - w << " re f*\n";
      }
      break;
    }
    case PBS_UNDERLINED: {
      const CFX_ByteString sColor = PWL_GetColorAppStream(color, 0);
      if (!sColor.IsEmpty()) {
        buf << sColor;
        buf << w << " w\n";
        // Raised by half the width so that the stroke rests on the bottom edge from inside.
        buf << l << " " << b + hw << " m\n";
        buf << r << " " << b + hw << " l S\n";
      }
      break;
    }
    // Solid, and any style without a case of its own, PBS_SHADOW included: a ring of the full
    // width between two rects, again kept open by f*.
    default: {
      const CFX_ByteString sColor = PWL_GetColorAppStream(color, 1);
      if (!sColor.IsEmpty()) {
        buf << sColor;
        buf << l << " " << b << " " << W << " " << H << " re\n";
        buf << l + w << " " << b + w << " " << W - 2 * w << " " << H - 2 * w << " re\n";
        buf << "f*\n";
      }
      break;
    }
  }
  buf << "Q\n";
  return buf.GetByteString();
}

CFX_ByteString PWL_GetCircleBorderAppStream(const CFX_FloatRect& rect, float fWidth,
                                            const PWL_Color& color, const PWL_Color& crLeftTop,
                                            const PWL_Color& crRightBottom, int32_t nStyle,
                                            const PWL_Dash& dash) {
  if (fWidth <= 0)
    return CFX_ByteString();
  CFX_ByteTextBuf buf;
  buf << "q\n";
  switch (nStyle) {
    case PBS_DASH: {
      const CFX_ByteString sColor = PWL_GetColorAppStream(color, 0);
      if (!sColor.IsEmpty()) {
        buf << "q\n" << fWidth << " w\n";
        buf << "[" << dash.nDash << " " << dash.nGap << "] " << dash.nPhase << " d\n";
        // Deflating by half the width keeps the centred stroke within the rect.
        buf << sColor << PWL_GetCirclePathStream(PWL_DeflateRect(rect, fWidth / 2))
            << " S\nQ\n";
      }
      break;
    }
    case PBS_BEVELED:
    case PBS_INSET: {
      const float fHalf = fWidth / 2;
      CFX_ByteString sColor = PWL_GetColorAppStream(color, 0);
      if (!sColor.IsEmpty()) {
        buf << "q\n" << fHalf << " w\n" << sColor << PWL_GetCirclePathStream(rect) << " S\nQ\n";
      }
      // On a circle with fWidth 4 the arcs move in by 1.5 and are stroked 2 wide, covering 0.5 to
      // 2.5 inside the edge. The outline stroked before reaches 1 inside, so the arcs paint over
      // its inner part; the order matters.
      const CFX_FloatRect rcHalf = PWL_DeflateRect(rect, fHalf * 0.75f);
      sColor = PWL_GetColorAppStream(crLeftTop, 0);
      if (!sColor.IsEmpty()) {
        // Each arc needs its own q and Q, because its cm would otherwise add to the matrix of the
        // next one.
        buf << "q\n" << fHalf << " w\n" << sColor
            << PWL_GetHalfEllipsePathStream(rcHalf, kUpperLeft) << " S\nQ\n";
      }
      sColor = PWL_GetColorAppStream(crRightBottom, 0);
      if (!sColor.IsEmpty()) {
        buf << "q\n" << fHalf << " w\n" << sColor
            << PWL_GetHalfEllipsePathStream(rcHalf, kLowerRight) << " S\nQ\n";
      }
      break;
    }
    default: {
      const CFX_ByteString sColor = PWL_GetColorAppStream(color, 0);
      if (!sColor.IsEmpty()) {
        buf << "q\n" << fWidth << " w\n" << sColor
            << PWL_GetCirclePathStream(PWL_DeflateRect(rect, fWidth / 2)) << " S\nQ\n";
      }
      break;
    }
  }
  buf << "Q\n";
  return buf.GetByteString();
}

// Paints back to front: a light grey face, a bevel 2 wide with a black ring, white left and top
// and mid-grey right and bottom, then the arrow.
CFX_ByteString PWL_GetDropButtonAppStream(const CFX_FloatRect& rect) {
  if (IsEmptyRect(rect))
    return CFX_ByteString();
  CFX_ByteTextBuf buf;
  buf << PWL_GetRectFillAppStream(
      rect, PWL_Color(COLORTYPE_RGB, 220.0f / 255.0f, 220.0f / 255.0f, 220.0f / 255.0f));
  buf << "q\n"
      << PWL_GetBorderAppStream(rect, 2, PWL_Color(COLORTYPE_GRAY, 0),
                                PWL_Color(COLORTYPE_GRAY, 1), PWL_Color(COLORTYPE_GRAY, 0.5f),
                                PBS_BEVELED, PWL_Dash(3, 0, 0))
      << "Q\n";
  const float cx = (rect.left + rect.right) / 2;
  const float cy = (rect.top + rect.bottom) / 2;
  // The arrow is 6 wide and 3 high, and is left out unless both sides exceed 6. In a 20 by 20
  // button at the origin its corners are (7, 11.5), (13, 11.5) and (10, 8.5), pointing down.
  if (rect.right - rect.left - 6 > kTolerance && rect.top - rect.bottom - 6 > kTolerance) {
    buf << "q\n 0 g\n";
    buf << cx - 3 << " " << cy + 1.5f << " m\n";
    buf << cx + 3 << " " << cy + 1.5f << " l\n";
    buf << cx << " " << cy - 1.5f << " l\n";
    buf << cx - 3 << " " << cy + 1.5f << " l f\n";
    buf << "Q\n";
  }
  return buf.GetByteString();
}

CFX_ByteString PWL_GetEditAppStream(IFX_Edit* pEdit, const CFX_PointF& ptOffset,
                                    const CFVT_WordRange* pRange, int32_t bContinuous,
                                    uint16_t wSubWord, CFX_Edit_FontArray* pFontArray) {
  // Checked before IsRichText is called on the edit; both writers then get the same arguments.
  if (!pEdit)
    return CFX_ByteString();
  if (pEdit->IsRichText()) {
    return IFX_Edit::GetRichEditAppearanceStream(pEdit, ptOffset, pRange, bContinuous, wSubWord,
                                                 pFontArray);
  }
  return IFX_Edit::GetEditAppearanceStream(pEdit, ptOffset, pRange, bContinuous, wSubWord,
                                           pFontArray);
}

CFX_ByteString PWL_GetEditSelAppStream(IFX_Edit* pEdit, const CFX_PointF& ptOffset,
                                       const CFVT_WordRange* pRange) {
  return IFX_Edit::GetSelectAppearanceStream(pEdit, ptOffset, pRange);
}
