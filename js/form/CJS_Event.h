#pragma once

// The script object "event": the event that made the running script run.
// It keeps nothing itself: every member reads or writes the event handler of
// the context running the script, whose change text, selection, value and
// return code are the caller's own variables where the caller gave them.

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_EventHandler;

class CJS_Event : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  // Defines the class and makes the runtime's one "event" object.
  static int Init(CJS_Runtime* pRuntime);
};

class event : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;

  bool change(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool changeEx(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool commitKey(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool fieldFull(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool keyDown(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool modifier(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool name(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool rc(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool richChange(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool richChangeEx(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool richValue(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool selEnd(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool selStart(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool shift(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool source(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool target(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool targetName(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool type(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool value(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool willCommit(CJS_Value& value, CFX_WideString& error, bool bPut);

 private:
  // The event of the runtime's current context, looked up on every call.
  CJS_EventHandler* Handler() const;
};
