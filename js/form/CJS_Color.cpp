/*
 * Gives scripts twelve stored colours and the conversion and comparison of colour arrays. A script
 * array is read by ConvertArrayToColor into a PWL_Color, worked on in that form, and turned back
 * into a new array by ConvertColorToArray. Property reads and assignments take the same two steps
 * around a stored colour, so an assigned colour lasts as long as the color object does.
 */
#include "js/form/CJS_Color.h"

#include <cmath>

#include "js/runtime/CJS_Runtime.h"
#include "js/runtime/js_define.h"

namespace {

// Both thunk slots name the same member function; the member tells a read from an assignment by
// bPut. The script name is the member's own name, so renaming a member renames the property.
#define PROPERTY(n) {#n, &JSPropertyThunkOf<color, &color::n>, &JSPropertyThunkOf<color, &color::n>}
const JSPropertyEntry kProperties[] = {
    PROPERTY(black), PROPERTY(blue),    PROPERTY(cyan), PROPERTY(dkGray),      PROPERTY(gray),  PROPERTY(green),
    PROPERTY(ltGray), PROPERTY(magenta), PROPERTY(red), PROPERTY(transparent), PROPERTY(white), PROPERTY(yellow),
    {nullptr, nullptr, nullptr},
};
#undef PROPERTY

const JSMethodEntry kMethods[] = {
    {"convert", &JSMethodThunkOf<color, &color::convert>},
    {"equal", &JSMethodThunkOf<color, &color::equal>},
    {nullptr, nullptr},
};

// A name other than these three, "T" included, selects the transparent type, so an unknown target
// space is not an error in convert.
int ColorTypeOf(const CFX_ByteString& space) {
  if (space == "G")
    return COLORTYPE_GRAY;
  if (space == "RGB")
    return COLORTYPE_RGB;
  if (space == "CMYK")
    return COLORTYPE_CMYK;
  return COLORTYPE_TRANSPARENT;
}

}  // namespace

void CJS_Color::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kProperties;
  // The count leaves out the closing null row and has to follow the table when a row is added or
  // removed.
  count = 12;
}

void CJS_Color::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = kMethods;
  count = 2;
}

const JSClassDefinition& CJS_Color::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("color", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_Color::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Color(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "color", pWrapper, new color(pWrapper));
}

void CJS_Color::ConvertColorToArray(const PWL_Color& color, CJS_Value& value) {
  v8::Isolate* isolate = value.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Array> array = v8::Array::New(isolate);
  // The array goes into the value before the type is looked at, so the early return for an unknown
  // type still leaves an array there, an empty one.
  value.Set(array);
  const char* space = nullptr;
  int components = 0;
  switch (color.nColorType) {
    case COLORTYPE_TRANSPARENT: space = "T"; components = 0; break;
    case COLORTYPE_GRAY: space = "G"; components = 1; break;
    case COLORTYPE_RGB: space = "RGB"; components = 3; break;
    case COLORTYPE_CMYK: space = "CMYK"; components = 4; break;
    default: return;
  }
  array->Set(context, 0, jsbinding::NewString(isolate, space)).Check();
  // The components follow the space name, so fColor1 lands at index 1: a gray of 0.5 becomes ["G",
  // 0.5] and the other three floats are not written.
  const float values[4] = {color.fColor1, color.fColor2, color.fColor3, color.fColor4};
  for (int i = 0; i < components; ++i) {
    CJS_Value component(isolate);
    component.SetFloat(values[i]);
    array->Set(context, static_cast<uint32_t>(i + 1), component.ToV8()).Check();
  }
}

