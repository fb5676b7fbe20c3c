// The Document members of annotations and page queries: the queue of
// postponed annotation changes, addAnnot, getAnnot, getPageBox and the
// members with fixed answers.

#include "api/CReader_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "js/document/CJS_Annotation.h"
#include "js/document/CJS_Document.h"
#include "js/document/CJS_Link.h"
#include "js/document/annot_values.h"
#include "js/document/script_arrays.h"
#include "js/runtime/js_define.h"

using jsarrays::ElementOf;
using jsarrays::PropertyOf;

namespace {

// addAnnot's reading of the script's property object: a value of the
// wrong kind keeps its default.
class AnnotPropsReader {
 public:
  explicit AnnotPropsReader(const CJS_Value& object) : m_Object(object) {}

  CJS_Value Get(const char* key) const { return PropertyOf(m_Object, key); }
  void WholeNumber(const char* key, int& out) const {
    const CJS_Value value = Get(key);
    if (value.IsInteger()) out = value.ToInt();
  }
  void Boolean(const char* key, bool& out) const {
    const CJS_Value value = Get(key);
    if (value.IsBoolean()) out = value.ToBool();
  }
  void String(const char* key, CFX_WideString& out) const {
    const CJS_Value value = Get(key);
    if (value.IsString()) out = value.ToWideString();
  }
  void AnyText(const char* key, CFX_WideString& out) const {
    const CJS_Value value = Get(key);
    if (!value.IsUndefined()) out = value.ToWideString();
  }
  // A colour array with a space name is converted to RGB (components
  // truncated to bytes); a transparent one means no colour (-1) rather than
  // the black its zero components would paint, and a plain list of numbers
  // reads as the Annotation's own colour properties read it.
  void Color(const char* key, int& out) const {
    const CJS_Value value = Get(key);
    if (value.IsArray()) out = AnnotColorOfValue(value, true);
  }
  void Ints(const char* key, int* out, int count) const {
    const CJS_Value value = Get(key);
    if (!value.IsArray()) return;
    for (int i = 0; i < count; ++i) out[i] = ElementOf(value, i).ToInt();
  }
  void Points(const char* key, JSAnnotNumbers& out) const {
    const CJS_Value value = Get(key);
    std::vector<float> numbers;
    if (value.IsArray() && jsarrays::ReadPointList(value, numbers)) out = std::move(numbers);
  }

 private:
  CJS_Value m_Object;
};

// One [x, y] element of "points"; false when it is no object.
bool ReadLinePoint(const CJS_Value& element, std::vector<float>& out) {
  if (!element.IsObject()) return false;
  float x = 0, y = 0;
  if (element.IsArray()) {
    const CJS_Value vx = ElementOf(element, 0), vy = ElementOf(element, 1);
    if (vx.IsNumber()) x = static_cast<float>(vx.ToDouble());
    if (vy.IsNumber()) y = static_cast<float>(vy.ToDouble());
  }
  out.push_back(x);
  out.push_back(y);
  return true;
}

}  // namespace

