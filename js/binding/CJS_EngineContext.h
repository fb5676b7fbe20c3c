#pragma once

// One V8 context: its global object is a script object of a class bound to
// a wrapper, its embedder data names its owner (the runtime whose scripts
// it runs), and it keeps one FunctionTemplate per class, by name.

#include <v8.h>

#include <map>
#include <string>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"

class CJS_EngineRuntime;

class CJS_EngineContext {
 public:
  struct RunError {
    int line = 0;  // 1-based, as the engine counts
    int column = 0;
    CFX_WideString name;
    CFX_WideString message;
    bool bStopped = false;  // stopped by the watchdog or the heap cap
  };

  CJS_EngineContext(CJS_EngineRuntime* pEngine, const JSClassDefinition* pGlobalClass,
                    void* pGlobalWrapper, void* pOwner);
  ~CJS_EngineContext();

  CJS_EngineRuntime* GetEngine() const { return m_pEngine; }
  v8::Isolate* GetIsolate() const;
  v8::Local<v8::Context> Get() const;
  // The global object (not its proxy).
  v8::Local<v8::Object> GetGlobalObject() const;

  // Defines a class; a class of that name already defined is kept.
  void DefineClass(const JSClassDefinition* pClass);
  bool HasClass(const char* name) const;
  // The definition a class of that name was made from, or null.
  const JSClassDefinition* FindClass(const char* name) const;
  // A new script object of the named class bound to `pWrapper`; empty when
  // the class is not defined here.
  v8::Local<v8::Object> NewObject(const char* className, void* pWrapper);

  // Runs UTF-16 script text; true on success. A failed run fills `error`;
  // a run stopped by the watchdog or the heap cap answers "Error" with the
  // stop text.
  bool RunScript(const CFX_WideString& script, RunError* error);

  // The owner named by the context a running script entered, or null.
  static void* GetEnteredOwner(v8::Isolate* isolate);
  // The owner this context names; a shared context changes owner with the
  // runtime whose script it runs.
  void* GetOwner() const;
  void SetOwner(void* pOwner);

 private:
  v8::Local<v8::FunctionTemplate> MakeTemplate(const JSClassDefinition* pClass);

  CJS_EngineRuntime* m_pEngine;
  v8::Global<v8::Context> m_Context;
  struct ClassEntry {
    v8::Global<v8::FunctionTemplate> fn;
    const JSClassDefinition* pClass = nullptr;
  };
  std::map<std::string, ClassEntry> m_Classes;
};
