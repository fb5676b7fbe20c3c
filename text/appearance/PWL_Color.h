#pragma once

// The colour record of the windowless controls and of every appearance
// stream they write, its conversions, its device packing and its PDF
// colour-operator text.

#include <cstdint>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

// The engine's default-appearance header names the same values as macros;
// whichever comes first, both mean the same numbers.
#ifndef COLORTYPE_TRANSPARENT
enum PWL_ColorType : int32_t {
  COLORTYPE_TRANSPARENT = 0,
  COLORTYPE_GRAY = 1,
  COLORTYPE_RGB = 2,
  COLORTYPE_CMYK = 3,
};
#endif

struct PWL_Color {
  PWL_Color() = default;
  PWL_Color(int32_t type, float c1 = 0, float c2 = 0, float c3 = 0, float c4 = 0)
      : nColorType(type), fColor1(c1), fColor2(c2), fColor3(c3), fColor4(c4) {}

  // Converts in place: components the target uses are recomputed from this
  // colour (left as they are when a source component lies outside 0..1),
  // the others keep their values; the type becomes the target in any case.
  void ConvertColorType(int32_t nTargetType);

  int32_t nColorType = COLORTYPE_TRANSPARENT;  // other values are carried as they are
  float fColor1 = 0;  // gray, red or cyan
  float fColor2 = 0;  // green or magenta
  float fColor3 = 0;  // blue or yellow
  float fColor4 = 0;  // black
};

// Space conversions. Each leaves its outputs unchanged when an input lies
// outside 0..1.
void PWL_ColorCMYKToGray(float c, float m, float y, float k, float& gray);
void PWL_ColorGrayToCMYK(float gray, float& c, float& m, float& y, float& k);
void PWL_ColorGrayToRGB(float gray, float& r, float& g, float& b);
void PWL_ColorRGBToGray(float r, float g, float b, float& gray);
void PWL_ColorCMYKToRGB(float c, float m, float y, float k, float& r, float& g, float& b);
void PWL_ColorRGBToCMYK(float r, float g, float b, float& c, float& m, float& y, float& k);

// The RGB view of a colour; a transparent one sets alpha to 0 and leaves
// r, g and b as they were.
void PWL_ColorToRGB(const PWL_Color& color, int32_t& alpha, float& r, float& g, float& b);
// 32-bit device colour, alpha in the top byte; components truncated.
FX_ARGB PWL_ColorToARGB(const PWL_Color& color, int32_t alpha);
// Every component divided by n (a transparent colour counts as white). A
// divisor of 0 or one that is not finite returns the colour unchanged.
PWL_Color PWL_ColorDivide(const PWL_Color& color, float n);
// Every component lowered by n, not below 0 (transparent counts as white).
PWL_Color PWL_ColorSubtract(const PWL_Color& color, float n);
int32_t PWL_IsDarkColor(const PWL_Color& color);
// "0.5 g\n", "1 0 0 RG\n", "0 0 0 1 K\n"; empty for a transparent colour.
CFX_ByteString PWL_GetColorAppStream(const PWL_Color& color, int32_t bFillOrStroke = 1);
