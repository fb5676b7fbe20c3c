#pragma once

// The "JavaScript" module: hands the host its runtime factory and owns what
// all runtimes share: the engine runtime (one isolate), the root context
// with the global-scope object, the process-wide object map, the Document
// objects of the document runtimes and the console's text.

#include <map>
#include <memory>
#include <vector>

#include "api/IPDE_Module.h"
#include "api/IReader_AppEventHandler.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CJS_AppDocEventHandler;
class CJS_ConsoleDlg;
class CJS_EngineContext;
class CJS_EngineRuntime;
class CJS_Global;
class CJS_GlobalData;
class CJS_Object;
class CJS_Runtime;
class CJS_RuntimeFactory;
class CJS_ValueHolder;

// The two bases both have a Release slot; each keeps its own meaning.
class CJS_ModuleBase : public IPDE_Module {
 public:
  void Release() override { ReleaseModule(); }
  virtual void ReleaseModule() = 0;
};

class CJS_ModuleAppEvents : public IReader_AppEventHandler {
 public:
  // The host releases its event handlers at shutdown; the module goes with
  // the modules.
  void Release() override {}
};

class CJS_Module : public CJS_ModuleBase, public CJS_ModuleAppEvents {
 public:
  // The settings the module reads, in the section "JavaScript".
  static constexpr const FX_WCHAR* kSettingsSection = u"JavaScript";
  static constexpr int kDefaultTimeLimit = 10;     // seconds; 0: none
  static constexpr int kDefaultHeapLimitMB = 256;  // script heap cap

  CJS_Module(HINSTANCE hInstance, IPDE_App* pApp);
  ~CJS_Module() override;

  // The module table's factory.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  // IPDE_Module
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void ReleaseModule() override { delete this; }
  CFX_ByteString GetName() override { return "JavaScript"; }
  // The "JavaScript Console" command of the View menu.
  void LoadUI() override;
  void LoadToolPaneButtons() override {}
  void OnReserved6() override {}
  virtual CFX_ByteString GetModuleName() { return "JavaScript"; }
  // IReader_AppEventHandler
  void OnCreateUI() override {}

  IPDE_App* GetApp() const { return m_pApp; }
  // A new runtime. It is light: the engine runtime and the runtime's
  // classes are made when it first runs a script or is asked for them.
  CJS_Runtime* NewRuntime(int bRestricted, PDE_Value reserved, IPDE_PEDocument* pDoc);
  void DeleteRuntime(CJS_Runtime* pRuntime);
  int CountRuntimes() const { return static_cast<int>(m_Runtimes.size()); }

  // The engine runtime (one isolate), made by the first call.
  CJS_EngineRuntime* GetEngineRuntime();
  bool HasEngineRuntime() const { return m_pEngine != nullptr; }
  CJS_EngineContext* GetRootContext() const { return m_pRootContext.get(); }
  void SetRoot(std::unique_ptr<CJS_EngineContext> pContext, std::unique_ptr<CJS_Object> pRoot);
  // The wrapper of the global-scope object (one per process).
  CJS_Object* GetRootWrapper() const { return m_pRoot.get(); }
  // Process-wide objects ("global", "isNumber", the pattern constants).
  CJS_ValueHolder* GetGlobalObject(const CFX_ByteString& name) const;
  void SetGlobalObject(const CFX_ByteString& name, std::unique_ptr<CJS_ValueHolder> pValue);
  int CountGlobalObjects() const { return static_cast<int>(m_GlobalObjects.size()); }
  // The one global object of the process, made by the first runtime.
  void SetGlobalWrapper(std::unique_ptr<CJS_Global> pGlobal);
  CJS_Global* GetGlobalWrapper() const { return m_pGlobal.get(); }
  // The store of the persistent globals: made (reading its file) by the
  // first holder; the count going below zero deletes it (writing the file).
  CJS_GlobalData* RetainGlobalStore();
  void ReleaseGlobalStore();
  CJS_GlobalData* GetGlobalStore() const { return m_pGlobalStore.get(); }
  // After a script run: when a persistent global or its flag changed, the
  // global object commits to the store and the store writes its file.
  void CommitGlobals();
  // The Document objects of the document runtimes (not owned).
  int AddDocumentObject(CJS_Object* pDocument);
  void RemoveDocumentObject(CJS_Object* pDocument);

  // The console: its text, and the one window that shows it (made by the
  // first show). Lines are joined by CR LF; only the last
  // kMaxConsoleText characters are kept.
  static constexpr FX_STRSIZE kMaxConsoleText = 1 << 20;
  void ShowConsole();
  void HideConsole();
  void ClearConsole();
  void PrintlnConsole(const CFX_WideString& text);
  const CFX_WideString& GetConsoleText() const { return m_ConsoleText; }
  bool IsConsoleShown() const;
  CJS_ConsoleDlg* GetConsoleWindow() const { return m_pConsole; }
  // The window goes (with its parent): a later show makes a new one.
  void OnConsoleDestroyed(CJS_ConsoleDlg* pWindow) {
    if (m_pConsole == pWindow)
      m_pConsole = nullptr;
  }
  // A run was stopped: one console line and one log line.
  void ReportStoppedScript(const CFX_WideString& message);

 private:
  // Makes the console window (hidden) when there is none; false without a
  // widget application.
  bool EnsureConsole();
  void ApplySettings();
  // Writes the store's file; console lines name the variables left out.
  void SaveGlobalStore();

  CJS_RuntimeFactory* m_pFactory = nullptr;  // the host's; never deleted here
  std::unique_ptr<CJS_EngineRuntime> m_pEngine;
  std::unique_ptr<CJS_EngineContext> m_pRootContext;
  std::vector<CJS_Object*> m_DocumentObjects;
  std::unique_ptr<CJS_Object> m_pRoot;
  IPDE_App* m_pApp;
  std::unique_ptr<CJS_AppDocEventHandler> m_pDocEventHandler;
  std::map<CFX_ByteString, std::unique_ptr<CJS_ValueHolder>> m_GlobalObjects;
  std::unique_ptr<CJS_Global> m_pGlobal;
  std::unique_ptr<CJS_GlobalData> m_pGlobalStore;
  int m_nStoreHolders = 0;
  std::vector<CJS_Runtime*> m_Runtimes;
  CFX_WideString m_ConsoleText;
  // The main window, its parent, may delete it first (it then says so).
  CJS_ConsoleDlg* m_pConsole = nullptr;
};

// The module the host keeps under "JavaScript", or null.
CJS_Module* GetJSModule(IPDE_App* pApp);
