#pragma once

// A TrueType program of empty glyphs, to carry text that is drawn otherwise
// (Type 3 glyphs drawn from their procedures): glyph 0 is .notdef and glyph
// g its advance, so that a reader measures the text as it was drawn.

#include <cstdint>
#include <vector>

namespace platform {

// Glyph g (1 .. advances.size()) advances advances[g - 1] units of an em of
// 1000; .notdef advances 0. Empty for more than 65534 glyphs.
std::vector<uint8_t> MakeBlankTrueType(const std::vector<uint16_t>& advances);

}  // namespace platform
