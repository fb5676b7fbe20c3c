#pragma once

// The script object "console": println, show, hide and clear on the one
// console of the program, which the "JavaScript" module keeps.

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_Console : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class console : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;
  bool clear(JSCallArguments& args, CFX_WideString& error);
  bool hide(JSCallArguments& args, CFX_WideString& error);
  bool println(JSCallArguments& args, CFX_WideString& error);
  bool show(JSCallArguments& args, CFX_WideString& error);
};
