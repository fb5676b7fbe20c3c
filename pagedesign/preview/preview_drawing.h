#pragma once

// Small helpers of the preview drawers.

#include "engine/core/fx_system.h"

// The settings colour (0x00BBGGRR) as ARGB with the alpha of the opacity
// (0..1, truncated to 0..255).
FX_ARGB PreviewArgb(DWORD color, float opacity);
