#pragma once

// The script world of one document, or of the application without one. A
// runtime is made light: its contexts and classes come when it first needs
// them (a context to run a script in, its named objects or class lists), so
// a document without scripts never starts the engine. The first runtime to
// make its classes builds the shared root context (global-scope object
// Root); a document runtime has its own context whose global object is its
// Document object with the root's global object as prototype. Every
// context names its runtime in its embedder data: members find "their"
// runtime from the context a script entered, never from a shared pointer.

#include <map>
#include <memory>
#include <vector>

#include "api/IJS_Runtime.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "js/binding/CJS_EngineContext.h"

class CJS_Context;
class CJS_EngineContext;
class CJS_Module;
class CJS_Object;
struct JSClassDefinition;

class CJS_Runtime : public IJS_Runtime {
 public:
  // One row of the class registration: the class's Init (null until its
  // class exists; the row is then skipped) and whether restricted runtimes
  // leave it out.
  struct ClassRow {
    const char* name;
    int (*init)(CJS_Runtime* pRuntime);
    bool bUnrestrictedOnly;
  };

  CJS_Runtime(CJS_Module* pModule, IPDE_App* pApp, IPDE_PEDocument* pDoc, int bRestricted);
  ~CJS_Runtime() override;

  // IJS_Runtime
  IJS_Context* NewContext() override;
  void ReleaseContext(IJS_Context* pContext) override;
  void SetReaderDocument(IPDE_PEDocument* pDoc) override { m_pDocument = pDoc; }
  IPDE_PEDocument* GetReaderDocument() override { return m_pDocument; }
  void GetObjectNames(CFX_ArrayTemplate<CFX_WideString>& names) override;
  void GetConstantMembers(const CFX_ByteString& object, CFX_ArrayTemplate<CFX_WideString>& names) override;
  void GetPropertyNames(const CFX_ByteString& className, CFX_ArrayTemplate<CFX_WideString>& names) override;
  void GetMethodNames(const CFX_ByteString& className, CFX_ArrayTemplate<CFX_WideString>& names) override;
  int IsBlocked() override { return m_bBlocked; }
  int GetNamedObject(const CFX_ByteString& name, CJS_ValueHolder& value) override;
  CJS_EngineRuntime* GetEngineHandle() override;
  CJS_Runtime* GetCJSRuntime() override { return this; }
  int IsReady() override { return m_bRestricted ? 0 : 1; }

  // The context in which classes are defined and objects made: the root
  // context until this runtime has its document context. Makes the
  // runtime's classes on first use.
  CJS_EngineContext* GetEngine();
  // Runs a script in that context; the context names this runtime meanwhile.
  bool RunInEngine(const CFX_WideString& script, CJS_EngineContext::RunError* pError);
  v8::Isolate* GetIsolate() const;
  CJS_Module* GetModule() const { return m_pModule; }
  IPDE_App* GetApp() const { return m_pApp; }
  CJS_Context* GetCurrentContext() const { return m_pCurrentContext; }
  void SetCurrentContext(CJS_Context* pContext) { m_pCurrentContext = pContext; }
  // Set while a member waits in a host call that runs its own message loop;
  // the watchdog's clock stands still meanwhile.
  void SetBlocked(int bBlocked);
  // Raised while a document member waits in a host call that sends or
  // opens something (submitForm, getURL).
  void SetBusy(int bBusy) { m_bBusy = bBusy; }
  int IsBusy() const { return m_bBusy; }

  // 0 when the same event (kind and target name) already runs here.
  int EnterEvent(const CFX_WideString& target, int nKind);
  // Ends that event and every event entered after it.
  void LeaveEvent(const CFX_WideString& target, int nKind);

  // Singleton objects made by class Inits.
  void SetNamedObject(const CFX_ByteString& name, v8::Local<v8::Value> value);
  // Whether this runtime's own map keeps a value under the name.
  bool HasOwnNamedObject(const CFX_ByteString& name) const;
  void AddOwnedObject(CJS_Object* pObject) { m_OwnedObjects.push_back(pObject); }
  // The runtime's own Document object (the global object of its document
  // context), or null for a runtime without a document.
  CJS_Object* GetDocumentObject() const { return m_pDocumentObject.get(); }

  // The runtime whose context the running script entered, or null.
  static CJS_Runtime* FromEnteredContext(v8::Isolate* pIsolate);

  // The registration table, in registration order.
  static const std::vector<ClassRow>& GetClassRows();
  // Fills a row's Init (a class that comes with a later library or a test).
  static void InstallClassInit(const char* name, int (*init)(CJS_Runtime* pRuntime));

 private:
  struct RunningEvent {
    CFX_WideString target;
    int nKind;
  };

  // Makes the contexts and classes once, on first use.
  void MakeClasses();
  void RegisterClasses();
  // The classes a name of the editor's lists stands for ("this": the
  // global scope, then the Document class of a document runtime).
  std::vector<const JSClassDefinition*> ClassesForName(const CFX_ByteString& name, bool bMethods);

  std::vector<CJS_Object*> m_OwnedObjects;
  std::map<CFX_ByteString, std::unique_ptr<CJS_ValueHolder>> m_NamedObjects;
  CJS_Module* m_pModule;
  IPDE_App* m_pApp;
  std::vector<std::unique_ptr<CJS_Context>> m_Contexts;
  IPDE_PEDocument* m_pDocument;
  // The document the runtime was made for: its Document object binds to it
  // whenever the classes are made.
  IPDE_PEDocument* m_pMadeFor;
  bool m_bClassesMade = false;
  int m_bBlocked = 0;
  int m_bBusy = 0;
  std::vector<RunningEvent> m_RunningEvents;
  int m_bRestricted;
  std::unique_ptr<CJS_EngineContext> m_pDocContext;
  CJS_Context* m_pCurrentContext = nullptr;
  std::unique_ptr<CJS_Object> m_pDocumentObject;
  int m_bRootContext = 1;
};

// A class name as the editor's name lists show it: every "_" made ".".
CFX_ByteString DottedClassName(const char* className);
