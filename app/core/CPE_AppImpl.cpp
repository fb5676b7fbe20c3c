/*
 * Implements the host object that tools, modules and windows call: it keeps their handlers in
 * registries, announces events by walking those registries, and owns shared services such as font
 * maps, cached images and the script runtime. LoadModules comes first: it creates the built-in
 * tools, then runs the module table, handing this object to the factories so that modules can
 * register themselves. Tool changes run through SwitchCurrentTool, which works on two file-level
 * pointers shared by the whole process. ReleaseAll takes things down in a fixed order while the
 * modules still exist; the destructor covers what is left, and uses m_bModulesLoaded to tell
 * whether ReleaseAll already ran. Registries differ in ownership: some are only forgotten, some
 * get Release, and some have their objects deleted.
 */
#include "app/core/CPE_AppImpl.h"

#include "api/IReader_SecurityHandler.h"
#include "api/IReader_Signature3Handler.h"

#include <QApplication>
#include <QWidget>

#include "app/core/ui_translation.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_handles.h"

#include "app/core/CPE_DataCollectorImpl.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/IPE_MainFrameWindow.h"
#include "app/core/IPE_ViewWindow.h"

#include "api/IInner_ContentProvider.h"
#include "api/IJS_RuntimeFactory.h"
#include "app/core/CPE_ConsentService.h"
#include "api/CReader_ActionHandler.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PanelHandler.h"
#include "api/IPDE_ResourceSource.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_TextFormatChangedNotify.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_CaptureHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_DocPropertyHandler.h"
#include "api/IReader_DocViewEventHandler.h"
#include "api/IReader_FocusHandler.h"
#include "api/IReader_MousePtHandler.h"
#include "api/IReader_PageEventHandler.h"
#include "api/IReader_PreferenceHandler.h"
#include "api/IReader_PrintEventHandler.h"
#include "api/IReader_StartPageEventHandler.h"
#include "api/IReader_TransHandler.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_WndProvider.h"
#include "app/core/CGuidesLinkMousePtHandler.h"
#include "app/core/CLinkAndAnnotMousePtHandler.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/CReader_HandToolHandler.h"
#include "app/core/CReader_ZoomToolHandler.h"
#include "app/core/CPE_HistoryEx.h"
#include "api/IReader_TextSelectTool.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/CTextLinkMousePtHandler.h"
#include "app/core/app_routines.h"
#include "app/core/localisation.h"
#include "app/core/log_file.h"
#include "app/core/module_table.h"
#include "platform/paths/special_folders.h"
#include "app/core/app_host.h"
#include "app/core/font_map_host.h"
#include "app/core/image_resources.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/window_handles.h"

namespace {

// The process-wide current and previous tool records.
IPDE_Tool* g_pCurrentTool = nullptr;
// Written only in SwitchCurrentTool, and only when the tool really changes, so selecting the
// current tool again does not overwrite it.
IPDE_Tool* g_pPreviousTool = nullptr;

// Turns the out-parameter of GetName into a return value. A null tool yields an empty name, so
// GetToolByName can compare list entries without a null test of its own.
CFX_ByteString ToolName(IPDE_Tool* pTool) {
  CFX_ByteString name;
  if (pTool)
    pTool->GetName(name);
  return name;
}

// Works for any handler type whose GetName fills a byte string; the mouse and capture lookups
// share it. Unlike ToolName it dereferences the pointer without a test, so it must be given a real
// handler.
template <typename T>
CFX_ByteString HandlerName(T* pHandler) {
  CFX_ByteString name;
  pHandler->GetName(name);
  return name;
}

}  // namespace

// Takes ownership of the UI manager and makes a default one when given null, so m_pUIMgr is set
// from here until teardown. The reserve call only sizes the map in advance; more than 100 modules
// still fit.
CPE_AppImpl::CPE_AppImpl(std::unique_ptr<IReader_UIMgr> pUIMgr) : m_pUIMgr(std::move(pUIMgr)) {
  m_ModuleMap.reserve(100);
  // The pointer is shared by the process, so a value left by an earlier host would name a tool
  // that may be gone. A new host therefore starts without a tool until LoadModules selects the
  // hand tool.
  g_pCurrentTool = nullptr;
  if (!m_pUIMgr)
    m_pUIMgr = std::make_unique<IReader_UIMgr>();
  m_pDataCollector = std::make_unique<CPE_DataCollectorImpl>();
}

CPE_AppImpl::~CPE_AppImpl() {
  // Modules loaded by an owner that never called ReleaseAll (a host made
  // without the program's exit) are released here: the host owns them. The
  // rest of ReleaseAll is left out: handlers registered by others may be
  // gone by now.
  if (m_bModulesLoaded) {
    // The map is emptied into a local before the first Release. A module that asks the host for
    // another module while being released then finds none, rather than one already released, and
    // the loop does not depend on the member map.
    std::unordered_map<CFX_ByteString, IPDE_Module*> modules;
    modules.swap(m_ModuleMap);
    for (auto& entry : modules) {
      if (entry.second)
        entry.second->Release();
    }
  }
  ReleaseFontMaps();
  // Only forgets the pointers. OnUnregister is called from ReleaseAll alone, because at this point
  // the tools' owners may no longer exist.
  m_Tools.RemoveAll();
  m_pActiveDoc = nullptr;
  m_hMainWnd = nullptr;
  // The member is cleared before Release so that code reached from Release sees no handler. After
  // ReleaseAll it is already null, which keeps the handler from being released twice.
  if (CReader_ActionHandler* pHandler = m_pActionHandler) {
    m_pActionHandler = nullptr;
    pHandler->Release();
  }
  m_pUIMgr.reset();
  m_AddonCallbacks.clear();
  WipeSecret(m_wsPendingPassword);
  // Owned objects are deleted once each, also when one was added twice.
  m_ContentProviders.ReleaseAll([](IInner_ContentProvider* p) { delete p; });
  // The list is swapped out first, so a handler's destructor that looks at the registry finds it
  // empty. An object is deleted at its first position only: for the list A, B, A the entries 0 and
  // 1 are deleted, and entry 2 is skipped because it equals entry 0. The test compares pointers
  // and never looks into a deleted object.
  std::vector<IReader_PrintEventHandler*> printHandlers;
  printHandlers.swap(m_PrintEventHandlers);
  for (size_t i = 0; i < printHandlers.size(); ++i) {
    bool seen = false;
    for (size_t j = 0; j < i; ++j)
      seen = seen || printHandlers[j] == printHandlers[i];
    if (!seen)
      delete printHandlers[i];
  }
  // Window providers go first to last, each object once.
  std::vector<IReader_WndProvider*> wndProviders;
  // The providers are copied out and the registry emptied before any delete, so a provider's
  // destructor cannot find a half-deleted neighbour through FindWndProvider. A null entry does no
  // harm, since deleting null does nothing.
  for (int i = 0; i < m_WndProviders.GetSize(); ++i)
    wndProviders.push_back(m_WndProviders.GetAt(i));
  m_WndProviders.RemoveAll();
  for (size_t i = 0; i < wndProviders.size(); ++i) {
    bool seen = false;
    for (size_t j = 0; j < i; ++j)
      seen = seen || wndProviders[j] == wndProviders[i];
    if (!seen)
      delete wndProviders[i];
  }
  m_pDataCollector.reset();
  // The flag is still set only when ReleaseAll did not finish its work. Calling the helper, rather
  // than leaving the tools to member destruction, deletes them while this object is still the
  // registered host and also clears the process-wide current tool.
  if (m_bModulesLoaded)
    DeleteBuiltInTools();
  // Another host may have been registered meanwhile; only a registration that still points here is
  // taken back.
  if (GetHostApp() == this)
    SetHostApp(nullptr);
}

// ---------------------------------------------------------------------------
// Modules

void CPE_AppImpl::LoadModules() {
  // The hand tool is registered before it is selected, so its OnRegister runs before its
  // OnActivate. The switch is immediate (last argument 0) and happens before any module is
  // created, so handlers that modules add later do not see this first tool change. The flag set at
  // the end of the method is what allows ReleaseAll to undo the work.
  m_pHandTool = std::make_unique<CReader_HandToolHandler>();
  m_pZoomTool = std::make_unique<CReader_ZoomToolHandler>();
  RegisterTool(m_pHandTool.get());
  RegisterDocEventHandler(m_pHandTool->GetDocEventHandler());
  SetCurrentTool(m_pHandTool.get(), 1, 0);
  RegisterTool(m_pZoomTool.get());
  // The built-in mouse handlers go in before the module loop. GetMousePtHandler looks names up
  // with FindLast, so the order of registration matters when a module brings a handler under the
  // same name.
  m_pTextLinkHandler = std::make_unique<CTextLinkMousePtHandler>();
  RegisterMousePtHandler(m_pTextLinkHandler.get());
  m_pLinkAndAnnotHandler = std::make_unique<CLinkAndAnnotMousePtHandler>();
  RegisterMousePtHandler(m_pLinkAndAnnotHandler.get());
  m_pGuidesLinkHandler = std::make_unique<CGuidesLinkMousePtHandler>();
  RegisterMousePtHandler(m_pGuidesLinkHandler.get());

  for (int i = 0; i < kModuleTableSize; ++i) {
    // A table slot may have no factory, and a factory may decline by returning null. Both cases
    // skip the slot and loading goes on with the next one.
    PDE_ModuleFactory factory = GetModuleFactory(i);
    if (!factory)
      continue;
    IPDE_Module* pModule = factory(m_hInstance, this);
    if (!pModule)
      continue;
    CFX_ByteString name = pModule->GetName();
    auto it = m_ModuleMap.find(name);
    if (it != m_ModuleMap.end() && it->second != pModule) {
      // A second module under one name would leave the first unreachable and
      // never released; the first keeps the name.
      pModule->Release();
      continue;
    }
    m_ModuleMap[name] = pModule;
    // The unordered map does not keep the load order. This list does, and LoadModuleUI and
    // LoadModuleToolPaneButtons walk it so that modules build their UI in table order.
    m_ModuleNames.push_back(pModule->GetName());
  }
  m_bModulesLoaded = 1;
}

