#pragma once

// Writes the glyphs of a Type 1 font program as a compact font program
// (CFF with Type 2 charstrings), as PDF files embed Type 1 fonts in compact
// form (/FontFile3, /Type1C): the outlines in a few bytes each, and the
// program compressible (a Type 1 program's private part is encrypted, so
// compression gains nothing on it). Subroutines are called in place, flex
// becomes its two curves, a seac glyph its two parts; stem hints stay, hint
// replacement as hint masks.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct Type1Outlines {
  std::string fontName;
  // FontMatrix (a, b, c, d, e, f) and FontBBox (left, bottom, right, top).
  double matrix[6] = {0.001, 0, 0, 0.001, 0, 0};
  double box[4] = {0, 0, 0, 0};
  // The glyphs in order, .notdef first: name and decrypted charstring (the
  // lenIV bytes removed).
  std::vector<std::pair<std::string, std::vector<uint8_t>>> glyphs;
  // The decrypted subroutines by number (empty where the font has none).
  std::vector<std::vector<uint8_t>> subrs;
  // Alignment zones and stem widths of the private dictionary (BlueValues,
  // StdHW, ...) as CFF Private DICT operators and their values.
  std::vector<std::pair<int, std::vector<double>>> privateValues;
  // The decrypted charstring of a glyph of the font by name (seac parts);
  // null when it has none.
  std::function<const std::vector<uint8_t>*(const std::string&)> glyphByName;
  // The name of a Standard Encoding code (seac parts); null when none.
  std::function<const char*(int)> standardName;
};

// The compact program; false (and `out` empty) when a charstring cannot be
// read (an unknown operator, a stack or call depth out of bounds).
bool Type1ToCff(const Type1Outlines& font, std::vector<uint8_t>* out);
