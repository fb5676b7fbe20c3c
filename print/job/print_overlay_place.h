#pragma once

// Where a print handler's overlay item lands on a device: placed in page
// space by the item's own matrix, then with the page onto the device.

#include "api/IReader_PrintEventHandler.h"

struct PDE_PlacedOverlay {
  float x = 0;  // the anchor: an image's lower-left corner, a text's baseline start
  float y = 0;
  int width = 0;   // an image's size in device pixels
  int height = 0;
  float fontSize = 0;  // a text's size in device pixels
};

PDE_PlacedOverlay PlacePrintOverlay(const PDE_PrintOverlayItem& item, const CFX_Matrix& pageToDevice);
