#pragma once

// The script object "Link": one link annotation of the document, by its
// dictionary. Every member first checks that the annotation still stands
// on a page of the document (a deleted link refuses every member).

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CPDF_Dictionary;
class CReader_Annot;
class IPDE_PEDocument;
class IPDE_PEPage;

class CJS_Link : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  static int Init(CJS_Runtime* pRuntime);
};

class Link : public CJS_EmbedObj {
 public:
  explicit Link(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}

  void SetAnnot(IPDE_PEDocument* pDoc, CPDF_Dictionary* pAnnotDict);

  bool borderColor(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool borderWidth(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool highlightMode(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool rect(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool setAction(JSCallArguments& args, CFX_WideString& error);

 private:
  // The annotation's dictionary while it is on a page (its page index in
  // `page`), else null.
  CPDF_Dictionary* LiveAnnot(int* page = nullptr) const;
  bool CanChange() const;
  void Changed(int page);

  IPDE_PEDocument* m_pDocument = nullptr;
  CPDF_Dictionary* m_pAnnotDict = nullptr;
  unsigned long m_ObjNum = 0;
};