// Goes by the name list and looks each module up again instead of keeping pointers. After
// ReleaseAll the map is empty, the lookups return null and nothing is called on a released module.
void CPE_AppImpl::LoadModuleUI() {
  for (const CFX_ByteString& name : m_ModuleNames) {
    if (IPDE_Module* pModule = GetModuleByName(name))
      pModule->LoadUI();
  }
}

void CPE_AppImpl::LoadModuleToolPaneButtons() {
  for (const CFX_ByteString& name : m_ModuleNames) {
    if (IPDE_Module* pModule = GetModuleByName(name))
      pModule->LoadToolPaneButtons();
  }
}

// Tears down in dependency order: script runtime, tools, panels, event handlers, script factory,
// action handler, modules, and last the built-in tools. Callbacks into modules must come before
// the modules' own Release. A second call finds m_bModulesLoaded at 0 and gets no further than the
// font maps.
void CPE_AppImpl::ReleaseAll() {
  // Font maps hold the platform handler of a module: they go first.
  ReleaseFontMaps();
  if (!m_bModulesLoaded)
    return;
  // The runtime goes before the tools and handlers are taken down, but the factory stays until
  // they are done. The pointer is cleared because GetService tests it to decide whether a runtime
  // exists.
  if (m_pJSRuntime && m_pJSFactory) {
    m_pJSFactory->DeleteJSRuntime(m_pJSRuntime);
    m_pJSRuntime = nullptr;
  }
  if (m_pUIMgr)
    m_pUIMgr->ReleaseTaskPaneTools();

  // Tools are told to unregister while their objects still exist; the built-in ones are deleted
  // only at the end of this method, by DeleteBuiltInTools.
  m_Tools.ReleaseAll([](IPDE_Tool* p) { p->OnUnregister(); });
  // Ribbon listeners are walked only in ribbon mode, which this host never has.
  while (!m_Panels.empty()) {
    // Panels leave in reverse order of registration, and each entry is popped before OnExit so the
    // handler no longer finds itself listed. A handler registered more than once exits at its
    // earliest entry: with A, B, A the last A is popped silently because it occurs again, then B
    // exits, then A.
    _PANELTOOLINFO info = m_Panels.back();
    bool again = false;
    for (size_t i = 0; i + 1 < m_Panels.size(); ++i)
      again = again || m_Panels[i].pHandler == info.pHandler;
    m_Panels.pop_back();
    if (info.pHandler && !again)
      info.pHandler->OnExit();
  }
  m_AppEventHandlers.ReleaseAll([](IReader_AppEventHandler* p) { p->Release(); });
  m_PageEventHandlers.ReleaseAll([](IReader_PageEventHandler* p) { p->Release(); });
  // The hand tool's own document handler, registered in LoadModules, is among these entries, so
  // the hand tool must still be alive here.
  m_DocEventHandlers.ReleaseAll([](IReader_DocEventHandler* p) { p->Release(); });
  m_POEventHandlers.ReleaseAll([](IReader_POEventHandler* p) { p->Release(); });
  // These two registries are only emptied; unlike the lists around them, their handlers get no
  // Release call from the host.
  m_PreferenceHandlers.RemoveAll();
  m_DocPropertyHandlers.RemoveAll();
  m_TransHandlers.ReleaseAll([](IReader_TransHandler* p) { p->Release(); });

  if (m_pJSFactory) {
    // The runtime was deleted above, yet it can be back: a handler released in between may have
    // called GetService, which makes a new one as long as the factory is set. It has to go before
    // its factory does.
    if (m_pJSRuntime) {
      m_pJSFactory->DeleteJSRuntime(m_pJSRuntime);
      m_pJSRuntime = nullptr;
    }
    m_pJSFactory->Release();
    m_pJSFactory = nullptr;
  }

  // The action handler belongs to a module: it is released while that
  // module still exists.
  if (CReader_ActionHandler* pHandler = m_pActionHandler) {
    m_pActionHandler = nullptr;
    pHandler->Release();
  }

  std::unordered_map<CFX_ByteString, IPDE_Module*> modules;
  // Swapped out for the same reason as in the destructor. The map is unordered, so modules must
  // not count on being released in any particular order relative to one another.
  modules.swap(m_ModuleMap);
  for (auto& entry : modules) {
    if (entry.second)
      entry.second->Release();
  }

  DeleteBuiltInTools();
  // Tells the destructor that modules and built-in tools are already gone; without it the
  // destructor would take the branch for hosts that were never released.
  m_bModulesLoaded = 0;
  m_ModuleMap.clear();
}

// Shared by ReleaseAll and the destructor. The current tool is cleared whatever it is, because it
// may be one of the tools just deleted or one that came from a released module.
void CPE_AppImpl::DeleteBuiltInTools() {
  m_pHandTool.reset();
  m_pZoomTool.reset();
  m_pTextLinkHandler.reset();
  m_pLinkAndAnnotHandler.reset();
  m_pGuidesLinkHandler.reset();
  g_pCurrentTool = nullptr;
}

