#pragma once

// The settings record of a page viewer: rotation, zoom and its limits, page
// layout, gaps and margins and what is drawn. The viewer owns one and shares
// it with its layout object; defaults are those of a new viewer.

#include <cstdint>

struct PDE_ViewerSettings {
  // View rotation in quarter turns 0-3.
  int32_t rotation = 0;
  // 1 custom, 2 actual size, 3 fit page, 4 fit width, 5 fit height, 6 fit
  // rectangle, 7 fit visible content.
  int32_t zoomMode = 4;
  // 0 single page, 1 continuous, 2 facing, 3 continuous facing.
  int32_t layoutMode = 1;
  // Pages per row in the two facing modes.
  int32_t facingCount = 2;
  // Nonzero: page areas are cleared with the render options' background
  // colour instead of white.
  int32_t usePageColor = 0;
  // Gaps between pages and outer margins, pixels.
  int32_t hGap = 8;
  int32_t vGap = 8;
  int32_t hMargin = 0;
  int32_t vMargin = 0;
  // Inter-column gap assumed by the fit zooms.
  int32_t fitGap = 8;
  // Nonzero: page backgrounds show a checkerboard.
  int32_t showTransparencyGrid = 0;
  // Derived: 1 when layoutMode is 2 or 3.
  int32_t facing = 0;
  // Nonzero: the last page is placed first.
  int32_t reverseView = 0;
  // 1.0 is 100 % at the device resolution.
  double zoom = 1.0;
  double maxZoom = 64.0;
  double minZoom = 0.08;
  // Nonzero: in the facing modes the first page stands alone in the first row.
  int32_t coverPage = 0;
  // Nonzero: annotations are drawn with the page content.
  int32_t drawAnnotations = 0;
};
