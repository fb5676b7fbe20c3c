#pragma once

// Appearance-stream text of control parts: rectangle arithmetic, filled
// rectangles and circles, borders of every style for rectangular and round
// controls, ellipse paths, the combo-box drop button, and the appearance
// text of an edit. Every number is written in the number text of colours
// (PWL_GetColorAppStream); a transparent colour leaves out what it paints.

#include <cstdint>

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/appearance/PWL_Color.h"
#include "text/appearance/pwl_device_painting.h"
#include "text/engine/CFVT_WordRange.h"
#include "text/engine/IFX_Edit.h"

CFX_FloatRect PWL_OffsetRect(const CFX_FloatRect& rect, float dx, float dy);
// Grown or shrunk on every side, then normalised; an empty rect is returned
// as it is.
CFX_FloatRect PWL_InflateRect(const CFX_FloatRect& rect, float fSize);
CFX_FloatRect PWL_DeflateRect(const CFX_FloatRect& rect, float fSize);
// Same centre, width and height times the factor.
CFX_FloatRect PWL_ScaleRect(const CFX_FloatRect& rect, float fScale);
// The square of side min(width, height) at the rect's centre.
CFX_FloatRect GetCenterSquareRect(const CFX_FloatRect& rect);
int32_t PWL_ContainsRect(const CFX_FloatRect& rcParent, const CFX_FloatRect& rcChild);

CFX_ByteString PWL_GetRectFillAppStream(const CFX_FloatRect& rect, const PWL_Color& color);
// Fills the ellipse inscribed in the rect.
CFX_ByteString PWL_GetCircleFillAppStream(const CFX_FloatRect& rect, const PWL_Color& color);
CFX_ByteString PWL_GetBorderAppStream(const CFX_FloatRect& rect, float fWidth,
                                      const PWL_Color& color, const PWL_Color& crLeftTop,
                                      const PWL_Color& crRightBottom, int32_t nStyle,
                                      const PWL_Dash& dash);
CFX_ByteString PWL_GetCircleBorderAppStream(const CFX_FloatRect& rect, float fWidth,
                                            const PWL_Color& color, const PWL_Color& crLeftTop,
                                            const PWL_Color& crRightBottom, int32_t nStyle,
                                            const PWL_Dash& dash);
// The path of the ellipse inscribed in the rect, from four Bezier arcs.
CFX_ByteString PWL_GetCirclePathStream(const CFX_FloatRect& rect);
// The upper half of the ellipse in a frame turned by fRotate radians.
CFX_ByteString PWL_GetHalfEllipsePathStream(const CFX_FloatRect& rect, float fRotate);
CFX_ByteString PWL_GetDropButtonAppStream(const CFX_FloatRect& rect);

// The edit's appearance text: rich or plain writer by the edit's mode.
CFX_ByteString PWL_GetEditAppStream(IFX_Edit* pEdit, const CFX_PointF& ptOffset,
                                    const CFVT_WordRange* pRange = nullptr,
                                    int32_t bContinuous = 1, uint16_t wSubWord = 0,
                                    CFX_Edit_FontArray* pFontArray = nullptr);
// One filled rectangle under every character of the range.
CFX_ByteString PWL_GetEditSelAppStream(IFX_Edit* pEdit, const CFX_PointF& ptOffset,
                                       const CFVT_WordRange* pRange);
