/*
 * Defines the global object that form scripts see: two static tables describe its properties and
 * methods, and the AF functions behind the method table format, check and calculate field values.
 * An AF call that works on the event finds the runtime from the isolate's entered context, goes on
 * to its current context and event handler, and reads or replaces the event's value in place. A
 * refused value is reported by setting the event's rc to 0, while a false return marks the call
 * itself as failed, with or without message text. Dates travel as doubles on a local-clock scale
 * shifted by JS_EpochDateValue() and become UTC moments only when a script Date is made from them.
 */
#include "js/form/CJS_Root.h"

#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "api/CReader_InterForm.h"
#include "api/IPDE_PEDocument.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "js/app/CJS_Util.h"
#include "js/binding/CJS_EngineRuntime.h"
#include "js/form/CJS_Color.h"
#include "js/form/date_value.h"
#include "js/form/number_format.h"
#include "js/form/number_text.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_EventHandler.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/runtime/js_define.h"

namespace {

// Reads the named object of the entered context's runtime (its own map,
// then the process-wide one); an assignment looks it up the same way and
// changes nothing. Not found: refused with no message.
template <const char* kName>
bool NamedObjectProperty(void* pWrapper, CJS_Value& value, CFX_WideString& error, bool bPut) {
  // Looked up again on each call, because the table rows are static and shared by all runtimes, so
  // they can't carry one.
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

// A named array rather than a literal, since a string literal can't be a template argument; the
// same constant also serves as the row's name in kRootProperties.
constexpr char kPositionName[] = "position";

// "position": an assignment replaces what the runtime keeps under the name,
// so later reads in that runtime give the assigned value.
bool PositionProperty(void* pWrapper, CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (!bPut)
    return NamedObjectProperty<kPositionName>(pWrapper, value, error, false);
  CJS_Runtime* pRuntime = CJS_Runtime::FromEnteredContext(value.GetIsolate());
  // Only an object the runtime holds itself is replaced. Without one the assignment is accepted
  // and dropped, so a process-wide object that reads fall back on stays as it is for other
  // runtimes.
  if (pRuntime && pRuntime->HasOwnNamedObject(kPositionName))
    pRuntime->SetNamedObject(kPositionName, value.ToV8());
  return true;
}

// A text constant of the script object. Assigning to it answers false, unlike NamedObjectProperty,
// which accepts an assignment and ignores it.
template <const FX_WCHAR* kText>
bool TextProperty(void* pWrapper, CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (bPut)
    return false;
  value.SetWideString(kText);
  return true;
}

// The names that get a kName_ constant. Adding one here isn't enough to make it visible to
// scripts: it also needs a NAMED row in kRootProperties.
#define ROOT_NAMES(X)                                                                                       \
  X(app) X(console) X(color) X(util) X(event) X(display) X(border) X(font) X(highlight) X(scaleHow)        \
      X(scaleWhen) X(style) X(zoomtype) X(SOAP) X(identity) X(Collab) X(cursor) X(ADBC)                    \
          X(RE_NUMBER_ENTRY_DOT_SEP) X(RE_NUMBER_COMMIT_DOT_SEP) X(RE_NUMBER_ENTRY_COMMA_SEP)               \
              X(RE_NUMBER_COMMIT_COMMA_SEP) X(RE_ZIP_ENTRY) X(RE_ZIP_COMMIT) X(RE_ZIP4_ENTRY)               \
                  X(RE_ZIP4_COMMIT) X(RE_PHONE_ENTRY) X(RE_PHONE_COMMIT) X(RE_SSN_ENTRY) X(RE_SSN_COMMIT)

// X(app) becomes kName_app holding "app". NAMED uses that one constant both as the row's name and
// as the lookup key, so the two can't drift apart.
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

// isNumber(value): whether the value's text starts with a digit. A bare
// entry point: it runs on any receiver and raises nothing.
void IsNumber(const v8::FunctionCallbackInfo<v8::Value>& info) {
  // A call without arguments is treated as if undefined had been passed.
  v8::Isolate* isolate = info.GetIsolate();
  const CFX_WideString text =
      jsbinding::ToWideString(isolate, info.Length() > 0 ? info[0] : v8::Local<v8::Value>(v8::Undefined(isolate)));
  // Only the first character counts: "5abc" gives true, "-5" and ".5" give false. The empty test
  // has to come first, as there is no text[0] to read otherwise.
  info.GetReturnValue().Set(!text.IsEmpty() && JS_IsDigit(text[0]));
}

// Takes the script name from the member's own name, so AFSimple in a script is Root::AFSimple.
#define AF(n) {#n, &JSMethodThunkOf<Root, &Root::n>}
// Binds a script name to a member of another name. AFPercent_Keystroke runs AFNumber_Keystroke,
// and the two AFTime Ex names run their AFDate counterparts, so changing such a member changes
// both script functions.
#define AF_AS(n, m) {#n, &JSMethodThunkOf<Root, &Root::m>}
// Rows built by AF go through the argument-wrapping thunk; the isNumber row leaves that null and
// gives a raw V8 callback in the third place. The null row must stay last, because Count stops
// there.
const JSMethodEntry kRootMethods[] = {
    AF(AFNumber_Format),   AF(AFNumber_Keystroke),  AF(AFPercent_Format),   AF_AS(AFPercent_Keystroke, AFNumber_Keystroke),
    AF(AFDate_FormatEx),   AF(AFDate_KeystrokeEx),  AF(AFDate_Format),      AF(AFDate_Keystroke),
    AF_AS(AFTime_FormatEx, AFDate_FormatEx), AF_AS(AFTime_KeystrokeEx, AFDate_KeystrokeEx), AF(AFTime_Format),
    AF(AFTime_Keystroke),
    AF(AFSpecial_Format),  AF(AFSpecial_Keystroke), AF(AFSpecial_KeystrokeEx), AF(AFSimple),
    AF(AFMakeNumber),      AF(AFSimple_Calculate),  AF(AFRange_Validate),   AF(AFMergeChange),
    AF(AFParseDateEx),     AF(AFExtractNums),       {"isNumber", nullptr, &IsNumber},
    {nullptr, nullptr},
};
#undef AF
#undef AF_AS

// Counts the rows before the one with a null name, by recursion from index n. A table without that
// closing row would be read past its end.
constexpr int Count(const JSPropertyEntry* rows, int n) { return rows[n].name ? Count(rows, n + 1) : n; }
constexpr int Count(const JSMethodEntry* rows, int n) { return rows[n].name ? Count(rows, n + 1) : n; }

}  // namespace

void CJS_Root::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kRootProperties;
  count = Count(kRootProperties, 0);
}