bool Document::ReadAnnotProps(IPDE_PEDocument* pDoc, const CJS_Value& object, JSAnnotProps& data) {
  const AnnotPropsReader r(object);
  const CJS_Value type = r.Get("type");
  if (!type.IsString() || type.ToWideString().IsEmpty()) return false;
  data.sType = type.ToWideString();
  data.nPageIndex = 0;
  r.WholeNumber("page", data.nPageIndex);
  if (data.nPageIndex < 0 || data.nPageIndex >= pDoc->GetPageCount()) return false;
  r.WholeNumber("alignment", data.alignment);
  r.String("arrowBegin", data.arrowBegin);
  r.String("arrowEnd", data.arrowEnd);
  r.String("attachIcon", data.attachIcon);
  r.String("author", data.author);
  r.String("borderEffectStyle", data.borderEffectStyle);
  r.WholeNumber("borderEffectIntensity", data.borderEffectIntensity);
  r.AnyText("caretSymbol", data.caretSymbol);
  r.String("contents", data.contents);
  const CJS_Value dash = r.Get("dash");
  if (dash.IsArray()) {
    data.dash.emplace();
    const int length = jsarrays::LengthOf(dash);
    if (length == 1 || length == 2) {
      for (int i = 0; i < length; ++i) data.dash->push_back(ElementOf(dash, i).ToInt());
    }
  }
  r.Color("fillColor", data.fillColor);
  const CJS_Value gestures = r.Get("gestures");
  std::vector<std::vector<float>> strokes;
  if (gestures.IsArray() && jsarrays::ReadStrokes(gestures, strokes))
    data.gestures = std::move(strokes);
  r.Boolean("hidden", data.hidden);
  r.WholeNumber("leaderExtend", data.leaderExtend);
  r.WholeNumber("lineEnding", data.lineEndingCode);
  r.String("lineEnding", data.lineEnding);
  r.String("noteIcon", data.noteIcon);
  r.String("name", data.name);
  const CJS_Value opacity = r.Get("opacity");
  if (opacity.IsNumber()) data.opacity = static_cast<float>(opacity.ToDouble());
  const CJS_Value point = r.Get("point");
  if (point.IsArray()) {
    data.pointX = ElementOf(point, 0).ToInt();
    data.pointY = ElementOf(point, 1).ToInt();
  }
  const CJS_Value points = r.Get("points");
  if (points.IsArray()) {
    const CJS_Value length = PropertyOf(points, "length");
    if (!length.IsInteger() || (length.ToInt() != 1 && length.ToInt() != 2)) return false;
    std::vector<float> list;
    for (int i = 0; i < length.ToInt(); ++i) {
      if (!ReadLinePoint(ElementOf(points, i), list)) return false;
    }
    data.points = std::move(list);
  }
  r.Boolean("popupOpen", data.popupOpen);
  r.Ints("popupRect", data.popupRect, 4);
  r.Boolean("print", data.print);
  r.Points("quads", data.quads);
  r.Boolean("readOnly", data.readOnly);
  r.Ints("rect", data.rect, 4);
  r.AnyText("soundIcon", data.soundIcon);
  r.Color("strokeColor", data.strokeColor);
  r.AnyText("style", data.style);
  r.AnyText("subject", data.subject);
  r.AnyText("textFont", data.textFont);
  r.WholeNumber("textSize", data.textSize);
  r.WholeNumber("width", data.width);
  r.Points("vertices", data.vertices);
  // The type names are those of the type codes, but "Polyline" for the
  // PolyLine annotation.
  const CFX_ByteString typeName = data.sType.UTF8Encode();
  data.nType = typeName == "Polyline"   ? JSANNOT_POLYLINE
               : typeName == "PolyLine" ? -1
                                        : AnnotTypeCodeOf(typeName);
  r.AnyText("NM", data.nameKey);
  return true;
}

void Document::AddAnnotDelayData(std::shared_ptr<CJS_AnnotDelayData> pData) {
  m_AnnotDelayData.push_back(std::move(pData));
}

void Document::DoAnnotDelay(const CFX_WideString& name) {
  std::vector<std::shared_ptr<CJS_AnnotDelayData>> pending, kept;
  for (std::shared_ptr<CJS_AnnotDelayData>& pData : m_AnnotDelayData)
    (pData->nameKey == name ? pending : kept).push_back(std::move(pData));
  m_AnnotDelayData = std::move(kept);
  // Each change checks that its annotation is still on its page.
  for (const std::shared_ptr<CJS_AnnotDelayData>& pData : pending)
    ApplyAnnotDelayData(m_pDocument, *pData);
}

bool Document::addAnnot(JSCallArguments& args, CFX_WideString&) {
  if (!m_pDocument || IsDynamicXFA() || !(m_pDocument->IsAllowed(8) || m_pDocument->IsAllowed(32)))
    return false;
  if (args.GetLength() != 1 || !args.Get(0).IsObject()) return false;
  JSAnnotProps data;
  if (!ReadAnnotProps(m_pDocument, args.Get(0), data)) return false;
  CReader_Annot* pAnnot = CreateAnnotByType(m_pDocument, data);
  if (!pAnnot) return false;
  Annotation* pObject =
      JSNewOwnedObject<CJS_Annotation, Annotation>(GetRuntime(), this, "Annotation", args.Return());
  if (!pObject) return false;
  pObject->Attach(this, pAnnot);
  return true;
}

