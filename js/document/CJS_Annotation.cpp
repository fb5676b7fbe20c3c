/*
 * Lets scripts read and change one PDF annotation through a table of properties and a destroy
 * method. Attach ties the object to its document and annotation; after that the accessors call
 * Usable() before touching the annotation's dictionary, since the annotation may have been deleted
 * or be of the wrong type. Reads come from the dictionary. Most writes fill a CJS_AnnotDelayData
 * record with a property code and one value and go through Write(), which applies it at once or,
 * while delay is on, queues it in the document until SetDelay(false) replays the queue. Returning
 * false tells the script that the access was refused.
 */
#include "js/document/CJS_Annotation.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "annot/framework/CPDE_Annot.h"
#include "api/CReader_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "js/document/CJS_Document.h"
#include "js/document/script_arrays.h"
#include "js/form/CJS_Color.h"
#include "js/runtime/js_define.h"

namespace {

// `code` must lie between 0 and 31, since a wider or negative shift is undefined. Usable()
// therefore handles a negative type code before calling this.
constexpr unsigned Bit(int code) {
  return 1u << code;
}
// Starts from kAnyType, so other bits set there stay set.
constexpr unsigned kAllBut(unsigned bits) {
  return kAnyType & ~bits;
}

// Type masks for Usable(): a property whose mask lacks the annotation's type refuses both reads
// and writes. Widening a mask opens the property in both directions at once.
constexpr unsigned kFreeText = Bit(JSANNOT_FREETEXT);
constexpr unsigned kLine = Bit(JSANNOT_LINE);
constexpr unsigned kSticky = Bit(JSANNOT_TEXT);
constexpr unsigned kLineEnds = Bit(JSANNOT_LINE) | Bit(JSANNOT_POLYLINE);
constexpr unsigned kDashed = Bit(JSANNOT_CIRCLE) | Bit(JSANNOT_FREETEXT) | Bit(JSANNOT_INK) |
                             Bit(JSANNOT_LINE) | Bit(JSANNOT_POLYGON) | Bit(JSANNOT_POLYLINE) |
                             Bit(JSANNOT_SQUARE);
constexpr unsigned kFilled = Bit(JSANNOT_CIRCLE) | Bit(JSANNOT_FREETEXT) | Bit(JSANNOT_LINE) |
                             Bit(JSANNOT_POLYGON) | Bit(JSANNOT_POLYLINE) | Bit(JSANNOT_SQUARE);
constexpr unsigned kPopups =
    kAllBut(Bit(JSANNOT_FILEATTACHMENT) | Bit(JSANNOT_FREETEXT) | Bit(JSANNOT_SOUND));
constexpr unsigned kQuads = Bit(JSANNOT_HIGHLIGHT) | Bit(JSANNOT_SQUIGGLY) |
                            Bit(JSANNOT_STRIKEOUT) | Bit(JSANNOT_UNDERLINE);
constexpr unsigned kWidths = Bit(JSANNOT_CIRCLE) | Bit(JSANNOT_FREETEXT) | Bit(JSANNOT_INK) |
                             Bit(JSANNOT_LINE) | Bit(JSANNOT_SQUARE);

// Getter and setter are the same thunk, because one method serves both and tells them apart by
// bPut. The method's name becomes the script's property name, so renaming a method changes what
// scripts see.
#define PROP(n)                                                                            \
  {                                                                                        \
#n, &JSPropertyThunkOf < Annotation, &Annotation::n>, &JSPropertyThunkOf < Annotation, \
        &Annotation::n>                                                                    \
  }
// The null row ends the table and is not counted in kPropertyCount.
const JSPropertyEntry kProperties[] = {
    PROP(alignment),
    PROP(AP),
    PROP(arrowBegin),
    PROP(arrowEnd),
    PROP(attachIcon),
    PROP(author),
    PROP(borderEffectIntensity),
    PROP(borderEffectStyle),
    PROP(callout),
    PROP(caretSymbol),
    PROP(contents),
    PROP(creationDate),
    PROP(dash),
    PROP(delay),
    PROP(doc),
    PROP(doCaption),
    PROP(fillColor),
    PROP(gestures),
    PROP(hidden),
    PROP(inReplyTo),
    PROP(intent),
    PROP(leaderExtend),
    PROP(leaderLength),
    PROP(lineEnding),
    PROP(lock),
    PROP(modDate),
    PROP(name),
    PROP(noteIcon),
    PROP(noView),
    PROP(opacity),
    PROP(page),
    PROP(point),
    PROP(points),
    PROP(popupOpen),
    PROP(popupRect),
    PROP(print),
    PROP(quads),
    PROP(readOnly),
    PROP(rect),
    PROP(refType),
    PROP(richContents),
    PROP(richDefaults),
    PROP(rotate),
    PROP(seqNum),
    PROP(soundIcon),
    PROP(state),
    PROP(stateModel),
    PROP(strokeColor),
    PROP(style),
    PROP(subject),
    PROP(textFont),
    PROP(textSize),
    PROP(toggleNoView),
    PROP(type),
    PROP(vertices),
    PROP(width),
    {nullptr, nullptr, nullptr},
};
#undef PROP

// GetMethodSpecs reports the number of methods as a literal, so a row added here needs that number
// raised too.
const JSMethodEntry kMethods[] = {
    {"destroy", &JSMethodThunkOf<Annotation, &Annotation::destroy>},
    {nullptr, nullptr},
};

// The closing null row is taken off. The assertion stops the build when a property is added or
// dropped without this number being changed as well.
constexpr int kPropertyCount = static_cast<int>(sizeof(kProperties) / sizeof(kProperties[0])) - 1;
static_assert(kPropertyCount == 56);

// A colour read for scripts: the space first.
void ReadColor(CPDF_Array* pArray, CJS_Value& vp) {
  v8::Isolate* isolate = vp.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  const DWORD n = pArray ? pArray->GetCount() : 0;
  v8::Local<v8::Array> out = v8::Array::New(isolate);
  // The number of components decides the space: [1 0 0] becomes ["RGB", 1, 0, 0], and a missing or
  // empty array becomes ["T"]. A count that matches no space gives an empty script array.
  const char* space = n == 0 ? "T" : n == 1 ? "gray" : n == 3 ? "RGB" : n == 4 ? "CMYK" : nullptr;
  if (space) {
    out->Set(context, 0, jsbinding::NewString(isolate, space)).Check();
    for (DWORD i = 0; i < n; ++i)
      out->Set(context, i + 1, v8::Number::New(isolate, pArray->GetNumber(i))).Check();
  }
  vp.Set(out);
}

// Maps 0..1 to 0..255, rounding unless told to truncate: 0.5 gives 128 rounded and 127 truncated.
// The mask keeps the result within one byte, so that it cannot spill into a neighbouring component
// when the colour is packed.
int ToByte(double component, bool bTruncate = false) {
  return static_cast<int>(component * 255.0 + (bTruncate ? 0.0 : 0.5)) & 0xFF;
}

}  // namespace