void CJS_Root::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = kRootMethods;
  count = Count(kRootMethods, 0);
}

// The definition is built on the first call and lives until the process ends, so callers may keep
// the reference.
const JSClassDefinition& CJS_Root::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("Root", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

// Takes no identifier: each call gives the same general text, used here both as the script error
// and as the alert.
CFX_WideString JSGetStringFromID() { return kText_IDS_INVALID_VALUE; }

// One accumulation step, with a as the running result and b as the next number. Names match in any
// letter case, and an unknown name returns a, so the running result passes through unchanged. With
// a NaN operand the comparisons are false, so MIN and MAX give b.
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

// ---------------------------------------------------------------------------
// Date readers over the script engine

double JS_TimezoneOffset(v8::Isolate* pIsolate, v8::Local<v8::Value> date) {
  if (date.IsEmpty() || !date->IsObject())
    return 0;
  // Get and Call can run script code, since a script may replace getTimezoneOffset. An exception
  // thrown there is caught here and the offset becomes 0, so the calling script doesn't see it.
  v8::TryCatch tryCatch(pIsolate);
  v8::Local<v8::Context> context = pIsolate->GetCurrentContext();
  v8::Local<v8::Object> object = date.As<v8::Object>();
  v8::Local<v8::Value> method;
  if (!object->Get(context, jsbinding::NewString(pIsolate, "getTimezoneOffset")).ToLocal(&method) ||
      !method->IsFunction())
    return 0;
  v8::Local<v8::Value> result;
  if (!method.As<v8::Function>()->Call(context, object, 0, nullptr).ToLocal(&result) || !result->IsNumber())
    return 0;
  // Minutes from local time to UTC, positive west of Greenwich: a zone five hours behind UTC gives
  // 300. An invalid Date gives NaN, which the next line turns into 0.
  const double offset = result.As<v8::Number>()->Value();
  return std::isfinite(offset) ? offset : 0;
}

// Reads the text with the script engine's own Date.parse and moves the result to the local-clock
// scale that the other date code uses. NaN means that no date could be read.
double ParseDateWithJSDate(v8::Isolate* pIsolate, const CFX_ByteString& text) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  v8::HandleScope scope(pIsolate);
  // The Date of the context the running script entered.
  v8::Local<v8::Context> context = pIsolate->GetEnteredOrMicrotaskContext();
  if (context.IsEmpty())
    context = pIsolate->GetCurrentContext();
  // Makes the chosen context the current one as well, because JS_TimezoneOffset takes its context
  // from GetCurrentContext().
  v8::Context::Scope contextScope(context);
  v8::TryCatch tryCatch(pIsolate);
  v8::Local<v8::Value> dateClass;
  v8::Local<v8::Value> parse;
  // Scripts can overwrite Date and Date.parse, so the kind of each is checked before use. A failed
  // lookup or a wrong kind ends in NaN.
  if (!context->Global()->Get(context, jsbinding::NewString(pIsolate, "Date")).ToLocal(&dateClass) ||
      !dateClass->IsObject() ||
      !dateClass.As<v8::Object>()->Get(context, jsbinding::NewString(pIsolate, "parse")).ToLocal(&parse) ||
      !parse->IsFunction())
    return kNaN;
  v8::Local<v8::Value> argument = jsbinding::NewString(pIsolate, text.c_str());
  v8::Local<v8::Value> result;
  if (!parse.As<v8::Function>()->Call(context, dateClass, 1, &argument).ToLocal(&result) || !result->IsNumber())
    return kNaN;
  const double time = result.As<v8::Number>()->Value();
  // Date.parse answers NaN for text it can't read. That has to be caught before the cast to
  // int64_t below, which is undefined for a value that isn't finite.
  if (!std::isfinite(time))
    return kNaN;
  v8::Local<v8::Value> date;
  const double offset = v8::Date::New(context, time).ToLocal(&date) ? JS_TimezoneOffset(pIsolate, date) : 0;
  // From UTC to local clock time, then onto the shifted scale. In a zone five hours behind UTC,
  // "1970-01-01T05:00:00Z" parses to 18000000; taking off 300 * 60000 leaves 0, local midnight,
  // and the result is JS_EpochDateValue() itself.
  return static_cast<double>(static_cast<int64_t>(time)) - offset * 60000.0 + JS_EpochDateValue();
}

