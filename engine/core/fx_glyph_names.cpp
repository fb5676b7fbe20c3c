/*
 * Finds a glyph name by binary search, so the included list must stay sorted by ascending code
 * point.
 */
#include "engine/core/fx_glyph_names.h"

#include <algorithm>
#include <iterator>

namespace {

struct GlyphName {
  uint32_t unicode;
  const char* name;
};

constexpr GlyphName kGlyphList[] = {
#include "engine/core/fx_glyph_list.inc"
};

}  // namespace

const char* FX_GetAdobeGlyphName(uint32_t unicode) {
  const GlyphName* end = std::end(kGlyphList);
  const GlyphName* it = std::lower_bound(
      std::begin(kGlyphList), end, unicode,
      [](const GlyphName& item, uint32_t value) { return item.unicode < value; });
  // The search stops at the first entry not below the character, which may be a different one.
  return it != end && it->unicode == unicode ? it->name : nullptr;
}