// Packs a colour as red in the low byte, then green, then blue. Two forms are read: an array led
// by the name of a colour space, as ReadColor produces, and bare components. ["RGB", 1, 0, 0]
// gives 255 and [0, 0, 1] gives 16711680.
int AnnotColorOfValue(const CJS_Value& value, bool bTruncate) {
  const CJS_Value first = jsarrays::ElementOf(value, 0);
  if (value.IsArray() && first.IsString()) {
    PWL_Color color;
    ConvertArrayToColor(value, color);
    // Transparent has no RGB form. -1 cannot clash with a real colour, since packed ones use the
    // low 24 bits alone.
    if (color.nColorType == COLORTYPE_TRANSPARENT) return -1;
    color.ConvertColorType(COLORTYPE_RGB);
    return ToByte(color.fColor1, bTruncate) | (ToByte(color.fColor2, bTruncate) << 8) |
           (ToByte(color.fColor3, bTruncate) << 16);
  }
  int packed = 0;
  for (int i = 0; i < 3; ++i) {
    const CJS_Value element = jsarrays::ElementOf(value, i);
    // An element that is no number counts as 0.
    packed |= ToByte(element.IsNumber() ? element.ToDouble() : 0.0, bTruncate) << (8 * i);
  }
  return packed;
}

namespace {

// A PDF date ("D:YYYYMMDDHHmmSSOHH'mm'") as milliseconds since the epoch,
// NaN when the text is no date.
double PdfDateToTime(const CFX_ByteString& text) {
  // The "D:" prefix is optional, and so is everything after the year: missing parts fall back to
  // the first of January at midnight.
  const char* s = text.c_str();
  const char* end = s + text.GetLength();
  if (end - s >= 2 && s[0] == 'D' && s[1] == ':') s += 2;
  // Reads exactly `count` digits and moves on, or returns the fallback and stays where it is.
  // Staying put lets the later parts fall back too: after "D:2024" no digits are left, so the
  // month and day become 1 and the time 0.
  auto digits = [&](int count, int fallback) {
    int value = 0;
    if (end - s < count || !std::isdigit(static_cast<unsigned char>(s[0]))) return fallback;
    for (int i = 0; i < count; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return fallback;
      value = value * 10 + (s[i] - '0');
    }
    s += count;
    return value;
  };
  const int year = digits(4, -1);
  if (year < 0) return std::numeric_limits<double>::quiet_NaN();
  // The declarators are evaluated from left to right, so their order has to follow the order of
  // the fields in the text.
  const int month = digits(2, 1), day = digits(2, 1), hour = digits(2, 0), minute = digits(2, 0),
            second = digits(2, 0);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return std::numeric_limits<double>::quiet_NaN();
  // Minutes ahead of UTC, subtracted at the end: 12:00 with +02'00' is 10:00 UTC. A date without
  // an offset, or with "Z", is taken as UTC.
  int offset = 0;
  if (s < end && (*s == '+' || *s == '-')) {
    const int sign = *s == '-' ? -1 : 1;
    ++s;
    const int oh = digits(2, 0);
    if (s < end && *s == '\'') ++s;
    const int om = digits(2, 0);
    offset = sign * (oh * 60 + om);
  }
  // Days from the civil date (proleptic Gregorian).
  const int y = year - (month <= 2 ? 1 : 0);
  // Years are counted from March, which puts the leap day last, and grouped in eras of 400 years
  // with 146097 days. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 - 719468 is 0, the epoch's first day. The branch for negative y is needed for
  // January and February of year 0.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const double days = static_cast<double>(era) * 146097 + doe - 719468;
  return ((days * 24 + hour) * 60 + minute - offset) * 60000.0 + second * 1000.0;
}

// Builds a new script array, so changing it in a script does not change the annotation. An empty
// list gives an empty array, not null.
void SetNumberArray(CJS_Value& vp, const std::vector<double>& numbers) {
  v8::Isolate* isolate = vp.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Array> out = v8::Array::New(isolate);
  for (size_t i = 0; i < numbers.size(); ++i)
    out->Set(context, static_cast<uint32_t>(i), v8::Number::New(isolate, numbers[i])).Check();
  vp.Set(out);
}

// A null array gives an empty list, so callers can pass the result of GetArray unchecked.
std::vector<double> AllNumbers(CPDF_Array* pArray) {
  std::vector<double> out;
  for (DWORD i = 0; pArray && i < pArray->GetCount(); ++i) out.push_back(pArray->GetNumber(i));
  return out;
}

// A "Rect" array as the script's [left, top, right, bottom].
void SetScriptRect(CJS_Value& vp, CPDF_Array* pRect) {
  // Missing entries read as 0, so a missing or short array still yields four numbers.
  auto at = [pRect](DWORD i) {
    return pRect && pRect->GetCount() > i ? static_cast<double>(pRect->GetNumber(i)) : 0.0;
  };
  // PDF stores left, bottom, right, top, hence the index order 0, 3, 2, 1: [10 20 110 70] reads as
  // [10, 70, 110, 20].
  SetNumberArray(vp, {at(0), at(3), at(2), at(1)});
}

// Four integers of a script array (all 0 for no array).
void ReadRectValue(const CJS_Value& value, int out[4]) {
  // Fractions are cut off toward zero: 10.9 becomes 10. The four numbers keep the order in which
  // the script gave them.
  for (int i = 0; i < 4; ++i)
    out[i] = value.IsArray() ? static_cast<int>(jsarrays::ElementOf(value, i).ToDouble()) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------

void CJS_Annotation::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kProperties;
  count = kPropertyCount;
}

void CJS_Annotation::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = kMethods;
  count = 1;
}

