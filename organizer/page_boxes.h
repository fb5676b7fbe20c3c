#pragma once

// A page's boxes as the organizer reads them, free of windows: the named
// box (inherited through the page tree), scaled by the page's UserUnit
// (inherited too; 1 unless a positive finite number). An empty media box
// takes the crop box and an empty crop box the media box; with neither the
// page is 612 x 792. An ArtBox, TrimBox or BleedBox that is missing or empty
// stands for the crop box; an override stands for the page's CropBox.

#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Dictionary;

CFX_FloatRect ReadPageBox(CPDF_Dictionary* pPage, const char* boxName, const CFX_FloatRect* pOverrideCrop = nullptr);
