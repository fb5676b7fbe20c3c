#pragma once

// Painting of control parts on an engine render device through a matrix from
// control coordinates to device pixels: filled rectangles and polygons,
// stroked rectangles and lines, gray ramps and control borders. A colour of
// 0 paints nothing.

#include <cstdint>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/appearance/PWL_Color.h"

class CFX_Matrix;
class CFX_RenderDevice;

// Border styles of PWL_DrawBorder.
enum PWL_BorderStyle : int32_t {
  PBS_SOLID = 0,
  PBS_DASH = 1,
  PBS_BEVELED = 2,
  PBS_INSET = 3,
  PBS_UNDERLINED = 4,
  PBS_SHADOW = 5,  // a solid ring at half the alpha
};

// A dash pattern (on, gap, phase); the device border always dashes 3/3.
struct PWL_Dash {
  PWL_Dash() = default;
  PWL_Dash(int32_t dash, int32_t gap, int32_t phase) : nDash(dash), nGap(gap), nPhase(phase) {}
  int32_t nDash = 3;
  int32_t nGap = 0;
  int32_t nPhase = 0;
};

void PWL_DrawFillRect(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                      const CFX_FloatRect& rect, FX_ARGB color);
void PWL_DrawFillRectWithColor(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                               const CFX_FloatRect& rect, const PWL_Color& color,
                               int32_t nTransparency);
// A closed polygon through count points, filled even-odd.
void PWL_DrawFillArea(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                      const CFX_PointF* pPoints, int32_t nCount, FX_ARGB color);
void PWL_DrawStrokeRect(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                        const CFX_FloatRect& rect, FX_ARGB color, float fWidth);
void PWL_DrawStrokeLine(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                        const CFX_PointF& ptMoveTo, const CFX_PointF& ptLineTo, FX_ARGB color,
                        float fWidth);
// Gray lines 1.5 wide one unit apart, their level running from start to end
// (0..255) across the rectangle.
void PWL_DrawGrayGradient(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                          int32_t bHorizontal, int32_t bVertical, const CFX_FloatRect& rect,
                          int32_t nTransparency, int32_t nStartGray, int32_t nEndGray);
// A control border of a style; nothing for a width not above 0.
void PWL_DrawBorder(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                    const CFX_FloatRect& rect, float fWidth, const PWL_Color& color,
                    const PWL_Color& crLeftTop, const PWL_Color& crRightBottom,
                    int32_t nStyle, const PWL_Dash& dash, int32_t nTransparency);