IPDE_Module* CPE_AppImpl::GetModuleByName(CFX_ByteString name) {
  auto it = m_ModuleMap.find(name);
  return it == m_ModuleMap.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// Active document and tools

void CPE_AppImpl::SetActiveDocument(IPDE_PEDocument* pDoc) {
  // The document is stored first, so a tool that asks the host for the active document in
  // IsEnabled is judged against the new one. If the tool is not enabled there, the hand tool takes
  // over at once. With a null document the current tool stays, and without a hand tool (before
  // LoadModules or after release) no switch is made.
  m_pActiveDoc = pDoc;
  IPDE_Tool* pTool = GetCurrentTool();
  if (pTool && pDoc && !pTool->IsEnabled() && m_pHandTool)
    SetCurrentTool(m_pHandTool.get(), 0, 0);
}

IPDE_Tool* CPE_AppImpl::GetCurrentTool() { return g_pCurrentTool; }

IPDE_Tool* CPE_AppImpl::GetPreviousTool() { return g_pPreviousTool; }

// The one place where the current tool changes after start. Going from Hand to Zoom: the document
// selection is cleared, the current tool reads null while Hand gets OnDeactivate, then previous is
// Hand and current is Zoom, then Zoom gets OnActivate, and last the listeners hear (Hand, Zoom). A
// null tool is ignored, so this method cannot leave the program without a tool.
void CPE_AppImpl::SwitchCurrentTool(IPDE_Tool* pNewTool, int nActivation) {
  if (!pNewTool)
    return;
  IPDE_Tool* pOldTool = g_pCurrentTool;
  IPDE_PEDocument* pDoc = GetActiveDocument();
  if (pOldTool != pNewTool && pDoc) {
    pDoc->ClearSelection(1);
    if (m_pPreviewTarget)
      static_cast<IPDE_SelectionCompanion*>(m_pPreviewTarget)->Dismiss();
  }
  // Code reached from OnDeactivate sees no current tool, so input that arrives meanwhile is not
  // dispatched to a tool that is shutting down: GetToolMousePtHandler returns null.
  g_pCurrentTool = nullptr;
  if (pOldTool != pNewTool) {
    // With an old tool, cleaning up is left to its OnDeactivate. Only when there was none does the
    // host take the focus off the annotation itself.
    if (pOldTool)
      pOldTool->OnDeactivate();
    else if (pDoc)
      pDoc->SetFocusAnnot(nullptr, 0);
  }
  // The previous record holds the tool that was current before the switch.
  if (pOldTool != pNewTool)
    g_pPreviousTool = pOldTool;
  g_pCurrentTool = pNewTool;
  // Selecting the current tool again ends here: no activation, no event, and the activation
  // argument has no effect.
  if (pOldTool == pNewTool)
    return;
  // Both tool records are up to date before this call, so OnActivate and the listeners after it
  // read the new state from GetCurrentTool and GetPreviousTool.
  pNewTool->OnActivate(nActivation);
  RaiseActiveToolChanged(pOldTool, pNewTool);
}

// With bPost 0 the switch is done before the call returns. Otherwise it is deferred: handed to the
// poster when one is set, or else queued for RunPostedToolSwitches. Requests queued before a
// poster was set stay in the queue until that method runs. A deferred tool must still exist when
// its switch is carried out, because only its pointer is kept.
void CPE_AppImpl::SetCurrentTool(IPDE_Tool* pTool, int nActivation, int bPost) {
  if (!bPost) {
    SwitchCurrentTool(pTool, nActivation);
    return;
  }
  if (m_ToolSwitchPoster)
    m_ToolSwitchPoster(pTool, nActivation);
  else
    m_PostedToolSwitches.emplace_back(pTool, nActivation);
}

void CPE_AppImpl::SetCurrentToolByName(const char* name, int nActivation) {
  if (IPDE_Tool* pTool = GetToolByName(name))
    SwitchCurrentTool(pTool, nActivation);
}

void CPE_AppImpl::SetToolSwitchPoster(std::function<void(IPDE_Tool*, int)> poster) {
  m_ToolSwitchPoster = std::move(poster);
}

void CPE_AppImpl::OnToolSwitchMessage(IPDE_Tool* pTool, int nActivation) {
  SwitchCurrentTool(pTool, nActivation);
}

// The queue is swapped out before it is walked. A tool whose activation posts another switch adds
// to the fresh member list, which waits for the next call; this keeps the loop finite and its
// iterators valid.
void CPE_AppImpl::RunPostedToolSwitches() {
  std::vector<std::pair<IPDE_Tool*, int>> pending;
  pending.swap(m_PostedToolSwitches);
  for (const auto& item : pending)
    SwitchCurrentTool(item.first, item.second);
}

// The tool is listed before OnRegister, so it can already be found by name from there. The host
// does not take ownership: it calls OnUnregister later but never deletes a tool through this list.
int CPE_AppImpl::RegisterTool(IPDE_Tool* pTool) {
  m_Tools.Add(pTool);
  if (pTool)
    pTool->OnRegister(this);
  return 1;
}

int CPE_AppImpl::CountTools() { return m_Tools.GetSize(); }

IPDE_Tool* CPE_AppImpl::GetTool(int index) { return m_Tools.GetAt(index); }

// A null name is treated as the empty name. When tools share a name, the lookup takes the one
// FindFirst yields.
IPDE_Tool* CPE_AppImpl::GetToolByName(const char* name) {
  CFX_ByteString wanted(name ? name : "");
  return m_Tools.FindFirst([&](IPDE_Tool* p) { return ToolName(p) == wanted; });
}

// Created and loaded on first use. The item limit is read from the preferences at that moment, and
// this method does not pass later changes of the preference on to the existing object.
CPE_FileHistory* CPE_AppImpl::GetFileHistory() {
  if (!m_pFileHistory) {
    m_pFileHistory = std::make_unique<CPE_FileHistory>(&m_RegistryManager, CPE_Preferences::Get().m_nMaxItemSize);
    m_pFileHistory->Load();
  }
  return m_pFileHistory.get();
}

// Does nothing when the history was never asked for: what is stored is then unchanged, and there
// is no need to load it just to write it back.
void CPE_AppImpl::SaveFileHistory() {
  if (m_pFileHistory)
    m_pFileHistory->Save();
}

// Compares with the tool registered under the name "Hand", not with m_pHandTool. Without a current
// tool the answer is 0, even if no hand tool is registered and the lookup returns null too.
int CPE_AppImpl::IsHandToolActive() {
  IPDE_Tool* pCurrent = GetCurrentTool();
  return pCurrent && pCurrent == GetToolByName("Hand");
}

// ---------------------------------------------------------------------------
// Registries

void CPE_AppImpl::SetHostStrings(const CFX_WideString& a, const CFX_WideString& b) {
  m_wsHostString1 = a;
  m_wsHostString2 = b;
}

void CPE_AppImpl::NotifyTextFormatChanged() {
  m_TextFormatNotify.Walk([](IPDE_TextFormatChangedNotify* p) { p->OnTextFormatChanged(); });
}

void CPE_AppImpl::RegisterTextFormatNotify(IPDE_TextFormatChangedNotify* pNotify) {
  m_TextFormatNotify.Add(pNotify);
}

int CPE_AppImpl::CountTextFormatNotify() { return m_TextFormatNotify.GetSize(); }

IPDE_TextFormatChangedNotify* CPE_AppImpl::GetTextFormatNotify(int index) {
  return m_TextFormatNotify.GetAt(index);
}

// Adds a listener only if it is not listed yet, which the plain Add calls of the other registries
// do not check. The result is 1 in both cases, so it does not tell whether anything was added.
int CPE_AppImpl::AddUniqueListener(CReader_RibbonHandler* pListener) {
  if (!m_RibbonHandlers.Contains(pListener))
    m_RibbonHandlers.Add(pListener);
  return 1;
}

int CPE_AppImpl::AddModuleListener(IReader_FocusHandler* pListener) {
  m_ModuleListeners.Add(pListener);
  return 1;
}

int CPE_AppImpl::RegisterPreferenceHandler(IReader_PreferenceHandler* pHandler) {
  m_PreferenceHandlers.Add(pHandler);
  return 1;
}

int CPE_AppImpl::RegisterDocPropertyHandler(IReader_DocPropertyHandler* pHandler) {
  m_DocPropertyHandlers.Add(pHandler);
  return 1;
}

// The command id is the base id plus the position in the list: the first three panels get +0, +1
// and +2. Because the id comes from the current count, taking an entry out of the middle would
// give the next panel an id already in use. The entry is stored before Init, so the handler can
// look itself up from there.
int CPE_AppImpl::RegisterPanelHandler(IPDE_PanelHandler* pHandler) {
  _PANELTOOLINFO info;
  info.pHandler = pHandler;
  info.nCmdId = kFirstPanelCmdId + static_cast<int>(m_Panels.size());
  m_Panels.push_back(info);
  if (pHandler)
    pHandler->Init(this);
  return 1;
}

IPDE_PanelHandler* CPE_AppImpl::GetPanelHandler(CFX_ByteString name) {
  return GetPanelHandlerByName(name);
}

IPDE_PanelHandler* CPE_AppImpl::GetPanelHandlerByName(const CFX_ByteString& name) {
  // The show/hide commands (and the thumbnail selection) ask for the panels
  // under their command names; the panels register as "Bookmark" and "Pages".
  static const struct {
    const char* asked;
    const char* registered;
  } kAliases[] = {{"ShowHideBookmarks", "Bookmark"}, {"ShowHideThumbnails", "Pages"}};
  // A name outside the alias table is used as it stands, so asking for "Pages" directly and asking
  // for "ShowHideThumbnails" find the same panel.
  CFX_ByteString wanted = name;
  for (const auto& alias : kAliases) {
    if (name == alias.asked)
      wanted = alias.registered;
  }
  for (const _PANELTOOLINFO& info : m_Panels) {
    if (info.pHandler && info.pHandler->GetName() == wanted)
      return info.pHandler;
  }
  return nullptr;
}

IPDE_PanelHandler* CPE_AppImpl::GetPanelHandlerById(int nCmdId) {
  for (const _PANELTOOLINFO& info : m_Panels) {
    if (info.nCmdId == nCmdId)
      return info.pHandler;
  }
  return nullptr;
}

IPDE_PanelHandler* CPE_AppImpl::GetPanelHandlerAt(int index) {
  // The range is tested on the signed value; after the cast to size_t a negative index would be a
  // huge positive one.
  if (index < 0 || index >= CountPanelHandlers())
    return nullptr;
  return m_Panels[static_cast<size_t>(index)].pHandler;
}

// Pattern of the registration methods from here on: the list keeps the bare pointer, does not
// reject duplicates, and the result is 1. A handler added twice is listed twice and needs two
// unregister calls, each taking out one entry. The unregister methods mostly pass on the result of
// RemoveLast, so a caller can tell when the handler was not listed.
int CPE_AppImpl::RegisterAppEventHandler(IReader_AppEventHandler* pHandler) {
  m_AppEventHandlers.Add(pHandler);
  return 1;
}

int CPE_AppImpl::UnregisterAppEventHandler(IReader_AppEventHandler* pHandler) {
  return m_AppEventHandlers.RemoveLast(pHandler);
}

int CPE_AppImpl::RegisterDocEventHandler(IReader_DocEventHandler* pHandler) {
  m_DocEventHandlers.Add(pHandler);
  return 1;
}

int CPE_AppImpl::UnregisterDocEventHandler(IReader_DocEventHandler* pHandler) {
  return m_DocEventHandlers.RemoveLast(pHandler);
}

int CPE_AppImpl::RegisterPageEventHandler(IReader_PageEventHandler* pHandler) {
  m_PageEventHandlers.Add(pHandler);
  return 1;
}

int CPE_AppImpl::UnregisterPageEventHandler(IReader_PageEventHandler* pHandler) {
  return m_PageEventHandlers.RemoveLast(pHandler);
}

int CPE_AppImpl::RegisterPOEventHandler(IReader_POEventHandler* pHandler) {
  m_POEventHandlers.Add(pHandler);
  return 1;
}

int CPE_AppImpl::UnregisterPOEventHandler(IReader_POEventHandler* pHandler) {
  // The result of the removal is dropped here: the method returns 1 even when the handler was not
  // registered, unlike its siblings.
  m_POEventHandlers.RemoveLast(pHandler);
  return 1;
}

int CPE_AppImpl::RegisterDocViewEventHandler(IReader_DocViewEventHandler* pHandler) {
  m_DocViewEventHandlers.Add(pHandler);
  return 1;
}

int CPE_AppImpl::UnregisterDocViewEventHandler(IReader_DocViewEventHandler* pHandler) {
  return m_DocViewEventHandlers.RemoveLast(pHandler);
}

int CPE_AppImpl::RegisterCaptureHandler(IReader_CaptureHandler* pHandler) {
  m_CaptureHandlers.Add(pHandler);
  return 1;
}

int CPE_AppImpl::UnregisterCaptureHandler(IReader_CaptureHandler* pHandler) {
  return m_CaptureHandlers.RemoveLast(pHandler);
}

int CPE_AppImpl::RegisterSelectionHandler(IPDE_SelectionHandler* pHandler) {
  m_SelectionHandlers.Add(pHandler);
  return 1;
}

int CPE_AppImpl::UnregisterSelectionHandler(IPDE_SelectionHandler* pHandler) {
  return m_SelectionHandlers.RemoveLast(pHandler);
}

int CPE_AppImpl::RegisterMousePtHandler(IReader_MousePtHandler* pHandler) {
  // Null is refused because GetMousePtHandler calls GetName on the entries without testing them.
  if (!pHandler)
    return 0;
  m_MousePtHandlers.Add(pHandler);
  return 1;
}

int CPE_AppImpl::UnregisterMousePtHandler(IReader_MousePtHandler* pHandler) {
  return m_MousePtHandlers.RemoveLast(pHandler);
}

IReader_MousePtHandler* CPE_AppImpl::GetMousePtHandler(CFX_ByteString name) {
  return m_MousePtHandlers.FindLast(
      [&](IReader_MousePtHandler* p) { return HandlerName(p) == name; });
}

// Selection handlers are told apart by GetType, not by GetName, so the argument is a selection
// type.
IPDE_SelectionHandler* CPE_AppImpl::GetSelectionHandler(CFX_ByteString name) {
  return m_SelectionHandlers.FindLast([&](IPDE_SelectionHandler* p) {
    CFX_ByteString type;
    p->GetType(type);
    return type == name;
  });
}

IReader_CaptureHandler* CPE_AppImpl::GetCaptureHandler(CFX_ByteString name) {
  return m_CaptureHandlers.FindFirst(
      [&](IReader_CaptureHandler* p) { return HandlerName(p) == name; });
}

// Passes ownership to the host: a provider still listed when the host is destroyed is deleted
// there.
int CPE_AppImpl::AddExtensionHandler(IInner_ContentProvider* pHandler) {
  if (!pHandler)
    return 0;
  m_ContentProviders.Add(pHandler);
  return 1;
}

// Takes out one entry without deleting the object, so ownership returns to the caller. If the
// provider was added twice, the entry that remains still makes the destructor delete it.
int CPE_AppImpl::RemoveExtensionHandler(IInner_ContentProvider* pHandler) {
  return m_ContentProviders.RemoveLast(pHandler);
}

int CPE_AppImpl::RegisterWndProvider(IReader_WndProvider* pProvider) {
  m_WndProviders.Add(pProvider);
  return 1;
}

// Unlike RemoveExtensionHandler this deletes the provider once its last entry is gone, so the
// caller must not use the pointer afterwards. With result 0 the provider was not listed and has
// not been touched.
int CPE_AppImpl::UnregisterWndProvider(IReader_WndProvider* pProvider) {
  if (!m_WndProviders.RemoveLast(pProvider))
    return 0;
  // An object registered twice stays in the list once more; it is deleted
  // only when its last entry goes.
  if (!m_WndProviders.Contains(pProvider))
    delete pProvider;
  return 1;
}

IReader_WndProvider* CPE_AppImpl::FindWndProvider(const CFX_ByteString& name) {
  return m_WndProviders.FindLast([&](IReader_WndProvider* p) { return p->GetName() == name; });
}

// The host owns the handler from here on; the destructor deletes it once, however often it was
// added.
int CPE_AppImpl::AddShutdownHandler(IReader_PrintEventHandler* pHandler) {
  m_PrintEventHandlers.push_back(pHandler);
  return 1;
}

IReader_PrintEventHandler* CPE_AppImpl::GetShutdownHandler(int index) {
  if (index < 0 || index >= CountShutdownHandlers())
    return nullptr;
  return m_PrintEventHandlers[static_cast<size_t>(index)];
}

int CPE_AppImpl::RegisterTransitionHandler(IReader_TransHandler* pHandler) {
  m_TransHandlers.Add(pHandler);
  return 1;
}

IReader_TransHandler* CPE_AppImpl::GetTransitionByStyle(const CFX_ByteString& style) {
  return m_TransHandlers.FindFirst(
      [&](IReader_TransHandler* p) { return p->GetStyleName() == style; });
}

int CPE_AppImpl::CountTransitionHandlers() { return m_TransHandlers.GetSize(); }

IReader_TransHandler* CPE_AppImpl::GetTransitionHandler(int index) {
  return m_TransHandlers.GetAt(index);
}

IReader_TransHandler* CPE_AppImpl::GetTransitionByTitle(const CFX_WideString& title) {
  return m_TransHandlers.FindFirst([&](IReader_TransHandler* p) { return p->GetTitle() == title; });
}

int CPE_AppImpl::RegisterStateHandler(IReader_StartPageEventHandler* pHandler) {
  m_StateHandlers.Add(pHandler);
  return 1;
}

int CPE_AppImpl::UnregisterStateHandler(IReader_StartPageEventHandler* pHandler) {
  return m_StateHandlers.RemoveLast(pHandler);
}

// Browser mode is asked anew for each handler, inside the walk, so a change made by one handler
// already applies to the next.
void CPE_AppImpl::NotifyStateHandlersFirst() {
  m_StateHandlers.Walk([this](IReader_StartPageEventHandler* p) {
    if (!IsBrowserMode())
      p->OnNotifyFirst();
  });
}

void CPE_AppImpl::NotifyStateHandlersSecond() {
  m_StateHandlers.Walk([this](IReader_StartPageEventHandler* p) {
    if (!IsBrowserMode())
      p->OnNotifySecond();
  });
}

// Stores who wants the add-on, then announces its name to the application handlers through
// OnFileOpening; that argument is the add-on name, not a path. The record goes in before the walk,
// so a handler that can serve the request at once already finds it with RunAddonRequest. pData is
// kept as a bare pointer and must stay valid for as long as the callback may run.
void CPE_AppImpl::RequestAddon(const CFX_ByteString& addonName, PDE_AddonCallback callback,
                               void* pData) {
  if (addonName.IsEmpty())
    return;
  _AddonDownloadSucCallback record;
  record.addonName = addonName;
  record.callback = callback;
  record.pData = pData;
  m_AddonCallbacks.push_back(record);
  CFX_WideString wsName = addonName.UTF8Decode();
  m_AppEventHandlers.Walk([&](IReader_AppEventHandler* p) { p->OnFileOpening(wsName); });
}

// Returns the oldest record of that name. The pointer leads into the list and may become invalid
// when RequestAddon adds a record, so it should not be kept.
const _AddonDownloadSucCallback* CPE_AppImpl::FindAddonRequest(const CFX_ByteString& addonName) const {
  for (const _AddonDownloadSucCallback& record : m_AddonCallbacks) {
    if (record.addonName == addonName)
      return &record;
  }
  return nullptr;
}

// Returns 1 when a callback ran, and 0 when the name is unknown or was recorded without a
// callback. The record stays in the list, so a further call runs the callback again.
int CPE_AppImpl::RunAddonRequest(const CFX_ByteString& addonName) {
  const _AddonDownloadSucCallback* pRecord = FindAddonRequest(addonName);
  if (!pRecord || !pRecord->callback)
    return 0;
  // A copy: the callback may record further requests.
  const _AddonDownloadSucCallback record = *pRecord;
  record.callback(record.pData);
  return 1;
}

// ---------------------------------------------------------------------------
// Documents

void CPE_AppImpl::AddDocument(IPDE_PEDocument* pDoc) { m_Documents.push_back(pDoc); }

// Must be called while the document still exists, since its PDF document is needed to find the
// font map. The entry is erased first, so IsDocumentOpen no longer counts it during the cleanup.
// An unlisted document is ignored, cleanup included. The active document is not changed here.
void CPE_AppImpl::RemoveDocument(IPDE_PEDocument* pDoc) {
  for (auto it = m_Documents.begin(); it != m_Documents.end(); ++it) {
    if (*it == pDoc) {
      m_Documents.erase(it);
      // A closed container leaves no document pointing at it.
      CPE_DocSource::ForgetContainer(pDoc);
      if (pDoc)
        ReleaseFontMap(pDoc->GetPDFDocument());
      return;
    }
  }
}

int CPE_AppImpl::CountDocuments() { return static_cast<int>(m_Documents.size()); }

IPDE_PEDocument* CPE_AppImpl::GetDocument(int index) {
  if (index < 0 || index >= CountDocuments())
    return nullptr;
  return m_Documents[static_cast<size_t>(index)];
}

int CPE_AppImpl::IsDocumentOpen(IPDE_PEDocument* pDoc) {
  if (!pDoc)
    return 0;
  for (IPDE_PEDocument* p : m_Documents) {
    if (p == pDoc)
      return 1;
  }
  return 0;
}

int CPE_AppImpl::IsAnyDocumentUsing(IPDE_PageView* pPageView) {
  if (!pPageView)
    return 0;
  for (IPDE_PEDocument* p : m_Documents) {
    if (p && p->HasPageView(pPageView))
      return 1;
  }
  return 0;
}

IPDE_PEDocument* CPE_AppImpl::GetDocumentByHandle(CPDF_Document* pPDFDoc) {
  // Without this test a null handle would match an open document that has no PDF document of its
  // own.
  if (!pPDFDoc)
    return nullptr;
  for (IPDE_PEDocument* p : m_Documents) {
    if (p && p->GetPDFDocument() == pPDFDoc)
      return p;
  }
  return nullptr;
}

// Sets the active document directly, without the tool check that SetActiveDocument makes. The
// result is that of the shell hook; 0 may also mean that the document is not open or that no hook
// is set, and the document is active even then.
int CPE_AppImpl::ActivateDocument(IPDE_PEDocument* pDoc) {
  if (!pDoc)
    return 0;
  // Active even when it is not (or no longer) open; only an open document
  // has a window to bring forward.
  m_pActiveDoc = pDoc;
  if (!IsDocumentOpen(pDoc) || !m_ShellHooks.activateDocument)
    return 0;
  return m_ShellHooks.activateDocument(pDoc);
}

// ---------------------------------------------------------------------------
// Services

IJS_Runtime* CPE_AppImpl::GetServiceIfEnabled() {
  // The preference is tested before GetService, so with scripts switched off no runtime is created
  // by this call. GetService itself ignores the preference.
  if (!CPE_Preferences::Get().m_bEnableJS)
    return nullptr;
  return GetService();
}

// The result is the script restriction setting m_nRestrictScripts, or 0 when the active document
// is exempt. m_bRestrictExemptRMS is the master switch for both exemptions: with it on, a
// rights-managed document is exempt, and a flagged one only if m_bRestrictExemptFlagged is on too.
// With setting 2, the master switch on and the flagged switch off, a flagged document that is not
// rights managed still gets 2.
int CPE_AppImpl::GetCurrentPrintScale() {
  const CPE_Preferences& prefs = CPE_Preferences::Get();
  if (prefs.m_nRestrictScripts == 0)
    return 0;
  if (prefs.m_bRestrictExemptRMS) {
    if (auto* pDoc = dynamic_cast<CPE_DocumentImpl*>(GetActiveDocument())) {
      if (pDoc->IsRightsManaged() || (pDoc->GetOptionFlag() && prefs.m_bRestrictExemptFlagged))
        return 0;
    }
  }
  return prefs.m_nRestrictScripts;
}

// The runtime is made on first use and kept until ReleaseAll. Without a factory the result is
// null; if creation fails, the next call tries again.
IJS_Runtime* CPE_AppImpl::GetService() {
  if (!m_pJSRuntime && m_pJSFactory)
    m_pJSRuntime = m_pJSFactory->NewJSRuntime(this, 0, 0, nullptr);
  return m_pJSRuntime;
}

int CPE_AppImpl::GetUIMgrObject(const CFX_ByteString& cmdName) {
  return m_pUIMgr ? m_pUIMgr->PostFrameCommand(cmdName) : 0;
}

void CPE_AppImpl::WriteLog(CFX_WideString text) { WriteLogLine(text); }

// The language the program runs in (the setting is read at start and
// changed with it by SetLanguageId).
int CPE_AppImpl::GetLanguageId() { return GetCurrentLanguageId(); }

int CPE_AppImpl::IsRTLLanguage() { return GetCurrentLanguageId() == 1 ? 1 : 0; }

void CPE_AppImpl::GetLanguageIdTo(int& nId) { nId = GetCurrentLanguageId(); }

void CPE_AppImpl::ConvertDecimalSeparator(CFX_WideString& text, int nDirection) {
  // French, German, Spanish and Latin-American Spanish write decimals with a
  // comma: 0 swaps comma and point for display, 1 turns commas into points
  // for reading.
  int nId = 0;
  GetLanguageIdTo(nId);
  if (nId != 13 && nId != 15 && nId != 28 && nId != 38) return;
  // Other languages have returned by now with the text unchanged. The characters are edited in a
  // copy of known length, and the result replaces the caller's string.
  std::u16string chars(text.c_str(), static_cast<size_t>(text.GetLength()));
  // Each character is looked at once, so a comma just turned into a point is not turned back.
  // Direction 0 makes "1.234,5" into "1,234.5" and undoes itself when applied again; direction 1
  // makes "3,5" into "3.5" and leaves points alone.
  for (char16_t& c : chars) {
    if (c == u',')
      c = u'.';
    else if (c == u'.' && nDirection == 0)
      c = u',';
  }
  text = CFX_WideString(chars);
}

CFX_WideString& CPE_AppImpl::LoadLangString(CFX_WideString& out, const char* section, UINT nId) {
  // The leading :: is needed: inside the class the plain name means the member functions and hides
  // the global loader.
  out = ::LoadLangString(CFX_ByteString(section ? section : ""), nId);
  return out;
}

CFX_WideString& CPE_AppImpl::LoadAppLangString(CFX_WideString& out, const char* section,
                                               UINT nId) {
  return LoadLangString(out, section, nId);
}

CFX_WideString& CPE_AppImpl::LoadLangStringPart(CFX_WideString& out, const char* section,
                                                UINT nId, int nPart) {
  CFX_WideString text;
  LoadLangString(text, section, nId);
  // One string can hold two texts, split at the first line break. "Open\nOpen a file" gives "Open"
  // for part 0 and "Open a file" for any other part number. Without a line break the whole text is
  // returned for any part.
  FX_STRSIZE pos = text.Find(u'\n');
  if (pos < 0)
    out = text;
  else
    out = nPart == 0 ? text.Left(pos) : text.Mid(pos + 1);
  return out;
}

CFX_WideString& CPE_AppImpl::LoadAppLangStringPart(CFX_WideString& out, const char* section,
                                                   UINT nId, int nPart) {
  return LoadLangStringPart(out, section, nId, nPart);
}

CFX_WideString& CPE_AppImpl::GetLocalizedValue(CFX_WideString& out, const CFX_ByteString& key) {
  out = GetCustomProfileValue(GetCurrentLanguageId(), key);
  return out;
}

CFX_ByteString& CPE_AppImpl::GetAppName(CFX_ByteString& name) {
  name = "Folivane";
  return name;
}

CFX_ByteString& CPE_AppImpl::GetEditionName(CFX_ByteString& name) {
  name = "Enterprise";
  return name;
}

CFX_WideString& CPE_AppImpl::GetAppFolder(CFX_WideString& folder) {
  // Where the add-on libraries and component folders are: the program folder
  // in the build tree, <prefix>/lib/folivane when installed.
  folder = CFX_WideString::FromUTF8(platform::GetProgramLibraryDir());
  return folder;
}

CFX_WideString& CPE_AppImpl::GetAppDataFolder(CFX_WideString& folder) {
  folder = ::GetAppDataFolder();
  return folder;
}

CFX_WideString& CPE_AppImpl::GetVersionString(CFX_WideString& version) {
  version = ::GetVersionString(TRUE);
  return version;
}

int CPE_AppImpl::GetUnitSetting() { return ::GetUnitType(); }

int CPE_AppImpl::GetUnitType() { return ::GetUnitType(); }

float CPE_AppImpl::ConvertUnits(float value, int fromUnit, int toUnit) {
  return ConvertUnit(value, fromUnit, toUnit);
}

// ---------------------------------------------------------------------------
// Application events

void CPE_AppImpl::RaiseActivateApp(int bActive) {
  m_AppEventHandlers.Walk([&](IReader_AppEventHandler* p) { p->OnActivateApp(bActive); });
}
// Called by SwitchCurrentTool after the new tool was activated. pOldTool is null when there was no
// tool before, as at the first selection.
void CPE_AppImpl::RaiseActiveToolChanged(IPDE_Tool* pOldTool, IPDE_Tool* pNewTool) {
  m_AppEventHandlers.Walk(
      [&](IReader_AppEventHandler* p) { p->OnActiveToolChanged(pOldTool, pNewTool); });
}
void CPE_AppImpl::RaiseMainFrameCreated() {
  m_AppEventHandlers.Walk([](IReader_AppEventHandler* p) { p->OnMainFrameCreated(); });
}
void CPE_AppImpl::RaiseRecentFileListChanged(void* pList) {
  m_AppEventHandlers.Walk([&](IReader_AppEventHandler* p) { p->OnRecentFileListChanged(pList); });
}
void CPE_AppImpl::RaiseEnterFullScreen() {
  // The flag changes before the handlers are called, here and in RaiseExitFullScreen, so a handler
  // that asks for the state already gets the new one.
  m_bFullScreen = 1;
  m_AppEventHandlers.Walk([](IReader_AppEventHandler* p) { p->OnEnterFullScreen(); });
}
void CPE_AppImpl::RaiseExitFullScreen() {
  m_bFullScreen = 0;
  m_AppEventHandlers.Walk([](IReader_AppEventHandler* p) { p->OnExitFullScreen(); });
}
void CPE_AppImpl::RaiseResetToolbars() {
  m_AppEventHandlers.Walk([](IReader_AppEventHandler* p) { p->OnResetToolbars(); });
}
void CPE_AppImpl::RaiseCommandLineHandled() {
  m_AppEventHandlers.Walk([](IReader_AppEventHandler* p) { p->OnCommandLineHandled(); });
}
void CPE_AppImpl::RaiseToolbarModeChanged() {
  m_AppEventHandlers.Walk([](IReader_AppEventHandler* p) { p->OnToolbarModeChanged(); });
}
void CPE_AppImpl::RaiseEnterReadMode() {
  m_AppEventHandlers.Walk([](IReader_AppEventHandler* p) { p->OnEnterReadMode(); });
}
void CPE_AppImpl::RaiseExitReadMode() {
  m_AppEventHandlers.Walk([](IReader_AppEventHandler* p) { p->OnExitReadMode(); });
}
void CPE_AppImpl::NotifyAppStarted() {
  m_AppEventHandlers.Walk([](IReader_AppEventHandler* p) { p->OnAppStarted(); });
}
void CPE_AppImpl::NotifyAppReserved19(PDE_Value value) {
  m_AppEventHandlers.Walk([&](IReader_AppEventHandler* p) { p->OnReserved19(value); });
}
void CPE_AppImpl::NotifyAppReserved20(PDE_Value value) {
  m_AppEventHandlers.Walk([&](IReader_AppEventHandler* p) { p->OnReserved20(value); });
}
// This event and the three after it use WalkUntil and return its result, because the handlers'
// answers count here; the plain events ignore what the handlers do.
int CPE_AppImpl::NotifyDropData(void* pDropData) {
  return m_AppEventHandlers.WalkUntil(
      [&](IReader_AppEventHandler* p) { return p->OnDropData(pDropData); });
}
int CPE_AppImpl::RaiseDropFiles(void* hDrop) {
  return m_AppEventHandlers.WalkUntil(
      [&](IReader_AppEventHandler* p) { return p->OnDropFiles(hDrop); });
}
int CPE_AppImpl::RaiseDropFile(const CFX_WideString& path) {
  return m_AppEventHandlers.WalkUntil(
      [&](IReader_AppEventHandler* p) { return p->OnDropFile(path); });
}
int CPE_AppImpl::RaiseOpenFile(const CFX_WideString& path) {
  return m_AppEventHandlers.WalkUntil(
      [&](IReader_AppEventHandler* p) { return p->OnOpenFile(path); });
}
// The three UI-change events exist only in ribbon mode, which this host never
// reports.
void CPE_AppImpl::RaiseBeforeUIChange() {
  if (IsRibbonMode())
    m_AppEventHandlers.Walk([](IReader_AppEventHandler* p) { p->OnBeforeUIChange(); });
}
void CPE_AppImpl::RaiseAfterUIChange() {
  if (IsRibbonMode())
    m_AppEventHandlers.Walk([](IReader_AppEventHandler* p) { p->OnAfterUIChange(); });
}
void CPE_AppImpl::RaiseUIChanged(PDE_Value value) {
  if (IsRibbonMode())
    m_AppEventHandlers.Walk([&](IReader_AppEventHandler* p) { p->OnUIChanged(value); });
}

// ---------------------------------------------------------------------------
// Document events. The events up to the view and frame ones skip every
// handler when their first argument is null.

#define FV_RAISE_DOC_IF(arg, call)                                            \
  do {                                                                        \
    if (!(arg))                                                               \
      return;                                                                 \
    m_DocEventHandlers.Walk([&](IReader_DocEventHandler* p) { p->call; });    \
  } while (0)
// The form without a test: a null argument reaches the handlers. It is a plain expression, while
// the guarded form contains a return and would end the calling method early.
#define FV_RAISE_DOC(call) \
  m_DocEventHandlers.Walk([&](IReader_DocEventHandler* p) { p->call; })

void CPE_AppImpl::RaiseDocWillOpen(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocWillOpen(pDoc)); }
void CPE_AppImpl::RaiseDocDidOpen(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocDidOpen(pDoc)); }
void CPE_AppImpl::RaiseDocWillClose(IPDE_PEDocument* pDoc) {
  // The document's will-close action runs first, unless the document closes
  // because its last outside reference went.
  auto* pImpl = dynamic_cast<CPE_DocumentImpl*>(pDoc);
  // A document that is null or not a CPE_DocumentImpl has no source object here, so no action runs
  // and the method goes straight on to the handlers.
  if (CPE_DocSource* pSource = pImpl ? pImpl->GetDocSourceObject() : nullptr) {
    if (!pSource->IsCloseActionSuppressed())
      pSource->RunDocumentAction(CPE_DocRoot::kActionWillClose);
  }
  // There is no null test here, unlike in the open and closed events beside it: the handlers are
  // called even for a null document.
  FV_RAISE_DOC(OnDocWillClose(pDoc));
}
void CPE_AppImpl::RaiseDocClosed(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocClosed(pDoc)); }
void CPE_AppImpl::RaiseDocWillSave(IPDE_PEDocument* pDoc, DWORD dwSaveFlags) {
  auto* pImpl = dynamic_cast<CPE_DocumentImpl*>(pDoc);
  if (CPE_DocSource* pSource = pImpl ? pImpl->GetDocSourceObject() : nullptr)
    pSource->RunDocumentAction(CPE_DocRoot::kActionWillSave);
  m_DocEventHandlers.Walk([&](IReader_DocEventHandler* p) {
    // The extended notice, which carries the save flags, is offered first. Only a handler that
    // answers 0 to it gets the older notice without flags, so a handler that serves both is not
    // told twice.
    if (!p->OnDocWillSaveEx(pDoc, dwSaveFlags))
      p->OnDocWillSave(pDoc);
  });
}
// A null document gives 0 without asking anyone. pCancel goes to the handlers as it is.
int CPE_AppImpl::RaiseDocQueryClose(IPDE_PEDocument* pDoc, int* pCancel) {
  if (!pDoc)
    return 0;
  return m_DocEventHandlers.WalkUntil(
      [&](IReader_DocEventHandler* p) { return p->OnDocQueryClose(pDoc, pCancel); });
}
void CPE_AppImpl::RaiseDocDidSave(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocDidSave(pDoc)); }
void CPE_AppImpl::RaiseDocWillReload(IPDE_PEDocument* pDoc, PDE_Value value) { FV_RAISE_DOC_IF(pDoc, OnDocWillReload(pDoc, value)); }
void CPE_AppImpl::RaiseDocDidReload(IPDE_DocView* pDocView, PDE_Value value) { FV_RAISE_DOC_IF(pDocView, OnDocDidReload(pDocView, value)); }
void CPE_AppImpl::RaiseDocFrameStateChanged(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocFrameStateChanged(pDoc)); }
void CPE_AppImpl::RaiseDocActivate(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocActivate(pDoc)); }
void CPE_AppImpl::RaiseDocFrameUpdated(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocFrameUpdated(pDoc)); }
void CPE_AppImpl::RaiseDocDeactivate(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocDeactivate(pDoc)); }
// The guard tests the value itself here, so a value of 0 is not reported to any handler.
void CPE_AppImpl::NotifyDocReserved16(PDE_Value value) { FV_RAISE_DOC_IF(value, OnReserved16(value)); }
void CPE_AppImpl::RaiseDocWillPrint(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocWillPrint(pDoc)); }
void CPE_AppImpl::RaiseDocDidPrint(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocDidPrint(pDoc)); }
void CPE_AppImpl::RaiseDocModified(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocModified(pDoc)); }
void CPE_AppImpl::RaiseDocPermissionsChanged(IPDE_PEDocument* pDoc) { FV_RAISE_DOC_IF(pDoc, OnDocPermissionsChanged(pDoc)); }
void CPE_AppImpl::RaiseDocViewerChanged(IPDE_PEDocument* pDoc, const CFX_ByteString& viewerName) { FV_RAISE_DOC_IF(pDoc, OnDocViewerChanged(pDoc, viewerName)); }
void CPE_AppImpl::RaiseDocViewWillDraw(IPDE_DocView* pDocView, HDC hDC) { FV_RAISE_DOC_IF(pDocView, OnDocViewWillDraw(pDocView, hDC)); }
void CPE_AppImpl::RaiseDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC) { FV_RAISE_DOC_IF(pDocView, OnDocViewDidDraw(pDocView, hDC)); }
void CPE_AppImpl::RaiseDocViewFirstRender(IPDE_DocView* pDocView) { FV_RAISE_DOC_IF(pDocView, OnDocViewFirstRender(pDocView)); }
void CPE_AppImpl::RaiseDocViewCreated(IPDE_DocView* pDocView) { FV_RAISE_DOC_IF(pDocView, OnDocViewCreated(pDocView)); }
void CPE_AppImpl::RaiseDocViewDestroy(IPDE_DocView* pDocView) { FV_RAISE_DOC_IF(pDocView, OnDocViewDestroy(pDocView)); }
void CPE_AppImpl::RaiseDocFrameCreated(IPDE_DocView* pDocView, HWND hFrame) { FV_RAISE_DOC_IF(pDocView, OnDocFrameCreated(pDocView, hFrame)); }
void CPE_AppImpl::RaiseDocFrameDestroy(IPDE_DocView* pDocView, HWND hFrame) { FV_RAISE_DOC_IF(pDocView, OnDocFrameDestroy(pDocView, hFrame)); }
void CPE_AppImpl::RaiseSelectedAnnotsChanged() { FV_RAISE_DOC(OnSelectedAnnotsChanged()); }
void CPE_AppImpl::RaiseDocViewTimerStarted(IPDE_DocView* pDocView) { FV_RAISE_DOC(OnDocViewTimerStarted(pDocView)); }
void CPE_AppImpl::RaiseDocViewTimerStopped(IPDE_DocView* pDocView) { FV_RAISE_DOC(OnDocViewTimerStopped(pDocView)); }
void CPE_AppImpl::RaiseDocFrameLayout(IPDE_PEDocument* pDoc, HWND hFrame, int left, int top, int right, int bottom) { FV_RAISE_DOC(OnDocFrameLayout(pDoc, hFrame, left, top, right, bottom)); }
void CPE_AppImpl::RaiseDocNameListUpdated(void* pProvider) { FV_RAISE_DOC(OnDocNameListUpdated(pProvider)); }
void CPE_AppImpl::NotifyDocReserved34() { FV_RAISE_DOC(OnReserved34()); }
void CPE_AppImpl::NotifyDocReserved35() { FV_RAISE_DOC(OnReserved35()); }

