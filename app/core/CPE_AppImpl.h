#pragma once

// The host object: the one implementation of IPDE_App in the process. It owns
// the settings store and the user-interface manager, creates the built-in
// modules from the module table and keeps them by name, keeps every handler
// that modules register, raises application, document, page and
// page-organisation events, and routes page-view input to the current tool.
// Everything runs on the user-interface thread.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "api/IReader_DataCollector.h"
#include "api/IReader_POEventHandler.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CReader_RegistryManager.h"
#include "app/core/HandlerList.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CMainFrame;
class CPE_MultiDocTemplate;
class IReader_CommandLineMgr;
class CReader_HandToolHandler;
class CReader_ZoomToolHandler;
class CPE_FileHistory;
class CTextLinkMousePtHandler;
class CLinkAndAnnotMousePtHandler;
class CGuidesLinkMousePtHandler;

// An add-on download callback recorded by IPDE_App::RequestAddon.
struct _AddonDownloadSucCallback {
  CFX_ByteString addonName;
  PDE_AddonCallback callback = nullptr;
  void* pData = nullptr;
};

// A registered navigation panel with its command id.
struct _PANELTOOLINFO {
  IPDE_PanelHandler* pHandler = nullptr;
  int nCmdId = 0;
};

class CPE_ConsentService;
class CPE_DocumentImpl;
struct CPE_MailInfo;

class CPE_AppImpl : public IPDE_App {
 public:
  // Command id of the first navigation panel.
  static constexpr int kFirstPanelCmdId = 45401;
  // The main frame's tool-switch message.
  static constexpr UINT kToolSwitchMessage = 1056;

  // pUIMgr is the user-interface manager the host owns; null gives a stand-in
  // whose operations do nothing.
  explicit CPE_AppImpl(std::unique_ptr<IReader_UIMgr> pUIMgr = nullptr);
  ~CPE_AppImpl() override;

  CPE_AppImpl(const CPE_AppImpl&) = delete;
  CPE_AppImpl& operator=(const CPE_AppImpl&) = delete;

  // Life of the modules.
  void LoadModules();
  void LoadModuleUI();
  void LoadModuleToolPaneButtons();
  void ReleaseAll();
  int IsModulesLoaded() const { return m_bModulesLoaded; }
  // The names of the created modules in creation order.
  const std::vector<CFX_ByteString>& GetModuleNames() const { return m_ModuleNames; }
  void SetInstanceHandle(HINSTANCE hInstance) { m_hInstance = hInstance; }

  void SetActiveDocument(IPDE_PEDocument* pDoc);
  // The current document without the tool check (a new view before its
  // page view exists).
  void StoreActiveDocument(IPDE_PEDocument* pDoc) { m_pActiveDoc = pDoc; }
  int IsBusy() const { return m_nBusy > 0; }
  void SetBrowserMode(int bBrowserMode) { m_bBrowserMode = bBrowserMode; }
  void SetMainHWnd(HWND hWnd) { m_hMainWnd = hWnd; }
  // The active in-place frame, set while a container shows an embedded
  // document in place (null otherwise; no container does so here).
  void SetInPlaceFrame(HWND hFrame) { m_hInPlaceFrame = hFrame; }
  HWND GetInPlaceFrame() const { return m_hInPlaceFrame; }
  // The window of the current frame (see GetMainHWnd); the main frame's
  // own window is m_hMainWnd.
  HWND GetCurrentFrameHWnd();
  // Opens a file through the main frame's open routine: a relative path
  // counts from the current folder; the open flag and the two values go to
  // that routine (quiet, activate, open value, add to the recent files).
  IPDE_PEDocument* OpenPath(const CFX_WideString& path, int bOpenFlag, PDE_Value a, PDE_Value b);

  // The posted tool switch: the poster delivers message 1056 to the main
  // frame, whose handler calls OnToolSwitchMessage. Without a poster the
  // switch waits until RunPostedToolSwitches.
  void SetToolSwitchPoster(std::function<void(IPDE_Tool*, int)> poster);
  void OnToolSwitchMessage(IPDE_Tool* pTool, int nActivation);
  void RunPostedToolSwitches();

  // Open documents (kept in opening order, not owned).
  void AddDocument(IPDE_PEDocument* pDoc);
  void RemoveDocument(IPDE_PEDocument* pDoc);

  // Lookups of the registries.
  IPDE_PanelHandler* GetPanelHandlerByName(const CFX_ByteString& name);
  IPDE_PanelHandler* GetPanelHandlerById(int nCmdId);
  IPDE_PanelHandler* GetPanelHandlerAt(int index);
  int CountPanelHandlers() const { return static_cast<int>(m_Panels.size()); }
  int CountSelectionHandlers() const { return m_SelectionHandlers.GetSize(); }
  IPDE_SelectionHandler* GetSelectionHandlerAt(int index) { return m_SelectionHandlers.GetAt(index); }
  IReader_WndProvider* FindWndProvider(const CFX_ByteString& name);
  int CountShutdownHandlers() const { return static_cast<int>(m_PrintEventHandlers.size()); }
  IReader_PrintEventHandler* GetShutdownHandler(int index);

  // Application events.
  void RaiseActivateApp(int bActive);
  void RaiseActiveToolChanged(IPDE_Tool* pOldTool, IPDE_Tool* pNewTool);
  void RaiseMainFrameCreated();
  void RaiseRecentFileListChanged(void* pList);
  void RaiseEnterFullScreen();
  void RaiseExitFullScreen();
  void RaiseResetToolbars();
  void RaiseCommandLineHandled();
  void RaiseToolbarModeChanged();
  void RaiseEnterReadMode();
  void RaiseExitReadMode();
  int RaiseDropFiles(void* hDrop);
  int RaiseDropFile(const CFX_WideString& path);
  int RaiseOpenFile(const CFX_WideString& path);
  void RaiseBeforeUIChange();
  void RaiseAfterUIChange();
  void RaiseUIChanged(PDE_Value value);

