#pragma once

// The script object "color": twelve named colours of the runtime and the
// methods convert and equal; and the script form of a colour, the colour
// array ["T"], ["G", g], ["RGB", r, g, b], ["CMYK", c, m, y, k], with its two
// conversions to and from PWL_Color.

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"
#include "text/appearance/PWL_Color.h"

class CJS_Color : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  static int Init(CJS_Runtime* pRuntime);
  // Makes `value` a new array holding the colour's array form (empty for an
  // unknown colour type).
  static void ConvertColorToArray(const PWL_Color& color, CJS_Value& value);
};

// Reads a colour array into `color`; anything that is not a valid colour
// array leaves `color` unchanged. Components are neither clamped nor
// checked.
void ConvertArrayToColor(const CJS_Value& value, PWL_Color& color);

// Same type and every one of the four components within 0.0001.
bool IsColorEqual(const PWL_Color& a, const PWL_Color& b);

class color : public CJS_EmbedObj {
 public:
  explicit color(CJS_Object* pWrapper);

  bool black(CJS_Value& value, CFX_WideString& error, bool bPut) { return Property(m_Black, value, bPut); }
  bool blue(CJS_Value& value, CFX_WideString& error, bool bPut) { return Property(m_Blue, value, bPut); }
  bool cyan(CJS_Value& value, CFX_WideString& error, bool bPut) { return Property(m_Cyan, value, bPut); }
  bool dkGray(CJS_Value& value, CFX_WideString& error, bool bPut) { return Property(m_DkGray, value, bPut); }
  bool gray(CJS_Value& value, CFX_WideString& error, bool bPut) { return Property(m_Gray, value, bPut); }
  bool green(CJS_Value& value, CFX_WideString& error, bool bPut) { return Property(m_Green, value, bPut); }
  bool ltGray(CJS_Value& value, CFX_WideString& error, bool bPut) { return Property(m_LtGray, value, bPut); }
  bool magenta(CJS_Value& value, CFX_WideString& error, bool bPut) { return Property(m_Magenta, value, bPut); }
  bool red(CJS_Value& value, CFX_WideString& error, bool bPut) { return Property(m_Red, value, bPut); }
  bool transparent(CJS_Value& value, CFX_WideString& error, bool bPut) {
    return Property(m_Transparent, value, bPut);
  }
  bool white(CJS_Value& value, CFX_WideString& error, bool bPut) { return Property(m_White, value, bPut); }
  bool yellow(CJS_Value& value, CFX_WideString& error, bool bPut) { return Property(m_Yellow, value, bPut); }

  bool convert(JSCallArguments& args, CFX_WideString& error);
  bool equal(JSCallArguments& args, CFX_WideString& error);

 private:
  // Reads a copy; an array replaces the colour, anything else is refused.
  static bool Property(PWL_Color& color, CJS_Value& value, bool bPut);

  PWL_Color m_Transparent;
  PWL_Color m_Black;
  PWL_Color m_White;
  PWL_Color m_Red;
  PWL_Color m_Green;
  PWL_Color m_Blue;
  PWL_Color m_Cyan;
  PWL_Color m_Magenta;
  PWL_Color m_Yellow;
  PWL_Color m_DkGray;
  PWL_Color m_Gray;
  PWL_Color m_LtGray;
};
