#pragma once

// The script object "util": printf (C-style formatting of numbers and
// text), printd (Date objects in three fixed layouts or by a picture),
// printx (a text through a mask) and scand (a date text read by a
// picture). No properties, no state.

#include "engine/core/CFX_ByteString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_Util : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class util : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;

  bool printd(JSCallArguments& args, CFX_WideString& error);
  bool printf(JSCallArguments& args, CFX_WideString& error);
  bool printx(JSCallArguments& args, CFX_WideString& error);
  bool scand(JSCallArguments& args, CFX_WideString& error);

  // The mask formatting of printx, byte by byte: 9 the next digit, A the
  // next letter, X the next letter or digit, ? the next byte, * the rest,
  // < and > lower or upper the whole source, = and \ nothing, other
  // characters as they are. Stops once the source is used up.
  static void FormatWithMask(const CFX_ByteString& mask, const CFX_ByteString& source, CFX_ByteString& out);
};
