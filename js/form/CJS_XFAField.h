#pragma once

// The script object "XFAField": a field of a dynamic XFA form. No XFA form
// exists in this system, so the object stands for nothing: rect reads four
// zeros and the methods do nothing.

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class IPDE_PEDocument;

class CJS_XFAField : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  static int Init(CJS_Runtime* pRuntime);
};

class XFAField : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;

  bool rect(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool setFocus(JSCallArguments& args, CFX_WideString& error);
  bool Succeed(JSCallArguments& args, CFX_WideString& error) { return true; }

 private:
  IPDE_PEDocument* m_pDocument = nullptr;
};
