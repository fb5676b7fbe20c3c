#pragma once

// The glyph procedures the text hook is given for a string whose font
// stands in for a PDF Type 3 font (ESCAPE_TYPE3_GLYPHS).

#include <map>
#include <string>

#include "platform/ddi/driver_interface.h"

struct FXC_Type3Glyphs {
  double matrix[6] = {1, 0, 0, 1, 0, 0};  // glyph space to em
  double bbox[4] = {0, 0, 0, 0};
  std::map<HGLYPH, std::string> procs;
};

// Reads the escape's input; false when it is not well formed (sizes that
// do not add up, a procedure empty or too long, numbers that are not
// finite, a matrix that maps nothing across).
bool FXC_ReadType3Glyphs(const void* data, size_t size, FXC_Type3Glyphs* out);
