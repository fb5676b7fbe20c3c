#pragma once

// The host interface: the one way in which modules, documents, views and the
// shell reach the application. Every operation has a default body that does
// nothing and returns 0, null or an empty string, with the exceptions noted
// at the operations.
//
// Names are byte strings compared exactly. Objects handed to the host are not
// owned by it unless the operation says so. Where an index must be in range,
// an index outside 0..count-1 is a caller error.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_memory.h"

class CFX_WideStringArray;
struct PDE_Identity;
struct PDE_FontDesc;
struct PDE_DateTime;
class CFX_ResourceMgr;

// Callback recorded by IPDE_App::RequestAddon.
using PDE_AddonCallback = void (*)(void* pData);
// Command callback of IPDE_App::TrackAppPopupMenu.
using PDE_PopupMenuCallback = void (*)(int nCmd, void* pData);

class IPDE_ConsentService;
class IPDE_OCRConverter;
class IPDE_ServiceBase;
class IReader_SignatureOutsideHandler;

class IPDE_App {
 public:
  virtual ~IPDE_App() = default;

  // Lifetime, log, text-format notifications, conversion.
  // Appends one time-stamped line to the log file.
  virtual void WriteLog(CFX_WideString text) { (void)text; }
  virtual void SetHostStrings(const CFX_WideString& a, const CFX_WideString& b) { (void)a; (void)b; }
  virtual CFX_DIBitmap* GetCachedImage(UINT nResId) { (void)nResId; return nullptr; }
  virtual void NotifyTextFormatChanged() {}
  virtual void RegisterTextFormatNotify(IPDE_TextFormatChangedNotify* pNotify) { (void)pNotify; }
  virtual int CountTextFormatNotify() { return 0; }
  virtual IPDE_TextFormatChangedNotify* GetTextFormatNotify(int index) { (void)index; return nullptr; }
  // 0 converted, 1 library not loadable, 2 no creator; default -1.
  virtual int ConvertToPDF(const CFX_WideString& source, const CFX_WideString& output, PDE_Value unused) { (void)source; (void)output; (void)unused; return -1; }
  // Deletes the host through its virtual destructor.
  virtual void Release() { delete this; }
  virtual void RestartApp(int bOpenLastFile, int bPost) { (void)bOpenLastFile; (void)bPost; }

  // Language.
  virtual int GetLanguageId() { return 0; }
  virtual int IsRTLLanguage() { return 0; }

