#pragma once

// TrueType subsetting for embedding: the glyphs in use (and the glyphs their
// composites are built from) keep their outlines and their glyph indices;
// every other glyph becomes empty. Only the tables a PDF viewer needs to draw
// the glyphs are kept (no cmap: codes reach glyphs through CIDToGIDMap).

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/fx_system.h"

// Whether the font program (a face of a collection) has TrueType outlines.
BOOL FX_IsTrueTypeOutlineFont(const uint8_t* pData, size_t size, int faceIndex);

// Writes the subset of face faceIndex of a TrueType font or collection to
// *pOut. Glyph 0 is always kept. FALSE when the data is not a TrueType font
// with glyph outlines or is damaged.
BOOL FX_SubsetTrueType(const uint8_t* pData, size_t size, int faceIndex,
                       const std::set<DWORD>& glyphs, std::vector<uint8_t>* pOut);
