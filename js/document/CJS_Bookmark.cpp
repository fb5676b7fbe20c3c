/*
 * Exposes the outline tree of a PDF to scripts as Bookmark objects, and a small set of descriptive
 * values as Data objects. Each property goes through one member function for both reading and
 * writing, with bPut telling which. A Bookmark pairs a Document with an outline dictionary;
 * children and parent read the links in that dictionary at the time of the call and wrap what they
 * find through NewBookmarkObject. Data instead answers from values held in its own fields.
 */
#include "js/document/CJS_Bookmark.h"

#include <set>

#include "api/IPDE_PEDocument.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "js/document/CJS_Document.h"
#include "js/runtime/js_define.h"

namespace {

// The same thunk fills both function slots of a row, so every listed member has to branch on bPut
// itself.
#define PROP(n) {#n, &JSPropertyThunkOf<Bookmark, &Bookmark::n>, &JSPropertyThunkOf<Bookmark, &Bookmark::n>}
const JSPropertyEntry kProperties[] = {
    PROP(children), PROP(color), PROP(doc), PROP(name), PROP(parent), PROP(style), {nullptr, nullptr, nullptr},
};
#undef PROP

#define DATAPROP(n) {#n, &JSPropertyThunkOf<Data, &Data::n>, &JSPropertyThunkOf<Data, &Data::n>}
const JSPropertyEntry kDataProperties[] = {
    DATAPROP(creationDate), DATAPROP(description), DATAPROP(MIMEType), DATAPROP(modDate),
    DATAPROP(name),         DATAPROP(path),        DATAPROP(size),     {nullptr, nullptr, nullptr},
};
#undef DATAPROP

// A walk of one "Next" chain ends at an item seen before and after this
// many items.
constexpr size_t kMaxChildren = 100000;

}  // namespace

void CJS_Bookmark::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kProperties;
  // Six named rows; the null row that ends the table is not counted, so a new property must raise
  // this number too.
  count = 6;
}

void CJS_Bookmark::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = nullptr;
  count = 0;
}

const JSClassDefinition& CJS_Bookmark::GetClass() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const JSClassDefinition def = JSClassDefinitionOf("Bookmark", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_Bookmark::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Bookmark(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "Bookmark", pWrapper, new Bookmark(pWrapper));
}

// Without a document this returns null and leaves `out` untouched. A null pItem is accepted and
// stands for the root of the outline.
Bookmark* NewBookmarkObject(Document* pDocument, CPDF_Dictionary* pItem, CJS_Value& out) {
  Bookmark* pBookmark =
      pDocument ? JSNewOwnedObject<CJS_Bookmark, Bookmark>(pDocument->GetRuntime(), pDocument, "Bookmark", out) : nullptr;
  if (pBookmark)
    pBookmark->Set(pDocument, pItem);
  return pBookmark;
}

// Builds a new array of new wrappers on each read, so two reads give different script objects for
// the same item. No outline or no "First" gives an empty array, not null.
bool Bookmark::children(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  v8::Isolate* isolate = vp.GetIsolate();
  v8::Local<v8::Array> array = v8::Array::New(isolate);
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  CPDF_Dictionary* pParent = m_pItem;
  // The root object has no item of its own, so its children start at the catalog's "Outlines"
  // dictionary.
  if (!pParent && pPDFDoc && pPDFDoc->GetRoot())
    pParent = pPDFDoc->GetRoot()->GetDict("Outlines");
  std::set<const CPDF_Dictionary*> seen;
  int index = 0;
  // The size test comes before the insert, and a failed insert means the item was already listed.
  // A damaged chain A, B, A therefore yields [A, B] and stops instead of looping.
  for (CPDF_Dictionary* pChild = pParent ? pParent->GetDict("First") : nullptr;
       pChild && seen.size() < kMaxChildren && seen.insert(pChild).second; pChild = pChild->GetDict("Next")) {
    CJS_Value child(isolate);
    if (!NewBookmarkObject(m_pDocument, pChild, child))
      return false;
    array->Set(isolate->GetCurrentContext(), index++, child.ToV8()).Check();
  }
  vp.Set(array);
  return true;
}

bool Bookmark::doc(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  if (!m_pDocument) {
    vp.SetNull();
    return true;
  }
  v8::Local<v8::Object> object = GetRuntime()->GetEngine()->NewObject("Document", m_pDocument->GetWrapper());
  if (object.IsEmpty())
    return false;
  vp.Set(object);
  return true;
}

// A missing or non-string "Title" reads as an empty string.
bool Bookmark::name(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  if (!m_pItem) {
    vp.SetUTF8("Root");
    return true;
  }
  CPDF_Object* pTitle = m_pItem->GetElementValue("Title");
  CFX_WideString title = pTitle && pTitle->IsString() ? pTitle->GetUnicodeText() : CFX_WideString();
  CFX_WideString shown;
  // Control characters become spaces one for one, so the length is kept: "A", tab, "B" reads as "A
  // B".
  for (FX_STRSIZE i = 0; i < title.GetLength(); ++i)
    shown += title[i] < 0x20 ? u' ' : title[i];
  vp.SetWideString(shown);
  return true;
}

bool Bookmark::parent(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  // The root object, and an item without a "Parent" entry, answer null.
  CPDF_Dictionary* pParent = m_pItem ? m_pItem->GetDict("Parent") : nullptr;
  if (!pParent || !m_pDocument) {
    vp.SetNull();
    return true;
  }
  return NewBookmarkObject(m_pDocument, pParent, vp) != nullptr;
}

// ---------------------------------------------------------------------------

void CJS_Data::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kDataProperties;
  // Seven named rows, again without the closing null row.
  count = 7;
}

void CJS_Data::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = nullptr;
  count = 0;
}

const JSClassDefinition& CJS_Data::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("Data", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_Data::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Data(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "Data", pWrapper, new Data(pWrapper));
}

// A write is refused here, while modDate, name, path and size accept a write and drop it.
bool Data::creationDate(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  vp.SetUTF8(m_CreationDate.c_str());
  return true;
}

// The one Data member in this group that stores a write; it changes the field of this object and
// touches no PDF dictionary here.
bool Data::description(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    m_Description = vp.ToUTF8();
  else
    vp.SetUTF8(m_Description.c_str());
  return true;
}

bool Data::modDate(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!bPut)
    vp.SetUTF8(m_ModDate.c_str());
  return true;
}

bool Data::name(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!bPut)
    vp.SetUTF8(m_Name.c_str());
  return true;
}

bool Data::path(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!bPut)
    vp.SetUTF8(m_Path.c_str());
  return true;
}

bool Data::size(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!bPut)
    vp.SetInt(m_nSize);
  return true;
}
