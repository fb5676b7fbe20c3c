#pragma once

// Comparison of an object of a signed revision with the current object of
// the same number, as modification detection needs it: rectangles and
// matrices may move by rounding, everything else must be identical.

#include "engine/core/fx_system.h"

class CPDF_Object;

// Tolerance for the edges of rectangles and the numbers of matrices.
constexpr float PDF_COMPARE_TOLERANCE = 0.0001f;

// Arrays: when pSigned reads as a rectangle of four numbers with left below
// right and bottom below top, pCurrent must read as one too with every edge
// within the tolerance; else when pSigned reads as a six-number matrix that
// is not exactly the identity, pCurrent must too, number by number within
// the tolerance; other arrays must be identical. Streams: identical
// dictionaries and the same decoded data. Anything else: identical.
BOOL PDF_IsEquivalentObject(const CPDF_Object* pSigned, const CPDF_Object* pCurrent);
