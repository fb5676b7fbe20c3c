/*
 * Maps an overlay item's anchor, size and font size through the item's matrix and then the page's.
 */
#include "print/job/print_overlay_place.h"

#include <cmath>

PDE_PlacedOverlay PlacePrintOverlay(const PDE_PrintOverlayItem& item, const CFX_Matrix& pageToDevice) {
  CFX_Matrix toDevice = item.matrix;
  toDevice.Concat(pageToDevice);
  // One page-space unit in device pixels, whatever the rotation.
  const float unit = std::sqrt(std::fabs(toDevice.a * toDevice.d - toDevice.b * toDevice.c));
  PDE_PlacedOverlay placed;
  placed.x = item.x;
  placed.y = item.y;
  toDevice.TransformPoint(placed.x, placed.y);
  // Adding 0.5 before truncating rounds to the nearest pixel: width 10, scale 1.5 and unit 2.1
  // give 31.5, stored as 32.
  placed.width = static_cast<int>(item.width * item.scale * unit + 0.5f);
  placed.height = static_cast<int>(item.height * item.scale * unit + 0.5f);
  placed.fontSize = item.fontSize * unit;
  return placed;
}
