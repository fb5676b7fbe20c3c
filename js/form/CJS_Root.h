#pragma once

// The global-scope object: the global object of the shared root context.
// Its properties answer the singleton objects (app, console, event, color,
// the constant objects, ...) of the runtime whose context the running
// script entered, so a document's script always reaches its own objects;
// "global" and the RE_ arrays come from the process-wide map. It also gives
// the IDS_ message texts and the test isNumber. Its AF methods are the
// field format, keystroke, validate and calculate functions.

#include <v8.h>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/form/date_text.h"
#include "js/form/keystroke_check.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_Root : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
};

class Root : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;

  // Number formats and keystrokes.
  bool AFNumber_Format(JSCallArguments& args, CFX_WideString& error);
  bool AFNumber_Keystroke(JSCallArguments& args, CFX_WideString& error);
  bool AFPercent_Format(JSCallArguments& args, CFX_WideString& error);
  bool AFSimple(JSCallArguments& args, CFX_WideString& error);
  bool AFMakeNumber(JSCallArguments& args, CFX_WideString& error);
  bool AFExtractNums(JSCallArguments& args, CFX_WideString& error);
  bool AFMergeChange(JSCallArguments& args, CFX_WideString& error);
  // Dates and times.
  bool AFDate_FormatEx(JSCallArguments& args, CFX_WideString& error);
  bool AFDate_Format(JSCallArguments& args, CFX_WideString& error);
  bool AFTime_Format(JSCallArguments& args, CFX_WideString& error);
  bool AFDate_KeystrokeEx(JSCallArguments& args, CFX_WideString& error);
  bool AFDate_Keystroke(JSCallArguments& args, CFX_WideString& error);
  bool AFTime_Keystroke(JSCallArguments& args, CFX_WideString& error);
  bool AFParseDateEx(JSCallArguments& args, CFX_WideString& error);
  // Special layouts, calculation and range.
  bool AFSpecial_Format(JSCallArguments& args, CFX_WideString& error);
  bool AFSpecial_Keystroke(JSCallArguments& args, CFX_WideString& error);
  bool AFSpecial_KeystrokeEx(JSCallArguments& args, CFX_WideString& error);
  bool AFSimple_Calculate(JSCallArguments& args, CFX_WideString& error);
  bool AFRange_Validate(JSCallArguments& args, CFX_WideString& error);
};

// The one error and alert text of the AF functions (IDS_INVALID_VALUE).
CFX_WideString JSGetStringFromID();

// One step of AFSimple: AVG and SUM add, PRD multiplies, MIN and MAX pick;
// names in any case; any other name gives `a`.
double ApplySimpleFunction(const CFX_WideString& function, double a, double b);

// Date.parse of the entered context on a UTF-8 text, moved onto the local
// clock with that Date's getTimezoneOffset: a date value, or NaN.
double ParseDateWithJSDate(v8::Isolate* pIsolate, const CFX_ByteString& text);
// ParseDateWithJSDate as the date readers take it.
JSDateParser JS_EngineDateParser(v8::Isolate* pIsolate);
// The minutes of a script Date's getTimezoneOffset (0 when it gives no number).
double JS_TimezoneOffset(v8::Isolate* pIsolate, v8::Local<v8::Value> date);

// The script engine's time value (milliseconds since 1970 UTC) of a date
// value on the local clock, with the zone offset the engine gives for that
// moment: a Date made of it shows the same clock time in every zone.
double JS_LocalDateValueToTime(v8::Isolate* pIsolate, double value);

// The text of AFRange_Validate for a value outside its bounds: the bound
// texts filled into IDS_GT_AND_LT, IDS_GREATER_THAN or IDS_LESS_THAN.
CFX_WideString RangeMessage(bool bLower, bool bUpper, const CFX_WideString& lower, const CFX_WideString& upper);
