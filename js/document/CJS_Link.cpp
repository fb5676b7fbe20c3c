/*
 * Lets a script read and change one link annotation by editing its PDF dictionary. Each property,
 * and setAction too, first calls LiveAnnot, which searches the pages for the stored dictionary and
 * yields the page index. A put then checks CanChange, writes its entry and passes that index to
 * Changed, which refreshes the annotation and marks the document modified; setAction only marks it
 * modified. SetAnnot has to come first, because without a document and a dictionary every member
 * refuses.
 */
#include "js/document/CJS_Link.h"

#include "annot/framework/CPDE_Annot.h"
#include "api/CReader_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "js/runtime/js_define.h"

namespace {

// One method serves as both getter and setter of a row; its bPut argument tells the two apart.
#define PROP(n) {#n, &JSPropertyThunkOf<Link, &Link::n>, &JSPropertyThunkOf<Link, &Link::n>}
const JSPropertyEntry kProperties[] = {
    PROP(borderColor), PROP(borderWidth), PROP(highlightMode), PROP(rect), {nullptr, nullptr, nullptr},
};
#undef PROP
const JSMethodEntry kMethods[] = {
    {"setAction", &JSMethodThunkOf<Link, &Link::setAction>},
    {nullptr, nullptr},
};

v8::Local<v8::Context> Current(v8::Isolate* isolate) { return isolate->GetCurrentContext(); }

// The integer "length" of an array value; -1 when it has none.
int LengthOf(const CJS_Value& value) {
  v8::Isolate* isolate = value.GetIsolate();
  v8::Local<v8::Value> length;
  if (!value.IsObject() ||
      !value.ToV8().As<v8::Object>()->Get(Current(isolate), jsbinding::NewString(isolate, "length")).ToLocal(&length) ||
      !length->IsInt32())
    return -1;
  return length.As<v8::Int32>()->Value();
}

// A read that fails, for instance because a getter throws, yields undefined, so callers convert
// that instead of handling an error.
CJS_Value Element(const CJS_Value& array, int index) {
  v8::Isolate* isolate = array.GetIsolate();
  v8::Local<v8::Value> element;
  if (!array.ToV8().As<v8::Object>()->Get(Current(isolate), index).ToLocal(&element))
    return CJS_Value(isolate, v8::Undefined(isolate));
  return CJS_Value(isolate, element);
}

}  // namespace

void CJS_Link::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kProperties;
  count = 4;
}

void CJS_Link::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = kMethods;
  count = 1;
}

const JSClassDefinition& CJS_Link::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("Link", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_Link::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Link(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "Link", pWrapper, new Link(pWrapper));
}

// The object number is stored beside the pointer so that LiveAnnot can tell this link from a
// dictionary with another number that later occupies the same address.
void Link::SetAnnot(IPDE_PEDocument* pDoc, CPDF_Dictionary* pAnnotDict) {
  m_pDocument = pDoc;
  m_pAnnotDict = pAnnotDict;
  m_ObjNum = pAnnotDict ? pAnnotDict->GetObjNum() : 0;
}

CPDF_Dictionary* Link::LiveAnnot(int* page) const {
  CPDF_Document* pPDFDoc = m_pDocument && m_pAnnotDict ? m_pDocument->GetPDFDocument() : nullptr;
  if (!pPDFDoc)
    return nullptr;
  // The dictionary is compared by address and only read once it is found
  // in a page's annotation list (then it is alive).
  for (int i = 0; i < pPDFDoc->GetPageCount(); ++i) {
    CPDF_Dictionary* pPage = pPDFDoc->GetPage(i);
    CPDF_Array* pAnnots = pPage ? pPage->GetArray("Annots") : nullptr;
    for (DWORD j = 0; pAnnots && j < pAnnots->GetCount(); ++j) {
      if (pAnnots->GetDict(j) != m_pAnnotDict)
        continue;
      // A matching address is not enough: the number taken in SetAnnot must still agree and the
      // annotation must still be a link, otherwise the search ends with null.
      if (m_pAnnotDict->GetObjNum() != m_ObjNum || m_pAnnotDict->GetString("Subtype") != "Link")
        return nullptr;
      if (page)
        *page = i;
      return m_pAnnotDict;
    }
  }
  return nullptr;
}

