#pragma once

// The script object "FDF": five methods that accept any call and do
// nothing (form data is exported and imported by the Document object).

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_FDF : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  static int Init(CJS_Runtime* pRuntime);
};

class FDF : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;
  bool addContact(JSCallArguments& args, CFX_WideString& error) { return true; }
  bool addRequest(JSCallArguments& args, CFX_WideString& error) { return true; }
  bool close(JSCallArguments& args, CFX_WideString& error) { return true; }
  bool mail(JSCallArguments& args, CFX_WideString& error) { return true; }
  bool save(JSCallArguments& args, CFX_WideString& error) { return true; }
};
