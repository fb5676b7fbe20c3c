#pragma once

// Reading script arrays for the document objects: elements and properties
// of script values, and the point and stroke lists of annotation
// properties.

#include <vector>

#include "js/binding/js_binding.h"

namespace jsarrays {

// Element `index` of an object (undefined when there is none).
CJS_Value ElementOf(const CJS_Value& value, int index);
// A named property of an object (undefined when absent).
CJS_Value PropertyOf(const CJS_Value& value, const char* key);
// The integer "length" of an object, 0 otherwise.
int LengthOf(const CJS_Value& value);
// A list of points: each entry an [x, y] array or a plain number; objects
// that are no arrays add nothing. False (nothing read) for any other entry.
bool ReadPointList(const CJS_Value& value, std::vector<float>& numbers);
// The point list of an annotation's "quads" or "vertices": every entry
// must be an object (false, nothing read, otherwise); an [x, y] array adds
// one point, other objects add nothing. A value that is no array is empty.
bool ReadPointEntries(const CJS_Value& value, std::vector<float>& numbers);
// The strokes an annotation's "gestures" takes: every entry must be an
// object (false otherwise). An array of [x, y] points is one stroke, where
// an object that is no array repeats the point before (0, 0 at first); an
// array whose entries are themselves lists of points (or of numbers) is
// one stroke per entry. A value that is no array is one empty stroke.
bool ReadGestures(const CJS_Value& value, std::vector<std::vector<float>>& strokes);
// Ink strokes: a flat array of numbers or of [x, y] points is one stroke;
// otherwise every element is one stroke in either form. False for an entry
// that is neither number nor object, and for no array.
bool ReadStrokes(const CJS_Value& value, std::vector<std::vector<float>>& strokes);

}  // namespace jsarrays
