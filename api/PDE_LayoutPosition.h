#pragma once

// The position record of a viewer's page layout: where the view goes on the
// next relayout (a page, a point in it, a rectangle to fit) and the origin
// after the last clamp. Part of every saved view state.

#include <cstdint>

struct PDE_LayoutPosition {
  // Target point inside the target page, pixels at zoom 1.
  float pointX = 0;
  float pointY = 0;
  // Rectangle to fit for zoom mode 6; -1 when none.
  float fitWidth = 0;
  float fitHeight = 0;
  int32_t page = 0;
  int32_t zoomMode = 2;
  float zoom = 1.0f;
  // Place the view at the target point.
  int32_t gotoPoint = 0;
  // Keep the stored origin.
  int32_t keepScroll = 0;
  // The origin after the last clamp (layout position at the viewport's
  // top-left corner, negated).
  float originX = 0;
  float originY = 0;
};
