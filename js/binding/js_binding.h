#pragma once

// The script binding over V8: class definitions, script values, call
// records and the process-wide engine start. Script objects of a defined
// class carry their wrapper in internal field 0 and their class definition
// in field 1, so a member only ever runs on an object of its own class that
// has a wrapper.

#include <v8.h>

#include <cstdint>
#include <string>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CJS_Value;
class JSCallArguments;

// A property member: reads into `value` (put false) or takes the assigned
// value from it (put true). False raises the error "Class.member" with
// `error` as its message.
using JSPropertyThunk = bool (*)(void* pWrapper, CJS_Value& value, CFX_WideString& error, bool bPut);
// A method member: arguments in, result into args.Return().
using JSMethodThunk = bool (*)(void* pWrapper, JSCallArguments& args, CFX_WideString& error);

struct JSPropertyEntry {
  const char* name;
  JSPropertyThunk getter;
  JSPropertyThunk setter;  // null: the property is read-only to the binding
};

struct JSMethodEntry {
  const char* name;
  JSMethodThunk method;
  // A bare entry point used instead of `method`: it runs on any receiver,
  // does its own work and raises nothing of the member frame.
  v8::FunctionCallback bare = nullptr;
};

// Handlers of names a class does not define itself (the object has no
// property of that name, own or inherited). An exception in get, put or del
// raises "\"Class\".GetProperty" (PutProperty, DelProperty) with "Unknown
// error is catched!"; a false result raises the same name with `error`.
struct JSNamedPropertyHandlers {
  // Whether the object answers the name; nothing is raised.
  bool (*query)(void* pWrapper, const CFX_ByteString& name);
  // Fills `value`, or leaves it empty for "no such property".
  bool (*get)(void* pWrapper, const CFX_ByteString& name, CJS_Value& value, CFX_WideString& error);
  bool (*put)(void* pWrapper, const CFX_ByteString& name, CJS_Value& value, CFX_WideString& error);
  bool (*del)(void* pWrapper, const CFX_ByteString& name, CFX_WideString& error);
};

// One static record per script class.
struct JSClassDefinition {
  const char* name;
  int objectKind;  // 0 in every class
  const JSPropertyEntry* properties;
  const JSMethodEntry* methods;
  int propertyCount;
  int methodCount;
  const JSNamedPropertyHandlers* namedHandlers = nullptr;
};

// A class definition made from the class's two table getters.
inline JSClassDefinition JSClassDefinitionOf(const char* name, void (*properties)(const JSPropertyEntry*&, int&),
                                             void (*methods)(const JSMethodEntry*&, int&)) {
  JSClassDefinition def{name, 0, nullptr, nullptr, 0, 0};
  properties(def.properties, def.propertyCount);
  methods(def.methods, def.methodCount);
  return def;
}

namespace jsbinding {

// Starts V8 and its platform once per process (never disposed: V8 cannot
// start twice).
void StartEngine();
// Starts the engine on a thread of its own when the file at `path` names
// script actions (a "/JavaScript" name in its bytes; scripts only in
// compressed objects are not seen, and the engine then starts with the
// first script as before). The engine loads for tens of milliseconds: a
// document opening meanwhile finds it ready. Whether it started so is
// StartedAhead.
void StartEngineAheadFor(const char* path);
bool StartedAhead();
// Whether the file's bytes hold the name /JavaScript (a script action's
// type, the document scripts' name tree) as a whole name.
bool FileNamesScripts(const std::string& path);

// UTF-16 text to and from script strings; U+0000 and surrogate pairs pass
// through unchanged.
v8::Local<v8::String> NewString(v8::Isolate* isolate, const CFX_WideString& text);
v8::Local<v8::String> NewString(v8::Isolate* isolate, const char* utf8);
CFX_WideString ToWideString(v8::Isolate* isolate, v8::Local<v8::Value> value);

// A single-precision number as script number: values from 2^-105 to below
// 2^23 in magnitude are rounded, half away from zero, to the fewest decimal
// places that stay within the float's rounding interval, so 0.1f reads back
// as 0.1. Other values pass unchanged.
double FloatToScriptNumber(float value);

// Raises a script error. "RangeError", "ReferenceError", "SyntaxError" and
// "TypeError" raise the engine's error of that type; any other name raises
// an Error whose "name" is set to it (unless empty or "Error").
void ThrowError(v8::Isolate* isolate, const CFX_WideString& name, const CFX_WideString& message);

// The wrapper of a script object; with a class, only when the object is of
// that class. Null for objects made with `new` and for other classes.
void* GetWrapper(v8::Isolate* isolate, v8::Local<v8::Value> object,
                 const JSClassDefinition* pClass = nullptr);

// The class definition a script object was made from, or null.
const JSClassDefinition* GetObjectClass(v8::Local<v8::Value> object);

}  // namespace jsbinding

