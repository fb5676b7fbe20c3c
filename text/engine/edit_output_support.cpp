/*
 * Computes underline and strike-out strips from a word's place, width, ascent and descent,
 * converts props colours, and sorts document fonts by how their codes are found. Callers grow one
 * strip over successive words with AddDecorationStrip and test it with IsStripEmpty before
 * painting. No state is kept between calls.
 */
#include "text/engine/edit_output_support.h"

#include <algorithm>

#include "engine/pdf/CPDF_Font.h"

namespace fxedit {

CFX_FloatRect GetUnderlineStrip(const CFVT_Word& word) {
  const float x = word.ptWord.x;
  const float y = word.ptWord.y;
  const float d = word.fDescent;
  CFX_FloatRect rc(x, y + 0.35f * d, x + word.fWidth, y + 0.25f * d);
  rc.Normalize();
  return rc;
}

CFX_FloatRect GetStrikeOutStrip(const CFVT_Word& word) {
  const float x = word.ptWord.x;
  const float d = word.fDescent;
  // With y 100, ascent 8 and descent -4 the middle is 102, and the strip reaches from 101 to 102.
  const float m = word.ptWord.y + (word.fAscent + d) * 0.5f;
  CFX_FloatRect rc(x, m + 0.25f * d, x + word.fWidth, m);
  rc.Normalize();
  return rc;
}

bool IsStripEmpty(const CFX_FloatRect& strip) { return strip.right == strip.left; }

void AddDecorationStrip(CFX_FloatRect& strip, const CFX_FloatRect& wordStrip) {
  if (IsStripEmpty(strip)) {
    // Uniting with an empty strip at 0 would stretch the result to the origin.
    strip = wordStrip;
    return;
  }
  strip.left = std::min(strip.left, wordStrip.left);
  strip.right = std::max(strip.right, wordStrip.right);
  strip.bottom = std::min(strip.bottom, wordStrip.bottom);
  strip.top = std::max(strip.top, wordStrip.top);
}

FX_ARGB PropsColorToARGB(uint32_t color, uint16_t alpha) {
  const uint32_t r = color & 0xFF;
  const uint32_t g = (color >> 8) & 0xFF;
  const uint32_t b = (color >> 16) & 0xFF;
  return (static_cast<uint32_t>(std::min<uint16_t>(alpha, 255)) << 24) | (r << 16) | (g << 8) | b;
}

bool IsSpecialFont(const CPDF_Font* pFont) {
  return pFont && (pFont->IsCIDFont() || pFont->IsType3Font());
}

bool TakesLookedUpCodes(const CPDF_Font* pFont) {
  return pFont && (pFont->IsUnicodeCompatible() || IsSpecialFont(pFont));
}

}  // namespace fxedit
