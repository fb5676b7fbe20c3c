#pragma once

// The script object "cursor": three read-only cursor-visibility constants.

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_cursor : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class cursor : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;
  bool delay(CJS_Value& value, CFX_WideString& error, bool bPut) { return Constant(value, bPut, 2); }
  bool hidden(CJS_Value& value, CFX_WideString& error, bool bPut) { return Constant(value, bPut, 1); }
  bool visible(CJS_Value& value, CFX_WideString& error, bool bPut) { return Constant(value, bPut, 0); }

 private:
  static bool Constant(CJS_Value& value, bool bPut, int number) {
    if (bPut)
      return false;
    value.SetInt(number);
    return true;
  }
};