const JSClassDefinition& CJS_Annotation::GetClass() {
  // A local static, built on the first call and shared afterwards, so the returned reference stays
  // valid.
  static const JSClassDefinition def = JSClassDefinitionOf("Annotation", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_Annotation::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Annotation(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "Annotation", pWrapper, new Annotation(pWrapper));
}

// Has to run before the properties are of use: without an annotation Usable() refuses them.
void Annotation::Attach(Document* pDocument, CReader_Annot* pAnnot) {
  m_pDocument = pDocument;
  m_pAnnot = pAnnot;
  // Kept beside the annotation pointer so that Usable() can hand both to IsAnnotAlive.
  m_pAnnotDict = AnnotDictOf(pAnnot);
  IPDE_PEDocument* pDoc = GetReaderDoc();
  // Either permission is enough, and without a document there is none. The answer is worked out
  // once here; a later change of the document's permissions is not picked up until the next
  // Attach.
  m_bCanModify = pDoc && (pDoc->IsAllowed(0x20) || pDoc->IsAllowed(0x08));
}

IPDE_PEDocument* Annotation::GetReaderDoc() const {
  return m_pDocument ? m_pDocument->GetReaderDoc() : nullptr;
}

// -1 when no annotation is attached; Usable() treats a negative code as an unknown type.
int Annotation::GetTypeCode() {
  return m_pAnnot ? AnnotTypeCodeOf(m_pAnnot->GetType()) : -1;
}

// The gate in front of the accessors. A dead annotation's pointer is cleared, so later calls fail
// on the first test without asking the document again. m_pAnnotDict is not cleared here, so it
// must not be read unless this has returned true.
bool Annotation::Usable(unsigned typeMask) {
  if (!m_pAnnot || !IsAnnotAlive(GetReaderDoc(), m_pAnnot, m_pAnnotDict)) {
    m_pAnnot = nullptr;
    return false;
  }
  const int code = GetTypeCode();
  // A type without a code of its own passes if the mask has bit 31 set. Shifting by a negative
  // code would be undefined, so that case is split off first.
  return code < 0 ? (typeMask & (1u << 31)) != 0 : (typeMask & Bit(code)) != 0;
}

// The common end of the recorded writes. `pTarget` redirects the write to another annotation; null
// means this one. The record may be moved from, so callers must not use it afterwards.
bool Annotation::Write(CJS_AnnotDelayData& data, bool bRefresh, CReader_Annot* pTarget) {
  data.pAnnot = pTarget ? pTarget : m_pAnnot;
  data.pAnnotDict = AnnotDictOf(data.pAnnot);
  if (m_bDelay && m_pDocument) {
    // Queued records are filed under this annotation's own NM, even when the target is another
    // one, because SetDelay asks the document to replay them by that name.
    data.nameKey = m_pAnnotDict->GetUnicodeText("NM");
    m_pDocument->AddAnnotDelayData(std::make_shared<CJS_AnnotDelayData>(std::move(data)));
    return true;
  }
  ApplyAnnotDelayData(GetReaderDoc(), data);
  // Callers pass bRefresh as true when the change should be redrawn at once. A queued write skips
  // this; SetDelay refreshes when the queue is replayed.
  if (bRefresh) RefreshAnnot(m_pAnnot, true, true);
  return true;
}

// Shared form of a write that needs no checks beyond the permission. `fill` is called before this
// returns, so the lambdas passed in can safely capture the script value by reference.
bool Annotation::WriteOne(int code, bool bRefresh,
                          const std::function<void(CJS_AnnotDelayData&)>& fill) {
  if (!m_bCanModify) return false;
  CJS_AnnotDelayData data;
  data.nProperty = code;
  fill(data);
  return Write(data, bRefresh);
}

// Turning delay on just sets the flag. Turning it off applies the queued writes and redraws once,
// however many there were. The dictionary is read here without a liveness check, so the caller has
// to have called Usable().
void Annotation::SetDelay(bool bDelay) {
  m_bDelay = bDelay;
  if (bDelay || !m_pDocument || !m_pAnnot) return;
  m_pDocument->DoAnnotDelay(m_pAnnotDict->GetUnicodeText("NM"));
  RefreshAnnot(m_pAnnot, true, true);
}

// -- shared forms ------------------------------------------------------------

bool Annotation::IgnoredMember(CJS_Value& vp, bool bPut, unsigned typeMask) {
  (void)vp;
  (void)bPut;
  // For properties that are accepted but have no effect: a read leaves the script's value as it
  // was, a write is dropped, and both succeed on the right type. Scripts that use them therefore
  // keep running.
  return Usable(typeMask);
}

// Serves the properties that are one text entry in the dictionary. `member` names the field of the
// record to fill and `code` tells the apply step which property is meant, so the two have to
// match.
bool Annotation::TextEntry(CJS_Value& vp, bool bPut, const char* key, int code,
                           CFX_WideString CJS_AnnotDelayData::*member, bool bRefresh,
                           unsigned typeMask, const char16_t* fallback) {
  if (!Usable(typeMask)) return false;
  if (!bPut) {
    const CFX_WideString text = m_pAnnotDict->GetUnicodeText(key);
    // The fallback is shown for a missing or empty entry but is not stored, so a read does not
    // alter the document.
    vp.SetWideString(text.IsEmpty() && fallback ? CFX_WideString(fallback) : text);
    return true;
  }
  if (!m_bCanModify) return false;
  CJS_AnnotDelayData data;
  data.nProperty = code;
  data.*member = vp.ToWideString();
  return Write(data, bRefresh);
}

// The flags share the integer under "F", and a read tests one bit of it. A write passes on a bool
// and the property's code, not a new "F" value, so flags queued one after another do not overwrite
// each other with stale copies.
bool Annotation::FlagEntry(CJS_Value& vp, bool bPut, int bit, int code,
                           bool CJS_AnnotDelayData::*member) {
  if (!Usable(kAnyType)) return false;
  if (!bPut) {
    vp.SetBool((static_cast<int>(m_pAnnotDict->GetNumber("F")) & bit) != 0);
    return true;
  }
  if (!m_bCanModify) return false;
  CJS_AnnotDelayData data;
  data.nProperty = code;
  data.*member = vp.ToBool();
  return Write(data, false);
}

// `code` also selects the field: the fill colour for ANNOTP_FILLCOLOR, the stroke colour for other
// codes. Reads give the colour in its stored space, while writes are packed as RGB by
// AnnotColorOfValue.
bool Annotation::ColorEntry(CJS_Value& vp, bool bPut, const char* key, int code,
                            unsigned typeMask) {
  if (!Usable(typeMask)) return false;
  if (!bPut) {
    ReadColor(m_pAnnotDict->GetArray(key), vp);
    return true;
  }
  if (!m_bCanModify) return false;
  CJS_AnnotDelayData data;
  data.nProperty = code;
  (code == ANNOTP_FILLCOLOR ? data.fillColor : data.strokeColor) = AnnotColorOfValue(vp);
  return Write(data, true);
}

// Both ends of a line live in one "LE" array, start at index 0 and finish at index 1.
bool Annotation::ArrowEntry(CJS_Value& vp, bool bPut, int index) {
  if (!Usable(kLineEnds)) return false;
  if (!bPut) {
    CPDF_Array* pLE = m_pAnnotDict->GetArray("LE");
    // Anything but a pair reads as "None", which covers a missing array too.
    if (pLE && pLE->GetCount() == 2)
      vp.SetWideString(PDF_DecodeText(
          std::string_view(pLE->GetString(index).c_str(), pLE->GetString(index).GetLength())));
    else
      vp.SetWideString(u"None");
    return true;
  }
  if (!m_bCanModify) return false;
  CJS_AnnotDelayData data;
  data.nProperty = index == 0 ? ANNOTP_ARROWBEGIN : ANNOTP_ARROWEND;
  (index == 0 ? data.arrowBegin : data.arrowEnd) = vp.ToWideString();
  return Write(data, true);
}

// Dates cannot be written. A missing or unreadable date still succeeds and gives the script a Date
// object whose time is NaN, so scripts have to test for that.
bool Annotation::DateEntry(CJS_Value& vp, bool bPut, const char* key) {
  if (!Usable(kAnyType) || bPut) return false;
  v8::Isolate* isolate = vp.GetIsolate();
  const double time = m_pAnnotDict->KeyExist(key) ? PdfDateToTime(m_pAnnotDict->GetString(key))
                                                  : std::numeric_limits<double>::quiet_NaN();
  v8::Local<v8::Value> date;
  if (!v8::Date::New(isolate->GetCurrentContext(), time).ToLocal(&date)) return false;
  vp.Set(date);
  return true;
}

// Finds the annotation that this one replies to. A missing "RT" counts as "R", a reply; other
// relations have no parent here.
CReader_Annot* Annotation::FindParent() {
  if (m_pAnnotDict->GetString("RT", "R") != "R") return nullptr;
  CPDF_Object* pIRT = m_pAnnotDict->GetElementValue("IRT");
  CPDF_Dictionary* pParentDict = pIRT ? pIRT->GetDict() : nullptr;
  IPDE_PEPage* pPage = pParentDict ? m_pAnnot->GetPage() : nullptr;
  for (int i = 0; pPage && i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pOther = pPage->GetAnnot(i);
    // Matched by the identity of the dictionary, since "IRT" refers to the dictionary and not to
    // the reader's object. The search covers this annotation's page, so a parent on another page
    // gives null.
    if (AnnotDictOf(pOther) == pParentDict) return pOther;
  }
  return nullptr;
}

// -- properties ----------------------------------------------------------------

bool Annotation::alignment(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kFreeText)) return false;
  if (!bPut) {
    vp.SetInt(m_pAnnotDict->GetInteger("Q"));
    return true;
  }
  // The permission is tested inside WriteOne, so this form needs no test of its own.
  return WriteOne(ANNOTP_ALIGNMENT, true, [&](CJS_AnnotDelayData& d) { d.alignment = vp.ToInt(); });
}

