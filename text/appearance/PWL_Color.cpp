/*
 * Converts colours between gray, RGB and CMYK, derives lighter or darker variants, and writes them
 * as packed ARGB or as PDF colour operators. The free conversion functions take components from 0
 * to 1 and leave their outputs untouched when an input is outside that range. PWL_Color's
 * ConvertColorType and PWL_ColorToRGB choose among them by colour type, and PWL_ColorToARGB builds
 * on the latter. The type also decides how many of the four component fields carry meaning.
 */
#include "text/appearance/PWL_Color.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CFX_ByteTextBuf.h"

namespace {

// NaN fails both comparisons, so it counts as out of range.
bool InRange(float v) { return v >= 0.0f && v <= 1.0f; }

template <typename... T>
bool AllInRange(T... values) {
  return (InRange(values) && ...);
}

}  // namespace

void PWL_ColorCMYKToGray(float c, float m, float y, float k, float& gray) {
  if (!AllInRange(c, m, y, k))
    return;
  // The weights add up to 1, and black is added in full. For c 0.5 and k 0.2 the sum is 0.15 + 0.2
  // = 0.35, giving gray 0.65. The sum can pass 1, as with c and k both 1 (1.3), and the limit then
  // keeps gray at 0.
  gray = 1.0f - std::min(1.0f, 0.3f * c + 0.59f * m + 0.11f * y + k);
}

void PWL_ColorGrayToCMYK(float gray, float& c, float& m, float& y, float& k) {
  if (!AllInRange(gray))
    return;
  c = m = y = 0.0f;
  k = 1.0f - gray;
}

void PWL_ColorGrayToRGB(float gray, float& r, float& g, float& b) {
  if (!AllInRange(gray))
    return;
  r = g = b = gray;
}

void PWL_ColorRGBToGray(float r, float g, float b, float& gray) {
  if (!AllInRange(r, g, b))
    return;
  gray = 0.3f * r + 0.59f * g + 0.11f * b;
}

void PWL_ColorCMYKToRGB(float c, float m, float y, float k, float& r, float& g, float& b) {
  if (!AllInRange(c, m, y, k))
    return;
  // Ink and black together can exceed 1: c 0.6 with k 0.5 is held to 1, so r is 0 and not
  // negative.
  r = 1.0f - std::min(1.0f, c + k);
  g = 1.0f - std::min(1.0f, m + k);
  b = 1.0f - std::min(1.0f, y + k);
}

void PWL_ColorRGBToCMYK(float r, float g, float b, float& c, float& m, float& y, float& k) {
  if (!AllInRange(r, g, b))
    return;
  c = 1.0f - r;
  m = 1.0f - g;
  y = 1.0f - b;
  k = std::min(c, std::min(m, y));
}

// Converts in place. The helpers take their inputs by value, so the same fields can serve as
// outputs without being overwritten before they are read. For a pair with no conversion, such as a
// transparent source, the components stay and just the type changes.
void PWL_Color::ConvertColorType(int32_t nTargetType) {
  switch (nColorType) {
    case COLORTYPE_GRAY:
      if (nTargetType == COLORTYPE_RGB)
        PWL_ColorGrayToRGB(fColor1, fColor1, fColor2, fColor3);
      else if (nTargetType == COLORTYPE_CMYK)
        PWL_ColorGrayToCMYK(fColor1, fColor1, fColor2, fColor3, fColor4);
      break;
    case COLORTYPE_RGB:
      if (nTargetType == COLORTYPE_GRAY)
        PWL_ColorRGBToGray(fColor1, fColor2, fColor3, fColor1);
      else if (nTargetType == COLORTYPE_CMYK)
        PWL_ColorRGBToCMYK(fColor1, fColor2, fColor3, fColor1, fColor2, fColor3, fColor4);
      break;
    case COLORTYPE_CMYK:
      if (nTargetType == COLORTYPE_GRAY)
        PWL_ColorCMYKToGray(fColor1, fColor2, fColor3, fColor4, fColor1);
      else if (nTargetType == COLORTYPE_RGB)
        PWL_ColorCMYKToRGB(fColor1, fColor2, fColor3, fColor4, fColor1, fColor2, fColor3);
      break;
    default:
      break;
  }
  nColorType = nTargetType;
}

// Alpha is written for a transparent colour alone, and r, g and b are not written for transparent
// or unknown types, so the caller must set all four beforehand.
void PWL_ColorToRGB(const PWL_Color& color, int32_t& alpha, float& r, float& g, float& b) {
  switch (color.nColorType) {
    case COLORTYPE_TRANSPARENT:
      alpha = 0;
      break;
    case COLORTYPE_GRAY:
      PWL_ColorGrayToRGB(color.fColor1, r, g, b);
      break;
    case COLORTYPE_RGB:
      // Copied without a range check, unlike the gray and CMYK cases.
      r = color.fColor1;
      g = color.fColor2;
      b = color.fColor3;
      break;
    case COLORTYPE_CMYK:
      PWL_ColorCMYKToRGB(color.fColor1, color.fColor2, color.fColor3, color.fColor4, r, g, b);
      break;
    default:
      break;
  }
}

