#pragma once

// The script object "PrintParams": print settings a script hands to the
// Document's print (binaryOK, bitmapDPI, interactive) and the table of
// print constants. A new object asks for the Print dialog (interactive 0).

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_PrintParams : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  static int Init(CJS_Runtime* pRuntime);
};

class PrintParams : public CJS_EmbedObj {
 public:
  explicit PrintParams(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}

  bool binaryOK(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool interactive(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool constants(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool bitmapDPI(CJS_Value& vp, CFX_WideString& error, bool bPut);

  int GetInteractive() const { return m_nInteractive; }

 private:
  int m_bBinaryOK = 1;
  int m_nBitmapDPI = 300;
  int m_nInteractive = 0;
};
