#include "js/form/CJS_Root.h"

#include "js/binding/CJS_EngineRuntime.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_Runtime.h"

namespace {

// Reads the named object of the entered context's runtime (its own map,
// then the process-wide one); an assignment looks it up the same way and
// changes nothing. Not found: refused with no message.
template <const char* kName>
bool NamedObjectProperty(void* pWrapper, CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_Runtime* pRuntime = CJS_Runtime::FromEnteredContext(value.GetIsolate());
  if (!pRuntime)
    return false;
  CJS_ValueHolder holder(value.GetIsolate());
  if (!pRuntime->GetNamedObject(kName, holder))
    return false;
  if (!bPut)
    value.Set(holder.Get());
  return true;
}

// "global": the process-wide map only.
bool GlobalProperty(void* pWrapper, CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_Runtime* pRuntime = CJS_Runtime::FromEnteredContext(value.GetIsolate());
  CJS_ValueHolder* pGlobal = pRuntime ? pRuntime->GetModule()->GetGlobalObject("global") : nullptr;
  if (!pGlobal)
    return false;
  if (!bPut)
    value.Set(pGlobal->Get());
  return true;
}

constexpr char kPositionName[] = "position";

// "position": an assignment replaces what the runtime keeps under the name,
// so later reads in that runtime give the assigned value.
bool PositionProperty(void* pWrapper, CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (!bPut)
    return NamedObjectProperty<kPositionName>(pWrapper, value, error, false);
  CJS_Runtime* pRuntime = CJS_Runtime::FromEnteredContext(value.GetIsolate());
  if (pRuntime && pRuntime->HasOwnNamedObject(kPositionName))
    pRuntime->SetNamedObject(kPositionName, value.ToV8());
  return true;
}

template <const FX_WCHAR* kText>
bool TextProperty(void* pWrapper, CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (bPut)
    return false;
  value.SetWideString(kText);
  return true;
}

#define ROOT_NAMES(X)                                                                                       \
  X(app) X(console) X(color) X(util) X(event) X(display) X(border) X(font) X(highlight) X(scaleHow)        \
      X(scaleWhen) X(style) X(zoomtype) X(SOAP) X(identity) X(Collab) X(cursor) X(ADBC)                    \
          X(RE_NUMBER_ENTRY_DOT_SEP) X(RE_NUMBER_COMMIT_DOT_SEP) X(RE_NUMBER_ENTRY_COMMA_SEP)               \
              X(RE_NUMBER_COMMIT_COMMA_SEP) X(RE_ZIP_ENTRY) X(RE_ZIP_COMMIT) X(RE_ZIP4_ENTRY)               \
                  X(RE_ZIP4_COMMIT) X(RE_PHONE_ENTRY) X(RE_PHONE_COMMIT) X(RE_SSN_ENTRY) X(RE_SSN_COMMIT)

#define DECLARE_NAME(n) constexpr char kName_##n[] = #n;
ROOT_NAMES(DECLARE_NAME)
#undef DECLARE_NAME

#define IDS_TEXTS(X)                                                                                        \
  X(IDS_GREATER_THAN, u"Invalid value: must be greater than or equal to %s.")                               \
  X(IDS_GT_AND_LT, u"Invalid value: must be greater than or equal to %s and less than or equal to %s.")     \
  X(IDS_LESS_THAN, u"Invalid value: must be less than or equal to %s.")                                     \
  X(IDS_INVALID_MONTH, u"** Invalid **")                                                                    \
  X(IDS_INVALID_DATE, u"Invalid date/time: please ensure that the date/time exists. Field")                 \
  X(IDS_INVALID_VALUE, u"The value entered does not match the format of the field")                         \
  X(IDS_AM, u"am")                                                                                          \
  X(IDS_PM, u"pm")                                                                                          \
  X(IDS_MONTH_INFO,                                                                                         \
    u"January[1]February[2]March[3]April[4]May[5]June[6]July[7]August[8]September[9]October[10]"            \
    u"November[11]December[12]Sept[9]Jan[1]Feb[2]Mar[3]Apr[4]Jun[6]Jul[7]Aug[8]Sep[9]Oct[10]Nov[11]Dec[12]") \
  X(IDS_STARTUP_CONSOLE_MSG, u"** ^_^ **")

#define DECLARE_TEXT(n, t) constexpr FX_WCHAR kText_##n[] = t;
IDS_TEXTS(DECLARE_TEXT)
#undef DECLARE_TEXT

#define NAMED(n) {kName_##n, &NamedObjectProperty<kName_##n>, &NamedObjectProperty<kName_##n>}
#define TEXT(n) {#n, &TextProperty<kText_##n>, &TextProperty<kText_##n>}
const JSPropertyEntry kRootProperties[] = {
    NAMED(app), NAMED(console), NAMED(color), NAMED(util), NAMED(event), NAMED(display), NAMED(border),
    NAMED(font), NAMED(highlight), {kPositionName, &PositionProperty, &PositionProperty}, NAMED(scaleHow),
    NAMED(scaleWhen), NAMED(style), NAMED(zoomtype), {"global", &GlobalProperty, &GlobalProperty},
    NAMED(SOAP), NAMED(identity), NAMED(Collab), NAMED(cursor), NAMED(ADBC),
    TEXT(IDS_GREATER_THAN), TEXT(IDS_GT_AND_LT), TEXT(IDS_LESS_THAN), TEXT(IDS_INVALID_MONTH),
    TEXT(IDS_INVALID_DATE), TEXT(IDS_INVALID_VALUE), TEXT(IDS_AM), TEXT(IDS_PM), TEXT(IDS_MONTH_INFO),
    TEXT(IDS_STARTUP_CONSOLE_MSG),
    NAMED(RE_NUMBER_ENTRY_DOT_SEP), NAMED(RE_NUMBER_COMMIT_DOT_SEP), NAMED(RE_NUMBER_ENTRY_COMMA_SEP),
    NAMED(RE_NUMBER_COMMIT_COMMA_SEP), NAMED(RE_ZIP_ENTRY), NAMED(RE_ZIP_COMMIT), NAMED(RE_ZIP4_ENTRY),
    NAMED(RE_ZIP4_COMMIT), NAMED(RE_PHONE_ENTRY), NAMED(RE_PHONE_COMMIT), NAMED(RE_SSN_ENTRY),
    NAMED(RE_SSN_COMMIT),
    {nullptr, nullptr, nullptr},
};
#undef NAMED
#undef TEXT

// The AF functions come with the form-format functions; until then each
// call is refused.
bool NotYetAvailable(void* pWrapper, JSCallArguments& args, CFX_WideString& error) { return false; }

// isNumber(value): whether the value's text starts with a digit. A bare
// entry point: it runs on any receiver and raises nothing.
void IsNumber(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  const CFX_WideString text =
      jsbinding::ToWideString(isolate, info.Length() > 0 ? info[0] : v8::Local<v8::Value>(v8::Undefined(isolate)));
  info.GetReturnValue().Set(!text.IsEmpty() && JS_IsDigit(text[0]));
}

#define AF(n) {#n, &NotYetAvailable}
const JSMethodEntry kRootMethods[] = {
    AF(AFNumber_Format),   AF(AFNumber_Keystroke),  AF(AFPercent_Format),   AF(AFPercent_Keystroke),
    AF(AFDate_FormatEx),   AF(AFDate_KeystrokeEx),  AF(AFDate_Format),      AF(AFDate_Keystroke),
    AF(AFTime_FormatEx),   AF(AFTime_KeystrokeEx),  AF(AFTime_Format),      AF(AFTime_Keystroke),
    AF(AFSpecial_Format),  AF(AFSpecial_Keystroke), AF(AFSpecial_KeystrokeEx), AF(AFSimple),
    AF(AFMakeNumber),      AF(AFSimple_Calculate),  AF(AFRange_Validate),   AF(AFMergeChange),
    AF(AFParseDateEx),     AF(AFExtractNums),       {"isNumber", nullptr, &IsNumber},
    {nullptr, nullptr},
};
#undef AF

constexpr int Count(const JSPropertyEntry* rows, int n) { return rows[n].name ? Count(rows, n + 1) : n; }
constexpr int Count(const JSMethodEntry* rows, int n) { return rows[n].name ? Count(rows, n + 1) : n; }

}  // namespace