// The way back from ParseDateWithJSDate: takes a local-clock value on the shifted scale and gives
// UTC milliseconds since 1970, as a script Date needs them.
double JS_LocalDateValueToTime(v8::Isolate* pIsolate, double value) {
  const double local = value - JS_EpochDateValue();
  v8::HandleScope scope(pIsolate);
  v8::Local<v8::Context> context = pIsolate->GetCurrentContext();
  // The offset at the local time taken as UTC, then at the moment that
  // gives, so a time near a daylight-saving change lands on its own side.
  double time = local;
  // Take a zone that goes from 300 to 240 minutes at 02:00 local time, which is 07:00 UTC. For
  // 03:30 local, the first pass asks about 03:30 UTC, gets 300 and gives 08:30 UTC. The second
  // asks about 08:30 UTC, gets 240 and gives 07:30 UTC, which is 03:30 on the new clock.
  for (int pass = 0; pass < 2; ++pass) {
    v8::Local<v8::Value> date;
    const double offset = v8::Date::New(context, time).ToLocal(&date) ? JS_TimezoneOffset(pIsolate, date) : 0;
    time = local + offset * 60000.0;
  }
  return time;
}

// The returned function keeps the isolate as a plain pointer, so it must not outlive it. The
// callers here hand it straight to ParseDateText.
JSDateParser JS_EngineDateParser(v8::Isolate* pIsolate) {
  return [pIsolate](const CFX_ByteString& text) { return ParseDateWithJSDate(pIsolate, text); };
}

// Builds the alert text for AFRange_Validate, which calls it only when at least one bound is in
// force. With neither flag set, the "less than" text would be chosen.
CFX_WideString RangeMessage(bool bLower, bool bUpper, const CFX_WideString& lower, const CFX_WideString& upper) {
  CFX_WideString text = bLower && bUpper ? kText_IDS_GT_AND_LT : bLower ? kText_IDS_GREATER_THAN : kText_IDS_LESS_THAN;
  // The first gap takes the lower bound if there is one, otherwise the upper. The second entry is
  // used only by the two-bound text; a text with one gap ends the loop on the second search.
  const CFX_WideString* fills[2] = {bLower ? &lower : &upper, &upper};
  FX_STRSIZE at = 0;
  for (const CFX_WideString* fill : fills) {
    at = text.Find(u"%s", at);
    if (at < 0)
      break;
    text = text.Left(at) + *fill + text.Mid(at + 2);
    // The search goes on behind the inserted text, so a "%s" inside a bound given by the script
    // isn't filled in again.
    at += fill->GetLength();
  }
  return text;
}

// ---------------------------------------------------------------------------
// The AF members

namespace {

// The event of the running script's runtime and the context it runs in.
struct AFEvent {
  // Filled in order by CurrentEvent: a later pointer is set only if the one before it is, so a
  // non-null pEvent means that pRuntime and pContext are set too.
  CJS_Runtime* pRuntime = nullptr;
  CJS_Context* pContext = nullptr;
  CJS_EventHandler* pEvent = nullptr;

