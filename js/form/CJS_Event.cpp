/*
 * Answers the script's "event" properties from the event handler of the context that is running.
 * Handler() finds that handler anew for each access, and the members built on it refuse by
 * returning false when there is none. Read-only texts and flags share two helpers, and the two
 * selection ends share a third. Writable members assign through references or a pointer from the
 * handler, which is how a script's answer gets back to whoever raised the event.
 */
#include "js/form/CJS_Event.h"

#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_EventHandler.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/runtime/js_define.h"

namespace {

#define PROPERTY(n) {#n, &JSPropertyThunkOf<event, &event::n>, &JSPropertyThunkOf<event, &event::n>}
// Twenty rows and a closing null row; the count given in GetPropertySpecs leaves the null row out
// and must be kept in step with this table.
const JSPropertyEntry kProperties[] = {
    PROPERTY(change),    PROPERTY(changeEx),   PROPERTY(commitKey),    PROPERTY(fieldFull),
    PROPERTY(keyDown),   PROPERTY(modifier),   PROPERTY(name),         PROPERTY(rc),
    PROPERTY(richChange), PROPERTY(richChangeEx), PROPERTY(richValue), PROPERTY(selEnd),
    PROPERTY(selStart),  PROPERTY(shift),      PROPERTY(source),       PROPERTY(target),
    PROPERTY(targetName), PROPERTY(type),      PROPERTY(value),        PROPERTY(willCommit),
    {nullptr, nullptr, nullptr},
};
#undef PROPERTY

// A read-only text or flag: the read, or a refused assignment.
bool ReadOnlyText(CJS_Value& value, bool bPut, const CFX_WideString& text) {
  if (bPut)
    return false;
  value.SetWideString(text);
  return true;
}

bool ReadOnlyFlag(CJS_Value& value, bool bPut, int flag) {
  if (bPut)
    return false;
  value.SetBool(flag != 0);
  return true;
}

// A selection end: a Keystroke event's (the caller's where it gave one);
// other events read undefined and ignore assignments.
bool Selection(CJS_EventHandler* e, int& (CJS_EventHandler::*end)(), CJS_Value& value, bool bPut) {
  // Returning true without touching the value is what makes the read undefined and the assignment
  // harmless outside a Keystroke event.
  if (e->Name() != u"Keystroke")
    return true;
  // The accessor returns a reference, so the assignment writes straight into the handler's
  // selection variable. One helper serves both ends because the accessor is passed as a member
  // pointer.
  if (bPut)
    (e->*end)() = value.ToInt();
  else
    value.SetInt((e->*end)());
  return true;
}

}  // namespace

void CJS_Event::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kProperties;
  count = 20;
}

void CJS_Event::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = nullptr;
  count = 0;
}

const JSClassDefinition& CJS_Event::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("event", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_Event::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Event(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "event", pWrapper, new event(pWrapper));
}

CJS_EventHandler* event::Handler() const {
  // Runtime, context and handler may each be null, for instance when no script context is current;
  // the result is then null and callers must test it before use.
  CJS_Runtime* pRuntime = GetRuntime();
  CJS_Context* pContext = pRuntime ? pRuntime->GetCurrentContext() : nullptr;
  return pContext ? pContext->GetEventHandler() : nullptr;
}

bool event::change(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  if (!e)
    return false;
  if (!bPut)
    value.SetWideString(e->Change());
  else if (value.IsString())
    e->Change() = value.ToWideString();
  return true;
}

bool event::changeEx(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  // The test of the handler has to come first: the arguments of the helper already read from it.
  return e && ReadOnlyText(value, bPut, e->ChangeEx());
}

bool event::commitKey(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  if (!e || bPut)
    return false;
  value.SetInt(e->CommitKey());
  return true;
}

bool event::fieldFull(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  if (!e)
    return false;
  // Accepted and ignored in a Keystroke script only.
  if (bPut)
    return e->Name() == u"Keystroke";
  value.SetBool(e->FieldFull() != 0);
  return true;
}

bool event::keyDown(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  return e && ReadOnlyFlag(value, bPut, e->KeyDown());
}

bool event::modifier(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  return e && ReadOnlyFlag(value, bPut, e->Modifier());
}

bool event::name(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  return e && ReadOnlyText(value, bPut, e->Name());
}

bool event::rc(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  if (!e)
    return false;
  if (bPut)
    e->Rc() = value.ToBool() ? 1 : 0;
  else
    value.SetBool(e->Rc() != 0);
  return true;
}

// The three rich members work without a handler: a read succeeds with the value untouched and an
// assignment is dropped without an error.
bool event::richChange(CJS_Value& value, CFX_WideString& error, bool bPut) { return true; }
bool event::richChangeEx(CJS_Value& value, CFX_WideString& error, bool bPut) { return true; }
bool event::richValue(CJS_Value& value, CFX_WideString& error, bool bPut) { return true; }

bool event::selEnd(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  return e && Selection(e, &CJS_EventHandler::SelEnd, value, bPut);
}

bool event::selStart(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  return e && Selection(e, &CJS_EventHandler::SelStart, value, bPut);
}

bool event::shift(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  return e && ReadOnlyFlag(value, bPut, e->Shift());
}

bool event::source(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  if (!e || bPut)
    return false;
  // The handler itself fills in the object, and this member reports success whatever it put there.
  e->GetSourceObject(value);
  return true;
}

bool event::target(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  if (!e || bPut)
    return false;
  e->GetTargetFieldObject(value);
  return true;
}

bool event::targetName(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  return e && ReadOnlyText(value, bPut, e->TargetName());
}

bool event::type(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  return e && ReadOnlyText(value, bPut, e->Type());
}

bool event::value(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  // Only a field event that carries the caller's value has one.
  if (!e || e->Type() != u"Field" || !e->Value())
    return false;
  // Value() is a pointer that may be null, tested above before it is followed. The assignment
  // stores the text form of whatever the script gave, so a number arrives as text.
  if (bPut)
    *e->Value() = value.ToWideString();
  else
    value.SetWideString(*e->Value());
  return true;
}

bool event::willCommit(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_EventHandler* e = Handler();
  return e && ReadOnlyFlag(value, bPut, e->WillCommit());
}
