/*
 * Turns script values into plain numbers and strokes, looking elements up through V8's ordinary
 * property access, so getters of a script object can run during a read. ElementOf and PropertyOf
 * fetch one value, LengthOf bounds the loops, and the list readers build on them. Each list reader
 * fills a local vector and moves it to its output on success alone, so a refused value leaves the
 * caller's vector as it was.
 */
#include "js/document/script_arrays.h"

namespace jsarrays {

CJS_Value ElementOf(const CJS_Value& value, int index) {
  v8::Isolate* isolate = value.GetIsolate();
  v8::Local<v8::Value> element;
  // Get gives an empty handle when a getter throws; that case ends as undefined here, like a value
  // that is no object.
  if (!value.IsObject() ||
      !value.ToV8().As<v8::Object>()->Get(isolate->GetCurrentContext(), index).ToLocal(&element))
    return CJS_Value(isolate, v8::Undefined(isolate));
  return CJS_Value(isolate, element);
}

CJS_Value PropertyOf(const CJS_Value& value, const char* key) {
  v8::Isolate* isolate = value.GetIsolate();
  v8::Local<v8::Value> element;
  if (!value.IsObject() ||
      !value.ToV8()
           .As<v8::Object>()
           ->Get(isolate->GetCurrentContext(), jsbinding::NewString(isolate, key))
           .ToLocal(&element))
    return CJS_Value(isolate, v8::Undefined(isolate));
  return CJS_Value(isolate, element);
}

int LengthOf(const CJS_Value& value) {
  const CJS_Value length = PropertyOf(value, "length");
  return length.IsInteger() && length.ToInt() > 0 ? length.ToInt() : 0;
}

bool ReadPointList(const CJS_Value& value, std::vector<float>& numbers) {
  std::vector<float> out;
  const int count = LengthOf(value);
  for (int i = 0; i < count; ++i) {
    const CJS_Value entry = ElementOf(value, i);
    // Numbers and pairs may be mixed: [[10,10],[50,60],90,10] gives 10, 10, 50, 60, 90, 10. Arrays
    // are objects too, so the array test must come before the object test.
    if (entry.IsNumber()) {
      out.push_back(static_cast<float>(entry.ToDouble()));
    } else if (entry.IsArray()) {
      out.push_back(static_cast<float>(ElementOf(entry, 0).ToDouble()));
      out.push_back(static_cast<float>(ElementOf(entry, 1).ToDouble()));
    } else if (!entry.IsObject()) {
      return false;
    }
  }
  numbers = std::move(out);
  return true;
}

bool ReadPointEntries(const CJS_Value& value, std::vector<float>& numbers) {
  std::vector<float> out;
  const int count = value.IsArray() ? LengthOf(value) : 0;
  for (int i = 0; i < count; ++i) {
    const CJS_Value entry = ElementOf(value, i);
    if (!entry.IsObject()) return false;
    if (entry.IsArray()) {
      out.push_back(static_cast<float>(ElementOf(entry, 0).ToDouble()));
      out.push_back(static_cast<float>(ElementOf(entry, 1).ToDouble()));
    }
  }
  numbers = std::move(out);
  return true;
}

bool ReadGestures(const CJS_Value& value, std::vector<std::vector<float>>& strokes) {
  const int count = value.IsArray() ? LengthOf(value) : 0;
  // Strokes given one per entry (the common form of scripts): read as
  // points, every stroke would collapse into one point that is no number.
  bool bNested = false;
  for (int i = 0; i < count; ++i) {
    const CJS_Value entry = ElementOf(value, i);
    if (!entry.IsObject()) return false;
    // One entry that begins with an object switches the whole value to one stroke per entry.
    // [[1,2,3,4],[[5,6],[7,8]]] gives the strokes 1,2,3,4 and 5,6,7,8, while [[1,2],[3,4]] stays
    // one stroke of two points.
    if (entry.IsArray() && ElementOf(entry, 0).IsObject()) bNested = true;
  }
  std::vector<std::vector<float>> out;
  if (bNested) {
    for (int i = 0; i < count; ++i) {
      std::vector<float> stroke;
      if (!ReadPointList(ElementOf(value, i), stroke)) return false;
      if (!stroke.empty()) out.push_back(std::move(stroke));
    }
  } else {
    std::vector<float> stroke;
    float x = 0, y = 0;
    for (int i = 0; i < count; ++i) {
      const CJS_Value entry = ElementOf(value, i);
      if (entry.IsArray()) {
        x = static_cast<float>(ElementOf(entry, 0).ToDouble());
        y = static_cast<float>(ElementOf(entry, 1).ToDouble());
      }
      stroke.push_back(x);
      stroke.push_back(y);
    }
    out.push_back(std::move(stroke));
  }
  strokes = std::move(out);
  return true;
}

namespace {

bool IsPointOrNumber(const CJS_Value& entry) {
  if (entry.IsNumber()) return true;
  return entry.IsArray() && LengthOf(entry) == 2 && ElementOf(entry, 0).IsNumber() &&
         ElementOf(entry, 1).IsNumber();
}

}  // namespace

bool ReadStrokes(const CJS_Value& value, std::vector<std::vector<float>>& strokes) {
  if (!value.IsArray()) return false;
  const int count = LengthOf(value);
  bool bOneStroke = count > 0;
  // [[1,2],[3,4]] is one stroke of two points, but in [[1,2],[3,4,5,6]] the second entry is no
  // pair, so each entry becomes a stroke. An empty array ends with no strokes.
  for (int i = 0; i < count && bOneStroke; ++i) bOneStroke = IsPointOrNumber(ElementOf(value, i));
  std::vector<std::vector<float>> out;
  if (bOneStroke) {
    out.emplace_back();
    if (!ReadPointList(value, out.back())) return false;
  } else {
    for (int i = 0; i < count; ++i) {
      const CJS_Value entry = ElementOf(value, i);
      if (!entry.IsObject()) return false;
      std::vector<float> stroke;
      if (!ReadPointList(entry, stroke)) return false;
      if (!stroke.empty()) out.push_back(std::move(stroke));
    }
  }
  strokes = std::move(out);
  return true;
}

}  // namespace jsarrays