bool Annotation::AP(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(Bit(JSANNOT_STAMP))) return false;
  if (!bPut) {
    vp.SetWideString(m_pAnnotDict->GetUnicodeText("Name"));
    return true;
  }
  if (!m_bCanModify) return false;
  // Stored straight into the dictionary as a name, not through Write(): the new value is in place
  // at once, even while delay is on.
  m_pAnnotDict->SetAtName("Name", PDF_EncodeText(vp.ToWideString()));
  return true;
}

bool Annotation::arrowBegin(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return ArrowEntry(vp, bPut, 0);
}
bool Annotation::arrowEnd(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return ArrowEntry(vp, bPut, 1);
}

bool Annotation::attachIcon(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // "Name" also holds the icon of notes and sounds and the stamp's AP. The type masks keep these
  // properties apart, so one dictionary key can serve them.
  return TextEntry(vp, bPut, "Name", ANNOTP_ATTACHICON, &CJS_AnnotDelayData::attachIcon, true,
                   Bit(JSANNOT_FILEATTACHMENT), u"PushPin");
}

bool Annotation::author(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return TextEntry(vp, bPut, "T", ANNOTP_AUTHOR, &CJS_AnnotDelayData::author, false, kAnyType);
}

bool Annotation::borderEffectIntensity(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kAnyType)) return false;
  if (!bPut) {
    // Without a "BE" dictionary the script's value is left as it was and the read still succeeds.
    if (CPDF_Object* pBE = m_pAnnotDict->GetElementValue("BE"); pBE && pBE->GetDict())
      vp.SetInt(pBE->GetDict()->GetInteger("I"));
    return true;
  }
  return WriteOne(ANNOTP_BORDEREFFECTINTENSITY, true,
                  [&](CJS_AnnotDelayData& d) { d.borderEffectIntensity = vp.ToInt(); });
}