  // Null stands for no event as well as for an event without a value. Members that answer
  // differently in the two cases test pEvent first.
  CFX_WideString* Value() const { return pEvent ? pEvent->Value() : nullptr; }
  // Needs a non-null pEvent, which callers make sure of by testing it or Value() beforehand. The
  // event's value is left alone; the refusal is the 0 in rc.
  void Refuse(bool bAlert) const {
    pEvent->Rc() = 0;
    if (bAlert)
      JS_Alert(pContext, JSGetStringFromID());
  }
};

AFEvent CurrentEvent(JSCallArguments& args) {
  AFEvent event;
  event.pRuntime = CJS_Runtime::FromEnteredContext(args.GetIsolate());
  event.pContext = event.pRuntime ? event.pRuntime->GetCurrentContext() : nullptr;
  event.pEvent = event.pContext ? event.pContext->GetEventHandler() : nullptr;
  return event;
}

// The frame of the members that work on the event's value: a wrong
// argument count answers false with the message text, a call outside any
// event does nothing and answers `bWithoutEvent`, an event without a value
// answers false; otherwise `body` runs on the event and its value.
template <typename Body>
bool OnEventValue(JSCallArguments& args, CFX_WideString& error, bool bCountOk, bool bWithoutEvent, Body body) {
  // The count is judged before the event is looked up, so a wrong call is reported even outside
  // any event.
  if (!bCountOk) {
    error = JSGetStringFromID();
    return false;
  }
  const AFEvent event = CurrentEvent(args);
  if (!event.pEvent)
    return bWithoutEvent;
  CFX_WideString* pValue = event.Value();
  if (!pValue)
    return false;
  // The body gets the value by reference, so what it assigns becomes the event's value at once.
  return body(event, *pValue);
}

// Applies the outcome of a keystroke check to the event. A selection
// outside the value ends in the member frame's script error.
void ApplyOutcome(const AFEvent& event, KeystrokeOutcome outcome) {
  switch (outcome) {
    case KeystrokeOutcome::kAccept:
      break;
    case KeystrokeOutcome::kRefuse:
      event.Refuse(false);
      break;
    case KeystrokeOutcome::kRefuseWithAlert:
      event.Refuse(true);
      break;
    case KeystrokeOutcome::kBadSelection:
      // Thrown rather than returned, so nothing after the check runs in the calling member, such
      // as AFNumber_Keystroke storing its merged text.
      throw std::out_of_range("selection outside the value");
  }
}

// Serves both the separator style and the negative style. Anything outside 0 to 3 falls back to 0,
// so 4 and -1 both mean style 0.
int StyleArgument(const CJS_Value& value) {
  const int style = value.ToInt();
  return style < 0 || style > 3 ? 0 : style;
}

int DecimalsArgument(const CJS_Value& value) {
  // Widened to 64 bits first, because the absolute value of the smallest 32-bit integer doesn't
  // fit in 32 bits. The sign is then dropped and the count capped: -2 gives 2 and 1000 gives 400.
  const int64_t decimals = value.ToInt();
  return static_cast<int>(std::min<int64_t>(std::llabs(decimals), 400));
}

// The field value as UTF-8 with spaces (0x20 only) gone from both ends.
std::string TrimmedUTF8(const CFX_WideString& value) {
  std::string text(value.UTF8Encode().AsStringView());
  const size_t first = text.find_first_not_of(' ');
  // Text of spaces alone counts as empty, and the formatting members then leave the event's value
  // as it is.
  if (first == std::string::npos)
    return std::string();
  // For "  12 " the first kept index is 2 and the last is 3, so 3 - 2 + 1 = 2 characters remain.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Builds the script form of a colour, ["RGB", r, 0, 0]: r = 1 is red and r = 0 is black.
v8::Local<v8::Value> RGBArray(v8::Isolate* pIsolate, double r) {
  v8::Local<v8::Context> context = pIsolate->GetCurrentContext();
  v8::Local<v8::Array> array = v8::Array::New(pIsolate, 4);
  // IsNothing() is there to use up a result that V8 marks as not to be ignored; a store that fails
  // isn't acted on.
  array->Set(context, 0, jsbinding::NewString(pIsolate, "RGB")).IsNothing();
  array->Set(context, 1, v8::Number::New(pIsolate, r)).IsNothing();
  array->Set(context, 2, v8::Number::New(pIsolate, 0)).IsNothing();
  array->Set(context, 3, v8::Number::New(pIsolate, 0)).IsNothing();
  return array;
}

// The colour step of AFNumber_Format: a Field target's text turns red for
// a negative value and back to black otherwise, through the field's own
// textColor member. Other targets are left alone.
void SetTargetTextColor(const AFEvent& event, v8::Isolate* pIsolate, bool bNegative) {
  CJS_Value target(pIsolate);
  event.pEvent->GetTargetObject(target);
  const JSClassDefinition* pClass = target.IsObject() ? jsbinding::GetObjectClass(target.ToV8()) : nullptr;
  if (!pClass || std::strcmp(pClass->name, "Field") != 0)
    return;
  // Reading or setting textColor may throw. The exception ends here, so AFNumber_Format still goes
  // on to store the formatted value.
  v8::TryCatch tryCatch(pIsolate);
  v8::Local<v8::Context> context = pIsolate->GetCurrentContext();
  v8::Local<v8::Object> field = target.ToV8().As<v8::Object>();
  v8::Local<v8::String> key = jsbinding::NewString(pIsolate, "textColor");
  // For a value that isn't negative the present colour is read first and nothing is written if
  // it's black already. A negative value sets red without looking.
  if (!bNegative) {
    v8::Local<v8::Value> current;
    if (!field->Get(context, key).ToLocal(&current))
      return;
    PWL_Color currentColor(0);
    PWL_Color black(0);
    ConvertArrayToColor(CJS_Value(pIsolate, current), currentColor);
    // Black goes through the same conversion as the field's colour, so both sides of the
    // comparison are in the same form.
    ConvertArrayToColor(CJS_Value(pIsolate, RGBArray(pIsolate, 0)), black);
    if (IsColorEqual(currentColor, black))
      return;
  }
  field->Set(context, key, RGBArray(pIsolate, bNegative ? 1 : 0)).IsNothing();
}

CFX_WideString DigitsText(const FixedDigits& digits, int sepStyle) {
  return CFX_WideString::FromUTF8(LayOutDigits(digits.digits, digits.position, sepStyle));
}

}  // namespace

bool Root::AFNumber_Format(JSCallArguments& args, CFX_WideString& error) {
  // All six arguments must be there although the fourth isn't read. The others are decimals,
  // separator style, negative style, currency text and whether the currency goes in front.
  return OnEventValue(args, error, args.GetLength() == 6, false, [&](const AFEvent& event, CFX_WideString& value) {
    std::string text = TrimmedUTF8(value);
    if (text.empty())
      return true;
    const int nDec = DecimalsArgument(args.Get(0));
    const int sepStyle = StyleArgument(args.Get(1));
    const int negStyle = StyleArgument(args.Get(2));
    const CFX_WideString currency = args.Get(4).ToWideString();
    const bool bPrepend = args.Get(5).ToBool();
    // A comma counts as the decimal sign, so "12,5" is read as 12.5.
    for (char& c : text) {
      if (c == ',')
        c = '.';
    }
    double number = ReadLeadingNumber(CFX_ByteString(text));
    // Lifts numbers that binary storage leaves just under a rounding tie: 1.005 is held as
    // slightly less than that and would otherwise lose the tie at two places. Beyond 16 in size
    // the amount is under half the gap between neighbouring doubles and changes nothing.
    if (nDec > 0)
      number += 1e-15;
    const FixedDigits digits = RoundForDisplay(number, nDec);
    CFX_WideString out = DigitsText(digits, sepStyle);
    out = bPrepend ? currency + out : out + currency;
    // Styles 0, 2 and 3 mark a negative value in the text, style 1 by colour alone. The currency
    // is already attached, so with "$" in front and digits D, style 0 gives -$D and styles 2 and 3
    // give ($D).
    if (digits.bNegative) {
      if (negStyle == 0)
        out = CFX_WideString(u"-") + out;
      else if (negStyle >= 2)
        out = CFX_WideString(u"(") + out + u")";
    }
    // Runs for values that aren't negative too, so that a field turned red by an earlier value
    // goes back to black.
    if (negStyle == 1 || negStyle == 3)
      SetTargetTextColor(event, args.GetIsolate(), digits.bNegative);
    value = out;
    return true;
  });
}

bool Root::AFPercent_Format(JSCallArguments& args, CFX_WideString& error) {
  return OnEventValue(args, error, args.GetLength() == 2, false, [&](const AFEvent& event, CFX_WideString& value) {
    const std::string text = TrimmedUTF8(value);
    if (text.empty())
      return true;
    const int nDec = DecimalsArgument(args.Get(0));
    // Scaled before rounding, so the decimals count places of the percentage and not of the
    // fraction: 0.255 with one place is rounded as 25.5.
    double number = ReadLeadingNumber(CFX_ByteString(text)) * 100;
    if (nDec > 0)
      number += 1e-15;
    const FixedDigits digits = RoundForDisplay(number, nDec);
    CFX_WideString out = DigitsText(digits, StyleArgument(args.Get(1)));
    if (digits.bNegative)
      out = CFX_WideString(u"-") + out;
    // The percent sign goes on last, behind the digits and any minus. An empty value returned
    // earlier and so gets no lone "%".
    value = out + u"%";
    return true;
  });
}

bool Root::AFNumber_Keystroke(JSCallArguments& args, CFX_WideString& error) {
  // Only the second argument is read, and extra ones are allowed. Too few arguments, or a call
  // without an event value, answer false with no message text.
  if (args.GetLength() < 2)
    return false;
  const AFEvent event = CurrentEvent(args);
  CFX_WideString* pValue = event.Value();
  if (!pValue)
    return false;
  // At commit the value is complete and is checked as a whole. Before that, the typed change is
  // tried against the selection and the text it would produce is judged.
  if (event.pEvent->WillCommit()) {
    ApplyOutcome(event, CheckNumberCommit(*pValue));
    return true;
  }
  CFX_WideString merged;
  const KeystrokeOutcome outcome = CheckNumberKeystroke(*pValue, event.pEvent->Change(), event.pEvent->SelStart(),
                                                        event.pEvent->SelEnd(), args.Get(1).ToInt(), merged);
  ApplyOutcome(event, outcome);
  // The merged text is stored only when accepted; a refused keystroke leaves the value as it was
  // before the change.
  if (outcome == KeystrokeOutcome::kAccept)
    *pValue = merged;
  return true;
}

bool Root::AFSimple(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() != 3) {
    error = JSGetStringFromID();
    return false;
  }
  int places1 = 0;
  int places2 = 0;
  CountDecimalPlaces(args.Get(1).ToUTF8(), places1);
  CountDecimalPlaces(args.Get(2).ToUTF8(), places2);
  // The result keeps as many decimals as the more precise operand, six at most. For SUM of "0.1"
  // and "0.2" the scale is 10, and 0.30000000000000004 comes back as 0.3.
  const int places = std::min(std::max(places1, places2), 6);
  const double scale = std::pow(10.0, places);
  const CFX_WideString function = args.Get(0).ToWideString();
  // One step of the accumulation: AVG adds, as in AFSimple_Calculate, which
  // divides by the count itself.
  double result = ApplySimpleFunction(function, args.Get(1).ToDouble(), args.Get(2).ToDouble());
  // Rounds halves away from zero, which is why the negative side subtracts. PRD of -0.5 and 0.5 is
  // -0.25; at scale 10 that's -2.5 - 0.5 = -3, giving -0.3. NaN takes the second branch and stays
  // NaN.
  result = result >= 0 ? std::trunc(result * scale + 0.5) / scale : std::trunc(result * scale - 0.5) / scale;
  args.Return().SetDouble(result);
  return true;
}

