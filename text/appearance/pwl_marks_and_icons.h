#pragma once

// Vector shapes of check marks and note icons. The six marks of check boxes
// and radio buttons are written as appearance-stream text; the 22 icons are
// written as text or painted on a render device. Every shape is computed
// from the box it fills, so one table serves every size.

#include <cstdint>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/appearance/PWL_Color.h"

class CFX_Matrix;
class CFX_PathData;
class CFX_RenderDevice;

enum PWL_PathPointKind : int32_t {
  PWL_PATHPOINT_MOVETO = 0,
  PWL_PATHPOINT_LINETO = 1,
  // Three consecutive points: two control points, then the end point.
  PWL_PATHPOINT_BEZIERTO = 2,
};

struct PWL_PathPoint {
  PWL_PathPoint() = default;
  PWL_PathPoint(float fx, float fy, int32_t kind) : x(fx), y(fy), nKind(kind) {}
  float x = 0;
  float y = 0;
  int32_t nKind = PWL_PATHPOINT_MOVETO;
};

// Mark styles of check boxes and radio buttons; any other value is a check.
enum PWL_CheckStyle : int32_t {
  PCS_CHECK = 0,
  PCS_CIRCLE = 1,
  PCS_CROSS = 2,
  PCS_DIAMOND = 3,
  PCS_SQUARE = 4,
  PCS_STAR = 5,
};

// Icon shapes; 0 to 18 are also the names of text-annotation and
// attachment icons.
enum PWL_IconType : int32_t {
  PWL_ICONTYPE_CHECK = 0,
  PWL_ICONTYPE_CIRCLE = 1,
  PWL_ICONTYPE_COMMENT = 2,
  PWL_ICONTYPE_CROSS = 3,
  PWL_ICONTYPE_HELP = 4,
  PWL_ICONTYPE_INSERTTEXT = 5,  // "Insert"
  PWL_ICONTYPE_KEY = 6,
  PWL_ICONTYPE_NEWPARAGRAPH = 7,
  PWL_ICONTYPE_TEXTNOTE = 8,  // "Note"
  PWL_ICONTYPE_PARAGRAPH = 9,
  PWL_ICONTYPE_RIGHTARROW = 10,
  PWL_ICONTYPE_RIGHTPOINTER = 11,
  PWL_ICONTYPE_STAR = 12,
  PWL_ICONTYPE_UPARROW = 13,
  PWL_ICONTYPE_UPLEFTARROW = 14,
  PWL_ICONTYPE_GRAPH = 15,
  PWL_ICONTYPE_PAPERCLIP = 16,
  PWL_ICONTYPE_PUSHPIN = 17,
  PWL_ICONTYPE_TAG = 18,
  PWL_ICONTYPE_EMBLEM = 19,
  PWL_ICONTYPE_CROSSEDCIRCLE = 20,
  PWL_ICONTYPE_CHECKMARK = 21,
};

// Mark paths (path operators only).
CFX_ByteString PWL_GetCheckPathStream(const CFX_FloatRect& rect);
CFX_ByteString PWL_GetCrossPathStream(const CFX_FloatRect& rect);
CFX_ByteString PWL_GetDiamondPathStream(const CFX_FloatRect& rect);
CFX_ByteString PWL_GetSquarePathStream(const CFX_FloatRect& rect);
// A five-pointed star whose height is the box's, centred on the box.
CFX_ByteString PWL_GetStarPathStream(const CFX_FloatRect& rect);

// Painted marks, "q ... Q"; the colour text is left out for a transparent
// colour, so the mark then takes the surrounding stream's colour.
CFX_ByteString PWL_GetCheckMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color);
CFX_ByteString PWL_GetCircleMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color);
// Stroked with the current line width.
CFX_ByteString PWL_GetCrossMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color);
CFX_ByteString PWL_GetDiamondMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color);
CFX_ByteString PWL_GetSquareMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color);
CFX_ByteString PWL_GetStarMarkAppStream(const CFX_FloatRect& rect, const PWL_Color& color);

// The "on" appearances of a check box and a radio button in a mark style.
CFX_ByteString PWL_GetCheckBoxAppStream(const CFX_FloatRect& rect, int32_t nStyle,
                                        const PWL_Color& crText);
CFX_ByteString PWL_GetRadioButtonAppStream(const CFX_FloatRect& rect, int32_t nStyle,
                                           const PWL_Color& crText);

// The points of an icon shape in the box; empty for types without a path
// (the emblem, unknown types) and for the key and
// the up-left arrow in a box without height (their offsets divide by it).
std::vector<PWL_PathPoint> PWL_GetIconPoints(int32_t nType, const CFX_FloatRect& rect);
// Mode 1: the shape's path text into sPathData; any other mode: its points
// into path.
void PWL_GetIconPath(int32_t nType, CFX_ByteString& sPathData, CFX_PathData& path,
                     const CFX_FloatRect& rect, int32_t nMode);

CFX_ByteString PWL_PathPointsToStream(const PWL_PathPoint* pPoints, int32_t nCount);
void PWL_PathPointsToPath(CFX_PathData& path, const PWL_PathPoint* pPoints, int32_t nCount);

// Stroke and fill colour, the path and "B*" (or "f*" with a transparent
// stroke). No "q"/"Q" around it. The crossed circle and unknown types write
// no path, only the colours and the operator; the emblem writes "Q\nq\n".
CFX_ByteString PWL_GetIconAppStream(int32_t nType, const CFX_FloatRect& rect,
                                    const PWL_Color& crFill, const PWL_Color& crStroke);
// Paints the icon filled even-odd and stroked 1 wide through the matrix.
void PWL_DrawIconAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                            int32_t nType, const CFX_FloatRect& rect, const PWL_Color& crFill,
                            const PWL_Color& crStroke, int32_t nTransparency);

// The emblem's square frame: the box shrunk by 8 % of its shorter side
// (whole units), the longer side then cut to the shorter one, centred.
CFX_FloatRect PWL_GetEmblemRect(const CFX_FloatRect& rect);
