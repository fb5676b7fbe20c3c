#pragma once

// The geometry of the drawn comments: vector arithmetic, hit tests,
// rectangle helpers, the clipping of a dragged point to the page area,
// screen pixels turned into points, and the opacity graphics state that the
// appearance streams select with "/TESSAL gs". Stateless free functions
// shared by the comment classes, their handlers and the tools. Page values
// are floats in PDF user space (y up), device values pixels of the page
// view's window (y down).

#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Dictionary;
class IPDE_PageView;

using DrawingTool_PointArray = CFX_ArrayTemplate<CFX_PointF>;
using DrawingTool_DevicePointArray = CFX_ArrayTemplate<PDE_Point>;
using DrawingTool_FloatArray = CFX_ArrayTemplate<float>;

// The graphics state the appearances name.
constexpr const char kDrawingTool_GStateName[] = "TESSAL";
// Screen pixels to points (1/72 inch).
constexpr float kDrawingTool_PointUnit = 0.013888889f;

// (x1 - x0)(y2 - y0) - (y1 - y0)(x2 - x0), in 32-bit integers.
float DrawingTool_CrossProduct(int x1, int y1, int x2, int y2, int x0, int y0);
// Whether segment P1P2 meets P3P4; touching and collinear overlapping
// segments count.
int DrawingTool_SegmentsIntersect(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
CFX_PointF& DrawingTool_RotateVector(CFX_PointF& out, const CFX_PointF& v, double angle);
// Divides by the length; the caller passes a vector that is not zero.
void DrawingTool_Normalize(CFX_PointF& v);
float DrawingTool_CosAngle(const CFX_PointF& a, const CFX_PointF& b);
// Distance from (x, y) to the infinite line through A and B.
float DrawingTool_DistanceToLine(float x, float y, const CFX_PointF& a, const CFX_PointF& b);

// Boundaries included.
bool DrawingTool_PointInRect(float x, float y, float left, float right, float bottom, float top);
bool DrawingTool_PointInEllipse(float x, float y, float left, float right, float bottom, float top);
// Even-odd rule over the closed polygon; false for null or fewer than 3
// vertices.
bool DrawingTool_PointInPolygon(float x, float y, const DrawingTool_PointArray* pVertices);

// (left + dx, right - dx, bottom + dy, top - dy), normalised.
CFX_FloatRect& DrawingTool_DeflateRect(CFX_FloatRect& out, float left, float right, float bottom,
                                       float top, float dx, float dy);
// Each side moved inwards by its own inset, normalised.
CFX_FloatRect& DrawingTool_DeflateRectBy(CFX_FloatRect& out, float left, float right, float bottom,
                                         float top, float insetLeft, float insetBottom,
                                         float insetRight, float insetTop);
// The box of the rectangle turned about its centre.
CFX_FloatRect& DrawingTool_RotatedRectBounds(CFX_FloatRect& out, float left, float right,
                                             float bottom, float top, float angle);
// Keeps P (the shape point dragged from A towards B) 5 x scale pixels inside
// the edge of the device rectangle that the segment AB crosses.
void DrawingTool_ClipPointToRect(const PDE_Point& a, const PDE_Point& b, const FX_RECT& rect,
                                 PDE_Point& p, float scale);

// Screen pixels to the unit (kDrawingTool_PointUnit: points) with the
// screen's resolution.
void DrawingTool_PixelsToPoints(int x, int y, float& outX, float& outY, float unit);
// n / the larger resolution / unit x 0.5; also returned.
float DrawingTool_PixelsToHalfPoints(int n, float& out, float unit);
// The page length that one pixel of the view covers (the longer of the
// two axes, so turned pages give the same); 1 without a view.
float DrawingTool_PageUnitsPerPixel(IPDE_PageView* pPageView);
// The pixels of the view around a drawn outline that still touch it, on
// top of the outline's own width: clicks land a little off a thin line at
// every zoom.
constexpr int kDrawingTool_HitSlackPixels = 3;
void DrawingTool_DevicePointsToPage(IPDE_PageView* pPageView,
                                    const DrawingTool_DevicePointArray& points,
                                    DrawingTool_PointArray& out);
void DrawingTool_CopyFloatArray(const DrawingTool_FloatArray& source, DrawingTool_FloatArray& dest);

// The normal appearance's resources get one "ExtGState" entry, "TESSAL"
// with "CA" and "ca" the opacity and "AIS" false, replacing what was there.
void DrawingTool_SetOpacityGState(float opacity, CPDF_Dictionary* pAnnotDict);
// The description of the undo group of Flip.
CFX_WideString& DrawingTool_GetSubjectString(CFX_WideString& out);

// Helpers of the library: a number that is finite; a rectangle's four
// numbers finite.
bool DrawingTool_IsFinite(float v);
bool DrawingTool_IsFiniteRect(const CFX_FloatRect& rect);