#undef FV_RAISE_DOC_IF
#undef FV_RAISE_DOC

// ---------------------------------------------------------------------------
// Page and page-organisation events

#define FV_RAISE_PAGE(call) \
  m_PageEventHandlers.Walk([&](IReader_PageEventHandler* p) { p->call; })
// Neither this macro nor the page one tests its arguments, so handlers of these events must be
// ready for whatever the caller passes, null included.
#define FV_RAISE_PO(call) \
  m_POEventHandlers.Walk([&](IReader_POEventHandler* p) { p->call; })

void CPE_AppImpl::RaisePageOpened(IPDE_PageView* pPageView) { FV_RAISE_PAGE(OnPageOpened(pPageView)); }
void CPE_AppImpl::RaisePageWillClose(IPDE_PageView* pPageView) { FV_RAISE_PAGE(OnPageWillClose(pPageView)); }
void CPE_AppImpl::RaisePageVisible(IPDE_PageView* pPageView) { FV_RAISE_PAGE(OnPageVisible(pPageView)); }
void CPE_AppImpl::RaisePageInvisible(IPDE_PageView* pPageView) { FV_RAISE_PAGE(OnPageInvisible(pPageView)); }
void CPE_AppImpl::RaisePageContentChanged(IPDE_PEPage* pPage) { FV_RAISE_PAGE(OnPageContentChanged(pPage)); }
void CPE_AppImpl::RaisePageParsed(IPDE_PEPage* pPage, PDE_Value value) { FV_RAISE_PAGE(OnPageParsed(pPage, value)); }
void CPE_AppImpl::RaisePageStateWillRelease(IPDE_PEPage* pPage) { FV_RAISE_PAGE(OnPageStateWillRelease(pPage)); }

