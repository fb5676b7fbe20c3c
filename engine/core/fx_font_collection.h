#pragma once

// Font collections ("ttcf": several TrueType or OpenType faces sharing one
// file's tables).

#include <cstdint>
#include <vector>

// Face `index` of a font collection as a font file of its own: its table
// directory and the tables it uses, with their offsets moved. A file that is
// no collection comes back as it is; a damaged one, or an index the
// collection does not have, empty.
std::vector<uint8_t> FX_FaceOfFontCollection(const std::vector<uint8_t>& file, long index);
