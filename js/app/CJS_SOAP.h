#pragma once

// The script object "SOAP": wireDump and connect are accepted and do
// nothing; no connection of any kind is ever made.

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_SOAP : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class SOAP : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;
  bool wireDump(CJS_Value& value, CFX_WideString& error, bool bPut) { return true; }
  bool connect(JSCallArguments& args, CFX_WideString& error) { return true; }
};
