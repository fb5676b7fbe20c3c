#pragma once

// The script object "global": one per process, in the shared root context,
// so every document's scripts see the same variables. Any name a script
// sets on it lands in its variable map; variables marked with setPersistent
// are kept in the module's store (CJS_GlobalData) and so survive a restart.
// The store is attached once, right after the object is made; what scripts
// change in persistent variables is committed after the run that changed it
// and at the module's teardown.

#include <map>
#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_GlobalData;
class CJS_Module;
struct CJS_GlobalValue;

class CJS_Global : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();

  // Makes the one global object of the process in the module's root context
  // (once: later runtimes find it in the process-wide map) and attaches it
  // to the store. Then the pattern arrays. The registration's row.
  static int Init(CJS_Runtime* pRuntime);
  // Attaches the store: the variables of the globals file become variables.
  int Initialise(CJS_Module* pModule);
};

class global : public CJS_EmbedObj {
 public:
  global(CJS_Object* pWrapper, v8::Isolate* pIsolate);
  ~global() override;

  bool setPersistent(JSCallArguments& args, CFX_WideString& error);

  // The named-property handlers.
  bool QueryProperty(const CFX_ByteString& name);
  bool GetProperty(const CFX_ByteString& name, CJS_Value& value);
  bool PutProperty(const CFX_ByteString& name, CJS_Value& value);
  bool DelProperty(const CFX_ByteString& name);

  int SetEntry(const CFX_ByteString& name, v8::Local<v8::Value> value, bool bPersistent);
  int HasProperty(const CFX_ByteString& name) const { return m_Variables.count(name) ? 1 : 0; }
  void MarkDeleted(const CFX_ByteString& name);

  void AttachStore(CJS_Module* pModule, CJS_GlobalData* pStore);
  void LoadFromStore();
  // Writes every variable into the store: deleted ones leave it, kinds the
  // file cannot hold leave it with a console line when they are persistent.
  void CommitToStore();
  // Whether a persistent variable or a flag changed since the last commit.
  bool IsChanged() const { return m_bChanged; }
  // Drops every value (before the engine goes).
  void ClearMap() { m_Variables.clear(); }

 private:
  struct Variable {
    std::unique_ptr<CJS_ValueHolder> value;
    bool bPersistent = false;
    bool bDeleted = false;
  };

  v8::Isolate* m_pIsolate;
  std::map<CFX_ByteString, Variable> m_Variables;
  CJS_GlobalData* m_pStore = nullptr;
  CJS_Module* m_pModule = nullptr;
  bool m_bChanged = false;
};
