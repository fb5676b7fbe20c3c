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

// Kind of CFF program an OpenType font (a single face, not a collection)
// holds.
enum FX_CFFKind { FX_CFF_NONE = 0, FX_CFF_NAME_KEYED = 1, FX_CFF_CID_KEYED = 2 };
// FX_CFF_NONE when the data is not an OpenType font with a readable 'CFF '
// table; otherwise whether its top dictionary declares a character collection.
FX_CFFKind FX_GetOpenTypeCFFKind(const uint8_t* pData, size_t size);

// Writes the subset of face faceIndex of a TrueType font or collection to
// *pOut. Glyph 0 is always kept. FALSE when the data is not a TrueType font
// with glyph outlines or is damaged.
BOOL FX_SubsetTrueType(const uint8_t* pData, size_t size, int faceIndex,
                       const std::set<DWORD>& glyphs, std::vector<uint8_t>* pOut);
