#pragma once

// The device geometry of the image edit tool around a selection rectangle
// (device pixels, y down, end-exclusive rectangles): its eight resize grips,
// the rotation zones beside them, the twelve crop bars outside it, the
// cursors they show, the points a drag moves and keeps, the rotation
// direction and angle of a drag, and the rotation matrix about a point.
//
// Resize grips and drag types: 0 top-left, 1 left middle, 2 bottom-left,
// 3 bottom middle, 4 bottom-right, 5 right middle, 6 top-right, 7 top
// middle. Cursors: 0 size-all, 1 north-east/south-west, 2 north-south,
// 3 west-east, 4 arrow, 5 north-west/south-east.

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

namespace ce_image {

constexpr int kCursorSizeAll = 0;
constexpr int kCursorSizeNESW = 1;
constexpr int kCursorSizeNS = 2;
constexpr int kCursorSizeWE = 3;
constexpr int kCursorArrow = 4;
constexpr int kCursorSizeNWSE = 5;

// a + (b - a) / 2 with integer division.
inline int Middle(int a, int b) { return a + (b - a) / 2; }

// The grip points of the rectangle in grip order.
void ResizeGripPoints(const FX_RECT& rect, CFX_Point points[8]);
// The square of a grip point: (x - 3, y - 3) to (x + 4, y + 4).
FX_RECT GripSquare(const CFX_Point& point);
// The resize grip under the point; -1 for none.
int HitResizeGrip(const FX_RECT& rect, const CFX_Point& point);
// The rotation zone under the point; -1 for none (also when the point lies
// on a grip square met before its zone).
int HitRotationZone(const FX_RECT& rect, const CFX_Point& point);
// The twelve crop bars just outside the rectangle.
void CropGripRects(const FX_RECT& rect, FX_RECT bars[12]);
// The crop bar under the point; -1 for none.
int HitCropGrip(const FX_RECT& rect, const CFX_Point& point);

int ResizeGripCursor(int nGrip);
int CropGripCursor(int nBar);
// The drag type of a crop bar.
int CropGripType(int nBar);
// The grip point a drag of the type moves and the opposite one it keeps.
void DragPoints(const FX_RECT& start, int nType, CFX_Point& dragged, CFX_Point& fixed);

// The sense in which the pointer P has turned from the press point S about
// the centre C (page space): 1 counter-clockwise, -1 clockwise, 0 on the
// line through C and S.
int RotationSense(const CFX_PointF& S, const CFX_PointF& C, const CFX_PointF& P);
// The angle in degrees between the device vectors start - centre and
// pointer - centre (0 when either is null), at most 180.
float DeviceAngle(const CFX_Point& start, const CFX_Point& centre, const CFX_Point& pointer);
// Turns about (cx, cy) by the angle (degrees, counter-clockwise in page
// space).
CFX_Matrix RotationAbout(float cx, float cy, float degrees);

}  // namespace ce_image
