#include "js/runtime/CJS_Module.h"

#include <algorithm>

#include <QApplication>

#include "api/IPDE_App.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_Theme.h"
#include "api/IReader_UIMgr.h"
#include "js/app/CJS_ConsoleDlg.h"
#include "js/binding/CJS_EngineContext.h"
#include "js/binding/CJS_EngineRuntime.h"
#include "js/runtime/CJS_AppDocEventHandler.h"
#include "js/runtime/CJS_Global.h"
#include "js/runtime/CJS_GlobalData.h"
#include "js/runtime/CJS_Object.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/runtime/CJS_RuntimeFactory.h"
#include "platform/ui/window_handles.h"

CJS_Module* GetJSModule(IPDE_App* pApp) {
  return pApp ? dynamic_cast<CJS_Module*>(pApp->GetModuleByName("JavaScript")) : nullptr;
}

IPDE_Module* CJS_Module::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  return new CJS_Module(hInstance, pApp);
}

CJS_Module::CJS_Module(HINSTANCE hInstance, IPDE_App* pApp) : m_pApp(pApp) {
  (void)hInstance;
  if (!m_pApp)
    return;
  m_pFactory = new CJS_RuntimeFactory(this);
  m_pApp->SetServiceFactory(m_pFactory);
  m_pApp->RegisterAppEventHandler(static_cast<CJS_ModuleAppEvents*>(this));
  m_pDocEventHandler = std::make_unique<CJS_AppDocEventHandler>(m_pApp);
  m_pApp->RegisterDocEventHandler(m_pDocEventHandler.get());
}

CJS_Module::~CJS_Module() {
  // Runtimes the host did not delete go before the contexts and the isolate
  // they live in.
  while (!m_Runtimes.empty()) {
    if (m_pApp)
      m_pApp->WriteLog(u"JavaScript: a script runtime was still alive at shutdown and is deleted");
    DeleteRuntime(m_Runtimes.back());
  }
  if (m_pApp && m_pApp->GetServiceFactory() == m_pFactory)
    m_pFactory->DetachModule();
  if (m_pDocEventHandler && m_pApp)
    m_pApp->UnregisterDocEventHandler(m_pDocEventHandler.get());
  m_pDocEventHandler.reset();
  // The globals reach the store and its file before the store goes; then
  // their values go before the engine.
  if (m_pGlobal) {
    auto* pGlobal = static_cast<global*>(m_pGlobal->GetEmbedObject());
    pGlobal->CommitToStore();
    if (m_pGlobalStore)
      SaveGlobalStore();
    pGlobal->ClearMap();
  }
  delete m_pConsole;
  m_pGlobalStore.reset();
  m_pGlobal.reset();
  m_GlobalObjects.clear();
  m_pRootContext.reset();
  m_pRoot.reset();
  if (m_pApp)
    m_pApp->UnregisterAppEventHandler(static_cast<CJS_ModuleAppEvents*>(this));
  m_pEngine.reset();
  m_DocumentObjects.clear();
}

int CJS_Module::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  (void)hInstance;
  (void)pApp;
  return 1;
}

void CJS_Module::ApplySettings() {
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  const int limit = pRegistry ? pRegistry->GetInt(kSettingsSection, u"ScriptTimeLimit", kDefaultTimeLimit)
                              : kDefaultTimeLimit;
  m_pEngine->SetTimeLimit(limit);
}

CJS_EngineRuntime* CJS_Module::GetEngineRuntime() {
  if (!m_pEngine) {
    IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
    int heapMB = pRegistry ? pRegistry->GetInt(kSettingsSection, u"ScriptHeapLimit", kDefaultHeapLimitMB)
                           : kDefaultHeapLimitMB;
    if (heapMB < 16)
      heapMB = 16;
    m_pEngine = std::make_unique<CJS_EngineRuntime>(static_cast<size_t>(heapMB));
    ApplySettings();
  }
  return m_pEngine.get();
}

CJS_Runtime* CJS_Module::NewRuntime(int bRestricted, PDE_Value reserved, IPDE_PEDocument* pDoc) {
  (void)reserved;
  // Every new runtime takes the time limit as it is set now; an engine made
  // later reads it when it is made.
  if (m_pEngine)
    ApplySettings();
  auto* pRuntime = new CJS_Runtime(this, m_pApp, pDoc, bRestricted);
  m_Runtimes.push_back(pRuntime);
  return pRuntime;
}

void CJS_Module::DeleteRuntime(CJS_Runtime* pRuntime) {
  auto it = std::find(m_Runtimes.begin(), m_Runtimes.end(), pRuntime);
  if (it == m_Runtimes.end())
    return;
  m_Runtimes.erase(it);
  delete pRuntime;
}

void CJS_Module::SetRoot(std::unique_ptr<CJS_EngineContext> pContext, std::unique_ptr<CJS_Object> pRoot) {
  m_pRootContext = std::move(pContext);
  m_pRoot = std::move(pRoot);
}

CJS_ValueHolder* CJS_Module::GetGlobalObject(const CFX_ByteString& name) const {
  auto it = m_GlobalObjects.find(name);
  return it == m_GlobalObjects.end() ? nullptr : it->second.get();
}

void CJS_Module::SetGlobalObject(const CFX_ByteString& name, std::unique_ptr<CJS_ValueHolder> pValue) {
  m_GlobalObjects[name] = std::move(pValue);
}

void CJS_Module::SetGlobalWrapper(std::unique_ptr<CJS_Global> pGlobal) { m_pGlobal = std::move(pGlobal); }

