#pragma once

// The geometry free text is laid out with: clamping points and rectangles
// onto a box, the knee and end point of a call-out line for a box, the
// line ending at a call-out's start point, the arc count of a cloudy
// border, and numbers read from document arrays with anything non-finite
// read as 0. Rectangles are page space (left, right, bottom, top).

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Array;

// The point moved onto the rectangle where it lies outside it.
CFX_PointF ClampPointToRect(const CFX_FloatRect& rect, const CFX_PointF& point);
// Smallest left and bottom, largest right and top.
CFX_FloatRect UnionRect(const CFX_FloatRect& a, const CFX_FloatRect& b);
// The rectangle (normalised) kept inside the box: moved back when it fits,
// cut at the box's edges when it is wider or taller than the box or bCut.
CFX_FloatRect ClampRectToBox(const CFX_FloatRect& box, const CFX_FloatRect& rect, int bCut);
// The knee (margin m outside the side of r facing p) and the end point (the
// middle of that side) of a call-out line from p to the box r.
void ComputeCalloutJoin(const CFX_PointF& p, const CFX_FloatRect& r, CFX_PointF& knee, CFX_PointF& end, float m);
// The path of the line ending `nCode` (1 Square ... 9 Slash) at the point,
// the line arriving along `direction`, for border width w; the ending's
// bounds (the point itself for no ending).
CFX_FloatRect BuildLineEnding(CFX_ByteString& path, const CFX_PointF& point, const CFX_PointF& direction,
                              int nCode, float w);
// The number of arcs of a cloudy border around the rectangle: at least 2,
// always even.
int GetCloudCount(const CFX_FloatRect& rect, int nIntensity);
// The cloud path around the rectangle with GetCloudCount arcs, and its
// bounds.
CFX_FloatRect BuildCloudPath(CFX_ByteString& path, const CFX_FloatRect& rect, int nIntensity);

// A number of a document array; 0 for a missing or non-finite one.
float FT_FiniteNumber(const CPDF_Array* pArray, unsigned index);
float FT_Finite(float value);
// Every number of the rectangle finite (others become 0).
CFX_FloatRect FT_FiniteRect(const CFX_FloatRect& rect);