// The page-parse notices go out only for a page of the active document
// whose active view shows its page display; the value is the display's
// entry for the page.
bool CPE_AppImpl::PageParseNoticeValue(IPDE_PEPage* pPage, PDE_Value* pValue) {
  IPDE_PEDocument* pDoc = GetActiveDocument();
  if (!pDoc || !pPage || pPage->GetDocument() != pDoc)
    return false;
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  // The view's window handle leads to the window object; a document without an active view yields
  // no window and therefore no notice. *pValue is written only on success, so callers must look at
  // the result first.
  IPE_ViewWindow* pWindow = pDocView ? FindViewWindow(pDocView->GetViewHWnd()) : nullptr;
  if (!pWindow || !pWindow->HasPageDisplay())
    return false;
  *pValue = pWindow->GetPageDisplayValue(pPage->GetPageIndex());
  return true;
}

void CPE_AppImpl::NotifyPageWillParse(IPDE_PEPage* pPage) {
  PDE_Value value = 0;
  if (PageParseNoticeValue(pPage, &value))
    FV_RAISE_PAGE(OnPageWillParse(pPage, value));
}

// Reaches the same handler method as RaisePageParsed, but only after the active-document check and
// with the value looked up here. RaisePageParsed sends the caller's value without any check.
void CPE_AppImpl::NotifyPageParsed(IPDE_PEPage* pPage) {
  PDE_Value value = 0;
  if (PageParseNoticeValue(pPage, &value))
    FV_RAISE_PAGE(OnPageParsed(pPage, value));
}

