#pragma once

// Appearances of markup annotations that come without one: squares,
// circles, lines, polygons, polylines and ink drawn from their own entries
// (border colour C, interior colour IC, border width and dashes of BS or
// Border, opacity CA), and highlights, underlines, strike-outs and
// squiggles over their QuadPoints, as the editor draws and prints them.

#include <memory>

class CPDF_Dictionary;
class CPDF_Stream;

namespace platform {

// The annotation's normal appearance as a form stream in page space (its box
// the annotation rectangle; not part of the document); null for other kinds
// and for annotations with nothing to draw.
std::unique_ptr<CPDF_Stream> MakeMarkupAppearance(const CPDF_Dictionary* annot);

}  // namespace platform