bool Root::AFMakeNumber(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() != 1) {
    error = JSGetStringFromID();
    return false;
  }
  // Kept in double precision, not narrowed to a float: 16777217 and the
  // cents of 1234567.89 come back as written.
  args.Return().SetDouble(ParseNumberValue(args.Get(0).ToWideString()));
  return true;
}

// Returns the runs of digits as an array of strings, so leading zeros survive: "12-034a5" gives
// "12", "034" and "5". Text without digits gives an empty array.
bool Root::AFExtractNums(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() != 1) {
    error = JSGetStringFromID();
    return false;
  }
  v8::Isolate* pIsolate = args.GetIsolate();
  v8::Local<v8::Context> context = pIsolate->GetCurrentContext();
  v8::Local<v8::Array> array = v8::Array::New(pIsolate);
  CFX_WideString text = args.Get(0).ToWideString();
  // A leading point or comma gets a zero before it, so ".5" yields "0" and "5" instead of "5"
  // alone.
  if (!text.IsEmpty() && (text[0] == u'.' || text[0] == u','))
    text = CFX_WideString(u"0") + text;
  CFX_WideString run;
  uint32_t count = 0;
  // Goes one step past the last character so that a run reaching the end of the text is stored
  // too. The length test comes first, which keeps text[i] from being read at that step.
  for (int i = 0; i <= text.GetLength(); ++i) {
    if (i < text.GetLength() && JS_IsDigit(text[i])) {
      run += text[i];
    } else if (!run.IsEmpty()) {
      array->Set(context, count++, jsbinding::NewString(pIsolate, run)).IsNothing();
      run.Empty();
    }
  }
  args.Return().Set(array);
  return true;
}

bool Root::AFMergeChange(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() != 1) {
    error = JSGetStringFromID();
    return false;
  }
  const AFEvent event = CurrentEvent(args);
  // Without a value the event's change alone is the merged text.
  const CFX_WideString value = event.Value() ? *event.Value() : CFX_WideString();
  if (!event.pEvent) {
    args.Return().SetWideString(value);
    return true;
  }
  // At commit the change is already part of the value, so nothing is merged.
  if (event.pEvent->WillCommit()) {
    args.Return().SetWideString(value);
    return true;
  }
  const int selStart = event.pEvent->SelStart();
  const int selEnd = event.pEvent->SelEnd();
  // The change replaces the selected part: with value "12345", selection 1 to 3 and change "x",
  // the result is "1" + "x" + "45". A start beyond the end keeps the whole value as prefix, and a
  // negative start gives none. An end outside the value gives no suffix.
  CFX_WideString prefix;
  if (selStart >= 0)
    prefix = value.Left(std::min(selStart, value.GetLength()));
  CFX_WideString suffix;
  if (selEnd >= 0 && selEnd <= value.GetLength())
    suffix = value.Mid(selEnd);
  args.Return().SetWideString(prefix + event.pEvent->Change() + suffix);
  return true;
}

