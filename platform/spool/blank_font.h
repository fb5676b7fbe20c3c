#pragma once

// A font program of empty glyphs, to carry text that is drawn otherwise
// (Type 3 glyphs drawn from their procedures): glyph 0 is .notdef and glyph
// g its advance, so that a reader measures the text as it was drawn.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A bare compact program (CFF, not CID-keyed): glyph g (1 ..
// advances.size()) advances advances[g - 1] units of an em of 1000 and is
// called names[g - 1] (a Type 3 font's own glyph name, so that a printed
// glyph without text reads as the document's does), or "g<g>" where that is
// empty; .notdef advances 0. Empty for more than 65534 glyphs.
std::vector<uint8_t> MakeBlankCff(const std::vector<uint16_t>& advances, const std::vector<std::string>& names);

}  // namespace platform