bool Annotation::borderEffectStyle(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kAnyType)) return false;
  if (!bPut) {
    CPDF_Object* pBE = m_pAnnotDict->GetElementValue("BE");
    CPDF_Object* pBS = m_pAnnotDict->GetElementValue("BS");
    // The border effect takes precedence over the plain border style. "nothing" is the answer when
    // neither dictionary exists; a dictionary without "S" gives an empty text instead.
    if (pBE && pBE->GetDict())
      vp.SetWideString(pBE->GetDict()->GetUnicodeText("S"));
    else if (pBS && pBS->GetDict())
      vp.SetWideString(pBS->GetDict()->GetUnicodeText("S"));
    else
      vp.SetWideString(u"nothing");
    return true;
  }
  return WriteOne(ANNOTP_BORDEREFFECTSTYLE, true,
                  [&](CJS_AnnotDelayData& d) { d.borderEffectStyle = vp.ToWideString(); });
}

bool Annotation::callout(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kFreeText)) return false;
  if (!bPut) {
    SetNumberArray(vp, AllNumbers(m_pAnnotDict->GetArray("CL")));
    return true;
  }
  if (!m_bCanModify || !vp.IsArray()) return false;
  const CJS_Value length = jsarrays::PropertyOf(vp, "length");
  // Two or three points as x, y pairs. Other lengths, and a length that is no integer, are refused
  // before a record is made, so a bad array leaves the old line in place.
  if (!length.IsInteger() || (length.ToInt() != 4 && length.ToInt() != 6)) return false;
  CJS_AnnotDelayData data;
  data.nProperty = ANNOTP_CALLOUT;
  for (int i = 0; i < length.ToInt(); ++i)
    data.callout.push_back(static_cast<float>(jsarrays::ElementOf(vp, i).ToDouble()));
  return Write(data, true);
}

bool Annotation::caretSymbol(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(Bit(JSANNOT_CARET))) return false;
  if (!bPut) {
    const CFX_WideString symbol = m_pAnnotDict->GetUnicodeText("Sy");
    vp.SetWideString(symbol.IsEmpty() ? CFX_WideString(u"None") : symbol);
    return true;
  }
  if (!m_bCanModify) return false;
  const CFX_WideString symbol = vp.ToWideString();
  // An empty text is allowed and reads back as "None".
  if (!symbol.IsEmpty() && symbol != u"P" && symbol != u"S") return false;
  CJS_AnnotDelayData data;
  data.nProperty = ANNOTP_CARETSYMBOL;
  data.caretSymbol = symbol;
  return Write(data, false);
}

bool Annotation::contents(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return TextEntry(vp, bPut, "Contents", ANNOTP_CONTENTS, &CJS_AnnotDelayData::contents, false,
                   kAnyType);
}

bool Annotation::creationDate(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return DateEntry(vp, bPut, "CreationDate");
}
bool Annotation::modDate(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return DateEntry(vp, bPut, "M");
}

bool Annotation::dash(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kDashed)) return false;
  CPDF_Object* pBSObject = m_pAnnotDict->GetElementValue("BS");
  CPDF_Dictionary* pBS = pBSObject ? pBSObject->GetDict() : nullptr;
  // The dash pattern sits inside the "BS" dictionary. Without one, reads and writes are both
  // refused.
  if (!pBS) return false;
  if (!bPut) {
    SetNumberArray(vp, AllNumbers(pBS->GetArray("D")));
    return true;
  }
  if (!m_bCanModify) return false;
  CJS_AnnotDelayData data;
  data.nProperty = ANNOTP_DASH;
  // Makes the list present though still empty. A value that is no array thus writes an empty
  // pattern, which is different from a record that carries no pattern.
  data.dash.emplace();
  const CJS_Value length = jsarrays::PropertyOf(vp, "length");
  const int count = vp.IsArray() && length.IsInteger() ? length.ToInt() : 0;
  for (int i = 0; i < count; ++i) {
    const CJS_Value element = jsarrays::ElementOf(vp, i);
    // Elements that are no numbers are passed over, not read as 0, and fractions are cut off:
    // [3.7, "x", 2] gives 3, 2.
    if (element.IsNumber()) data.dash->push_back(static_cast<int>(element.ToDouble()));
  }
  return Write(data, true);
}

bool Annotation::delay(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kAnyType)) return false;
  if (!bPut) {
    vp.SetBool(m_bDelay);
    return true;
  }
  if (!m_bCanModify) return false;
  // Setting false replays the queued writes before the script's next statement runs. Usable()
  // above has made sure of the dictionary that SetDelay reads.
  SetDelay(vp.ToBool());
  return true;
}

bool Annotation::doc(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut || !m_pDocument || !Usable(kAnyType)) return false;
  // Built around the document's existing wrapper, so it reaches the same document state. An empty
  // handle means that the object could not be made.
  v8::Local<v8::Object> object =
      GetRuntime()->GetEngine()->NewObject("Document", m_pDocument->GetWrapper());
  if (object.IsEmpty()) return false;
  vp.Set(object);
  return true;
}