bool Document::getAnnot(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() != 2 || !args.Get(0).IsNumber() || !args.Get(1).IsString()) return false;
  const int index = args.Get(0).ToInt();
  const CFX_WideString name = args.Get(1).ToWideString();
  IPDE_PEPage* pPage = m_pDocument ? m_pDocument->GetPage(index) : nullptr;
  if (!pPage) return false;
  // The page's annotations come with its engine page.
  pPage->GetPDFPage();
  CReader_Annot* pFound = nullptr;
  for (int i = 0; i < pPage->CountAnnots() && !pFound; ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
    // An annotation without "NM" has the empty name.
    if (pDict && pDict->GetUnicodeText("NM") == name) pFound = pAnnot;
  }
  if (!pFound) {
    args.Return().SetNull();
    return true;
  }
  Annotation* pObject =
      JSNewOwnedObject<CJS_Annotation, Annotation>(GetRuntime(), this, "Annotation", args.Return());
  if (!pObject) return false;
  pObject->Attach(this, pFound);
  return true;
}

bool Document::getAnnots(JSCallArguments& args, CFX_WideString&) {
  args.Return().SetNull();
  return true;
}

bool Document::getAnnot3D(JSCallArguments& args, CFX_WideString&) {
  args.Return().SetNull();
  return true;
}

bool Document::getAnnots3D(JSCallArguments& args, CFX_WideString&) {
  args.Return().SetUndefined();
  return true;
}

bool Document::getPageTransition(JSCallArguments&, CFX_WideString&) {
  return true;
}

bool Document::spawnPageFromTemplate(JSCallArguments&, CFX_WideString&) {
  return true;
}

bool Document::getPageNthWordQuads(JSCallArguments&, CFX_WideString&) {
  if (m_pDocument) m_pDocument->IsAllowed(0x200);
  return false;
}

bool Document::getPageBox(JSCallArguments& args, CFX_WideString&) {
  // The box name is read (an object's toString runs) but every name gives
  // the page's bounding box.
  if (args.GetLength() >= 1) (void)args.Get(0).ToWideString();
  const int index = args.GetLength() >= 2 ? args.Get(1).ToInt() : 0;
  IPDE_PEPage* pPage = m_pDocument ? m_pDocument->GetPage(index) : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFPage) return false;
  const CFX_FloatRect box = pPDFPage->GetPageBBox();
  v8::Isolate* isolate = args.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Array> out = v8::Array::New(isolate);
  const float values[4] = {box.left, box.top, box.right, box.bottom};
  for (uint32_t i = 0; i < 4; ++i)
    out->Set(context, i, v8::Number::New(isolate, values[i])).Check();
  args.Return().Set(out);
  return true;
}

bool Document::getLinks(JSCallArguments& args, CFX_WideString&) {
  if (!m_pDocument || IsDynamicXFA() || args.GetLength() != 2 || !args.Get(0).IsNumber() ||
      !args.Get(1).IsObject())
    return false;
  const int index = args.Get(0).ToInt();
  const CJS_Value area = args.Get(1);
  const CJS_Value length = PropertyOf(area, "length");
  if (length.IsInteger() && length.ToInt() != 4) return false;
  const float x1 = static_cast<float>(ElementOf(area, 0).ToDouble());
  const float y1 = static_cast<float>(ElementOf(area, 1).ToDouble());
  const float x2 = static_cast<float>(ElementOf(area, 2).ToDouble());
  const float y2 = static_cast<float>(ElementOf(area, 3).ToDouble());
  if (index < 0 || index >= m_pDocument->GetPageCount()) return false;
  IPDE_PEPage* pPage = m_pDocument->GetPage(index);
  if (!pPage) return false;
  pPage->GetPDFPage();
  v8::Isolate* isolate = args.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Object> out = v8::Object::New(isolate);
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
    if (!pDict || pAnnot->GetType() != "Link") continue;
    CFX_FloatRect rect = pDict->GetRect("Rect");
    rect.Normalize();
    if (!(rect.left >= x1 && rect.right <= x2 && rect.top >= y1 && rect.bottom <= y2)) continue;
    CJS_Value item(isolate);
    Link* pLink = JSNewOwnedObject<CJS_Link, Link>(GetRuntime(), this, "Link", item);
    if (!pLink) return false;
    pLink->SetAnnot(m_pDocument, pDict);
    // Named by the link's place among the page's annotations.
    out->Set(context, static_cast<uint32_t>(i), item.ToV8()).Check();
  }
  args.Return().Set(out);
  return true;
}