  // Document events.
  void RaiseDocWillOpen(IPDE_PEDocument* pDoc);
  void RaiseDocDidOpen(IPDE_PEDocument* pDoc);
  void RaiseDocWillClose(IPDE_PEDocument* pDoc);
  void RaiseDocClosed(IPDE_PEDocument* pDoc);
  void RaiseDocWillSave(IPDE_PEDocument* pDoc, DWORD dwSaveFlags);
  int RaiseDocQueryClose(IPDE_PEDocument* pDoc, int* pCancel);
  void RaiseDocDidSave(IPDE_PEDocument* pDoc);
  void RaiseDocWillReload(IPDE_PEDocument* pDoc, PDE_Value value);
  void RaiseDocDidReload(IPDE_DocView* pDocView, PDE_Value value);
  void RaiseDocFrameStateChanged(IPDE_PEDocument* pDoc);
  void RaiseDocActivate(IPDE_PEDocument* pDoc);
  void RaiseDocFrameUpdated(IPDE_PEDocument* pDoc);
  void RaiseDocDeactivate(IPDE_PEDocument* pDoc);
  void RaiseDocWillPrint(IPDE_PEDocument* pDoc);
  void RaiseDocDidPrint(IPDE_PEDocument* pDoc);
  void RaiseDocModified(IPDE_PEDocument* pDoc);
  void RaiseDocPermissionsChanged(IPDE_PEDocument* pDoc);
  void RaiseDocViewerChanged(IPDE_PEDocument* pDoc, const CFX_ByteString& viewerName);
  void RaiseDocViewWillDraw(IPDE_DocView* pDocView, HDC hDC);
  void RaiseDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC);
  void RaiseDocViewFirstRender(IPDE_DocView* pDocView);
  void RaiseDocViewCreated(IPDE_DocView* pDocView);
  void RaiseDocViewDestroy(IPDE_DocView* pDocView);
  void RaiseDocFrameCreated(IPDE_DocView* pDocView, HWND hFrame);
  void RaiseDocFrameDestroy(IPDE_DocView* pDocView, HWND hFrame);
  void RaiseSelectedAnnotsChanged();
  void RaiseDocViewTimerStarted(IPDE_DocView* pDocView);
  void RaiseDocViewTimerStopped(IPDE_DocView* pDocView);
  void RaiseDocFrameLayout(IPDE_PEDocument* pDoc, HWND hFrame, int left, int top, int right,
                           int bottom);
  void RaiseDocNameListUpdated(void* pProvider);

  // Page events.
  void RaisePageOpened(IPDE_PageView* pPageView);
  void RaisePageWillClose(IPDE_PageView* pPageView);
  void RaisePageVisible(IPDE_PageView* pPageView);
  void RaisePageInvisible(IPDE_PageView* pPageView);
  void RaisePageContentChanged(IPDE_PEPage* pPage);
  void RaisePageParsed(IPDE_PEPage* pPage, PDE_Value pageViewValue);
  void RaisePageStateWillRelease(IPDE_PEPage* pPage);
  // Before and after a page object parses its content.
  void NotifyPageWillParse(IPDE_PEPage* pPage);
  void NotifyPageParsed(IPDE_PEPage* pPage);

  // Page-organisation events.
  using PageList = IReader_POEventHandler::PageList;
  void RaiseWillInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount);
  void RaisePagesImported(CPDF_Document* pDoc, int nInsertAt, CPDF_Document* pSource,
                          const PageList* pPages, int nFlag);
  void RaiseDidInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount);
  void RaiseWillDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount);
  void RaiseDidDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount);
  void RaiseWillReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList* pSource);
  void RaiseDidReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList* pSource);
  void RaiseWillSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther);
  void RaiseDidSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther);
  void RaiseWillRotatePage(IPDE_PEDocument* pDoc, int nPage, int nRotation);
  void RaiseDidRotatePage(IPDE_PEDocument* pDoc, int nPage, int nRotation);
  void RaiseWillChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox,
                              const CFX_FloatRect* pCropBox);
  void RaiseDidChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox,
                             const CFX_FloatRect* pCropBox);
  void RaiseWillExtractPages(IPDE_PEDocument* pDoc, const PageList* pPages, PDE_Value value);
  void RaiseDidExtractPages(IPDE_PEDocument* pDoc, const PageList* pPages, PDE_Value value);
  void RaiseWillModifyPages(IPDE_PEDocument* pDoc, int nFirst, int nCount);
  void RaiseWillMovePages(IPDE_PEDocument* pDoc, int nTarget, const PageList* pPages);
  void RaiseDidMovePages(IPDE_PEDocument* pDoc, int nTarget, const PageList* pPages);

  // Document-property tabs.
  void RaiseDocPropertyCreatePages(HWND hParent);
  void RaiseDocPropertyDestroyPages();
  void RaiseDocPropertyOK();

  // Page-view input: document-view hooks (1 when a hook answered).
  int RaiseDocViewKeyDown(IPDE_DocView* pDocView, UINT nKey, UINT nFlags);
  int RaiseDocViewKeyUp(IPDE_DocView* pDocView, UINT nKey, UINT nFlags);
  int RaiseDocViewChar(IPDE_DocView* pDocView, UINT nChar, UINT nFlags);
  int RaiseDocViewLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int RaiseDocViewLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int RaiseDocViewLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int RaiseDocViewMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int RaiseDocViewRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int RaiseDocViewRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int RaiseDocViewRButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int RaiseDocViewMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta,
                             const PDE_Point& point);
  // The current tool's combined mouse-point handler, null without a tool.
  IReader_MousePtHandler* GetToolMousePtHandler();
  int DispatchMousePoint(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point);
  int DispatchMousePointLButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point);
  int DispatchMousePointLButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point);
  int DispatchMousePointMouseMove(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point);
  int DispatchMousePointRButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point);
  int DispatchMousePointRButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point);
  int DispatchMousePointRButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point);
  int DispatchMousePointMouseWheel(IPDE_PageView* pPageView, void* pObject, UINT nFlags, short zDelta,
                                   const PDE_Point& point);

  // Operations the host adds to IPDE_App.
  void NotifyAppStarted();
  void NotifyAppReserved19(PDE_Value value);
  void NotifyAppReserved20(PDE_Value value);
  int AddShutdownHandler(IReader_PrintEventHandler* pHandler);
  CFX_WideString& GetLocalizedValue(CFX_WideString& out, const CFX_ByteString& key);

  // IPDE_App:
  void WriteLog(CFX_WideString text) override;
  void SetHostStrings(const CFX_WideString& a, const CFX_WideString& b) override;
  void NotifyTextFormatChanged() override;
  void RegisterTextFormatNotify(IPDE_TextFormatChangedNotify* pNotify) override;
  int CountTextFormatNotify() override;
  IPDE_TextFormatChangedNotify* GetTextFormatNotify(int index) override;
  int GetLanguageId() override;
  // 1 when the user-interface language is Arabic (language id 1).
  int IsRTLLanguage() override;
  int RegisterTool(IPDE_Tool* pTool) override;
  int AddUniqueListener(CReader_RibbonHandler* pListener) override;
  int AddModuleListener(IReader_FocusHandler* pListener) override;
  int RegisterPreferenceHandler(IReader_PreferenceHandler* pHandler) override;
  // The Preferences dialog walks the registered page providers in order.
  int CountPreferenceHandlers() const { return m_PreferenceHandlers.GetSize(); }
  IReader_PreferenceHandler* GetPreferenceHandler(int index) const { return m_PreferenceHandlers.GetAt(index); }
  int RegisterDocPropertyHandler(IReader_DocPropertyHandler* pHandler) override;
  int RegisterPanelHandler(IPDE_PanelHandler* pHandler) override;
  int RegisterAppEventHandler(IReader_AppEventHandler* pHandler) override;
  int UnregisterAppEventHandler(IReader_AppEventHandler* pHandler) override;
  int RegisterDocEventHandler(IReader_DocEventHandler* pHandler) override;
  int UnregisterDocEventHandler(IReader_DocEventHandler* pHandler) override;
  int RegisterPageEventHandler(IReader_PageEventHandler* pHandler) override;
  int UnregisterPageEventHandler(IReader_PageEventHandler* pHandler) override;
  int RegisterPOEventHandler(IReader_POEventHandler* pHandler) override;
  int UnregisterPOEventHandler(IReader_POEventHandler* pHandler) override;
  int RegisterDocViewEventHandler(IReader_DocViewEventHandler* pHandler) override;
  int UnregisterDocViewEventHandler(IReader_DocViewEventHandler* pHandler) override;
  int RegisterCaptureHandler(IReader_CaptureHandler* pHandler) override;
  int UnregisterCaptureHandler(IReader_CaptureHandler* pHandler) override;
  int RegisterSelectionHandler(IPDE_SelectionHandler* pHandler) override;
  int UnregisterSelectionHandler(IPDE_SelectionHandler* pHandler) override;
  int RegisterMousePtHandler(IReader_MousePtHandler* pHandler) override;
  int UnregisterMousePtHandler(IReader_MousePtHandler* pHandler) override;
  IReader_MousePtHandler* GetMousePtHandler(CFX_ByteString name) override;
  int AddExtensionHandler(IInner_ContentProvider* pHandler) override;
  int RemoveExtensionHandler(IInner_ContentProvider* pHandler) override;
  int RegisterWndProvider(IReader_WndProvider* pProvider) override;
  int UnregisterWndProvider(IReader_WndProvider* pProvider) override;
  IPDE_PanelHandler* GetPanelHandler(CFX_ByteString name) override;
  int CountTools() override;
  IPDE_Tool* GetTool(int index) override;
  IPDE_Tool* GetToolByName(const char* name) override;
  IPDE_PEDocument* GetActiveDocument() override { return m_pActiveDoc; }
  IPDE_Tool* GetCurrentTool() override;
  int IsRibbonMode() override { return 0; }
  int Reserved10() override { return 1; }
  int Reserved107() override { return 1; }
  int Reserved137() override { return 1; }
  // A file a document asks to launch: this host starts nothing and answers
  // 1, so a document never starts a program.
  int Reserved161(const CFX_WideString&, const CFX_WideString&, const CFX_WideString&, int) override { return 1; }
  int Reserved240() { return 0; }
  int Reserved241() { return 1; }
  CFX_WideString& LoadLangString(CFX_WideString& out, const char* section, UINT nId) override;
  CFX_WideString& LoadAppLangString(CFX_WideString& out, const char* section, UINT nId) override;
  CFX_WideString& LoadLangStringPart(CFX_WideString& out, const char* section, UINT nId, int nPart) override;
  CFX_WideString& LoadAppLangStringPart(CFX_WideString& out, const char* section, UINT nId, int nPart) override;
  void GetLanguageIdTo(int& nId) override;
  void ConvertDecimalSeparator(CFX_WideString& text, int nDirection) override;
  IPDE_PEDocument* GetDocumentByHandle(CPDF_Document* pPDFDoc) override;
  int CountDocuments() override;
  IPDE_PEDocument* GetDocument(int index) override;
  int IsDocumentOpen(IPDE_PEDocument* pDoc) override;
  int IsAnyDocumentUsing(IPDE_PageView* pPageView) override;
  void SetServiceFactory(IJS_RuntimeFactory* pFactory) override { m_pJSFactory = pFactory; }
  IJS_RuntimeFactory* GetServiceFactory() override { return m_pJSFactory; }
  IJS_Runtime* GetServiceIfEnabled() override;
  IJS_Runtime* GetService() override;
  // The restricted-mode value ("RestrictScripts"): 0 lets scripts use
  // their privileged members and links open PDF files themselves. An
  // active document the exemption preferences name answers 0 as well.
  int GetCurrentPrintScale() override;
  IPDE_ConsentService* GetConsentService() override;
  CPE_ConsentService* GetConsent();
  int ActivateDocument(IPDE_PEDocument* pDoc) override;
  CFX_ByteString& GetAppName(CFX_ByteString& name) override;
  CFX_WideString& GetAppFolder(CFX_WideString& folder) override;
  CFX_ByteString& GetEditionName(CFX_ByteString& name) override;
  // Nothing for an empty name.
  void RequestAddon(const CFX_ByteString& addonName, PDE_AddonCallback callback, void* pData) override;
  // The first recorded request for the add-on, null when there is none.
  const _AddonDownloadSucCallback* FindAddonRequest(const CFX_ByteString& addonName) const;
  // The add-on has been downloaded: the callback of its first request runs
  // (with its data). 1 when there was one to run.
  int RunAddonRequest(const CFX_ByteString& addonName);
  void SetCurrentTool(IPDE_Tool* pTool, int nActivation, int bPost) override;
  void SetCurrentToolByName(const char* name, int nActivation) override;
  IPDE_Tool* GetPreviousTool() override;
  void SetAnnotHandlerMgr(CReader_AnnotHandlerMgr* pMgr) override { m_pAnnotHandlerMgr = pMgr; }
  CReader_AnnotHandlerMgr* GetAnnotHandlerMgr() override { return m_pAnnotHandlerMgr; }
  void SetReservedObjectA(void* pObject) override { m_pReservedA = pObject; }
  void* GetReservedObjectA() override { return m_pReservedA; }
  void SetPageOrganizeMgr(IReader_PageOrganizeMgr* pMgr) override { m_pPageOrganizeMgr = pMgr; }
  IReader_PageOrganizeMgr* GetPageOrganizeMgr() override { return m_pPageOrganizeMgr; }
  void SetReservedObjectB(void* pObject) override { m_pReservedB = pObject; }
  void* GetReservedObjectB() override { return m_pReservedB; }
  void SetTabletMgr(IReader_TablateMgr* pMgr) override { m_pTabletMgr = pMgr; }
  IReader_TablateMgr* GetTabletMgr() override { return m_pTabletMgr; }
  void SetPreviewTarget(void* pTarget) override { m_pPreviewTarget = pTarget; }
  void* GetPreviewTarget() override { return m_pPreviewTarget; }
  IReader_RegistryManager* GetRegistryManager() override { return &m_RegistryManager; }
  // The current frame's window: the main frame's, or while an embedded
  // document is active in place, its in-place frame's.
  HWND GetMainHWnd() override { return GetCurrentFrameHWnd(); }
  // Read mode, full screen and the task pane's return belong to the main
  // frame; the view mode is the active document window's display state (0
  // normal, 1 full screen, 2 read mode).
  void ExitReadMode() override;
  int IsReadMode() override;
  PDE_Value GetMainFrameState() override;
  PDE_Value GetMainFrameData() override;
  void SetMainFrameData(PDE_Value value) override;
  void ExitFullScreenIfNoDocuments() override;
  int IsFullScreen() override { return m_bFullScreen; }
  int GetActiveViewMode() override;
  // Unless the frame closes: the active view is asked for full screen as a
  // document's request (the user is asked first) with command 3236.
  void RefreshActiveView() override;
  // The highlight option of the preferences record, the start-up value that
  // its "UseHilightType" keeps.
  int GetStartupFlag() override;
  // The service the host's scheme table gives "file" addresses.
  PDE_Value QueryFileScheme() override;
  FXMEM_SystemMgr* GetMemoryMgr() override { return FXMEM_GetDefaultMgr(); }
  // The two view values of an open document's framework document.
  void SetDocumentViewOption(IPDE_PEDocument* pDoc, PDE_Value value) override;
  void SetDocumentViewOption2(IPDE_PEDocument* pDoc, PDE_Value value) override;
  HWND GetOwnerHWnd() override { return GetCurrentFrameHWnd(); }
  int IsBrowserMode() override { return m_bBrowserMode; }
  int GetUIMgrObject(const CFX_ByteString& cmdName) override;
  void NotifyDocReserved16(PDE_Value value) override;
  int GetUnitSetting() override;
  int GetUnitType() override;
  float ConvertUnits(float value, int fromUnit, int toUnit) override;
  int IsHandToolActive() override;
  // The per-file view-state history, made and read from the settings store
  // on first use with the "MaxItemSize" preference as its size.
  CPE_FileHistory* GetFileHistory();
  // Writes the history back (the main frame closes); nothing when unused.
  void SaveFileHistory();
  CFX_WideString& GetAppDataFolder(CFX_WideString& folder) override;
  IPDE_Module* GetModuleByName(CFX_ByteString name) override;
  IReader_UIMgr* GetUIMgr() override { return m_pUIMgr.get(); }
  // The data collector the host made with the user-interface manager.
  IReader_DataCollector* GetDataCollector() const { return m_pDataCollector.get(); }
  void SetActionHandler(CReader_ActionHandler* pHandler) override { m_pActionHandler = pHandler; }
  CReader_ActionHandler* GetActionHandler() override { return m_pActionHandler; }
  CFX_WideString& GetVersionString(CFX_WideString& version) override;
  IPDE_SelectionHandler* GetSelectionHandler(CFX_ByteString name) override;
  IReader_CaptureHandler* GetCaptureHandler(CFX_ByteString name) override;
  int RegisterTransitionHandler(IReader_TransHandler* pHandler) override;
  IReader_TransHandler* GetTransitionByStyle(const CFX_ByteString& style) override;
  int CountTransitionHandlers() override;
  IReader_TransHandler* GetTransitionHandler(int index) override;
  IReader_TransHandler* GetTransitionByTitle(const CFX_WideString& title) override;
  PDE_Value GetReservedValueC() override { return m_ReservedC; }
  void SetReservedValueC(PDE_Value value) override { m_ReservedC = value; }
  void BeginBusy() override { ++m_nBusy; }
  void EndBusy() override { --m_nBusy; }
  PDE_Value GetReservedValueD() override { return m_ReservedD; }
  void SetReservedValueD(PDE_Value value) override { m_ReservedD = value; }
  IPDE_OCRConverter* GetOCRConverter() override { return m_pOCRConverter; }
  void SetOCRConverter(IPDE_OCRConverter* pConverter) override { m_pOCRConverter = pConverter; }
  IReader_SecurityHandler* GetSecurityHandler() override { return m_pSecurityHandler; }
  void SetSecurityHandler(IReader_SecurityHandler* pHandler) override { m_pSecurityHandler = pHandler; }
  // Registers a security method with the stored security handler.
  PDE_Value CallSecurityHandler(PDE_Value value) override;
  int NotifyDropData(void* pDropData) override;
  IPDE_ServiceBase* GetSignatureService() override { return m_pSignatureService; }
  void SetSignatureService(IPDE_ServiceBase* pService) override { m_pSignatureService = pService; }
  IPDE_CommentsAnnot* GetCommentsAnnot() override { return m_pCommentsAnnot; }
  void SetCommentsAnnot(IPDE_CommentsAnnot* pService) override { m_pCommentsAnnot = pService; }
  void SetViewService(PDE_Value value) override { m_ViewService = value; }
  PDE_Value GetViewService() override { return m_ViewService; }
  int RegisterStateHandler(IReader_StartPageEventHandler* pHandler) override;
  int UnregisterStateHandler(IReader_StartPageEventHandler* pHandler) override;
  void NotifyStateHandlersFirst() override;
  void NotifyStateHandlersSecond() override;
  void NotifyDocReserved34() override;
  void NotifyDocReserved35() override;
  IReader_Signature3Handler* GetSignatureHandler() override { return m_pSignatureHandler; }
  void SetSignatureHandler(IReader_Signature3Handler* pHandler) override { m_pSignatureHandler = pHandler; }
  PDE_Value CallSignatureHandler(IReader_SignatureOutsideHandler* pHandler) override;
  void SetSignatureCheck(void* pChecker) override { m_pSignatureCheck = pChecker; }
  void* GetSignatureCheck() override { return m_pSignatureCheck; }
  int GetSignatureOption() override { return m_nSignatureOption; }
  void SetSignatureOption(int nOption) override { m_nSignatureOption = nOption; }
  int HasXFAForm(CPDF_Document*) override { return 0; }
  void NotifyDocumentDestroyed(IPDE_PEDocument*) override {}
  int TrackAppPopupMenu(HMENU hMenu, int x, int y, int bReturnCmd, HWND hOwner,
                        PDE_PopupMenuCallback callback, UINT nFlags) override;
  // Decoded once per source and id and kept until the host goes; callers
  // must not change or delete it. A null source is the program's resources,
  // else an IPDE_ResourceSource.
  CFX_DIBitmap* LoadCachedImage(void* pSource, UINT nResId) override;
  // The program's cached image of the id, null when none was loaded.
  CFX_DIBitmap* GetCachedImage(UINT nResId) override;
  // A fresh bitmap decoded each time; the caller owns it.
  CFX_DIBitmap* LoadImageAsBitmap(void* pSource, UINT nResId) override;
  int CloseActivePopupMenu() override;
  // Menus and dialogs from the language file (built-in texts without one).
  void TranslateMenu(int bNoReload, HINSTANCE hInstance, const char* section, HMENU hMenu,
                     PDE_Value menuId) override;
  void TranslateAppMenu(int bNoReload, HINSTANCE hInstance, const char* section, HMENU hMenu,
                        PDE_Value menuId) override;
  void TranslateDialogItems(HWND hDialog, const char* section, PDE_Value dialogId,
                            CFX_ResourceMgr* pResourceMgr = nullptr) override;
  void TranslateDialog(HWND hDialog, const char* section, PDE_Value dialogId) override;
  CPWL_FontMap* GetFontMap(CPDF_Document* pPDFDoc) override;
  void ReleaseFontMap(CPDF_Document* pPDFDoc) override;
  void StartStartupTimer(HWND hWnd) override;
  // The configured product title; "Folivane" when none is set. With bApply
  // the main frame's caption becomes the text.
  void SetAppTitle(const CFX_WideString& title, int bApply) override;
  CFX_WideString GetAppTitle() const;


  // Host services: documents by request, language and locale, identity,
  // recent files, libraries, conversion, web, mail and submission
  // (host_services.cpp).
  int ConvertToPDF(const CFX_WideString& source, const CFX_WideString& output, PDE_Value unused) override;
  void RestartApp(int bOpenLastFile, int bPost) override;
  int GetInstallLanguageId(int& nId) override;
  CFX_WideString& GetDefaultFontName(CFX_WideString& name) override;
  // The user interface's font (the application's default Qt font).
  void GetDefaultGUIFont(PDE_FontDesc& font) override;
  CFX_WideString& FormatDateTime(CFX_WideString& out, const PDE_DateTime& time) override;
  CFX_WideString& GetConfiguredLanguageCode(CFX_WideString& code) override;
  CFX_WideString& GetLanguageCode(CFX_WideString& code) override;
  CFX_WideString GetStandardText(int nKind) override;
  CFX_WideString& GetAppDisplayName(CFX_WideString& name) override;
  CFX_WideString& GetLastFilePath(CFX_WideString& path) override;
  IPDE_PEDocument* OpenFile(const CFX_WideString& path, int bOpenFlag, PDE_Value a, const CFX_WideString& password, PDE_Value reserved) override;
  IPDE_PEDocument* OpenDocumentFile(const CFX_WideString& path, const CFX_WideString& secondPath) override;
  // Null for a value of 0; else the template's open with the value handed
  // to the content providers (an empty path is asked for).
  IPDE_PEDocument* OpenDocumentWithOptions(PDE_Value value, const CFX_WideString& path) override;
  IPDE_PEDocument* OpenEngineDocument(CPDF_Document* pPDFDoc, const CFX_WideString& title) override;
  // A blank document of one page of that size (points) in a new window;
  // null while a document is active in place.
  IPDE_PEDocument* OpenNewDocument(float width, float height) override;
  // An in-place frame gives the document of its active item, the main
  // frame the active document; any other window none.
  IPDE_PEDocument* GetDocumentByFrame(HWND hFrame) override;
  // 1 when the active document is open, embedded, and an in-place frame is
  // set and is a window.
  int IsInPlaceActive() override;
  int CloseDocument(IPDE_PEDocument* pDoc, PDE_Value a, int bPost, PDE_Value b) override;
  int HasCollection(CPDF_Document* pPDFDoc) override;
  int GetRecentFileCount() override;
  void GetRecentFiles(CFX_WideStringArray& files) override;
  int RemoveRecentFile(CFX_WideString path) override;
  void ResetRecentFiles(int bKeep) override;
  FX_HMODULE LoadModuleLibrary(const CFX_WideString& fileName, int nWhere) override;
  int FreeModuleLibrary(FX_HMODULE hModule) override;
  void GetIdentity(PDE_Identity& identity) override;
  int OpenURL(const CFX_WideString& url, const CFX_WideString& extra) override;
  // The mouse pointer's screen position.
  void GetCursorScreenPos(PDE_Point& point);
  // The main window's show state: 0 without one, 1 normal, 2 minimised,
  // 3 maximised.
  PDE_Value GetMainThreadState();
  // Adds the path to the recent-file list (nothing without a list).
  void AddRecentFile(const CFX_WideString& path);
  int SendDocumentByMail(const CFX_WideString* pFilePath, const CFX_WideString& to, const CFX_WideString& cc,
                         const CFX_WideString& bcc, const CFX_WideString& subject, const CFX_WideString& message,
                         int& bSent, int nOption1, int nOption2, int nOption3, int nOption4,
                         IPDE_PEDocument* pDoc = nullptr, const CFX_WideString* pSuggestedTitle = nullptr) override;
  int SendMail(const CFX_WideString& attachment, UINT nFlags, PDE_Value value) override;
  int EmailDocument(IPDE_PEDocument* pDoc, const CFX_WideString& recipients, const CFX_WideString& cc, const CFX_WideString& bcc, const CFX_WideString& subject, const CFX_WideString& body, UINT nFlags) override;
  int EmailDocument(const CFX_WideString& attachment, const CFX_WideString& recipients, const CFX_WideString& cc, const CFX_WideString& bcc, const CFX_WideString& subject, const CFX_WideString& body, int& bShowDialog, int nOption, IPDE_PEDocument* pDoc, int nOption2, int bAsText) override;
  int SubmitData(const CFX_WideString& dataFile, const CFX_WideString& url, CFX_ByteString* pReply, CFX_ByteString* pScheme) override;
  // The address the desktop gets for a link (see MakeOpenAddress), against
  // the active document.
  CFX_WideString MakeURLAddress(const CFX_WideString& url);
  // Hands the address to the desktop (xdg-open), then to the programs of
  // $BROWSER; without asking: for the program's own commands only. 1 when
  // xdg-open started.
  int LaunchURL(const CFX_WideString& address);
  // Starts the first of the user's browsers (BROWSER) that launches with
  // the address: 1 when one did.
  int OpenWithBrowser(const CFX_WideString& url, const CFX_WideString& extra);
  // Whether a local file is one the desktop would run (an execute right, a
  // desktop entry): links never open those.
  static int IsProgramFile(const CFX_WideString& path, unsigned int nMode);
  // Tells the user that the address (or file) is not opened; 0.
  int RefuseAddress(const CFX_WideString& shown);
  // The mail transport: hands the message to the desktop's mail composer
  // (xdg-email). 1 when the composer started, else 0.
  int SendMailStub(const CFX_WideString& attachment, const CFX_WideString& to, const CFX_WideString& cc,
                   const CFX_WideString& bcc, const CFX_WideString& subject, const CFX_WideString& body,
                   int nFlag, const CFX_WideString& extra);
  // Sends the mail that waited for a save of the document to end (after the
  // save; the user agreed when it was asked for). 1 when the composer
  // started, 0 when nothing waited.
  int SendPendingMail(IPDE_PEDocument* pDoc);
  // The user agrees to mail to the recipients (a presented token counts).
  int ConfirmMail(IPDE_PEDocument* pDoc, const CFX_WideString& recipients);
  // The transfer of SubmitData after the user agreed; *pService gets the
  // target's kind. A file target is written where the user picks in a save
  // dialog (AskFormDataTarget), never straight to the path the URL names.
  int SubmitFile(const CFX_WideString& dataFile, const CFX_WideString& url, CFX_ByteString* pReply, int* pService);
  // Asks where to save form data for a "file:" target: a save dialog that
  // proposes the target's file name (else `dataName`) in the active local
  // document's folder (else the home folder). Empty when cancelled.
  CFX_WideString AskFormDataTarget(const CFX_WideString& url, const CFX_WideString& dataName);
  // What the application shell does for the host's document and recent-file
  // operations (set by the shell; unset hooks do nothing).
  struct ShellHooks {
    // The main frame's open routine (path, open flag, open value, add to
    // the recent files): file-type handlers, FDF and XFDF files, PDF files;
    // the document opened (or already open), else null.
    std::function<IPDE_PEDocument*(const CFX_WideString& path, int bOpenFlag, PDE_Value a, PDE_Value b)> openPath;
    // The application's open-document routine: the file at path in a new
    // window, shown and saved as a new document named shownName (none:
    // the file itself).
    std::function<IPDE_PEDocument*(const CFX_WideString& path, const CFX_WideString& shownName)> openDocumentFile;
    std::function<IPDE_PEDocument*(float width, float height)> openNew;
    std::function<IPDE_PEDocument*(PDE_Value value, const CFX_WideString& path)> openWithOptions;
    // Takes the engine document in every case.
    std::function<IPDE_PEDocument*(CPDF_Document* pPDFDoc, const CFX_WideString& title)> openEngine;
    std::function<int(IPDE_PEDocument* pDoc, PDE_Value a, int bPost, PDE_Value b)> closeDocument;
    // Brings the open document's window forward: 1 when it has a view.
    std::function<int(IPDE_PEDocument* pDoc)> activateDocument;
    std::function<std::vector<CFX_WideString>()> recentFiles;
    std::function<void(const CFX_WideString& path)> removeRecentFile;
    std::function<void(const CFX_WideString& path)> addRecentFile;
    std::function<void(int bKeep)> resetRecentFiles;
    std::function<CFX_WideString()> lastFilePath;
    // Files dropped outside the main frame's own window (on a panel bar):
    // opened as files dropped on the frame are.
    std::function<void(const std::vector<CFX_WideString>& paths)> dropFiles;
  };
  // 1 when the shell took the files.
  int DropFilesOnFrame(const std::vector<CFX_WideString>& paths) {
    if (!m_ShellHooks.dropFiles)
      return 0;
    m_ShellHooks.dropFiles(paths);
    return 1;
  }
  void SetShellHooks(ShellHooks hooks) { m_ShellHooks = std::move(hooks); }
  // Credentials a server asks for during a submission: TRUE with both.
  using CredentialPrompt = std::function<BOOL(const CFX_WideString& server, std::string* user, std::string* password)>;
  void SetCredentialPrompt(CredentialPrompt prompt) { m_CredentialPrompt = std::move(prompt); }

  // What the application shell hands to the host.
  // The main frame and the PDF document template (not owned; null until
  // made).
  void SetMainFrame(CMainFrame* pFrame) { m_pMainFrame = pFrame; }
  CMainFrame* GetMainFrame() const { return m_pMainFrame; }
  void SetDocTemplate(CPE_MultiDocTemplate* pTemplate) { m_pDocTemplate = pTemplate; }
  CPE_MultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  // The application's parsed command line (not owned).
  void SetCommandLineMgr(IReader_CommandLineMgr* pCmdLine) { m_pCommandLine = pCmdLine; }
  IReader_CommandLineMgr* GetCommandLineMgr() const { return m_pCommandLine; }
  // StartStartupTimer runs the shell's idle-delay timer through this hook.
  void SetStartupTimerHook(std::function<void(HWND)> hook) { m_StartupTimerHook = std::move(hook); }
  // A module's status-bar prompt for a command, asked before the frame's own
  // lookup: (command id, out text); a non-empty text is the prompt.
  using MessageTextHook = void (*)(UINT nCmdId, CFX_WideString& text);
  void SetMessageTextHook(MessageTextHook hook) { m_MessageTextHook = hook; }
  MessageTextHook GetMessageTextHook() const { return m_MessageTextHook; }
  // 1 unless the user cancelled the password prompt of the last open.
  void SetOpenNotCancelled(int bValue) { m_bOpenNotCancelled = bValue; }
  int IsOpenNotCancelled() const { return m_bOpenNotCancelled; }
  // The path the document view reopens through a temporary copy.
  void SetOpenThroughCopyPath(const CFX_WideString& path) { m_wsOpenThroughCopyPath = path; }
  CFX_WideString GetOpenThroughCopyPath() const { return m_wsOpenThroughCopyPath; }
  // The password the next document open tries. It lives only in memory:
  // the open takes it (the host's copy is wiped) and wipes it when done.
  void SetPendingOpenPassword(const CFX_WideString& password);
  CFX_WideString TakePendingOpenPassword();
  int HasPendingOpenPassword() const { return !m_wsPendingPassword.IsEmpty(); }
  // Ends an open request that never reached a document (already open,
  // handled elsewhere, refused): the password goes with it.
  void WipePendingOpenPassword();
  // The content providers of the modules, in the order they were added.
  int CountContentProviders() const { return m_ContentProviders.GetSize(); }
  IInner_ContentProvider* GetContentProvider(int index) const { return m_ContentProviders.GetAt(index); }
  // File-type handlers: their items numbered from 2 on for the Save As
  // dialog (1 is PDF), and the look-ups by a path's extension.
  int RegisterFileTypeHandler(IOwnerFileTypeHandler* pHandler) override;
  int RefreshFileTypeExtensions(IOwnerFileTypeHandler* pHandler) override;
  int UnregisterFileTypeHandler(IOwnerFileTypeHandler* pHandler) override;
  int CanOpenByFileType(CFX_WideString path) override;
  int OpenByFileType(CFX_WideString path) override;
  int QueryProviderItem(int nTypeIndex, HWND hWnd) override;
  int ProviderItemHasSettings(int nTypeIndex) override;
  int HasSaveSettings(int number);
  int ShowSaveSettings(int number, PDE_Value value);
  // Saves the active document as the item of that number: the result of
  // its handler's SaveAs, 0 when there is none or it may not save it.
  int SaveAsFileType(int number, const CFX_WideString& path);
  int ExportByExtension(const CFX_WideString& path);
  int AddsToRecentList(const CFX_WideString& path);
  int IsFileTypeItemRegistered(const CFX_ByteString& item) const;
  // The Save As filter entries of every item ("desc|pattern|" each).
  CFX_WideString GetFileTypeFilter();
  // The same for the items whose handler opens files of their extension
  // (the Open dialog's kinds).
  CFX_WideString GetOpenFileTypeFilter();
  // Updater notices: named callbacks invoked without arguments.
  int RegisterUpdateHandler(const CFX_ByteString& name, std::function<void()> callback);
  // The callback registered under the name, null when there is none.
  const std::function<void()>* GetUpdateHandler(const CFX_ByteString& name) const;

 private:
  bool PageParseNoticeValue(IPDE_PEPage* pPage, PDE_Value* pValue);
  // A mail with the document attached (a private copy when it has unsaved
  // changes, named after its title when mail.nValue3); while the document
  // is being saved the request is kept on it (*pPending set, result 1).
  int MailWithDocument(CPE_DocumentImpl* pImpl, CFX_WideString path, const CPE_MailInfo& mail, int* pPending);
  void SwitchCurrentTool(IPDE_Tool* pNewTool, int nActivation);
  void ReleaseFontMaps();
  void DeleteBuiltInTools();

  HINSTANCE m_hInstance = nullptr;

  // Registries.
  HandlerList<IInner_ContentProvider> m_ContentProviders;  // owned
  std::vector<IReader_PrintEventHandler*> m_PrintEventHandlers;  // owned
  HandlerList<IPDE_TextFormatChangedNotify> m_TextFormatNotify;
  std::vector<IPDE_PEDocument*> m_Documents;
  HandlerList<IReader_FocusHandler> m_ModuleListeners;
  HandlerList<IReader_AppEventHandler> m_AppEventHandlers;
  int m_bFullScreen = 0;
  HandlerList<IReader_PageEventHandler> m_PageEventHandlers;
  HandlerList<IReader_DocEventHandler> m_DocEventHandlers;
  HandlerList<IReader_POEventHandler> m_POEventHandlers;
  HandlerList<IReader_PreferenceHandler> m_PreferenceHandlers;
  HandlerList<IReader_DocPropertyHandler> m_DocPropertyHandlers;
  HandlerList<IPDE_SelectionHandler> m_SelectionHandlers;
  HandlerList<IReader_CaptureHandler> m_CaptureHandlers;
  HandlerList<IReader_DocViewEventHandler> m_DocViewEventHandlers;
  HandlerList<IReader_MousePtHandler> m_MousePtHandlers;
  std::vector<_AddonDownloadSucCallback> m_AddonCallbacks;
  HandlerList<IReader_TransHandler> m_TransHandlers;
  HandlerList<IReader_StartPageEventHandler> m_StateHandlers;
  HandlerList<IPDE_Tool> m_Tools;
  HandlerList<CReader_RibbonHandler> m_RibbonHandlers;
  std::vector<_PANELTOOLINFO> m_Panels;
  HandlerList<IReader_WndProvider> m_WndProviders;  // owned

  // Modules.
  std::unordered_map<CFX_ByteString, IPDE_Module*> m_ModuleMap;
  std::vector<CFX_ByteString> m_ModuleNames;
  int m_bModulesLoaded = 0;

  // Built-in tools and pointer handlers.
  std::unique_ptr<CReader_HandToolHandler> m_pHandTool;
  std::unique_ptr<CReader_ZoomToolHandler> m_pZoomTool;
  std::unique_ptr<CTextLinkMousePtHandler> m_pTextLinkHandler;
  std::unique_ptr<CLinkAndAnnotMousePtHandler> m_pLinkAndAnnotHandler;
  std::unique_ptr<CGuidesLinkMousePtHandler> m_pGuidesLinkHandler;
  std::unique_ptr<CPE_FileHistory> m_pFileHistory;

  // Owned services.
  CReader_RegistryManager m_RegistryManager;
  std::unique_ptr<IReader_UIMgr> m_pUIMgr;
  std::unique_ptr<IReader_DataCollector> m_pDataCollector;

  // Objects other parts hand to the host.
  IJS_RuntimeFactory* m_pJSFactory = nullptr;
  std::unique_ptr<CPE_ConsentService> m_pConsent;
  IJS_Runtime* m_pJSRuntime = nullptr;
  CReader_AnnotHandlerMgr* m_pAnnotHandlerMgr = nullptr;
  CReader_ActionHandler* m_pActionHandler = nullptr;
  IReader_PageOrganizeMgr* m_pPageOrganizeMgr = nullptr;
  IReader_TablateMgr* m_pTabletMgr = nullptr;
  IReader_SecurityHandler* m_pSecurityHandler = nullptr;
  IReader_Signature3Handler* m_pSignatureHandler = nullptr;
  IPDE_ServiceBase* m_pSignatureService = nullptr;
  void* m_pSignatureCheck = nullptr;
  int m_nSignatureOption = 0;
  IPDE_CommentsAnnot* m_pCommentsAnnot = nullptr;
  IPDE_OCRConverter* m_pOCRConverter = nullptr;
  PDE_Value m_ViewService = 0;
  void* m_pPreviewTarget = nullptr;
  void* m_pReservedA = nullptr;
  void* m_pReservedB = nullptr;
  PDE_Value m_ReservedC = 0;
  PDE_Value m_ReservedD = 0;
  HWND m_hMainWnd = nullptr;
  HWND m_hInPlaceFrame = nullptr;
  IPDE_PEDocument* m_pActiveDoc = nullptr;

  // Small state.
  CFX_WideString m_wsHostString1;
  CFX_WideString m_wsHostString2;
  int m_nBusy = 0;
  int m_bBrowserMode = 0;
  std::function<void(IPDE_Tool*, int)> m_ToolSwitchPoster;
  // One font map per engine document (made by the installed factory).
  std::unordered_map<CPDF_Document*, CPWL_FontMap*> m_FontMaps;
  // Set only while a popup menu of TrackAppPopupMenu is up.
  PDE_PopupMenuCallback m_pPopupMenuCallback = nullptr;
  // Images of LoadCachedImage by source and id.
  std::map<std::pair<void*, UINT>, std::unique_ptr<CFX_DIBitmap>> m_ImageCache;
  CMainFrame* m_pMainFrame = nullptr;
  CPE_MultiDocTemplate* m_pDocTemplate = nullptr;
  IReader_CommandLineMgr* m_pCommandLine = nullptr;
  std::function<void(HWND)> m_StartupTimerHook;
  MessageTextHook m_MessageTextHook = nullptr;
  int m_bOpenNotCancelled = 1;
  CFX_WideString m_wsOpenThroughCopyPath;
  CFX_WideString m_wsPendingPassword;
  CFX_WideString m_wsAppTitle;
  ShellHooks m_ShellHooks;
  CredentialPrompt m_CredentialPrompt;
  std::vector<std::pair<CFX_ByteString, std::function<void()>>> m_UpdateHandlers;
  std::vector<std::pair<IPDE_Tool*, int>> m_PostedToolSwitches;
  // File-type handlers in registration order (owned by their modules) with
  // the items stored for each.
  std::vector<std::pair<IOwnerFileTypeHandler*, std::vector<CFX_ByteString>>> m_FileTypeHandlers;
  // The handler and item of a Save As number; false when none has it.
  bool FindFileTypeItem(int number, IOwnerFileTypeHandler** ppHandler, CFX_ByteString* pItem);
  // The first item whose extension is the path's (case ignored) and that
  // passes the test.
  bool FindItemByPath(const CFX_WideString& path,
                      const std::function<bool(IOwnerFileTypeHandler*, const CFX_ByteString&)>& test,
                      IOwnerFileTypeHandler** ppHandler, CFX_ByteString* pItem);
};