FX_ARGB PWL_ColorToARGB(const PWL_Color& color, int32_t alpha) {
  float r = 0;
  float g = 0;
  float b = 0;
  // The alpha parameter is a local copy that this call may set to 0, so a transparent colour gives
  // 0 whatever alpha was passed.
  PWL_ColorToRGB(color, alpha, r, g, b);
  // Truncated, and held to a byte so that a component out of range cannot
  // spill into its neighbour.
  auto byteOf = [](float v) {
    const int32_t value = static_cast<int32_t>(v * 255.0f);
    return static_cast<uint32_t>(std::clamp(value, 0, 255));
  };
  // RGB (1, 0.5, 0) with alpha 255: 0.5 * 255 = 127.5 is cut to 127, and the result is 0xFFFF7F00.
  return (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24) | (byteOf(r) << 16) | (byteOf(g) << 8) | byteOf(b);
}

// With n above 1, gray and RGB become darker, but CMYK becomes lighter, since its components
// measure ink.
PWL_Color PWL_ColorDivide(const PWL_Color& color, float n) {
  // A divisor of 0 or one that is not a number would give infinities and
  // NaNs that end up in appearance streams; the colour stays as it is.
  if (n == 0.0f || !std::isfinite(n))
    return color;
  PWL_Color result(color.nColorType);
  switch (color.nColorType) {
    case COLORTYPE_TRANSPARENT:
      // Transparent is treated as white and turns into an opaque type: n = 2 gives RGB 0.5, 0.5,
      // 0.5.
      result.nColorType = COLORTYPE_RGB;
      result.fColor1 = result.fColor2 = result.fColor3 = 1.0f / n;
      break;
    case COLORTYPE_GRAY:
    case COLORTYPE_RGB:
    case COLORTYPE_CMYK:
      result.fColor1 = color.fColor1 / n;
      result.fColor2 = color.fColor2 / n;
      result.fColor3 = color.fColor3 / n;
      result.fColor4 = color.fColor4 / n;
      break;
    default:
      break;
  }
  return result;
}

PWL_Color PWL_ColorSubtract(const PWL_Color& color, float n) {
  PWL_Color result(color.nColorType);
  switch (color.nColorType) {
    case COLORTYPE_TRANSPARENT:
      result.nColorType = COLORTYPE_RGB;
      // Again starts from white: n = 0.25 gives RGB 0.75 for each component, and n above 1 gives
      // black.
      result.fColor1 = result.fColor2 = result.fColor3 = std::max(1.0f - n, 0.0f);
      break;
    case COLORTYPE_GRAY:
    case COLORTYPE_RGB:
    case COLORTYPE_CMYK:
      // Held at 0, so subtracting 0.25 from 0.1 does not leave a negative component. Components
      // the type does not use are changed too, without effect on its colour.
      result.fColor1 = std::max(color.fColor1 - n, 0.0f);
      result.fColor2 = std::max(color.fColor2 - n, 0.0f);
      result.fColor3 = std::max(color.fColor3 - n, 0.0f);
      result.fColor4 = std::max(color.fColor4 - n, 0.0f);
      break;
    default:
      break;
  }
  return result;
}

// Compares the component sum with half its maximum: 1.5 of 3 for RGB, 2 of 4 for CMYK. The CMYK
// test is reversed because more ink is darker. A value exactly at the half is not dark.
int32_t PWL_IsDarkColor(const PWL_Color& color) {
  switch (color.nColorType) {
    case COLORTYPE_TRANSPARENT:
      return 0;
    case COLORTYPE_GRAY:
      return color.fColor1 < 0.5f ? 1 : 0;
    case COLORTYPE_RGB:
      return color.fColor1 + color.fColor2 + color.fColor3 < 1.5f ? 1 : 0;
    case COLORTYPE_CMYK:
      return color.fColor1 + color.fColor2 + color.fColor3 + color.fColor4 > 2.0f ? 1 : 0;
    default:
      // An unknown type counts as dark, while transparent does not.
      return 1;
  }
}

// In PDF content the lower-case operators set the fill colour and the upper-case ones the stroke
// colour; a nonzero bFillOrStroke selects fill. Transparent and unknown types write nothing, so
// the result is an empty string and the colour already in force stays.
CFX_ByteString PWL_GetColorAppStream(const PWL_Color& color, int32_t bFillOrStroke) {
  CFX_ByteTextBuf buf;
  switch (color.nColorType) {
    case COLORTYPE_GRAY:
      buf << color.fColor1 << " " << (bFillOrStroke ? "g" : "G") << "\n";
      break;
    case COLORTYPE_RGB:
      buf << color.fColor1 << " " << color.fColor2 << " " << color.fColor3 << " "
          << (bFillOrStroke ? "rg" : "RG") << "\n";
      break;
    case COLORTYPE_CMYK:
      buf << color.fColor1 << " " << color.fColor2 << " " << color.fColor3 << " "
          << color.fColor4 << " " << (bFillOrStroke ? "k" : "K") << "\n";
      break;
    default:
      break;
  }
  return buf.GetByteString();
}