// --- dates

namespace {

// Formats the event's value by `format`: false without a value and, after
// the alert, for a value that no reader could make a date of.
bool FormatEventDate(const AFEvent& event, v8::Isolate* pIsolate, const CFX_WideString& format) {
  CFX_WideString* pValue = event.Value();
  if (!pValue)
    return false;
  // An empty field has no date to format and counts as done, with no alert.
  if (pValue->IsEmpty())
    return true;
  double date;
  // Text with "GMT" in it, as a script Date turned into a string has, is read by
  // ParseJSDateString. The format then only shapes the output.
  if (pValue->Find(u"GMT") >= 0) {
    date = ParseJSDateString(*pValue);
  } else {
    // The flag is needed for the call but not examined here: a date that was read despite a
    // different layout is still formatted. CheckEventDate refuses such a value.
    bool bWrongFormat = false;
    date = ParseDateText(*pValue, format, bWrongFormat, JS_EngineDateParser(pIsolate));
  }
  // NaN is the readers' sign for "no date". The value stays as typed.
  if (std::isnan(date)) {
    JS_Alert(event.pContext, JSGetStringFromID());
    return false;
  }
  *pValue = FormatDate(date, format);
  return true;
}

// Refuses the event's value (rc false and the alert) unless it reads as a
// date by `format`.
void CheckEventDate(const AFEvent& event, v8::Isolate* pIsolate, const CFX_WideString& format) {
  // Needs an event with a value, which both callers test first. The value is only judged, never
  // rewritten.
  bool bWrongFormat = false;
  const double date = ParseDateText(*event.Value(), format, bWrongFormat, JS_EngineDateParser(pIsolate));
  if (bWrongFormat || std::isnan(date))
    event.Refuse(true);
}

// The index argument of AFDate_Format and AFTime_Format: a number with an
// integral value within 32 bits.
bool IndexArgument(const CJS_Value& value, int& index) {
  // No conversion takes place: the string "3" is refused, unlike in AFDate_Keystroke, which
  // converts its index.
  if (!value.IsNumber())
    return false;
  const double number = value.ToDouble();
  // These tests must come before the cast, because converting a NaN or an out-of-range double to
  // int is undefined. A fraction such as 2.5 is refused too.
  if (!std::isfinite(number) || number != std::trunc(number) || number < INT32_MIN || number > INT32_MAX)
    return false;
  index = static_cast<int>(number);
  return true;
}

}  // namespace

bool Root::AFDate_FormatEx(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() != 1) {
    error = JSGetStringFromID();
    return false;
  }
  const AFEvent event = CurrentEvent(args);
  // The result is not passed on: after an unreadable date the alert has been shown and the call
  // still succeeds, whereas FormatByIndex returns the failure to the script.
  if (event.pEvent)
    FormatEventDate(event, args.GetIsolate(), args.Get(0).ToWideString());
  return true;
}

namespace {

// AFDate_Format and AFTime_Format: the event's value by one of `count`
// built-in layouts (an index outside them means the first).
bool FormatByIndex(JSCallArguments& args, CFX_WideString& error, const FX_WCHAR* const* formats, int count) {
  if (args.GetLength() != 1) {
    error = JSGetStringFromID();
    return false;
  }
  int index = 0;
  // An argument that isn't a whole number fails the call without message text, even outside any
  // event.
  if (!IndexArgument(args.Get(0), index))
    return false;
  const AFEvent event = CurrentEvent(args);
  if (!event.pEvent)
    return true;
  // Has to come before the table is read below. A whole number outside the table isn't an error.
  if (index < 0 || index >= count)
    index = 0;
  return FormatEventDate(event, args.GetIsolate(), formats[index]);
}

}  // namespace

bool Root::AFDate_Format(JSCallArguments& args, CFX_WideString& error) {
  // The count must not exceed the number of entries in kDateFormats. The same range appears in
  // AFDate_Keystroke as 0 to 13, so the two change together.
  return FormatByIndex(args, error, kDateFormats, 14);
}

bool Root::AFTime_Format(JSCallArguments& args, CFX_WideString& error) {
  return FormatByIndex(args, error, kTimeFormats, 4);
}

bool Root::AFDate_KeystrokeEx(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() != 1) {
    error = u"AFDate_KeystrokeEx's parameters' size r not correct";
    return false;
  }
  const AFEvent event = CurrentEvent(args);
  // While the user is still typing, everything passes, since a half-typed date wouldn't read by
  // the format. The check comes at commit.
  if (!event.pEvent || !event.pEvent->WillCommit())
    return true;
  CFX_WideString* pValue = event.Value();
  if (!pValue)
    return false;
  // An empty value passes, so the field can be cleared.
  if (!pValue->IsEmpty())
    CheckEventDate(event, args.GetIsolate(), args.Get(0).ToWideString());
  return true;
}

bool Root::AFTime_Keystroke(JSCallArguments& args, CFX_WideString& error) {
  // The count is tested here as well so that the error is the general text and not the one naming
  // AFDate_KeystrokeEx.
  if (args.GetLength() != 1) {
    error = JSGetStringFromID();
    return false;
  }
  return AFDate_KeystrokeEx(args, error);
}