// The page-organisation methods only announce; the change itself is made by the caller. They
// return nothing, so a handler cannot refuse an operation through them.
void CPE_AppImpl::RaiseWillInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount) { FV_RAISE_PO(OnWillInsertPages(pDoc, nInsertAt, nCount)); }
// This event carries the engine's CPDF_Document instead of the IPDE_PEDocument its neighbours use.
// A handler that needs the open document can map it with GetDocumentByHandle, which returns null
// when no open document matches.
void CPE_AppImpl::RaisePagesImported(CPDF_Document* pDoc, int nInsertAt, CPDF_Document* pSource, const PageList* pPages, int nFlag) { FV_RAISE_PO(OnPagesImported(pDoc, nInsertAt, pSource, pPages, nFlag)); }
void CPE_AppImpl::RaiseDidInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount) { FV_RAISE_PO(OnDidInsertPages(pDoc, nInsertAt, nCount)); }
void CPE_AppImpl::RaiseWillDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) { FV_RAISE_PO(OnWillDeletePages(pDoc, nFirst, nCount)); }
void CPE_AppImpl::RaiseDidDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) { FV_RAISE_PO(OnDidDeletePages(pDoc, nFirst, nCount)); }
void CPE_AppImpl::RaiseWillReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList* pSource) { FV_RAISE_PO(OnWillReplacePages(pDoc, nTarget, nCount, pSource)); }
void CPE_AppImpl::RaiseDidReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList* pSource) { FV_RAISE_PO(OnDidReplacePages(pDoc, nTarget, nCount, pSource)); }
void CPE_AppImpl::RaiseWillSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther) { FV_RAISE_PO(OnWillSwapPages(pDoc, nPage, nOther)); }
void CPE_AppImpl::RaiseDidSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther) { FV_RAISE_PO(OnDidSwapPages(pDoc, nPage, nOther)); }
void CPE_AppImpl::RaiseWillRotatePage(IPDE_PEDocument* pDoc, int nPage, int nRotation) { FV_RAISE_PO(OnWillRotatePage(pDoc, nPage, nRotation)); }
void CPE_AppImpl::RaiseDidRotatePage(IPDE_PEDocument* pDoc, int nPage, int nRotation) { FV_RAISE_PO(OnDidRotatePage(pDoc, nPage, nRotation)); }
void CPE_AppImpl::RaiseWillChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox, const CFX_FloatRect* pCropBox) { FV_RAISE_PO(OnWillChangePageBox(pDoc, nPage, pMediaBox, pCropBox)); }
void CPE_AppImpl::RaiseDidChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox, const CFX_FloatRect* pCropBox) { FV_RAISE_PO(OnDidChangePageBox(pDoc, nPage, pMediaBox, pCropBox)); }
void CPE_AppImpl::RaiseWillExtractPages(IPDE_PEDocument* pDoc, const PageList* pPages, PDE_Value value) { FV_RAISE_PO(OnWillExtractPages(pDoc, pPages, value)); }
void CPE_AppImpl::RaiseDidExtractPages(IPDE_PEDocument* pDoc, const PageList* pPages, PDE_Value value) { FV_RAISE_PO(OnDidExtractPages(pDoc, pPages, value)); }
void CPE_AppImpl::RaiseWillModifyPages(IPDE_PEDocument* pDoc, int nFirst, int nCount) { FV_RAISE_PO(OnWillModifyPages(pDoc, nFirst, nCount)); }
void CPE_AppImpl::RaiseWillMovePages(IPDE_PEDocument* pDoc, int nTarget, const PageList* pPages) { FV_RAISE_PO(OnWillMovePages(pDoc, nTarget, pPages)); }
void CPE_AppImpl::RaiseDidMovePages(IPDE_PEDocument* pDoc, int nTarget, const PageList* pPages) { FV_RAISE_PO(OnDidMovePages(pDoc, nTarget, pPages)); }