// Either of the two permissions is enough.
bool Link::CanChange() const { return m_pDocument && (m_pDocument->IsAllowed(32) || m_pDocument->IsAllowed(8)); }

// Call only after LiveAnnot has succeeded, since m_pDocument is used unchecked. If the page or its
// annotation object is not found, the refresh is skipped, but the document still counts as
// modified.
void Link::Changed(int page) {
  IPDE_PEPage* pPage = m_pDocument->GetPage(page);
  if (CReader_Annot* pAnnot = pPage ? pPage->GetAnnotByDict(m_pAnnotDict) : nullptr) {
    pAnnot->ResetAppearance();
    pPage->UpdateAnnotInOtherViews(nullptr, pAnnot);
  }
  m_pDocument->SetModified();
}

bool Link::borderWidth(CJS_Value& vp, CFX_WideString&, bool bPut) {
  int page = 0;
  CPDF_Dictionary* pDict = LiveAnnot(&page);
  // A link without a BS dictionary is refused for reading as well as writing; rect and
  // highlightMode keep the same rule, borderColor does not.
  CPDF_Dictionary* pBS = pDict ? pDict->GetDict("BS") : nullptr;
  if (!pBS)
    return false;
  if (!bPut) {
    vp.SetInt(pBS->GetInteger("W"));
    return true;
  }
  if (!CanChange())
    return false;
  CPDE_Annot::WriteBorderWidth(pDict, vp.ToInt());
  Changed(page);
  return true;
}

bool Link::rect(CJS_Value& vp, CFX_WideString&, bool bPut) {
  int page = 0;
  CPDF_Dictionary* pDict = LiveAnnot(&page);
  if (!pDict || !pDict->GetDict("BS"))
    return false;
  v8::Isolate* isolate = vp.GetIsolate();
  if (!bPut) {
    CPDF_Array* pRect = pDict->GetArray("Rect");
    // Entries missing from a short or absent Rect read as 0.
    float v[4] = {0, 0, 0, 0};
    for (DWORD i = 0; pRect && i < 4 && i < pRect->GetCount(); ++i)
      v[i] = pRect->GetNumber(i);
    // [left, top, right, bottom] from [left bottom right top].
    const float out[4] = {v[0], v[3], v[2], v[1]};
    // Coordinates become integers with the fraction cut off: a Rect of 10.9 20 110 40 reads as
    // [10, 40, 110, 20].
    v8::Local<v8::Array> array = v8::Array::New(isolate);
    for (int i = 0; i < 4; ++i)
      array->Set(Current(isolate), i, v8::Integer::New(isolate, static_cast<int>(out[i]))).Check();
    vp.Set(array);
    return true;
  }
  if (!CanChange() || !vp.IsArray())
    return false;
  // Arrays of 0 to 3 elements are refused before anything is written; elements after the fourth
  // are ignored.
  const int length = LengthOf(vp);
  if (length >= 0 && length < 4)
    return false;
  float v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = Element(vp, i).ToFloat();
  // Back to the PDF order, with top and bottom changing places: [10, 40, 110, 20] is stored as 10
  // 20 110 40.
  auto* pRect = new CPDF_Array;
  pRect->AddNumber(v[0]);
  pRect->AddNumber(v[3]);
  pRect->AddNumber(v[2]);
  pRect->AddNumber(v[1]);
  pDict->SetAt("Rect", pRect);
  Changed(page);
  return true;
}