bool Root::AFDate_Keystroke(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() != 1) {
    error = JSGetStringFromID();
    return false;
  }
  const AFEvent event = CurrentEvent(args);
  if (!event.pEvent)
    return true;
  if (!event.Value())
    return false;
  // Converted rather than type-checked, then brought into the table's range; anything outside
  // means the first layout.
  int index = args.Get(0).ToInt();
  if (index < 0 || index > 13)
    index = 0;
  CheckEventDate(event, args.GetIsolate(), kDateFormats[index]);
  return true;
}

bool Root::AFParseDateEx(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() != 2) {
    error = JSGetStringFromID();
    return false;
  }
  v8::Isolate* pIsolate = args.GetIsolate();
  bool bWrongFormat = false;
  const double date = ParseDateText(args.Get(0).ToWideString(), args.Get(1).ToWideString(), bWrongFormat,
                                    JS_EngineDateParser(pIsolate));
  // The Date's time value is the moment of the clock time read in the local
  // zone, so its getHours() and the like give what the text said; the
  // local milliseconds since 1970 taken as UTC would be off by the zone.
  v8::Local<v8::Value> result;
  // A date that doesn't follow the given format is refused along with one that can't be read. The
  // conversion sits last in the condition, so it only ever sees a real date value.
  if (bWrongFormat || std::isnan(date) ||
      !v8::Date::New(pIsolate->GetCurrentContext(), JS_LocalDateValueToTime(pIsolate, date)).ToLocal(&result)) {
    JS_Alert(CurrentEvent(args).pContext, JSGetStringFromID());
    return false;
  }
  args.Return().Set(result);
  return true;
}

// --- special layouts, calculation, range

bool Root::AFSpecial_Format(JSCallArguments& args, CFX_WideString& error) {
  // The true tells the frame that a call outside any event succeeds quietly; AFNumber_Format and
  // AFPercent_Format pass false there.
  return OnEventValue(args, error, args.GetLength() == 1, true, [&](const AFEvent& event, CFX_WideString& value) {
    const CFX_ByteString source = value.UTF8Encode();
    CFX_ByteString mask;
    switch (args.Get(0).ToInt()) {
      case 0: mask = "99999"; break;
      case 1: mask = "99999-9999"; break;
      case 2: {
        CFX_ByteString digits;
        // This pass only counts digits, up to ten. If all ten places fill, the layout with an area
        // code is used, otherwise the seven-digit one: 5551234567 selects "(999) 999-9999" and
        // 1234567 selects "999-9999".
        util::FormatWithMask("9999999999", source, digits);
        mask = digits.GetLength() == 10 ? "(999) 999-9999" : "999-9999";
        break;
      }
      case 3: mask = "999-99-9999"; break;
      default: break;
    }
    CFX_ByteString out;
    util::FormatWithMask(mask, source, out);
    value = CFX_WideString::FromUTF8(out.AsStringView());
    return true;
  });
}

bool Root::AFSpecial_KeystrokeEx(JSCallArguments& args, CFX_WideString& error) {
  return OnEventValue(args, error, args.GetLength() >= 1, true, [&](const AFEvent& event, CFX_WideString& value) {
    // The mask is the first argument, and further ones are ignored. The commit flag goes along
    // with the value and the pending change, so the one call serves both typing and commit.
    ApplyOutcome(event, CheckEventMask(args.Get(0).ToWideString(), value, event.pEvent->Change(),
                                       event.pEvent->SelStart(), event.pEvent->SelEnd(),
                                       event.pEvent->WillCommit() != 0));
    return true;
  });
}

bool Root::AFSpecial_Keystroke(JSCallArguments& args, CFX_WideString& error) {
  return OnEventValue(args, error, args.GetLength() == 1, true, [&](const AFEvent& event, CFX_WideString& value) {
    CJS_EventHandler* e = event.pEvent;
    const int index = args.Get(0).ToInt();
    // This is the index for which AFSpecial_Format has layouts of two lengths, so one fixed mask
    // couldn't cover it and it has a check of its own.
    if (index == 2) {
      ApplyOutcome(event, CheckTelephoneKeystroke(value, e->Change(), e->SelStart(), e->SelEnd(), e->WillCommit() != 0));
      return true;
    }
    // These masks hold digits only. Indexes 1 and 3 share nine places, since their layouts in
    // AFSpecial_Format, "99999-9999" and "999-99-9999", differ just in where the hyphens go.
    const FX_WCHAR* mask = index == 0 ? u"99999" : index == 1 || index == 3 ? u"999999999" : u"";
    ApplyOutcome(event, CheckEventMask(mask, value, e->Change(), e->SelStart(), e->SelEnd(), e->WillCommit() != 0));
    return true;
  });
}

namespace {

// The number a field adds to a calculation.
double FieldNumber(CPDF_FormField* pField) {
  // Buttons that can be checked give the export value of their first checked control, or 0 if none
  // is. A field that yields 0 here still counts as a field when AFSimple_Calculate takes an
  // average.
  switch (pField->GetFieldType()) {
    case FIELDTYPE_CHECKBOX:
    case FIELDTYPE_RADIOBUTTON:
      for (int i = 0; i < pField->CountControls(); ++i) {
        CPDF_FormControl* pControl = pField->GetControl(i);
        if (pControl && pControl->IsChecked())
          return ParseNumberValue(pControl->GetExportValue());
      }
      return 0;
    case FIELDTYPE_TEXTFIELD:
    case FIELDTYPE_COMBOBOX:
      return ParseNumberValue(pField->GetValue());
    case FIELDTYPE_LISTBOX:
      // Several selected items have no single number, so they give 0.
      return pField->CountSelectedItems() > 1 ? 0 : ParseNumberValue(pField->GetValue());
    default:
      return 0;
  }
}

// "%.6f" without trailing zeros and point, in the C locale.
CFX_WideString CalculatedText(double value) {
  // Large enough for any double in this form: at most 309 digits before the point, plus a sign,
  // the point and six decimals.
  char buffer[400];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  std::string text(buffer, r.ec == std::errc() ? r.ptr : buffer);
  // Zeros are cut only behind a point, so that zeros of a whole number can't be lost. "12.500000"
  // becomes "12.5", and "100.000000" becomes "100." and then "100".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0')
      text.pop_back();
    if (!text.empty() && text.back() == '.')
      text.pop_back();
  }
  return CFX_WideString::FromUTF8(text);
}

}  // namespace

