#pragma once

// The script object "Bookmark": one item of a document's outline (null for
// the root), read anew on every access. Also the class "Data", whose one
// global object describes no data object and only keeps a description.

#include "engine/core/CFX_ByteString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CPDF_Dictionary;
class Document;

class CJS_Bookmark : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  // Defines the class and makes the global object "Bookmark" (no
  // document: its children are none and its doc is null).
  static int Init(CJS_Runtime* pRuntime);
};

class Bookmark : public CJS_EmbedObj {
 public:
  explicit Bookmark(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  void Set(Document* pDocument, CPDF_Dictionary* pItem) {
    m_pDocument = pDocument;
    m_pItem = pItem;
  }

  bool children(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool color(CJS_Value& vp, CFX_WideString& error, bool bPut) { return true; }
  bool doc(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool name(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool parent(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool style(CJS_Value& vp, CFX_WideString& error, bool bPut) { return true; }

 private:
  Document* m_pDocument = nullptr;
  CPDF_Dictionary* m_pItem = nullptr;
};

// A new Bookmark script object for the item (null: the root), owned by the
// Document object; null when it cannot be made.
Bookmark* NewBookmarkObject(Document* pDocument, CPDF_Dictionary* pItem, CJS_Value& out);

class CJS_Data : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  static int Init(CJS_Runtime* pRuntime);
};

class Data : public CJS_EmbedObj {
 public:
  explicit Data(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}

  bool creationDate(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool description(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool MIMEType(CJS_Value& vp, CFX_WideString& error, bool bPut) { return true; }
  bool modDate(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool name(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool path(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool size(CJS_Value& vp, CFX_WideString& error, bool bPut);

 private:
  CFX_ByteString m_Name, m_Path, m_CreationDate, m_ModDate, m_Description;
  int m_nSize = 0;
};
