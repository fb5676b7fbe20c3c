#pragma once

// The global-scope object: the global object of the shared root context.
// Its properties answer the singleton objects (app, console, event, color,
// the constant objects, ...) of the runtime whose context the running
// script entered, so a document's script always reaches its own objects;
// "global" and the RE_ arrays come from the process-wide map. It also gives
// the IDS_ message texts and the test isNumber. Its AF methods are the
// field format, keystroke, validate and calculate functions.

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_Root : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
};

class Root : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;
};

// The one error and alert text of the AF functions (IDS_INVALID_VALUE).
CFX_WideString JSGetStringFromID();

// Character tests of the AF functions and of their keystroke masks.
bool JS_IsDigit(FX_WCHAR c);
bool JS_IsLetter(FX_WCHAR c);
bool JS_IsLetterOrDigit(FX_WCHAR c);
// '9', 'A', 'O' and 'X'.
bool JS_IsMaskReserved(FX_WCHAR mask);
// '9' a digit, 'A' a letter, 'O' either, 'X' anything; any other mask
// character only itself.
bool JS_MaskAccepts(FX_WCHAR c, FX_WCHAR mask);

// One step of AFSimple: AVG and SUM add, PRD multiplies, MIN and MAX pick;
// names in any case; any other name gives `a`.
double ApplySimpleFunction(const CFX_WideString& function, double a, double b);