#undef FV_RAISE_PAGE
#undef FV_RAISE_PO

// The value is an IReader_SecurityMethod pointer carried as an integer, and the cast cannot check
// that, so nothing else may be passed. A result of 0 also covers the cases of no security handler
// and of a zero value.
PDE_Value CPE_AppImpl::CallSecurityHandler(PDE_Value value) {
  if (!m_pSecurityHandler || !value)
    return 0;
  return m_pSecurityHandler->RegisterMethod(reinterpret_cast<IReader_SecurityMethod*>(value));
}

// Unlike CallSecurityHandler this passes a null argument on; only a missing signature handler is
// caught here.
PDE_Value CPE_AppImpl::CallSignatureHandler(IReader_SignatureOutsideHandler* pHandler) {
  if (!m_pSignatureHandler)
    return 0;
  return m_pSignatureHandler->SetExternalHandler(pHandler);
}

void CPE_AppImpl::RaiseDocPropertyCreatePages(HWND hParent) {
  m_DocPropertyHandlers.Walk([&](IReader_DocPropertyHandler* p) { p->OnCreatePage(hParent); });
}
void CPE_AppImpl::RaiseDocPropertyDestroyPages() {
  m_DocPropertyHandlers.Walk([](IReader_DocPropertyHandler* p) { p->OnDestroyPage(); });
}
void CPE_AppImpl::RaiseDocPropertyOK() {
  m_DocPropertyHandlers.Walk([](IReader_DocPropertyHandler* p) { p->OnOK(); });
}

// ---------------------------------------------------------------------------
// Page-view input

#define FV_HOOK(call) \
  m_DocViewEventHandlers.WalkUntil([&](IReader_DocViewEventHandler* p) { return p->call; })

// The input methods offer the event to the registered view handlers and return the result of
// WalkUntil, so the caller learns how they answered. Keyboard events carry the document view,
// mouse events the page view they happened in.
int CPE_AppImpl::RaiseDocViewKeyDown(IPDE_DocView* v, UINT nKey, UINT nFlags) { return FV_HOOK(OnKeyDown(v, nKey, nFlags)); }
int CPE_AppImpl::RaiseDocViewKeyUp(IPDE_DocView* v, UINT nKey, UINT nFlags) { return FV_HOOK(OnKeyUp(v, nKey, nFlags)); }
int CPE_AppImpl::RaiseDocViewChar(IPDE_DocView* v, UINT nChar, UINT nFlags) { return FV_HOOK(OnChar(v, nChar, nFlags)); }
int CPE_AppImpl::RaiseDocViewLButtonDown(IPDE_PageView* v, UINT f, const PDE_Point& pt) { return FV_HOOK(OnLButtonDown(v, f, pt)); }
int CPE_AppImpl::RaiseDocViewLButtonUp(IPDE_PageView* v, UINT f, const PDE_Point& pt) { return FV_HOOK(OnLButtonUp(v, f, pt)); }
int CPE_AppImpl::RaiseDocViewLButtonDblClk(IPDE_PageView* v, UINT f, const PDE_Point& pt) { return FV_HOOK(OnLButtonDblClk(v, f, pt)); }
int CPE_AppImpl::RaiseDocViewMouseMove(IPDE_PageView* v, UINT f, const PDE_Point& pt) { return FV_HOOK(OnMouseMove(v, f, pt)); }
int CPE_AppImpl::RaiseDocViewRButtonDown(IPDE_PageView* v, UINT f, const PDE_Point& pt) { return FV_HOOK(OnRButtonDown(v, f, pt)); }
int CPE_AppImpl::RaiseDocViewRButtonUp(IPDE_PageView* v, UINT f, const PDE_Point& pt) { return FV_HOOK(OnRButtonUp(v, f, pt)); }
int CPE_AppImpl::RaiseDocViewRButtonDblClk(IPDE_PageView* v, UINT f, const PDE_Point& pt) { return FV_HOOK(OnRButtonDblClk(v, f, pt)); }
int CPE_AppImpl::RaiseDocViewMouseWheel(IPDE_PageView* v, UINT f, short zDelta, const PDE_Point& pt) { return FV_HOOK(OnMouseWheel(v, f, zDelta, pt)); }

#undef FV_HOOK

IReader_MousePtHandler* CPE_AppImpl::GetToolMousePtHandler() {
  IPDE_Tool* pTool = GetCurrentTool();
  return pTool ? pTool->GetMousePtHandlerMgr() : nullptr;
}

// Sends mouse input for an object to one receiver, the current tool's handler, and not to the
// m_MousePtHandlers registry. The macro contains the returns and so makes up the whole body of a
// method. The result is 0 without an object, without a current tool, or when the tool has no
// handler.
#define FV_DISPATCH(call)                                         \
  do {                                                            \
    if (!pObject)                                                 \
      return 0;                                                   \
    IReader_MousePtHandler* pHandler = GetToolMousePtHandler();   \
    return pHandler ? pHandler->call : 0;                         \
  } while (0)

// This overload, without an event in its name, is the left-button-down one.
int CPE_AppImpl::DispatchMousePoint(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_DISPATCH(OnLButtonDown(v, pObject, f, pt)); }
int CPE_AppImpl::DispatchMousePointLButtonUp(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_DISPATCH(OnLButtonUp(v, pObject, f, pt)); }
int CPE_AppImpl::DispatchMousePointLButtonDblClk(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_DISPATCH(OnLButtonDblClk(v, pObject, f, pt)); }
int CPE_AppImpl::DispatchMousePointMouseMove(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_DISPATCH(OnMouseMove(v, pObject, f, pt)); }
int CPE_AppImpl::DispatchMousePointRButtonDown(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_DISPATCH(OnRButtonDown(v, pObject, f, pt)); }
int CPE_AppImpl::DispatchMousePointRButtonUp(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_DISPATCH(OnRButtonUp(v, pObject, f, pt)); }
int CPE_AppImpl::DispatchMousePointRButtonDblClk(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_DISPATCH(OnRButtonDblClk(v, pObject, f, pt)); }
int CPE_AppImpl::DispatchMousePointMouseWheel(IPDE_PageView* v, void* pObject, UINT f, short zDelta, const PDE_Point& pt) { FV_DISPATCH(OnMouseWheel(v, pObject, f, zDelta, pt)); }

#undef FV_DISPATCH

// ---------------------------------------------------------------------------
// Font maps and popup menus

CPWL_FontMap* CPE_AppImpl::GetFontMap(CPDF_Document* pPDFDoc) {
  if (!pPDFDoc)
    return nullptr;
  auto it = m_FontMaps.find(pPDFDoc);
  if (it != m_FontMaps.end())
    return it->second;
  // Only a map that was really created is stored, so a failed creation is tried again on the next
  // call. The host keeps ownership: callers must not destroy the map or use it after the document
  // was removed.
  CPWL_FontMap* pFontMap = CreateFontMapFor(this, pPDFDoc);
  if (pFontMap)
    m_FontMaps[pPDFDoc] = pFontMap;
  return pFontMap;
}

// The entry is erased before the map is destroyed, so code reached from the destruction cannot
// fetch the dying map. The document serves only as a key here and is not accessed.
void CPE_AppImpl::ReleaseFontMap(CPDF_Document* pPDFDoc) {
  auto it = m_FontMaps.find(pPDFDoc);
  if (it == m_FontMaps.end())
    return;
  CPWL_FontMap* pFontMap = it->second;
  m_FontMaps.erase(it);
  DestroyFontMap(pFontMap);
}