bool Root::AFSimple_Calculate(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() != 2) {
    error = JSGetStringFromID();
    return false;
  }
  const CJS_Value list = args.Get(1);
  if (!list.IsObject() && !list.IsString()) {
    error = JSGetStringFromID();
    return false;
  }
  const AFEvent event = CurrentEvent(args);
  if (!event.pEvent)
    return true;
  IPDE_PEDocument* pDoc = event.pContext->GetReaderDocument();
  CReader_InterForm* pHandler = pDoc ? pDoc->GetFormHandler() : nullptr;
  CPDF_InterForm* pForm = pHandler ? pHandler->GetInterForm() : nullptr;
  const CFX_WideString function = args.Get(0).ToWideString();
  // A product has to start from 1, because from 0 it would stay 0. A sum starts from 0.
  double accumulator = function == u"PRD" ? 1 : 0;
  int fieldCount = 0;
  v8::Isolate* pIsolate = args.GetIsolate();
  v8::Local<v8::Context> context = pIsolate->GetCurrentContext();
  uint32_t names = 0;
  if (list.IsObject()) {
    v8::Local<v8::Value> length;
    if (list.ToV8().As<v8::Object>()->Get(context, jsbinding::NewString(pIsolate, "length")).ToLocal(&length) &&
        length->IsNumber()) {
      // Whatever object was passed may report any length, so it's used only if it is whole and
      // fits in 32 bits; otherwise no names are read.
      const double n = length.As<v8::Number>()->Value();
      if (n >= 0 && n == std::trunc(n) && n <= UINT32_MAX)
        names = static_cast<uint32_t>(n);
    }
  }
  // MIN and MAX have no neutral starting number: from 0, the MIN of 5 and 7 would come out as 0.
  const bool bPick = function == u"MIN" || function == u"MAX";
  for (uint32_t i = 0; i < names; ++i) {
    v8::Local<v8::Value> element;
    // A failed read, for example from a getter that throws, ends the call. The event's value is
    // written only after the loop, so it's still unchanged.
    if (!list.ToV8().As<v8::Object>()->Get(context, i).ToLocal(&element))
      return false;
    const CFX_WideString name = CJS_Value(pIsolate, element).ToWideString();
    const DWORD count = pForm ? pForm->CountFields(name) : 0;
    // A name that matches no field, or a document without a form, fails the whole calculation
    // instead of being left out of it.
    if (count == 0)
      return false;
    // One name can stand for several fields, and each of them adds its own number.
    for (DWORD k = 0; k < count; ++k) {
      CPDF_FormField* pField = pForm->GetField(k, name);
      if (!pField)
        continue;
      const double number = FieldNumber(pField);
      // For MIN and MAX the first field is compared with itself and so becomes the starting value.
      // With 5 and 7, MIN takes 5 against 5, then 5 against 7, and stays at 5.
      const double first = bPick && fieldCount == 0 ? number : accumulator;
      accumulator = ApplySimpleFunction(function, first, number);
      // Counts fields actually read, not names, so the average below divides by the right number
      // even where one name gave several fields or a null one was skipped.
      ++fieldCount;
    }
  }
  if (function == u"AVG" && fieldCount > 0)
    accumulator /= fieldCount;
  // Rounds to six decimals, with an exact half going down because 0.49 is added and not 0.5. Two
  // thirds gives 666666.67 + 0.49, whose floor is 666667, so 0.666667.
  accumulator = std::floor(accumulator * 1000000 + 0.49) / 1000000;
  CFX_WideString* pValue = event.Value();
  if (!pValue)
    return false;
  *pValue = CalculatedText(accumulator);
  return true;
}

bool Root::AFRange_Validate(JSCallArguments& args, CFX_WideString& error) {
  return OnEventValue(args, error, args.GetLength() == 4, true, [&](const AFEvent& event, CFX_WideString& value) {
    // An empty field passes whatever the bounds are, so it can be cleared.
    if (value.IsEmpty())
      return true;
    const double number = ReadLeadingNumber(value.UTF8Encode());
    const bool bLower = args.Get(0).ToBool();
    const bool bUpper = args.Get(2).ToBool();
    // The bounds in double precision, not rounded to a float: a value equal
    // to a bound such as 0.1 passes instead of being refused as below it.
    const double lower = args.Get(1).ToDouble();
    const double upper = args.Get(3).ToDouble();
    // Both bounds belong to the range, and each counts only if its flag is set. With 1 and 10 in
    // force, 1 and 10 pass and 10.5 is refused.
    const bool bOutside = (bLower && number < lower) || (bUpper && number > upper);
    if (bOutside && (bLower || bUpper)) {
      // Set directly and not through Refuse, because the alert here names the bounds. The call
      // still returns true: the value is refused, but the script hasn't failed.
      event.pEvent->Rc() = 0;
      // The message shows the bounds as text taken from the script's own arguments, not from the
      // converted doubles.
      JS_Alert(event.pContext, RangeMessage(bLower, bUpper, args.Get(1).ToWideString(), args.Get(3).ToWideString()));
    }
    return true;
  });
}