bool Annotation::doCaption(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kLine)) return false;
  if (!bPut) {
    vp.SetBool(m_pAnnotDict->GetBoolean("Cap") != FALSE);
    return true;
  }
  if (!m_bCanModify) return false;
  // Written directly to the dictionary, like AP: it does not wait for the end of a delay, and no
  // redraw is asked for here.
  m_pAnnotDict->SetAtBoolean("Cap", vp.ToBool() ? TRUE : FALSE);
  return true;
}

bool Annotation::fillColor(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return ColorEntry(vp, bPut, "IC", ANNOTP_FILLCOLOR, kFilled);
}
bool Annotation::strokeColor(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return ColorEntry(vp, bPut, "C", ANNOTP_STROKECOLOR, kAnyType);
}

bool Annotation::gestures(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(Bit(JSANNOT_INK))) return false;
  if (!bPut) {
    CPDF_Array* pInk = m_pAnnotDict->GetArray("InkList");
    // No strokes reads as null rather than as an empty array.
    if (!pInk || pInk->GetCount() == 0) {
      vp.SetNull();
      return true;
    }
    // Every stroke's numbers, one after the other.
    std::vector<double> numbers;
    // The boundaries between strokes are lost on a read: [[1 2 3 4] [5 6 7 8]] comes back as eight
    // numbers in a row.
    for (DWORD i = 0; i < pInk->GetCount(); ++i) {
      for (double value : AllNumbers(pInk->GetArray(i))) numbers.push_back(value);
    }
    SetNumberArray(vp, numbers);
    return true;
  }
  if (!m_bCanModify) return false;
  CJS_AnnotDelayData data;
  data.nProperty = ANNOTP_GESTURES;
  std::vector<std::vector<float>> strokes;
  // Read in full before anything is written, so strokes that do not parse leave the drawing as it
  // was.
  if (!jsarrays::ReadGestures(vp, strokes)) return false;
  // The strokes written replace the ink's strokes: added to them, the
  // strokes the script meant to replace would stay drawn.
  data.gestures = std::move(strokes);
  return Write(data, true);
}

bool Annotation::hidden(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return FlagEntry(vp, bPut, kAnnotFlagHidden, ANNOTP_HIDDEN, &CJS_AnnotDelayData::hidden);
}
bool Annotation::noView(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return FlagEntry(vp, bPut, kAnnotFlagNoView, ANNOTP_NOVIEW, &CJS_AnnotDelayData::hidden);
}
bool Annotation::print(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return FlagEntry(vp, bPut, kAnnotFlagPrint, ANNOTP_PRINT, &CJS_AnnotDelayData::print);
}
bool Annotation::readOnly(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return FlagEntry(vp, bPut, kAnnotFlagReadOnly, ANNOTP_READONLY, &CJS_AnnotDelayData::readOnly);
}

bool Annotation::inReplyTo(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kAnyType)) return false;
  CReader_Annot* pParent = FindParent();
  // An annotation that is no reply, or whose parent is not found on the page, refuses the read as
  // well as the write.
  if (!pParent) return false;
  if (!bPut) {
    vp.SetWideString(AnnotDictOf(pParent)->GetUnicodeText("NM"));
    return true;
  }
  if (!m_bCanModify) return false;
  CJS_AnnotDelayData data;
  data.nProperty = ANNOTP_NAME;
  data.name = vp.ToWideString();
  // The parent is passed as the target, so the text lands in the parent's name, the same entry
  // that the read returns.
  return Write(data, false, pParent);
}

bool Annotation::intent(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // Read-only. An annotation without the entry gives whatever text GetUnicodeText returns for a
  // missing key.
  if (!Usable(kAnyType) || bPut) return false;
  vp.SetWideString(m_pAnnotDict->GetUnicodeText("IT"));
  return true;
}

bool Annotation::refType(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kAnyType) || bPut) return false;
  vp.SetWideString(m_pAnnotDict->GetUnicodeText("RT"));
  return true;
}

bool Annotation::leaderExtend(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kLine)) return false;
  if (!bPut) {
    vp.SetInt(m_pAnnotDict->GetInteger("LLE"));
    return true;
  }
  // The leader settings are stored without a redraw; the change shows when something else
  // refreshes the annotation.
  return WriteOne(ANNOTP_LEADEREXTEND, false,
                  [&](CJS_AnnotDelayData& d) { d.leaderExtend = vp.ToInt(); });
}

bool Annotation::leaderLength(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kLine)) return false;
  if (!bPut) {
    vp.SetInt(m_pAnnotDict->GetInteger("LL"));
    return true;
  }
  return WriteOne(ANNOTP_LEADERLENGTH, false,
                  [&](CJS_AnnotDelayData& d) { d.leaderLength = vp.ToInt(); });
}

bool Annotation::lineEnding(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kFreeText)) return false;
  if (!bPut) {
    CPDF_Object* pLE = m_pAnnotDict->GetElementValue("LE");
    CPDF_Array* pArray =
        pLE && pLE->GetType() == PDFOBJ_ARRAY ? static_cast<CPDF_Array*>(pLE) : nullptr;
    // Three outcomes: "None" without an entry, the second element of an array that has one, and an
    // empty text for other forms.
    if (!pLE)
      vp.SetWideString(u"None");
    else if (pArray && pArray->GetCount() >= 2)
      vp.SetWideString(PDF_DecodeText(
          std::string_view(pArray->GetString(1).c_str(), pArray->GetString(1).GetLength())));
    else
      vp.SetWideString(CFX_WideString());
    return true;
  }
  return WriteOne(ANNOTP_LINEENDING, false,
                  [&](CJS_AnnotDelayData& d) { d.lineEnding = vp.ToWideString(); });
}

bool Annotation::name(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // This name is also the key for queued writes, as Write() and SetDelay() look it up in the
  // dictionary.
  return TextEntry(vp, bPut, "NM", ANNOTP_NAME, &CJS_AnnotDelayData::name, false, kAnyType);
}

