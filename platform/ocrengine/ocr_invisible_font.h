#pragma once

// The font of a searchable PDF's text layer. The recognised words are drawn
// invisibly over the page image, so the font needs no glyph shapes: one empty
// glyph, half an em wide, serves every character. That keeps the font a few
// hundred bytes whatever script the page is in.

#include <cstdint>
#include <vector>

namespace ocrengine {

// Metrics of the font, in thousandths of an em.
constexpr int kInvisibleFontAdvance = 500;
constexpr int kInvisibleFontAscent = 800;
constexpr int kInvisibleFontDescent = -200;

// A TrueType font with glyph 0 (.notdef) and glyph 1, both empty and
// kInvisibleFontAdvance wide.
std::vector<uint8_t> MakeInvisibleTrueTypeFont();

}  // namespace ocrengine