CJS_GlobalData* CJS_Module::RetainGlobalStore() {
  if (m_pGlobalStore) {
    ++m_nStoreHolders;
  } else {
    m_nStoreHolders = 1;
    m_pGlobalStore = std::make_unique<CJS_GlobalData>(m_pApp);
  }
  return m_pGlobalStore.get();
}

void CJS_Module::ReleaseGlobalStore() {
  if (--m_nStoreHolders < 0 && m_pGlobalStore) {
    SaveGlobalStore();
    m_pGlobalStore.reset();
  }
}

void CJS_Module::SaveGlobalStore() {
  std::vector<CFX_ByteString> leftOut;
  const bool ok = m_pGlobalStore->Save(&leftOut);
  for (const CFX_ByteString& name : leftOut) {
    CFX_WideString line;
    line.Format(u"global.%s is not kept: the globals file is full (it stays until the program ends)",
                CFX_WideString::FromUTF8(name.c_str(), name.GetLength()).c_str());
    PrintlnConsole(line);
  }
  if (!ok && !m_pGlobalStore->GetFilePath().IsEmpty() && m_pApp)
    m_pApp->WriteLog(u"JavaScript: the persistent globals could not be written to " +
                     m_pGlobalStore->GetFilePath());
}

void CJS_Module::CommitGlobals() {
  auto* pGlobal = m_pGlobal ? static_cast<global*>(m_pGlobal->GetEmbedObject()) : nullptr;
  if (!pGlobal || !pGlobal->IsChanged())
    return;
  pGlobal->CommitToStore();
  if (m_pGlobalStore)
    SaveGlobalStore();
}

int CJS_Module::AddDocumentObject(CJS_Object* pDocument) {
  m_DocumentObjects.push_back(pDocument);
  return static_cast<int>(m_DocumentObjects.size()) - 1;
}

void CJS_Module::RemoveDocumentObject(CJS_Object* pDocument) {
  m_DocumentObjects.erase(std::remove(m_DocumentObjects.begin(), m_DocumentObjects.end(), pDocument),
                          m_DocumentObjects.end());
}

bool CJS_Module::EnsureConsole() {
  if (m_pConsole)
    return true;
  // A window needs the widget application (not there in quiet tools).
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return false;
  QWidget* pParent = m_pApp ? platform::GetHandleWidget(m_pApp->GetMainHWnd()) : nullptr;
  m_pConsole = new CJS_ConsoleDlg(this, m_pApp, pParent);
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (IReader_Theme* pTheme = pUIMgr ? pUIMgr->GetTheme() : nullptr)
    pTheme->ApplyTheme(platform::GetWidgetHandle(m_pConsole));
  m_pConsole->SetOutputText(m_ConsoleText);
  return true;
}

void CJS_Module::ShowConsole() {
  if (EnsureConsole())
    m_pConsole->ShowConsole();
}

void CJS_Module::HideConsole() {
  if (m_pConsole)
    m_pConsole->HideConsole();
}

void CJS_Module::ClearConsole() {
  m_ConsoleText.Empty();
  if (m_pConsole)
    m_pConsole->SetOutputText(m_ConsoleText);
}

bool CJS_Module::IsConsoleShown() const { return m_pConsole && m_pConsole->isVisible(); }

void CJS_Module::PrintlnConsole(const CFX_WideString& text) {
  const bool bFirst = m_ConsoleText.IsEmpty();
  if (!bFirst)
    m_ConsoleText += u"\r\n";
  m_ConsoleText += text;
  // The text keeps its last part, from a line start where there is one.
  bool bCut = false;
  if (m_ConsoleText.GetLength() > kMaxConsoleText) {
    FX_STRSIZE cut = m_ConsoleText.GetLength() - kMaxConsoleText;
    const FX_STRSIZE lineStart = m_ConsoleText.Find(u"\r\n", cut);
    if (lineStart >= 0)
      cut = lineStart + 2;
    m_ConsoleText = m_ConsoleText.Right(m_ConsoleText.GetLength() - cut);
    bCut = true;
  }
  // The window is made (not shown) with the first line; made now it
  // already holds the whole text.
  if (!m_pConsole) {
    EnsureConsole();
    return;
  }
  if (bFirst || bCut)
    m_pConsole->SetOutputText(m_ConsoleText);
  else
    m_pConsole->AppendOutputLine(text);
}

namespace {

void ShowConsoleCommand(PDE_Value userData) {
  if (auto* pModule = reinterpret_cast<CJS_Module*>(userData))
    pModule->ShowConsole();
}

}  // namespace

void CJS_Module::LoadUI() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  CReader_MenuBar* pBar = pUIMgr ? pUIMgr->GetMenuBar() : nullptr;
  CReader_MenuItem* pView = pBar ? pBar->FindItemByName("View", 0) : nullptr;
  CReader_Menu* pMenu = pView ? pView->GetSubMenu() : nullptr;
  if (!pMenu)
    return;
  PDE_MenuItemInfo info;
  info.name = "JavaScriptConsole";
  info.title = u"JavaScript Console";
  info.tooltip = u"JavaScript Console";
  CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 0);
  if (!pItem)
    return;
  pItem->SetExecuteProc(&ShowConsoleCommand);
  pItem->SetUserData(reinterpret_cast<PDE_Value>(this), nullptr);
  pMenu->InsertItem(pItem, pMenu->GetItemCount(), 1);
}

void CJS_Module::ReportStoppedScript(const CFX_WideString& message) {
  PrintlnConsole(message);
  CFX_WideString line(u"JavaScript: ");
  line += message;
  if (m_pApp)
    m_pApp->WriteLog(line);
}