bool Annotation::noteIcon(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return TextEntry(vp, bPut, "Name", ANNOTP_NOTEICON, &CJS_AnnotDelayData::noteIcon, true, kSticky,
                   u"Note");
}

bool Annotation::opacity(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kAnyType)) return false;
  if (!bPut) {
    vp.SetDouble(jsbinding::FloatToScriptNumber(m_pAnnotDict->GetNumber("CA")));
    return true;
  }
  return WriteOne(ANNOTP_OPACITY, true,
                  [&](CJS_AnnotDelayData& d) { d.opacity = static_cast<float>(vp.ToDouble()); });
}

bool Annotation::page(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kAnyType)) return false;
  IPDE_PEPage* pPage = m_pAnnot->GetPage();
  if (!bPut) {
    // 0 also stands for an annotation that has no page.
    vp.SetInt(pPage ? pPage->GetPageIndex() : 0);
    return true;
  }
  if (!m_bCanModify) return false;
  // The annotation stays on its page.
  const int index = vp.ToInt();
  return index >= 0 && index <= GetReaderDoc()->GetPageCount();
}

bool Annotation::point(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(Bit(JSANNOT_FILEATTACHMENT) | Bit(JSANNOT_SOUND) | kSticky)) return false;
  if (!bPut) {
    CPDF_Array* pRect = m_pAnnotDict->GetArray("Rect");
    // The first corner in the "Rect" array, or 0, 0 when there is none.
    SetNumberArray(vp, {pRect ? pRect->GetNumber(0) : 0.0, pRect ? pRect->GetNumber(1) : 0.0});
    return true;
  }
  if (!m_bCanModify) return false;
  CJS_AnnotDelayData data;
  data.nProperty = ANNOTP_POINT;
  const CJS_Value x = jsarrays::ElementOf(vp, 0), y = jsarrays::ElementOf(vp, 1);
  // Coordinates are cut to whole numbers, and one that is missing or no number becomes 0.
  data.pointX = vp.IsArray() && x.IsNumber() ? static_cast<int>(x.ToDouble()) : 0;
  data.pointY = vp.IsArray() && y.IsNumber() ? static_cast<int>(y.ToDouble()) : 0;
  return Write(data, true);
}

bool Annotation::points(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kLine)) return false;
  if (bPut) return false;
  CPDF_Array* pL = m_pAnnotDict->GetArray("L");
  // The flat [x1 y1 x2 y2] is handed out as two pairs: [1 2 3 4] becomes [[1, 2], [3, 4]]. With
  // another count the read succeeds but sets nothing.
  if (pL && pL->GetCount() == 4) {
    v8::Isolate* isolate = vp.GetIsolate();
    v8::Local<v8::Context> context = isolate->GetCurrentContext();
    v8::Local<v8::Array> out = v8::Array::New(isolate);
    for (uint32_t i = 0; i < 2; ++i) {
      v8::Local<v8::Array> pt = v8::Array::New(isolate);
      pt->Set(context, 0, v8::Number::New(isolate, pL->GetNumber(2 * i))).Check();
      pt->Set(context, 1, v8::Number::New(isolate, pL->GetNumber(2 * i + 1))).Check();
      out->Set(context, i, pt).Check();
    }
    vp.Set(out);
  }
  return true;
}

bool Annotation::popupOpen(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kPopups)) return false;
  CPDF_Object* pPopup = m_pAnnotDict->GetElementValue("Popup");
  if (!bPut) {
    // GetDict() is used without a null test below, so an entry of another type has to be refused
    // first. No popup at all reads as closed.
    if (pPopup && pPopup->GetType() != PDFOBJ_DICTIONARY) return false;
    vp.SetBool(pPopup && pPopup->GetDict()->GetBoolean("Open") != FALSE);
    return true;
  }
  return WriteOne(ANNOTP_POPUPOPEN, false,
                  [&](CJS_AnnotDelayData& d) { d.popupOpen = vp.ToBool(); });
}

bool Annotation::popupRect(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kPopups)) return false;
  CPDF_Object* pPopup = m_pAnnotDict->GetElementValue("Popup");
  if (!bPut) {
    if (pPopup && pPopup->GetType() != PDFOBJ_DICTIONARY) return false;
    // A missing popup gives an empty text, not an array of zeros, so a script can tell it from a
    // popup at the origin.
    if (!pPopup) {
      vp.SetWideString(CFX_WideString());
      return true;
    }
    SetScriptRect(vp, pPopup->GetDict()->GetArray("Rect"));
    return true;
  }
  return WriteOne(ANNOTP_POPUPRECT, false,
                  [&](CJS_AnnotDelayData& d) { ReadRectValue(vp, d.popupRect); });
}

bool Annotation::quads(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kQuads)) return false;
  if (!bPut) {
    CPDF_Array* pQuads = m_pAnnotDict->GetArray("QuadPoints");
    // An empty text stands for no quads, as popupRect does for no popup.
    if (!pQuads || pQuads->GetCount() == 0)
      vp.SetWideString(CFX_WideString());
    else
      SetNumberArray(vp, AllNumbers(pQuads));
    return true;
  }
  std::vector<float> numbers;
  // Parsed before WriteOne is called, so that a malformed value changes nothing. The list is then
  // moved into the record, not copied.
  if (!jsarrays::ReadPointEntries(vp, numbers)) return false;
  return WriteOne(ANNOTP_QUADS, true, [&](CJS_AnnotDelayData& d) { d.quads = std::move(numbers); });
}

bool Annotation::vertices(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(Bit(JSANNOT_POLYGON) | Bit(JSANNOT_POLYLINE))) return false;
  if (!bPut) return true;
  std::vector<float> numbers;
  // The value has to be an array whose points parse in full; otherwise the old vertices stay.
  if (!vp.IsArray() || !jsarrays::ReadPointEntries(vp, numbers)) return false;
  return WriteOne(ANNOTP_VERTICES, true,
                  [&](CJS_AnnotDelayData& d) { d.vertices = std::move(numbers); });
}