  // Registries.
  virtual int RegisterTool(IPDE_Tool* pTool) { (void)pTool; return 0; }
  virtual int AddUniqueListener(CReader_RibbonHandler* pListener) { (void)pListener; return 0; }
  virtual int AddModuleListener(IReader_FocusHandler* pListener) { (void)pListener; return 0; }
  virtual int RegisterPreferenceHandler(IReader_PreferenceHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RegisterDocPropertyHandler(IReader_DocPropertyHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RegisterPanelHandler(IPDE_PanelHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RegisterAppEventHandler(IReader_AppEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int UnregisterAppEventHandler(IReader_AppEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RegisterDocEventHandler(IReader_DocEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int UnregisterDocEventHandler(IReader_DocEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RegisterPageEventHandler(IReader_PageEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int UnregisterPageEventHandler(IReader_PageEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RegisterPOEventHandler(IReader_POEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int UnregisterPOEventHandler(IReader_POEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RegisterDocViewEventHandler(IReader_DocViewEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int UnregisterDocViewEventHandler(IReader_DocViewEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RegisterCaptureHandler(IReader_CaptureHandler* pHandler) { (void)pHandler; return 0; }
  virtual int UnregisterCaptureHandler(IReader_CaptureHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RegisterSelectionHandler(IPDE_SelectionHandler* pHandler) { (void)pHandler; return 0; }
  virtual int UnregisterSelectionHandler(IPDE_SelectionHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RegisterMousePtHandler(IReader_MousePtHandler* pHandler) { (void)pHandler; return 0; }
  virtual int UnregisterMousePtHandler(IReader_MousePtHandler* pHandler) { (void)pHandler; return 0; }
  virtual IReader_MousePtHandler* GetMousePtHandler(CFX_ByteString name) { (void)name; return nullptr; }
  virtual int AddExtensionHandler(IInner_ContentProvider* pHandler) { (void)pHandler; return 0; }
  virtual int RemoveExtensionHandler(IInner_ContentProvider* pHandler) { (void)pHandler; return 0; }
  virtual int RegisterFileTypeHandler(IOwnerFileTypeHandler* pHandler) { (void)pHandler; return 0; }
  virtual int RefreshFileTypeExtensions(IOwnerFileTypeHandler* pHandler) { (void)pHandler; return 0; }
  // Forgets a handler (its owner deletes it afterwards); 0 when unknown.
  virtual int UnregisterFileTypeHandler(IOwnerFileTypeHandler* pHandler) { (void)pHandler; return 0; }
  // The host owns the provider from now on.
  virtual int RegisterWndProvider(IReader_WndProvider* pProvider) { (void)pProvider; return 0; }
  virtual int UnregisterWndProvider(IReader_WndProvider* pProvider) { (void)pProvider; return 0; }
  virtual IPDE_PanelHandler* GetPanelHandler(CFX_ByteString name) { (void)name; return nullptr; }
  virtual int CountTools() { return 0; }
  virtual IPDE_Tool* GetTool(int index) { (void)index; return nullptr; }
  virtual IPDE_Tool* GetToolByName(const char* name) { (void)name; return nullptr; }

  // Active document, current tool, menus.
  virtual IPDE_PEDocument* GetActiveDocument() { return nullptr; }
  virtual IPDE_Tool* GetCurrentTool() { return nullptr; }
  virtual int TrackAppPopupMenu(HMENU hMenu, int x, int y, int bReturnCmd, HWND hOwner, PDE_PopupMenuCallback callback, UINT nFlags) { (void)hMenu; (void)x; (void)y; (void)bReturnCmd; (void)hOwner; (void)callback; (void)nFlags; return 0; }
  virtual int CloseActivePopupMenu() { return 0; }
  virtual int IsRibbonMode() { return 0; }

  // Localisation and locale.
  virtual void TranslateMenu(int bNoReload, HINSTANCE hInstance, const char* section, HMENU hMenu, PDE_Value menuId) { (void)bNoReload; (void)hInstance; (void)section; (void)hMenu; (void)menuId; }
  virtual void TranslateAppMenu(int bNoReload, HINSTANCE hInstance, const char* section, HMENU hMenu, PDE_Value menuId) { (void)bNoReload; (void)hInstance; (void)section; (void)hMenu; (void)menuId; }
  // The dialog's caption and control texts in the current language; with a
  // resource manager (a resource pack) the template is read through it.
  virtual void TranslateDialogItems(HWND hDialog, const char* section, PDE_Value dialogId, CFX_ResourceMgr* pResourceMgr = nullptr) { (void)hDialog; (void)section; (void)dialogId; (void)pResourceMgr; }
  virtual void TranslateDialog(HWND hDialog, const char* section, PDE_Value dialogId) { (void)hDialog; (void)section; (void)dialogId; }
  // A text by number: the language file first, then the built-in strings.
  virtual CFX_WideString& LoadLangString(CFX_WideString& out, const char* section, UINT nId) { (void)section; (void)nId; out.Empty(); return out; }
  virtual CFX_WideString& LoadAppLangString(CFX_WideString& out, const char* section, UINT nId) { (void)section; (void)nId; out.Empty(); return out; }
  // Part 0 is the text before its first newline, part 1 the text after it.
  virtual CFX_WideString& LoadLangStringPart(CFX_WideString& out, const char* section, UINT nId, int nPart) { (void)section; (void)nId; (void)nPart; out.Empty(); return out; }
  virtual CFX_WideString& LoadAppLangStringPart(CFX_WideString& out, const char* section, UINT nId, int nPart) { (void)section; (void)nId; (void)nPart; out.Empty(); return out; }
  virtual void GetLanguageIdTo(int& nId) { nId = 0; }
  virtual int GetInstallLanguageId(int& nId) { nId = 0; return 0; }
  virtual void ConvertDecimalSeparator(CFX_WideString& text, int nDirection) { (void)text; (void)nDirection; }
  virtual void GetDefaultGUIFont(PDE_FontDesc& font) { (void)font; }
  virtual CFX_WideString& GetDefaultFontName(CFX_WideString& name) { name.Empty(); return name; }
  virtual CFX_WideString& FormatDateTime(CFX_WideString& out, const PDE_DateTime& time) { (void)time; out.Empty(); return out; }
  virtual CFX_WideString& GetConfiguredLanguageCode(CFX_WideString& code) { code.Empty(); return code; }
  virtual CFX_WideString& GetLanguageCode(CFX_WideString& code) { code.Empty(); return code; }

  // Documents and the script runtime.
  virtual IPDE_PEDocument* OpenNewDocument(float width, float height) { (void)width; (void)height; return nullptr; }
  virtual IPDE_PEDocument* OpenFile(const CFX_WideString& path, int bOpenFlag, PDE_Value a, const CFX_WideString& password, PDE_Value reserved) { (void)path; (void)bOpenFlag; (void)a; (void)password; (void)reserved; return nullptr; }
  virtual IPDE_PEDocument* OpenDocumentWithOptions(PDE_Value value, const CFX_WideString& path) { (void)value; (void)path; return nullptr; }
  virtual IPDE_PEDocument* OpenDocumentFile(const CFX_WideString& path, const CFX_WideString& secondPath) { (void)path; (void)secondPath; return nullptr; }
  // Opens an engine document made in memory in a new document window titled
  // `title`. The host takes the document in every case (it frees it when no
  // window opens); null when none opened.
  virtual IPDE_PEDocument* OpenEngineDocument(CPDF_Document* pPDFDoc, const CFX_WideString& title) { (void)pPDFDoc; (void)title; return nullptr; }
  virtual int CloseDocument(IPDE_PEDocument* pDoc, PDE_Value a, int bPost, PDE_Value b) { (void)pDoc; (void)a; (void)bPost; (void)b; return 0; }
  virtual IPDE_PEDocument* GetDocumentByHandle(CPDF_Document* pPDFDoc) { (void)pPDFDoc; return nullptr; }
  virtual int CountDocuments() { return 0; }
  virtual IPDE_PEDocument* GetDocument(int index) { (void)index; return nullptr; }
  virtual int IsDocumentOpen(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual int IsAnyDocumentUsing(IPDE_PageView* pPageView) { (void)pPageView; return 0; }
  virtual void SetServiceFactory(IJS_RuntimeFactory* pFactory) { (void)pFactory; }
  virtual IJS_RuntimeFactory* GetServiceFactory() { return nullptr; }
  // The application's script runtime when "EnableJS" is on, else null.
  virtual IJS_Runtime* GetServiceIfEnabled() { return nullptr; }
  // The application's script runtime, created on first use.
  virtual IJS_Runtime* GetService() { return nullptr; }
  virtual int ActivateDocument(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }

  // Product and application information.
  virtual CFX_WideString& GetAppDisplayName(CFX_WideString& name) { name.Empty(); return name; }
  virtual void SetAppTitle(const CFX_WideString& title, int bApply) { (void)title; (void)bApply; }
  virtual CFX_ByteString& GetAppName(CFX_ByteString& name) { name.Empty(); return name; }
  virtual CFX_WideString& GetAppFolder(CFX_WideString& folder) { folder.Empty(); return folder; }
  virtual CFX_ByteString& GetEditionName(CFX_ByteString& name) { name.Empty(); return name; }

  // View, add-ons, tools and stored services.
  virtual int GetActiveViewMode() { return 0; }
  virtual void RequestAddon(const CFX_ByteString& addonName, PDE_AddonCallback callback, void* pData) { (void)addonName; (void)callback; (void)pData; }
  virtual void SetCurrentTool(IPDE_Tool* pTool, int nActivation, int bPost) { (void)pTool; (void)nActivation; (void)bPost; }
  virtual void SetCurrentToolByName(const char* name, int nActivation) { (void)name; (void)nActivation; }
  virtual IPDE_Tool* GetPreviousTool() { return nullptr; }
  virtual void SetAnnotHandlerMgr(CReader_AnnotHandlerMgr* pMgr) { (void)pMgr; }
  virtual CReader_AnnotHandlerMgr* GetAnnotHandlerMgr() { return nullptr; }
  virtual void SetReservedObjectA(void* pObject) { (void)pObject; }
  virtual void* GetReservedObjectA() { return nullptr; }
  virtual void SetPageOrganizeMgr(IReader_PageOrganizeMgr* pMgr) { (void)pMgr; }
  virtual int GetRecentFileCount() { return 0; }
  virtual IReader_PageOrganizeMgr* GetPageOrganizeMgr() { return nullptr; }
  virtual void SetReservedObjectB(void* pObject) { (void)pObject; }
  virtual void* GetReservedObjectB() { return nullptr; }
  virtual void SetTabletMgr(IReader_TablateMgr* pMgr) { (void)pMgr; }
  virtual IReader_TablateMgr* GetTabletMgr() { return nullptr; }
  virtual void SetPreviewTarget(void* pTarget) { (void)pTarget; }
  virtual void* GetPreviewTarget() { return nullptr; }
  virtual IReader_RegistryManager* GetRegistryManager() { return nullptr; }

  // Frames and windows.
  virtual HWND GetMainHWnd() { return nullptr; }
  virtual HWND GetOwnerHWnd() { return nullptr; }
  virtual int IsBrowserMode() { return 0; }
  virtual int IsInPlaceActive() { return 0; }
  virtual IPDE_PEDocument* GetDocumentByFrame(HWND hFrame) { (void)hFrame; return nullptr; }
  // Runs the main menu-bar command of that name (the execute-menu-item
  // operation): 1 when a command was sent or posted, 0 otherwise.
  virtual int GetUIMgrObject(const CFX_ByteString& cmdName) { (void)cmdName; return 0; }
  virtual void NotifyDocReserved16(PDE_Value value) { (void)value; }
  virtual void StartStartupTimer(HWND hWnd) { (void)hWnd; }
  virtual int GetUnitSetting() { return 0; }
  virtual int GetUnitType() { return 1; }
  virtual float ConvertUnits(float value, int fromUnit, int toUnit) { (void)value; (void)fromUnit; (void)toUnit; return 0.0f; }
  virtual CFX_WideString GetStandardText(int nKind) { (void)nKind; return CFX_WideString(); }
  virtual int IsHandToolActive() { return 0; }
  virtual CFX_DIBitmap* LoadCachedImage(void* pSource, UINT nResId) { (void)pSource; (void)nResId; return nullptr; }
  virtual CFX_DIBitmap* LoadImageAsBitmap(void* pSource, UINT nResId) { (void)pSource; (void)nResId; return nullptr; }
  virtual CFX_WideString& GetAppDataFolder(CFX_WideString& folder) { folder.Empty(); return folder; }
  virtual CFX_WideString& GetLastFilePath(CFX_WideString& path) { path.Empty(); return path; }
  // The engine's default memory manager; every module allocates through it.
  virtual FXMEM_SystemMgr* GetMemoryMgr() { return FXMEM_GetDefaultMgr(); }
  virtual int GetStartupFlag() { return 0; }
  virtual IPDE_Module* GetModuleByName(CFX_ByteString name) { (void)name; return nullptr; }
  virtual IReader_UIMgr* GetUIMgr() { return nullptr; }
  virtual void RefreshActiveView() {}
  virtual PDE_Value GetMainFrameState() { return 0; }
  virtual PDE_Value GetMainFrameData() { return 0; }
  virtual void SetMainFrameData(PDE_Value value) { (void)value; }
  virtual void ExitReadMode() {}
  virtual int IsReadMode() { return 0; }
  virtual void SetActionHandler(CReader_ActionHandler* pHandler) { (void)pHandler; }
  virtual CReader_ActionHandler* GetActionHandler() { return nullptr; }

  // Web, mail and submission.
  virtual int OpenURL(const CFX_WideString& url, const CFX_WideString& extra) { (void)url; (void)extra; return 0; }
  // A mail message in the user's mail program: the file at `pFilePath` (none
  // when null) attached, the recipients and texts filled in. `bUI` asks for
  // the composer to be shown; the four values are the caller's options. The
  // caller has the user's consent; 1 when the composer started.
  // Hands a mail with the file (or, for an open document, a copy of what it
  // shows when it has unsaved changes) to the mail transport; pSuggestedTitle
  // names the attachment after the document's title.
  virtual int SendDocumentByMail(const CFX_WideString* pFilePath, const CFX_WideString& to, const CFX_WideString& cc, const CFX_WideString& bcc, const CFX_WideString& subject, const CFX_WideString& message, int& bSent, int nOption1, int nOption2, int nOption3, int nOption4, IPDE_PEDocument* pDoc = nullptr, const CFX_WideString* pSuggestedTitle = nullptr) { (void)pFilePath; (void)to; (void)cc; (void)bcc; (void)subject; (void)message; (void)bSent; (void)nOption1; (void)nOption2; (void)nOption3; (void)nOption4; (void)pDoc; (void)pSuggestedTitle; return 0; }
  virtual int SendMail(const CFX_WideString& attachment, UINT nFlags, PDE_Value value) { (void)attachment; (void)nFlags; (void)value; return 0; }
  virtual int EmailDocument(IPDE_PEDocument* pDoc, const CFX_WideString& recipients, const CFX_WideString& cc, const CFX_WideString& bcc, const CFX_WideString& subject, const CFX_WideString& body, UINT nFlags) { (void)pDoc; (void)recipients; (void)cc; (void)bcc; (void)subject; (void)body; (void)nFlags; return 0; }
  // A message with one attachment in the user's mail program, after the
  // user agreed to the recipient (a presented consent token counts): the
  // file (a form's data file; the document's own file for a document),
  // turned into URL-encoded text first with bAsText. bShowDialog in: the
  // program shows its composer; 1 when the message was handed over. The
  // composer reads the attachment after this returns: the caller keeps it.
  virtual int EmailDocument(const CFX_WideString& attachment, const CFX_WideString& recipients, const CFX_WideString& cc, const CFX_WideString& bcc, const CFX_WideString& subject, const CFX_WideString& body, int& bShowDialog, int nOption, IPDE_PEDocument* pDoc, int nOption2, int bAsText) { (void)attachment; (void)recipients; (void)cc; (void)bcc; (void)subject; (void)body; (void)bShowDialog; (void)nOption; (void)pDoc; (void)nOption2; (void)bAsText; return 0; }
  // Sends the data file to the target (http, https, ftp, file or mailto):
  // 1 on success. An FDF reply of the server fills *pReply; *pScheme names
  // the target's kind ("HTTP", "HTTPS", "FTP", "File", "Mailto").
  virtual int SubmitData(const CFX_WideString& dataFile, const CFX_WideString& url, CFX_ByteString* pReply, CFX_ByteString* pScheme) { (void)dataFile; (void)url; (void)pReply; (void)pScheme; return 0; }

  // Version, recent files, lookups, transitions, stored values.
  virtual CFX_WideString& GetVersionString(CFX_WideString& version) { version.Empty(); return version; }
  virtual void GetRecentFiles(CFX_WideStringArray& files) { (void)files; }
  virtual int RemoveRecentFile(CFX_WideString path) { (void)path; return 0; }
  virtual void ResetRecentFiles(int bKeep) { (void)bKeep; }
  virtual void ExitFullScreenIfNoDocuments() {}
  // Nonzero while the main frame is in full-screen mode.
  virtual int IsFullScreen() { return 0; }
  virtual int GetCurrentPrintScale() { return 1; }
  // Launches a file that is not a PDF document (path, parameters, default
  // folder, open flag 0 print / 1 open); nonzero when it was taken care of.
  virtual int Reserved161(const CFX_WideString& path, const CFX_WideString& params, const CFX_WideString& folder,
                          int bOpen) { (void)path; (void)params; (void)folder; (void)bOpen; return 0; }
  // The user's consent to what documents ask to do outside themselves.
  virtual IPDE_ConsentService* GetConsentService() { return nullptr; }
  virtual IPDE_SelectionHandler* GetSelectionHandler(CFX_ByteString name) { (void)name; return nullptr; }
  virtual IReader_CaptureHandler* GetCaptureHandler(CFX_ByteString name) { (void)name; return nullptr; }
  virtual int RegisterTransitionHandler(IReader_TransHandler* pHandler) { (void)pHandler; return 0; }
  virtual IReader_TransHandler* GetTransitionByStyle(const CFX_ByteString& style) { (void)style; return nullptr; }
  virtual int CountTransitionHandlers() { return 0; }
  virtual IReader_TransHandler* GetTransitionHandler(int index) { (void)index; return nullptr; }
  virtual IReader_TransHandler* GetTransitionByTitle(const CFX_WideString& title) { (void)title; return nullptr; }
  virtual PDE_Value QueryFileScheme() { return 0; }
  virtual PDE_Value GetReservedValueC() { return 0; }
  virtual void SetReservedValueC(PDE_Value value) { (void)value; }
  virtual void BeginBusy() {}
  virtual void EndBusy() {}
  virtual PDE_Value GetReservedValueD() { return 0; }
  virtual void SetReservedValueD(PDE_Value value) { (void)value; }
  // The conversion engine object (not owned; null while none is set).
  virtual IPDE_OCRConverter* GetOCRConverter() { return nullptr; }
  virtual void SetOCRConverter(IPDE_OCRConverter* pConverter) { (void)pConverter; }
  virtual int CanOpenByFileType(CFX_WideString path) { (void)path; return 0; }
  virtual int OpenByFileType(CFX_WideString path) { (void)path; return 0; }
  virtual IReader_SecurityHandler* GetSecurityHandler() { return nullptr; }
  virtual void SetSecurityHandler(IReader_SecurityHandler* pHandler) { (void)pHandler; }
  virtual PDE_Value CallSecurityHandler(PDE_Value value) { (void)value; return 0; }
  virtual int NotifyDropData(void* pDropData) { (void)pDropData; return 0; }
  // The service slot: the signature service, the form-field creation
  // service; readers take theirs with dynamic_cast.
  virtual IPDE_ServiceBase* GetSignatureService() { return nullptr; }
  virtual void SetSignatureService(IPDE_ServiceBase* pService) { (void)pService; }
  virtual IPDE_CommentsAnnot* GetCommentsAnnot() { return nullptr; }
  virtual void SetCommentsAnnot(IPDE_CommentsAnnot* pService) { (void)pService; }

  // Files, modules, state handlers, signatures, identity.
  virtual int HasCollection(CPDF_Document* pPDFDoc) { (void)pPDFDoc; return 0; }
  virtual FX_HMODULE LoadModuleLibrary(const CFX_WideString& fileName, int nWhere) { (void)fileName; (void)nWhere; return nullptr; }
  virtual int FreeModuleLibrary(FX_HMODULE hModule) { (void)hModule; return 1; }
  virtual void SetViewService(PDE_Value value) { (void)value; }
  virtual PDE_Value GetViewService() { return 0; }
  virtual int RegisterStateHandler(IReader_StartPageEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual int UnregisterStateHandler(IReader_StartPageEventHandler* pHandler) { (void)pHandler; return 0; }
  virtual void NotifyStateHandlersFirst() {}
  virtual void NotifyStateHandlersSecond() {}
  virtual void NotifyDocReserved34() {}
  virtual void NotifyDocReserved35() {}
  virtual IReader_Signature3Handler* GetSignatureHandler() { return nullptr; }
  virtual void SetSignatureHandler(IReader_Signature3Handler* pHandler) { (void)pHandler; }
  // Attaches an outside signer (an IReader_SignatureOutsideHandler) to the
  // stored signature handler: that handler's SetExternalHandler answer, 0
  // without a handler.
  virtual PDE_Value CallSignatureHandler(IReader_SignatureOutsideHandler* pHandler) { (void)pHandler; return 0; }
  virtual void SetSignatureCheck(void* pChecker) { (void)pChecker; }
  virtual void* GetSignatureCheck() { return nullptr; }
  virtual int GetSignatureOption() { return 0; }
  virtual void SetSignatureOption(int nOption) { (void)nOption; }
  virtual int GetDisplayPreference() { return 1; }
  virtual void GetIdentity(PDE_Identity& identity) { (void)identity; }
  virtual int HasXFAForm(CPDF_Document* pPDFDoc) { (void)pPDFDoc; return 0; }
  virtual CPWL_FontMap* GetFontMap(CPDF_Document* pPDFDoc) { (void)pPDFDoc; return nullptr; }
  // Frees the document's font map (when it has one); the next GetFontMap
  // makes a new one. Called when the engine document goes away.
  virtual void ReleaseFontMap(CPDF_Document* pPDFDoc) { (void)pPDFDoc; }
  virtual void NotifyDocumentDestroyed(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void SetDocumentViewOption(IPDE_PEDocument* pDoc, PDE_Value value) { (void)pDoc; (void)value; }
  virtual void SetDocumentViewOption2(IPDE_PEDocument* pDoc, PDE_Value value) { (void)pDoc; (void)value; }

  // Save As export types: the items of the registered file-type item
  // providers, counted from type index 2 on in registration order.
  // QueryProviderItem shows the settings of that item's export format
  // (window: the Save As dialog); both answer 0 when there is no such item.
  virtual int QueryProviderItem(int nTypeIndex, HWND hWnd) { (void)nTypeIndex; (void)hWnd; return 0; }
  virtual int ProviderItemHasSettings(int nTypeIndex) { (void)nTypeIndex; return 0; }

  // Reserved slots: no caller in this program; kept so that a module written
  // against the full interface finds every operation it may override or call.
  virtual int Reserved10() { return 0; }
  virtual int Reserved13() { return 0; }
  virtual void Reserved14() {}
  virtual int Reserved15() { return 0; }
  virtual int Reserved16(PDE_Value value) { (void)value; return 0; }
  virtual int Reserved17() { return 0; }
  virtual int Reserved18() { return 0; }
  virtual int Reserved19() { return 0; }
  virtual int Reserved20(PDE_Value value) { (void)value; return 0; }
  virtual int Reserved21(PDE_Value value) { (void)value; return 0; }
  virtual CFX_WideString Reserved76(CFX_WideString text) { (void)text; return CFX_WideString(); }
  virtual void Reserved97(PDE_Value value) { (void)value; }
  virtual int Reserved100(CFX_WideString text) { (void)text; return 0; }
  virtual void Reserved102(CFX_WideString text) { (void)text; }
  virtual void Reserved103(PDE_Value value) { (void)value; }
  virtual int Reserved104() { return 0; }
  virtual void Reserved105(CFX_ByteString text) { (void)text; }
  virtual CFX_ByteString& Reserved106(CFX_ByteString& out) { out.Empty(); return out; }
  virtual int Reserved107() { return 0; }
  virtual void Reserved124(PDE_Value value) { (void)value; }
  virtual int Reserved125() { return 0; }
  virtual int Reserved129() { return 0; }
  virtual int Reserved137() { return 0; }
  virtual int Reserved143(PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d) { (void)a; (void)b; (void)c; (void)d; return 0; }
  virtual int Reserved168() { return 0; }
  virtual void Reserved169(PDE_Value value) { (void)value; }
  virtual int Reserved196() { return 0; }
  virtual void Reserved202(PDE_Value a, PDE_Value b) { (void)a; (void)b; }
  virtual void Reserved203(PDE_Value a, PDE_Value b) { (void)a; (void)b; }
  virtual void Reserved204(PDE_Value a, PDE_Value b) { (void)a; (void)b; }
  virtual int Reserved205(CFX_WideString text) { (void)text; return 0; }
  virtual void Reserved211(PDE_Value value) { (void)value; }
  virtual int Reserved212() { return 0; }
  virtual int Reserved219(PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d, PDE_Value e) { (void)a; (void)b; (void)c; (void)d; (void)e; return 0; }
  virtual CFX_ByteString& Reserved233(CFX_ByteString& out) { out.Empty(); return out; }
};