const JSClassDefinition& CJS_Root::GetClass() {
  static const JSClassDefinition def = {"Root", 0, kRootProperties, kRootMethods,
                                        Count(kRootProperties, 0), Count(kRootMethods, 0)};
  return def;
}

CFX_WideString JSGetStringFromID() { return kText_IDS_INVALID_VALUE; }

bool JS_IsDigit(FX_WCHAR c) { return c >= u'0' && c <= u'9'; }

bool JS_IsLetter(FX_WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool JS_IsLetterOrDigit(FX_WCHAR c) { return JS_IsDigit(c) || JS_IsLetter(c); }

bool JS_IsMaskReserved(FX_WCHAR mask) { return mask == u'9' || mask == u'A' || mask == u'O' || mask == u'X'; }

bool JS_MaskAccepts(FX_WCHAR c, FX_WCHAR mask) {
  switch (mask) {
    case u'9': return JS_IsDigit(c);
    case u'A': return JS_IsLetter(c);
    case u'O': return JS_IsLetterOrDigit(c);
    case u'X': return true;
    default: return c == mask;
  }
}

double ApplySimpleFunction(const CFX_WideString& function, double a, double b) {
  if (function.EqualNoCase(u"AVG") || function.EqualNoCase(u"SUM"))
    return a + b;
  if (function.EqualNoCase(u"PRD"))
    return a * b;
  if (function.EqualNoCase(u"MIN"))
    return a < b ? a : b;
  if (function.EqualNoCase(u"MAX"))
    return a > b ? a : b;
  return a;
}