// One engine value as seen by a member: tests, reads and writes. It refers
// to a handle in the current handle scope; an empty value reads as undefined.
class CJS_Value {
 public:
  explicit CJS_Value(v8::Isolate* isolate) : m_pIsolate(isolate) {}
  CJS_Value(v8::Isolate* isolate, v8::Local<v8::Value> value) : m_pIsolate(isolate), m_Value(value) {}

  v8::Isolate* GetIsolate() const { return m_pIsolate; }
  v8::Local<v8::Value> ToV8() const { return m_Value; }
  void Set(v8::Local<v8::Value> value) { m_Value = value; }

  bool IsEmpty() const { return m_Value.IsEmpty(); }
  bool IsUndefined() const { return !IsEmpty() && m_Value->IsUndefined(); }
  bool IsNull() const { return !IsEmpty() && m_Value->IsNull(); }
  bool IsBoolean() const { return !IsEmpty() && m_Value->IsBoolean(); }
  bool IsString() const { return !IsEmpty() && m_Value->IsString(); }
  bool IsNumber() const { return !IsEmpty() && m_Value->IsNumber(); }
  bool IsInteger() const { return !IsEmpty() && m_Value->IsInt32(); }
  bool IsObject() const { return !IsEmpty() && m_Value->IsObject(); }
  bool IsArray() const { return !IsEmpty() && m_Value->IsArray(); }
  bool IsDate() const { return !IsEmpty() && m_Value->IsDate(); }

  bool ToBool() const;
  double ToDouble() const;
  float ToFloat() const { return static_cast<float>(ToDouble()); }
  int32_t ToInt() const;
  CFX_WideString ToWideString() const;
  CFX_ByteString ToUTF8() const { return ToWideString().UTF8Encode(); }

  void SetUndefined();
  void SetNull();
  void SetBool(bool value);
  void SetInt(int32_t value);
  void SetDouble(double value);
  void SetFloat(float value);
  void SetWideString(const CFX_WideString& text);
  void SetUTF8(const char* text);

 private:
  v8::Isolate* m_pIsolate;
  v8::Local<v8::Value> m_Value;
};

// The arguments of a method call and its return value.
class JSCallArguments {
 public:
  explicit JSCallArguments(const v8::FunctionCallbackInfo<v8::Value>& info);

  int GetLength() const { return m_Info.Length(); }
  // Undefined when the index is out of range.
  CJS_Value Get(int index) const;
  void* GetWrapper(int index, const JSClassDefinition* pClass = nullptr) const;
  CJS_Value& Return() { return m_Return; }
  v8::Isolate* GetIsolate() const { return m_Info.GetIsolate(); }

 private:
  const v8::FunctionCallbackInfo<v8::Value>& m_Info;
  CJS_Value m_Return;
};

// A value kept beyond a handle scope (a v8::Global), owned by its maker.
class CJS_ValueHolder {
 public:
  explicit CJS_ValueHolder(v8::Isolate* isolate) : m_pIsolate(isolate) {}
  CJS_ValueHolder(v8::Isolate* isolate, v8::Local<v8::Value> value);

  v8::Isolate* GetIsolate() const { return m_pIsolate; }
  bool IsEmpty() const { return m_Value.IsEmpty(); }
  v8::Local<v8::Value> Get() const { return m_Value.Get(m_pIsolate); }
  void Set(v8::Local<v8::Value> value) { m_Value.Reset(m_pIsolate, value); }
  void Reset() { m_Value.Reset(); }

 private:
  v8::Isolate* m_pIsolate;
  v8::Global<v8::Value> m_Value;
};