// Takes the first entry again and again instead of iterating, because ReleaseFontMap erases the
// entry and would invalidate a loop iterator.
void CPE_AppImpl::ReleaseFontMaps() {
  while (!m_FontMaps.empty())
    ReleaseFontMap(m_FontMaps.begin()->first);
}

namespace {

// The owner of a menu shown for no window or for the main frame: a hidden
// child of the main frame (control 66666, no size) that lives for the call.
// A command posted to it after the call finds no window.
class PopupMenuOwner : public QWidget, public platform::MessageWindow {
 public:
  explicit PopupMenuOwner(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("PopupMenuOwner"));
    setProperty("fvCtrlId", 66666u);
    resize(0, 0);
    hide();
  }
};

}  // namespace

int CPE_AppImpl::TrackAppPopupMenu(HMENU hMenu, int x, int y, int bReturnCmd, HWND hOwner,
                                   PDE_PopupMenuCallback callback, UINT nFlags) {
  // An unknown menu handle ends the call before the callback is stored, so no callback is left
  // behind for a later menu.
  platform::MenuTemplate menu;
  if (!platform::GetMenuHandleTemplate(hMenu, &menu))
    return 0;
  const HWND hMain = GetMainHWnd();
  QWidget* pMain = hMain ? platform::GetHandleWidget(hMain) : nullptr;
  std::unique_ptr<PopupMenuOwner> pHidden;
  if (pMain)
    pHidden = std::make_unique<PopupMenuOwner>(pMain);
  m_pPopupMenuCallback = callback;
  // Any other window is used as given. No owner, or the main frame under either of its handles, is
  // replaced by the hidden child; if there is no main frame widget to be its parent, the given
  // handle stays. The in-place test comes afterwards because it overrides that choice.
  HWND hTarget = hOwner;
  if (!hOwner || hOwner == m_hMainWnd || hOwner == hMain)
    hTarget = pHidden ? pHidden->GetSafeHwnd() : hOwner;
  // While a document is in-place active its frame stands for the main frame.
  if (hOwner && hOwner == m_hMainWnd && IsInPlaceActive())
    hTarget = m_hInPlaceFrame;
  UINT flags = nFlags;
  if (bReturnCmd)
    flags |= TPM_RETURNCMD;
  // The menu is shown two pixels higher than asked, as the UI library does.
  const UINT nCmd = platform::GetModalService()->TrackPopupMenu(
      menu, flags, x, y - 2, hTarget, hTarget ? platform::GetHandleWidget(hTarget) : pMain);
  PDE_PopupMenuCallback pCallback = m_pPopupMenuCallback;
  // The callback is taken out and the member cleared before it runs. A callback that opens another
  // popup menu can then store its own without this call wiping it afterwards.
  m_pPopupMenuCallback = nullptr;
  pHidden.reset();
  // The chosen command goes one way only. If the user picks command 500, a caller with bReturnCmd
  // gets 500 back and the callback is not run; otherwise the callback gets 500 and the method
  // returns 0. Nothing chosen (0) runs no callback.
  if (bReturnCmd)
    return static_cast<int>(nCmd);
  if (nCmd && pCallback)
    pCallback(static_cast<int>(nCmd), nullptr);
  return 0;
}

// The cache owns the bitmap, so the caller must not delete the result; LoadImageAsBitmap serves
// callers that want their own. A failed load is not stored and is tried again next time.
CFX_DIBitmap* CPE_AppImpl::LoadCachedImage(void* pSource, UINT nResId) {
  if (nResId == 0)
    return nullptr;
  const auto key = std::make_pair(pSource, nResId);
  auto it = m_ImageCache.find(key);
  if (it != m_ImageCache.end())
    return it->second.get();
  // The cast from void* adjusts nothing, so pSource must have been an IPDE_ResourceSource pointer
  // when it was converted, not a pointer to a derived object. Null means the program's own images.
  std::unique_ptr<CFX_DIBitmap> pBitmap =
      pSource ? LoadSourceImage(static_cast<IPDE_ResourceSource*>(pSource), nResId) : LoadProgramImage(nResId);
  if (!pBitmap)
    return nullptr;
  // The raw pointer is read before the move, which leaves pBitmap empty. It stays valid because
  // the map holds the owning pointer and not the bitmap itself.
  CFX_DIBitmap* pResult = pBitmap.get();
  m_ImageCache[key] = std::move(pBitmap);
  return pResult;
}

CFX_DIBitmap* CPE_AppImpl::GetCachedImage(UINT nResId) {
  // Images are cached per source, so that two modules' images of one id do
  // not stand for each other; a lookup by id alone prefers the program's.
  auto it = m_ImageCache.find(std::make_pair(static_cast<void*>(nullptr), nResId));
  if (it != m_ImageCache.end())
    return it->second.get();
  // Without a program image, any source's image of that id will do; when several sources have one,
  // the caller must not rely on which it gets. Nothing is loaded here, so null means only that the
  // id is not cached yet.
  for (const auto& entry : m_ImageCache) {
    if (entry.first.second == nResId)
      return entry.second.get();
  }
  return nullptr;
}

CFX_DIBitmap* CPE_AppImpl::LoadImageAsBitmap(void* pSource, UINT nResId) {
  if (nResId == 0)
    return nullptr;
  std::unique_ptr<CFX_DIBitmap> pBitmap =
      pSource ? LoadSourceImage(static_cast<IPDE_ResourceSource*>(pSource), nResId) : LoadProgramImage(nResId);
  // Ownership passes to the caller, who must delete the bitmap; the cache is neither read nor
  // filled. A failed load returns null.
  return pBitmap.release();
}

// Closes one popup per call. The result 1 says that a popup was open and was asked to close, not
// that it agreed.
int CPE_AppImpl::CloseActivePopupMenu() {
  QWidget* pPopup = QApplication::activePopupWidget();
  if (!pPopup)
    return 0;
  pPopup->close();
  return 1;
}

void CPE_AppImpl::TranslateMenu(int bNoReload, HINSTANCE hInstance, const char* section,
                                HMENU hMenu, PDE_Value menuId) {
  (void)hInstance;  // resources are found by section
  TranslateMenuTexts(platform::QMenuFromHMenu(hMenu), section ? section : "Quillon", menuId,
                     bNoReload);
}

void CPE_AppImpl::TranslateAppMenu(int bNoReload, HINSTANCE hInstance, const char* section,
                                   HMENU hMenu, PDE_Value menuId) {
  TranslateMenu(bNoReload, hInstance, section, hMenu, menuId);
}

// Chooses between two ways to set the texts. With no language document but a resource manager at
// hand, the texts come from the dialog's template; otherwise they are translated by section and
// dialog id.
void CPE_AppImpl::TranslateDialogItems(HWND hDialog, const char* section, PDE_Value dialogId,
                                       CFX_ResourceMgr* pResourceMgr) {
  // The dialog was built from the pack's template of that number.
  if (!GetLanguageDocument() && pResourceMgr) {
    QWidget* pDialog = dynamic_cast<QWidget*>(platform::MessageWindow::FromHandle(hDialog));
    if (!pDialog)
      pDialog = platform::GetHandleWidget(hDialog);
    ResetDialogTextsFromTemplate(pDialog);
    return;
  }
  TranslateDialog(hDialog, section, dialogId);
}

void CPE_AppImpl::TranslateDialog(HWND hDialog, const char* section, PDE_Value dialogId) {
  // A handle may belong to a MessageWindow that is also a widget, as PopupMenuOwner above is;
  // dynamic_cast crosses from one base to the other and gives null if the object is no widget.
  // Only then is the widget looked up from the handle.
  QWidget* pDialog = dynamic_cast<QWidget*>(platform::MessageWindow::FromHandle(hDialog));
  if (!pDialog)
    pDialog = platform::GetHandleWidget(hDialog);
  TranslateDialogWindow(section ? section : "Quillon", pDialog, ResourceKeyOf(dialogId));
}

// ---------------------------------------------------------------------------
// Shell services

void CPE_AppImpl::StartStartupTimer(HWND hWnd) {
  if (m_StartupTimerHook)
    m_StartupTimerHook(hWnd);
}

// The title is remembered even when it is not applied. It is put on the window only while the
// stored handle still leads to a main frame window, so an early or late call changes the text
// alone.
void CPE_AppImpl::SetAppTitle(const CFX_WideString& title, int bApply) {
  m_wsAppTitle = title;
  if (bApply && FindMainFrameWindow(m_hMainWnd))
    platform::SetWindowTextW(m_hMainWnd, title.c_str());
}

CFX_WideString CPE_AppImpl::GetAppTitle() const {
  return m_wsAppTitle.IsEmpty() ? CFX_WideString(u"Folivane") : m_wsAppTitle;
}

void CPE_AppImpl::SetPendingOpenPassword(const CFX_WideString& password) {
  // The old password is wiped before the new one is assigned; a plain assignment could leave its
  // characters behind in released memory.
  WipeSecret(m_wsPendingPassword);
  // A copy of its own, so that wiping it later reaches no caller's string.
  m_wsPendingPassword = CFX_WideString(password.c_str(), password.GetLength());
}

void CPE_AppImpl::WipePendingOpenPassword() { WipeSecret(m_wsPendingPassword); }

CFX_WideString CPE_AppImpl::TakePendingOpenPassword() {
  // The copy is built from the characters, not from the string object, so wiping the member cannot
  // blank the result. From here on the caller holds the password and has to wipe it.
  CFX_WideString password(m_wsPendingPassword.c_str(), m_wsPendingPassword.GetLength());
  WipeSecret(m_wsPendingPassword);
  return password;
}

// Names are not checked for duplicates. GetUpdateHandler returns the first match, so the earliest
// registration of a name stays in effect.
int CPE_AppImpl::RegisterUpdateHandler(const CFX_ByteString& name, std::function<void()> callback) {
  m_UpdateHandlers.emplace_back(name, std::move(callback));
  return 1;
}

// The pointer leads into the list and may become invalid when another handler is registered. A
// caller whose callback might register more should copy the function before running it. The stored
// function may also be empty, and calling an empty std::function throws.
const std::function<void()>* CPE_AppImpl::GetUpdateHandler(const CFX_ByteString& name) const {
  for (const auto& entry : m_UpdateHandlers) {
    if (entry.first == name)
      return &entry.second;
  }
  return nullptr;
}
