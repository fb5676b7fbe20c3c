#include "pagedesign/preview/preview_drawing.h"

#include <algorithm>

FX_ARGB PreviewArgb(DWORD color, float opacity) {
  const int alpha = static_cast<int>(std::clamp(opacity, 0.0f, 1.0f) * 255);
  return (static_cast<FX_ARGB>(alpha) << 24) | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