bool Link::highlightMode(CJS_Value& vp, CFX_WideString&, bool bPut) {
  int page = 0;
  CPDF_Dictionary* pDict = LiveAnnot(&page);
  if (!pDict || !pDict->GetDict("BS"))
    return false;
  if (!bPut) {
    const CFX_ByteString h = pDict->KeyExist("H") ? pDict->GetString("H") : CFX_ByteString("I");
    vp.SetUTF8(h == "O" ? "Outline" : h == "I" ? "Invert" : h == "N" ? "None" : "Push");
    return true;
  }
  if (!CanChange())
    return false;
  const CFX_ByteString mode = vp.ToUTF8();
  // Text that matches none of the three names is stored as I, so "Invert" needs no test of its
  // own.
  pDict->SetAtName("H", mode == "Outline" ? "O" : mode == "None" ? "N" : mode == "Push" ? "P" : "I");
  Changed(page);
  return true;
}

bool Link::borderColor(CJS_Value& vp, CFX_WideString&, bool bPut) {
  int page = 0;
  CPDF_Dictionary* pDict = LiveAnnot(&page);
  if (!pDict)
    return false;
  v8::Isolate* isolate = vp.GetIsolate();
  if (!bPut) {
    CPDF_Array* pC = pDict->GetArray("C");
    // Only a C array of exactly three components is reported as a colour; anything else, a missing
    // array included, reads as an empty string.
    if (!pC || pC->GetCount() != 3) {
      vp.SetUTF8("");
      return true;
    }
    v8::Local<v8::Array> array = v8::Array::New(isolate);
    array->Set(Current(isolate), 0, jsbinding::NewString(isolate, "RGB")).Check();
    for (int i = 0; i < 3; ++i)
      array->Set(Current(isolate), i + 1, v8::Number::New(isolate, jsbinding::FloatToScriptNumber(pC->GetNumber(i))))
          .Check();
    vp.Set(array);
    return true;
  }
  if (!CanChange() || !vp.IsArray())
    return false;
  const int length = LengthOf(vp);
  if (length <= 0)
    return false;
  // Element 0 names the colour space and is checked before the new array is made, so a refused
  // value leaves the old colour in place.
  const CFX_ByteString space = Element(vp, 0).ToUTF8();
  if (space != "RGB" && space != "gray" && space != "CMYK" && space != "Transparent")
    return false;
  auto* pC = new CPDF_Array;
  // Components start at index 1, after the name: ["RGB", 1] has length 2 and is stored as 1 0 0.
  for (int i = 1; i <= 3; ++i) {
    // Components an "RGB" array leaves out are 0.
    const float c = space == "RGB" && i < length ? Element(vp, i).ToFloat() : 0.0f;
    pC->AddNumber(c);
  }
  pDict->SetAt("C", pC);
  Changed(page);
  return true;
}

bool Link::setAction(JSCallArguments& args, CFX_WideString&) {
  int page = 0;
  CPDF_Dictionary* pDict = LiveAnnot(&page);
  if (!pDict || !CanChange() || args.GetLength() != 1)
    return false;
  CPDF_Document* pPDFDoc = m_pDocument->GetPDFDocument();
  const CFX_WideString script = args.Get(0).ToWideString();
  auto* pAction = new CPDF_Dictionary;
  pAction->SetAtName("Type", "Action");
  pAction->SetAtName("S", "JavaScript");
  // An empty script still creates and attaches an action, but one without a JS entry.
  if (!script.IsEmpty()) {
    const CFX_ByteString bytes = CPDF_String(script).GetString();
    // The limit counts the encoded bytes of the string, not its characters: 64 bytes stay in the
    // action as a string, 65 go into a stream. PDF requires streams to be indirect objects, so the
    // stream is added to the document and referenced by number.
    if (bytes.GetLength() > 64) {
      auto* pStream = new CPDF_Stream(new CPDF_Dictionary);
      pStream->SetData(reinterpret_cast<const BYTE*>(bytes.c_str()), bytes.GetLength());
      pAction->SetAtReference("JS", pPDFDoc, pPDFDoc->AddIndirectObject(pStream));
    } else {
      pAction->SetAtString("JS", script);
    }
  }
  // The link's A entry now refers to the new action, whatever it held before.
  pDict->SetAtReference("A", pPDFDoc, pPDFDoc->AddIndirectObject(pAction));
  m_pDocument->SetModified();
  return true;
}