void ConvertArrayToColor(const CJS_Value& value, PWL_Color& color) {
  if (!value.IsArray())
    return;
  v8::Isolate* isolate = value.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Object> array = value.ToV8().As<v8::Object>();
  v8::Local<v8::Value> length;
  if (!array->Get(context, jsbinding::NewString(isolate, "length")).ToLocal(&length) || !length->IsNumber())
    return;
  const int32_t count = CJS_Value(isolate, length).ToInt();
  if (count < 1)
    return;
  v8::Local<v8::Value> element;
  if (!array->Get(context, 0).ToLocal(&element))
    return;
  const CFX_ByteString space = CJS_Value(isolate, element).ToUTF8();
  // Components the array lacks stay 0 and those past the fourth are not read: ["RGB", 1] has count
  // 2, so the loop runs for i = 1 and the result is 1, 0, 0.
  float components[4] = {0, 0, 0, 0};
  for (int i = 1; i <= 4 && i < count; ++i) {
    if (array->Get(context, static_cast<uint32_t>(i)).ToLocal(&element))
      components[i - 1] = CJS_Value(isolate, element).ToFloat();
  }
  // An unknown space name matches no branch, which is how the caller's colour stays as it was.
  if (space == "T")
    color = PWL_Color(COLORTYPE_TRANSPARENT);
  else if (space == "G")
    color = PWL_Color(COLORTYPE_GRAY, components[0]);
  else if (space == "RGB")
    color = PWL_Color(COLORTYPE_RGB, components[0], components[1], components[2]);
  else if (space == "CMYK")
    color = PWL_Color(COLORTYPE_CMYK, components[0], components[1], components[2], components[3]);
}

bool IsColorEqual(const PWL_Color& a, const PWL_Color& b) {
  if (a.nColorType != b.nColorType)
    return false;
  const float first[4] = {a.fColor1, a.fColor2, a.fColor3, a.fColor4};
  const float second[4] = {b.fColor1, b.fColor2, b.fColor3, b.fColor4};
  for (int i = 0; i < 4; ++i) {
    // The tolerance absorbs float rounding left by conversions: 0.5 and 0.50005 count as equal,
    // 0.5 and 0.5002 do not.
    const float difference = first[i] - second[i];
    // A difference that is not a number fails too.
    if (!(difference > -0.0001f && difference < 0.0001f))
      return false;
  }
  return true;
}

// The gray scale runs from 0 for black to 1 for white, so dkGray at 0.25 is darker than ltGray at
// 0.75.
color::color(CJS_Object* pWrapper)
    : CJS_EmbedObj(pWrapper),
      m_Transparent(COLORTYPE_TRANSPARENT),
      m_Black(COLORTYPE_GRAY, 0),
      m_White(COLORTYPE_GRAY, 1),
      m_Red(COLORTYPE_RGB, 1, 0, 0),
      m_Green(COLORTYPE_RGB, 0, 1, 0),
      m_Blue(COLORTYPE_RGB, 0, 0, 1),
      m_Cyan(COLORTYPE_CMYK, 1, 0, 0, 0),
      m_Magenta(COLORTYPE_CMYK, 0, 1, 0, 0),
      m_Yellow(COLORTYPE_CMYK, 0, 0, 1, 0),
      m_DkGray(COLORTYPE_GRAY, 0.25f),
      m_Gray(COLORTYPE_GRAY, 0.5f),
      m_LtGray(COLORTYPE_GRAY, 0.75f) {}

bool color::Property(PWL_Color& color, CJS_Value& value, bool bPut) {
  if (!bPut) {
    CJS_Color::ConvertColorToArray(color, value);
    return true;
  }
  if (!value.IsArray())
    return false;
  // An array with an unknown space name is accepted here but changes nothing, because the
  // conversion leaves the stored colour alone.
  ConvertArrayToColor(value, color);
  return true;
}

bool color::convert(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() < 2 || !args.Get(0).IsArray())
    return false;
  PWL_Color converted;
  ConvertArrayToColor(args.Get(0), converted);
  converted.ConvertColorType(ColorTypeOf(args.Get(1).ToUTF8()));
  CJS_Color::ConvertColorToArray(converted, args.Return());
  return true;
}

bool color::equal(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() < 2 || !args.Get(0).IsArray() || !args.Get(1).IsArray())
    return false;
  PWL_Color first, second;
  ConvertArrayToColor(args.Get(0), first);
  ConvertArrayToColor(args.Get(1), second);
  // IsColorEqual refuses differing types, so the first colour is brought into the second's type
  // before the comparison; the second argument thus decides the space in which the components are
  // compared.
  first.ConvertColorType(second.nColorType);
  args.Return().SetBool(IsColorEqual(first, second));
  return true;
}