bool Annotation::rect(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kAnyType)) return false;
  if (!bPut) {
    SetScriptRect(vp, m_pAnnotDict->GetArray("Rect"));
    return true;
  }
  // Whole numbers again, as ReadRectValue cuts fractions, and a value that is no array writes four
  // zeros.
  return WriteOne(ANNOTP_RECT, true, [&](CJS_AnnotDelayData& d) { ReadRectValue(vp, d.rect); });
}

bool Annotation::soundIcon(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return TextEntry(vp, bPut, "Name", ANNOTP_SOUNDICON, &CJS_AnnotDelayData::soundIcon, true,
                   Bit(JSANNOT_SOUND), u"Speaker");
}

bool Annotation::style(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kAnyType)) return false;
  if (!bPut) {
    CPDF_Object* pBS = m_pAnnotDict->GetElementValue("BS");
    const CFX_WideString value =
        pBS && pBS->GetDict() ? pBS->GetDict()->GetUnicodeText("S") : CFX_WideString();
    // "S", a solid border, is the answer when the dictionary, its "S" entry or the text in it is
    // missing.
    vp.SetWideString(value.IsEmpty() ? CFX_WideString(u"S") : value);
    return true;
  }
  return WriteOne(ANNOTP_STYLE, true, [&](CJS_AnnotDelayData& d) { d.style = vp.ToWideString(); });
}

bool Annotation::subject(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return TextEntry(vp, bPut, "Subj", ANNOTP_SUBJECT, &CJS_AnnotDelayData::subject, true, kAnyType);
}

bool Annotation::textFont(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kFreeText)) return false;
  if (!bPut) {
    // Font and size come from one string of drawing operators, so it is parsed anew on each read.
    // Without a font operator the name stays empty.
    CPDF_DefaultAppearance da(m_pAnnotDict->GetString("DA"));
    CFX_ByteString font;
    float size = 0;
    if (da.HasFont()) da.GetFont(font, size);
    vp.SetWideString(PDF_DecodeText(std::string_view(font.c_str(), font.GetLength())));
    return true;
  }
  return WriteOne(ANNOTP_TEXTFONT, true,
                  [&](CJS_AnnotDelayData& d) { d.textFont = vp.ToWideString(); });
}

bool Annotation::textSize(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kFreeText)) return false;
  if (!bPut) {
    CPDF_DefaultAppearance da(m_pAnnotDict->GetString("DA"));
    CFX_ByteString font;
    float size = 0;
    if (da.HasFont()) da.GetFont(font, size);
    // Stays 0 when the string sets no font. Fractions are dropped: 9.5 reads as 9.
    vp.SetInt(static_cast<int>(size));
    return true;
  }
  return WriteOne(ANNOTP_TEXTSIZE, true, [&](CJS_AnnotDelayData& d) { d.textSize = vp.ToInt(); });
}

bool Annotation::type(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // The type follows from the annotation itself and cannot be changed by a script.
  if (!Usable(kAnyType) || bPut) return false;
  vp.SetUTF8(AnnotTypeName(GetTypeCode()));
  return true;
}

bool Annotation::width(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!Usable(kWidths)) return false;
  if (!bPut) {
    // An annotation built on the framework class reports its own width; for others the cast gives
    // null and the width is worked out from the dictionary.
    auto* pEditor = dynamic_cast<CPDE_Annot*>(m_pAnnot);
    vp.SetInt(pEditor ? pEditor->GetBorderWidth() : GetDictBorderWidth(m_pAnnotDict));
    return true;
  }
  return WriteOne(ANNOTP_WIDTH, true, [&](CJS_AnnotDelayData& d) { d.width = vp.ToInt(); });
}

bool Annotation::lock(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // This and the members below store nothing. Their masks still matter: on a wrong type the script
  // gets a refusal.
  return IgnoredMember(vp, bPut, kAnyType);
}
bool Annotation::richContents(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return IgnoredMember(vp, bPut, kAllBut(Bit(JSANNOT_FILEATTACHMENT) | Bit(JSANNOT_SOUND)));
}
bool Annotation::richDefaults(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return IgnoredMember(vp, bPut, kFreeText);
}
bool Annotation::rotate(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return IgnoredMember(vp, bPut, kFreeText);
}
bool Annotation::seqNum(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return IgnoredMember(vp, bPut, kAnyType);
}
bool Annotation::state(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return IgnoredMember(vp, bPut, kSticky);
}
bool Annotation::stateModel(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return IgnoredMember(vp, bPut, kSticky);
}
bool Annotation::toggleNoView(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return IgnoredMember(vp, bPut, kAnyType);
}

// -- destroy -------------------------------------------------------------------

bool Annotation::destroy(JSCallArguments& args, CFX_WideString&) {
  if (!Usable(kAnyType) || !m_bCanModify) return false;
  IPDE_PEPage* pPage = m_pAnnot->GetPage();
  if (!pPage) return false;
  // The area has to be taken now, because the annotation is gone when the views are told. It is
  // normalized first, since growing a rectangle with swapped corners would shrink it, then widened
  // by 1 on each side to cover what is drawn on its edge.
  CFX_FloatRect area = m_pAnnot->GetPDFAnnot()->GetRect();
  area.Normalize();
  area.left -= 1;
  area.bottom -= 1;
  area.right += 1;
  area.top += 1;
  PDE_FloatRectArray rects;
  rects.Add(area);
  // This object lets go before the deletion, so it holds no pointer to a freed annotation. It
  // stays detached even if DeleteAnnot fails, and later calls stop at Usable().
  CReader_Annot* pGone = m_pAnnot;
  m_pAnnot = nullptr;
  m_pAnnotDict = nullptr;
  if (!pPage->DeleteAnnot(pGone)) return false;
  // Sent after the deletion, so that views repainting the area no longer find the annotation
  // there.
  pPage->NotifyOtherViews(nullptr, rects);
  args.Return().SetBool(true);
  return true;
}
