#pragma once

// Names of the Adobe Glyph List: the PostScript glyph name a character goes
// by in font encodings ("/Differences" arrays, Type 1 charstrings).

#include <cstdint>

// The list's name of a Unicode character ("Euro" for U+20AC, "afii10024"
// for U+0416); null when the list has none. Where the list gives several
// names, the shortest is chosen.
const char* FX_GetAdobeGlyphName(uint32_t unicode);
