#pragma once

// The page frame and shadow of the page viewers, drawn on an engine render
// device (the view windows draw into their viewer's bitmap).

#include "engine/graphics/CFX_FloatRect.h"

class CFX_RenderDevice;

// Edges of DrawPageFrameEdge.
constexpr int kPageEdgeTop = 1;
constexpr int kPageEdgeLeft = 2;
constexpr int kPageEdgeBottom = 3;
constexpr int kPageEdgeRight = 4;

// One edge of the page rectangle as a one-pixel opaque black line, its
// extent along the edge cut to the viewport rectangle. Another edge value
// draws a zero-length line at the origin (nothing).
void DrawPageFrameEdge(CFX_RenderDevice* pDevice, const FX_RECT& page, const FX_RECT& viewport, int nEdge);

// The page's shadow: two opaque black strips, right of the page (x from
// right + 1 to right + 4, y from top + 3 to bottom + 2) and below it (x from
// left + 3 to right + 4, y from bottom + 1 to bottom + 4).
void DrawPageShadow(CFX_RenderDevice* pDevice, const FX_RECT& page);
