#pragma once

// Geometry shared by the link object, handler, designer and tools: device
// geometry kept inside a page view's page area, screen pixels as points,
// and the plane tests of hit testing (point in polygon, distance to a
// line). Page rectangles are left, right, bottom, top; device rectangles
// left, top, right, bottom. Nothing here keeps state.

#include <vector>

#include "api/pde_types.h"
#include "engine/graphics/CFX_FloatRect.h"

class IPDE_PageView;

// The device rectangle cut to the page view's page area (unchanged
// without a page view).
FX_RECT ClampRectToPageView(IPDE_PageView* pPageView, int left, int top, int right, int bottom);
// The device point moved into the page area.
PDE_Point ClampPointToPageView(IPDE_PageView* pPageView, const PDE_Point& point);
int PointInFloatRect(float x, float y, float left, float right, float bottom, float top);
// Pixels over the screen's dots per inch over scale (scale 1/72: points).
void PixelsToPoints(float px, float py, float& outX, float& outY, float scale);
float PixelsToPointsMaxDpi(float pixels, float scale);
double VectorCosine(const CFX_PointF& a, const CFX_PointF& b);
// A ray towards growing x counting each crossing once (even-odd); 0 below
// 3 points.
int PointInPolygon(const std::vector<CFX_PointF>& points, float x, float y);
// Each side moved inwards by dx, dy (negative amounts grow it), normalised.
CFX_FloatRect DeflateFloatRect(float left, float right, float bottom, float top, float dx, float dy);
// The distance from (x, y) to the line through the two points.
float DistancePointToLine(float x, float y, float x0, float y0, float x1, float y1);
