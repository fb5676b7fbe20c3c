#pragma once

// The script object "Collab": the name of the account that runs the
// program. Assigning to it changes nothing.

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_Collab : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class Collab : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;
  bool user(CJS_Value& value, CFX_WideString& error, bool bPut);
};

// The account name (GetUserNameW): empty when it cannot be read.
CFX_WideString JS_GetUserName();
