#pragma once

// The document object of one open document: the IPDE_PEDocument that every
// module works with. The framework document (a CPE_DocSource) makes it when
// it opens or makes a file, attaches the loaded content and deletes it when
// it closes; the object reaches the framework document through the source's
// members and hooks. Page objects are made on first request and cached by
// index; the page count is a cache, so a long document costs nothing per
// page until its pages are asked for. Everything runs on the UI thread.

#include <list>
#include <memory>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/PDE_EmbeddedOrigin.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_CMapByteStringToPtr.h"
#include "engine/core/CFX_PrivateData.h"

class CPDF_Action;
class CPDF_Dictionary;
class CPDF_InterForm;
class CPE_DocSource;
class IPDE_ToRenderPageAttrsProvider;
class IPDE_ViewerOwnerDrawer;
class CPE_OwnerRender;
class CPE_PageImpl;
class CPE_RenderContentProvider;
class CPE_RenderPageAttrProvider;
class IPDE_RenderOwner;
class IPE_ViewWindow;
class IReader_ContentProviderEx;
class IReader_MousePtHandler;

// The e-mail request kept with a document for the application's mail
// operations while a save of the document has to end first: which
// operation waits (nValue1: 1 SendDocumentByMail, 2 EmailDocument), the
// attachment kind (nValue2) and whether the attachment is named after the
// document's title (nValue3), with the five texts.
struct CPE_MailInfo {
  int nValue1 = 0;
  int nValue2 = 0;
  int nValue3 = 0;
  CFX_WideString recipients;
  CFX_WideString cc;
  CFX_WideString bcc;
  CFX_WideString subject;
  CFX_WideString body;
};

class CPE_PageLabel;

class CPE_DocumentImpl : public IPDE_PEDocument, public CFX_PrivateData, public IPDE_EmbeddedOriginSink {
 public:
  // The view-window message that carries a posted focus change.
  static constexpr UINT kFocusAnnotMessage = 1063;

  explicit CPE_DocumentImpl(CPE_DocSource* pSource);
  ~CPE_DocumentImpl() override;
  CPE_DocumentImpl(const CPE_DocumentImpl&) = delete;
  CPE_DocumentImpl& operator=(const CPE_DocumentImpl&) = delete;

  // Takes the loaded content (once, after the framework document loaded the
  // file): engine document, layer configuration, render content provider,
  // file time, page count, page-label validity.
  void AttachContent(IReader_ContentProviderEx* pProvider);
  // The cached page count (also given to the framework document).
  void SetPageCount(int nCount);
  CPE_PageImpl* GetPageImpl(int nPage);
  // How many page objects were made so far.
  int CountPageObjects() const;

  // Pages that left the view keep their state (parsed content, text page,
  // recorded appearances) while it fits the page-state share of the one
  // memory budget the views, thumbnails and previews share, and the few
  // most recent of them at most; beyond that the oldest give theirs back
  // (CPE_PageImpl::ReleasePageState) and make it again when asked. Not
  // while the keep-pages flag is set.
  static constexpr size_t kPageStateBudget = 300000000 / 8;
  static constexpr size_t kKeptPageStates = 16;
  void NotePageShown(CPE_PageImpl* pPage);
  void NotePageLeftView(CPE_PageImpl* pPage);
  void ForgetPageState(CPE_PageImpl* pPage);
  void TrimPageStates();
  // What releases let the backend forget of what it parsed: the released
  // pages' objects, all objects (FOLIVANE_BACKEND_DROP=all) or nothing (=off).
  enum class BackendDrop { kPages, kAll, kOff };
  static BackendDrop GetBackendDropMode();
  // The pages that left the view with their state, oldest first.
  const std::list<CPE_PageImpl*>& GetLeftPages() const { return m_LeftPages; }
  // Whether the current tool edits page content (its tools hold page
  // objects of any page of the document).
  bool IsContentEditing() const;
  // The text selection tool when it was made.
  IReader_TextSelectTool* PeekTextSelectTool() const { return m_pTextSelectTool; }

  // Page operations: the page tree changes through a page organizer; page
  // objects, views, selections and events follow here.
  int ReloadPage(int nPage, int bKeepView) override;
  int MovePages(int nInsertBefore, const PDE_PageIndexList& pages) override;
  int InsertPagesFromFile(const PDE_InsertPagesRequest& request) override;
  int ExtractPage(const PDE_PageIndexList& pages, CPDF_Document* pTarget) override;
  int DeletePageRange(int nFirst, int nCount) override;
  int ReplacePages(const PDE_ReplacePagesRequest& request) override;
  int SwapPages(int nPage, int nOther) override;
  int RotatePage(int nPage, int nRotation) override;
  int SetPageBoxes(int nPage, const CFX_FloatRect* pMediaBox, const CFX_FloatRect* pCropBox) override;
  int DuplicatePages(int nPos, const CFX_ArrayTemplate<int>& pageList,
                     const CFX_ArrayTemplate<int>& indexes) override;
  void PreparePageChange();
  // Every view's caret record goes back to nothing shown.
  void ResetViewCarets();
  void DiscardPageObjects(int nFirst, int nCount);
  int ModifyPage(int nPage, const CFX_FloatRect* pMediaBox, const CFX_FloatRect* pCropBox, int nRotation);
  int ReloadChangedPage(int nPage);
  int OnPagesInserted(int nFirst, int nCount, int bGoTo, int bKeep);
  int OnPagesDeleted(int nFirst, int nCount);
  // Page labels.
  int CheckPageLabels() override;
  int HasPageLabels() override;
  CFX_WideString& GetPageLabel(CFX_WideString& label, int nPage) override;
  int GetPageIndexFromLabel(const CFX_WideString& label) override;
  void RefreshPageLabels() override;
  CPE_PageLabel* GetPageLabelService();
  // The snapshot region stored by SetSnapshotRegion: its four values, page
  // and active flag.
  void GetSnapshotRegion(CFX_FloatRect& rect, int& nPage, int& bActive) const {
    rect = CFX_FloatRect(m_Snapshot.left, m_Snapshot.bottom, m_Snapshot.right, m_Snapshot.top);
    nPage = m_Snapshot.nPage;
    bActive = m_Snapshot.bActive;
  }
  void AddDocView(IPDE_DocView* pDocView);
  void RemoveDocView(IPDE_DocView* pDocView);
  void SetActiveDocView(IPDE_DocView* pDocView);
  // P from the engine document's user permissions.
  void RefreshPermissions();
  // Signatures left unread at open are read before the permissions, the
  // kept pages or the save flags they lock are answered.
  void SettleSignatures();
  // 0 only when signatures allow appending alone ("SigFlags" 3) and
  // modifying is not allowed.
  int CanEditSignedDocument();
  int IsRightsManaged();
  // The file's last-write time, "%d-%02d-%02d,%02d:%02d,%02d" in local
  // time; empty when the file is not found.
  CFX_ByteString FormatFileTime();
  const CFX_ByteString& GetFileTime() const { return m_FileTime; }
  void SetFileTime(const CFX_ByteString& time) { m_FileTime = time; }
  // The adaptors through which a page viewer reaches the framework
  // document's render owner; each is made once.
  void CreatePageAttrProvider(IPDE_RenderOwner* pOwner);
  void CreateOwnerRender(IPDE_RenderOwner* pOwner);
  IPDE_ToRenderPageAttrsProvider* GetPageAttrProvider() const;
  IPDE_ViewerOwnerDrawer* GetOwnerRender() const;
  int GetDocFlag() const { return m_nDocFlag; }

  // Focus and input routing.
  int DropFocus(int bCheck);
  // Forgets the focus annotation without telling anybody (its page goes).
  void ClearFocusDirect() { m_pFocusAnnot = nullptr; }
  // The view window's handler of a posted focus change: the change happens
  // only while the annotation still belongs to this document.
  int OnPostedFocusChange(CReader_Annot* pAnnot);
  // An annotation object goes away with its page: selection and hover let
  // go of it without notices.
  void ForgetAnnot(CReader_Annot* pAnnot);
  void ResetSelection();
  int DispatchToEditingObject(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int EditingLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int EditingLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int EditingMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int EditingRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int EditingRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int EditingRButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  int EditingMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta, const PDE_Point& point);
  int SelectionKeyDown(UINT nKey, UINT nFlags);
  int SelectionKeyUp(UINT nKey, UINT nFlags);
  int SelectionChar(UINT nChar, UINT nFlags);
  int SelectionMouseWheel(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  void SelectAll();
  int CanSelectAll();
  void DeselectAll();
  int CanDeselectAll();
  void CutSelection();
  int CanCutSelection();
  int CanCopySelection();
  int CanDeleteSelection();
  void PasteSelection();
  int CanPasteSelection();
  void SetHoverPageView(IPDE_PageView* pPageView);
  IPDE_PageView* ReleaseHoverPageView();
  void SetHoverObject(IPDE_PageView* pPageView, void* pObject);
  void ClearHoverObject();
  void* GetHoverObject();
  // A page view goes: when it is the one under the mouse the tool is told
  // the mouse left it, and an object met in it is left (exit notice).
  void ForgetPageView(IPDE_PageView* pPageView);

  // Values the framework document sets.
  void SetClosing(int bClosing) { m_bClosing = bClosing; }
  int IsClosing() const { return m_bClosing; }
  void SetReloadPending(int bPending) { m_bReloadPending = bPending; }
  void SetUpdateMode(int bUpdateMode) { m_bUpdateMode = bUpdateMode; }
  PDE_UpdateEmbeddedProc GetUpdateCallback() const { return m_UpdateCallback; }
  PDE_Value GetUpdateData() const { return m_UpdateData; }
  // The mail request that waits for a running save to end (pending set).
  CPE_MailInfo& GetMailInfo() { return m_MailInfo; }
  void SetMailPending(int bPending) { m_bMailPending = bPending; }
  int IsMailPending() const { return m_bMailPending; }
  const CFX_WideString& GetDisplayName() const { return m_wsDisplayName; }
  PDE_PasswordCallback GetPasswordProc() const;
  // The application-wide rights-management switch (off by default).
  static void SetRightsManagementEnabled(int bEnabled);

  CPE_DocSource* GetDocSourceObject() const { return m_pSource; }
  IReader_ContentProviderEx* GetContentProvider() const { return m_pContentProvider; }
  // 1 when the document can be opened again from its path in a later
  // session: it was read from a file of its own (not made in memory, not an
  // XDP data file without PDF bytes, not served to a container).
  int IsRestorable();

  // IPDE_PEDocument: engine objects and kind.
  IPDE_App* GetApp() override;
  CPDF_Document* GetPDFDocument() override { return m_pPDFDoc; }
  int GetDocumentKind() override;
  int RemoveXFA() override;
  CPDF_Parser* GetParser() override;
  int GetPageCount() override { return m_nPageCount; }
  // Pages.
  IPDE_PEPage* GetPage(int nPage) override;
  int HasPage(IPDE_PEPage* pPage) override;
  int HasAnnot(CReader_Annot* pAnnot) override;
  int HasPageView(IPDE_PageView* pPageView) override;
  // Permissions and modified state.
  int CanModifyAnnots() override;
  int HasModifiedAnnots() override;
  int IsFormModified() override;
  void SetModified() override;
  void SetModifiedBy(const CFX_ByteString& feature) override;
  int IsModified() override;
  void ClearModified() override;
  int GetDocumentOption() override;
  // Focus, current annotation, tag, text, annotation selection.
  int GetCurrentDest(int& nPage, PDE_DestInfo& dest) override;
  CReader_Annot* GetFocusAnnot() override { return m_pFocusAnnot; }
  int SetFocusAnnot(CReader_Annot* pAnnot, int bAsync) override;
  int SetCurrentAnnot(CReader_Annot* pAnnot) override;
  CReader_Annot* GetCurrentAnnot() override { return m_pCurrentAnnot; }
  void SetDocTag(PDE_Value tag) override { m_DocTag = tag; }
  PDE_Value GetDocTag() override { return m_DocTag; }
  void ClearDocTag() override { m_DocTag = 0; }
  IReader_TextPage* GetTextPage(int nPage) override;
  IReader_TextSelectTool* GetTextSelectTool() override;
  void AddSelectedAnnot(CReader_Annot* pAnnot) override;
  void ClearSelectedAnnots() override;
  void RemoveSelectedAnnot(CReader_Annot* pAnnot) override;
  CReader_Annot* GetSelectedAnnot(int index) override;
  int CountSelectedAnnots() override { return static_cast<int>(m_SelectedAnnots.size()); }
  int KillFocusAnnot() override { return DropFocus(1); }
  // File, scripts, saving.
  CFX_WideString& GetFilePath(CFX_WideString& path, int bNoTitle, int bLoadedFile) override;
  IJS_Runtime* GetJSContext() override;
  int SaveAsEx(const CFX_WideString& path, PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d,
               PDE_Value e) override;
  int UpdateEmbedded(PDE_UpdateEmbeddedProc callback, PDE_Value data) override;
  int SaveAs(const CFX_WideString& path, PDE_Value a, PDE_Value b) override;
  int SaveWithCallback(PDE_SaveCallback callback, PDE_Value a, void* pObject, PDE_Value b) override;
  void OnReserved42() override {}
  // Document views.
  int CountDocViews() override { return static_cast<int>(m_DocViews.size()); }
  IPDE_DocView* GetActiveDocView() override { return m_pActiveDocView; }
  IPDE_DocView* GetDocView(int index) override;
  int HasDocView(IPDE_DocView* pDocView) override;
  // Layers, snapshot, password, permissions.
  CPDF_OCContext* GetOCProperties() override { return m_pOCContext.get(); }
  void SetSnapshotRegion(int bActive, float left, float right, float bottom, float top,
                         int nPage) override;
  // The region SetSnapshotRegion stored (the document views' snapshots).
  int GetSnapshotRegion(CFX_FloatRect& rect, int& nPage) const {
    rect = CFX_FloatRect(m_Snapshot.left, m_Snapshot.bottom, m_Snapshot.right, m_Snapshot.top);
    nPage = m_Snapshot.nPage;
    return m_Snapshot.bActive;
  }
  CFX_WideString& GetOpenPassword(CFX_WideString& password) override;
  void SetPermissions(DWORD dwPermissions) override;
  void SetExtraPermissions(DWORD dwMask) override;
  DWORD IsAllowed(DWORD dwMask) override;
  DWORD GetPermissions() override;
  DWORD HasPermission(DWORD dwMask) override;
  DWORD GetExtraPermissions() override;
  DWORD HasExtraPermission(DWORD dwMask) override;
  void* GetDocSource() override;
  // Commands, embedding, frames.
  void Save() override;
  void ShowSaveAs() override;
  int IsUpdateMode() override { return m_bUpdateMode; }
  int IsEmbedded() override;
  HWND GetFrameWnd() override;
  // The in-place frame of the active view (an embedded document shown in
  // its container); null when it has none.
  HWND GetInPlaceItemFrame() const;
  // Views and small services.
  void RefreshAllViews() override;
  IReader_PrintMgr* GetPrinterMgr() override;
  void ReleaseObject(IReader_PrintMgr* pObject) override;
  int OnReserved74(PDE_Value value) override { (void)value; return 0; }
  CReader_InterForm* GetFormHandler() override { return m_pFormHandler; }
  void SetFormHandler(CReader_InterForm* pHandler) override { m_pFormHandler = pHandler; }
  void InvalidateOtherViews(IPDE_DocView* pExcept) override;
  void InvalidateAnnotsOfType(const char* subtype) override;
  void SetViewsStatusText(const CFX_ByteString& text) override;
  void SetPrivateData(void* pKey, void* pData, PD_CALLBACK_FREEDATA callback) override;
  void* GetPrivateData(void* pKey) override;
  IReader_BMTextFind* GetBookmarkTitleFinder() override;
  void* GetAttachedData() override { return m_pAttachedData; }
  // Typed selection and capture editing.
  int SetSelection(const CFX_ByteString& type, void* pObject) override;
  void* SelectNext(void* pObject, PDE_Value value) override;
  void* SelectPrev(void* pObject, PDE_Value value) override;
  void* GetSelection() override { return m_pSelection; }
  CFX_ByteString& GetSelectionType(CFX_ByteString& type) override;
  void RefreshSelection() override;
  void ClearSelection(int bFlag) override;
  void DeleteSelection() override;
  void CopySelection() override;
  int SetEditingObject(const CFX_ByteString& type, void* pObject) override;
  void* GetEditingObject() override { return m_pEditingObject; }
  CFX_ByteString& GetEditingType(CFX_ByteString& type) override;
  void EndEditing() override;
  // Save flags, thumbnails, wrapper, values, file lock, page-label flags.
  void SetSaveFlags(int nFlags) override { m_nSaveFlags = nFlags; }
  int GetSaveFlags() override {
    SettleSignatures();
    return m_nSaveFlags;
  }
  void SetThumbnailSelection(CFX_ArrayTemplate<int>* pPages) override { m_pThumbnailSelection = pPages; }
  int GetThumbnailSelection(CFX_ArrayTemplate<int>& pages) override;
  int OnReserved101(PDE_Value a, PDE_Value b) override { (void)a; (void)b; return 1; }
  int OnReserved102(PDE_Value a, PDE_Value b) override { (void)a; (void)b; return 1; }
  void* GetDocumentWrapper() override { return nullptr; }
  void SetUserValue(int nValue) override { m_nUserValue = nValue; }
  void SetModuleValue(int nValue) override { m_nModuleValue = nValue; }
  int GetModuleValue() override { return m_nModuleValue; }
  void CloseIfPath(const CFX_WideString& path) override;
  void ReopenIfPath(const CFX_WideString& path) override;
  int GetPageLabelsValid() override { return m_bPageLabelsValid; }
  void SetPageLabelsValid(int bValid) override { m_bPageLabelsValid = bValid; }
  // Protection.
  IReader_SecurityMethod* GetSecurityMethod() override;
  int QuerySecurity() override;
  int ChangeSecurity() override;
  int IsSecured() override;
  int RemoveSecurity() override;
  // Custom viewers, scripts, names and display texts.
  IReader_CustomViewer* GetCustomViewer() override { return m_pCustomViewer; }
  void SetCustomViewer(IReader_CustomViewer* pViewer) override;
  IReader_WndProvider* GetViewerProvider(const CFX_ByteString& name) override;
  void OpenWithViewerProvider(const CFX_ByteString& name) override;
  void SetJSEnabled(int bEnabled) override { m_bJSEnabled = bEnabled; }
  int IsJSEnabled() override { return m_bJSEnabled; }
  void SetOptionFlag(int nFlag) override { m_nOptionFlag = nFlag; }
  int GetOptionFlag() const { return m_nOptionFlag; }
  // The page object of the index when it was made, else null (a page never
  // made has changed nothing).
  CPE_PageImpl* GetMadePage(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(m_Pages.size()) ? m_Pages[nIndex].get() : nullptr;
  }
  void SetDisplayName(const CFX_WideString& name) override;
  void SetExtraText(const CFX_WideString& text) override { m_wsExtraText = text; }
  void SetExtraText2(const CFX_WideString& text) override { m_wsExtraText2 = text; }
  CFX_WideString& GetExtraText(CFX_WideString& text) override;
  CFX_WideString& GetExtraText2(CFX_WideString& text) override;
  int GetChildFrameState() override;
  void SetNamedObject(const CFX_ByteString& name, void* pObject) override;
  void* GetNamedObject(const CFX_ByteString& name) override;
  void SetKeepPages(int bKeep) override { m_bKeepPages = bKeep; }
  int GetKeepPages() override {
    SettleSignatures();
    return m_bKeepPages;
  }
  // View states, page values and flags.
  int AnyViewInState1() override;
  void SetPageFlag(int nPage, int nValue) override;
  int IsPageRangeClear(int nPage) override;
  IPDE_ViewerContentProvider* GetRenderContentProvider() override;
  int IsViewerSetUp() override;
  void SetViewHostValue(int nValue) override;
  int GetViewHostValue() override;
  int GetStateValue() override { return m_nStateValue; }
  void SetStateValue(int nValue) override { m_nStateValue = nValue; }
  int GetStateValue2() override { return m_nStateValue2; }
  void SetStateValue2(int nValue) override { m_nStateValue2 = nValue; }
  int IsFacingLayout() override;
  int CheckKind() override;
  void ReadXFAKind() override;
  void SetDocFlag(int nFlag) override { m_nDocFlag = nFlag; }
  int SetPasswordCallback(PDE_Value callback) override {
    m_PasswordCallback = callback;
    return 1;
  }
  PDE_Value GetPasswordCallback() override { return m_PasswordCallback; }
  int IsReloadPending() override { return m_bReloadPending; }
  void* GetDocumentObject() override;
  // Kept by the framework document (CPE_DocSource::SetEmbeddedOrigin).
  int SetEmbeddedOrigin(const PDE_EmbeddedOrigin& origin) override;
  HWND GetChildFrameHandle() override;
  int ReleasePageResources() override;
  int CheckSave() override;

  // The document object's own operations after the interface.
  virtual int GetPDFPageCount();
  virtual IPDE_PEPage* FindPageOfObject(void* pObject) { (void)pObject; return nullptr; }
  virtual IPDE_PageView* GetPageViewAtPoint(int x, int y);
  virtual IPDE_PageView* GetActivePageView(int nPage);
  virtual int CountVisiblePageViews();
  virtual IPDE_PageView* GetVisiblePageView(int n);
  virtual void AddPageHighlightRects(int nPage, const PDE_FloatRectArray& rects, int bDraw);
  virtual void ClearAllHighlightRects();
  virtual int GetPageHighlightRects(int nPage, PDE_FloatRectArray& rects);
  virtual int OnReserved170() { return 0; }
  virtual void OnReserved171(PDE_Value value) { (void)value; }
  virtual int ZoomToRect(int nPage, const CFX_FloatRect& rect);
  virtual int GotoPagePoint(int nPage, float x, float y);
  virtual int ShowAnnotPopup(CReader_Annot* pAnnot);
  virtual int GotoDest(int nPage, int nFitType, const CFX_ArrayTemplate<float>* pParams);
  virtual int GotoPage(int nPage);
  virtual void GotoPageDict(CPDF_Dictionary* pPageDict);
  virtual int ExecuteAction(const CPDF_Action& action);
  virtual void ScrollBy(int dx, int dy);
  virtual void ScrollToPagePoint(int nPage, float x, float y);
  virtual void UpdateAnnots(CFX_ArrayTemplate<CReader_Annot*>& annots, int nFlag);
  virtual IPDE_PageView* GetCurrentPageView();
  virtual void ResetDisplayOptions();
  virtual void ShowPrintSetup();
  virtual int OnReserved185(PDE_Value a, PDE_Value b) { (void)a; (void)b; return 0; }
  virtual IPDE_PageView* GetPageViewAtRect(const FX_RECT& rect, IPDE_PageView* pStart);
  virtual CPDF_InterForm* GetInterForm();
  virtual int GetUserValue() { return m_nUserValue; }
  virtual int HasModifiedWidgets();

 private:
  IPE_ViewWindow* ActiveViewWindow() const;
  static IPE_ViewWindow* ViewWindowOf(IPDE_DocView* pDocView);
  IPDE_SelectionHandler* SelectionHandler() const;
  IPDE_SelectionHandler* ToolSelectionHandler() const;
  IReader_CaptureHandler* EditingHandler() const;

  CPE_DocSource* m_pSource;
  IJS_Runtime* m_pJSRuntime = nullptr;
  CPDF_Document* m_pPDFDoc = nullptr;
  std::vector<std::unique_ptr<CPE_PageImpl>> m_Pages;
  std::list<CPE_PageImpl*> m_LeftPages;
  // Pages released since the backend last let go of everything it parsed.
  size_t m_nReleasedSinceFullDrop = 0;
  std::vector<IPDE_DocView*> m_DocViews;
  std::vector<CReader_Annot*> m_SelectedAnnots;
  PDE_Value m_DocTag = 0;
  CReader_Annot* m_pCurrentAnnot = nullptr;
  IPDE_PageView* m_pHoverPageView = nullptr;
  IReader_TextSelectTool* m_pTextSelectTool = nullptr;
  int m_nChangeCount = 0;
  std::unique_ptr<CPDF_OCContext> m_pOCContext;
  IReader_ContentProviderEx* m_pContentProvider = nullptr;
  IPDE_DocView* m_pActiveDocView = nullptr;
  CFX_ByteString m_FileTime;
  std::unique_ptr<IReader_BMTextFind> m_pTitleFinder;
  void* m_pAttachedData = nullptr;
  int m_bClosing = 0;
  CFX_CMapByteStringToPtr m_NamedObjects;
  int m_nPageCount = 0;
  PDE_UpdateEmbeddedProc m_UpdateCallback = nullptr;
  PDE_Value m_UpdateData = 0;
  int m_nUserValue = 0;
  IReader_CustomViewer* m_pCustomViewer = nullptr;
  std::vector<std::pair<int, int>> m_PageValues;
  int m_bJSEnabled = 1;
  int m_nOptionFlag = 0;
  int m_bPageReload1 = 0;
  int m_bPageReload2 = 0;
  CFX_WideString m_wsDisplayName;
  CFX_WideString m_wsExtraText;
  CFX_WideString m_wsExtraText2;
  int m_bKeepPages = 0;
  CPE_MailInfo m_MailInfo;
  int m_bMailPending = 0;
  int m_bUpdateMode = 0;
  int m_nStateValue = 0;
  int m_nStateValue2 = 0;
  int m_nDocFlag = 1;
  PDE_Value m_PasswordCallback = 0;
  int m_bReloadPending = 0;
  CReader_Annot* m_pFocusAnnot = nullptr;
  int m_nSaveFlags = 0;
  struct SnapshotRegion {
    int bActive = 0;
    float left = 0, right = 0, bottom = 0, top = 0;
    int nPage = 0;
  } m_Snapshot;
  CReader_InterForm* m_pFormHandler = nullptr;
  std::unique_ptr<CPE_RenderContentProvider> m_pRenderContentProvider;
  std::unique_ptr<CPE_RenderPageAttrProvider> m_pPageAttrProvider;
  std::unique_ptr<CPE_OwnerRender> m_pOwnerRender;
  void* m_pSelection = nullptr;
  CFX_ByteString m_SelectionType;
  void* m_pEditingObject = nullptr;
  CFX_ByteString m_EditingType;
  struct HoverRecord {
    IReader_MousePtHandler* pHandler = nullptr;
    void* pObject = nullptr;
  };
  std::unique_ptr<HoverRecord> m_pHover;
  int m_bHoverGuard = 0;
  IPDE_PageView* m_pHoverRecordPageView = nullptr;
  CFX_ArrayTemplate<int>* m_pThumbnailSelection = nullptr;
  int m_nModuleValue = 0;
  int m_bPageLabelsValid = 0;
  std::unique_ptr<CPE_PageLabel> m_pPageLabel;
  // Every view window of the document, the active one last.
  std::vector<IPE_ViewWindow*> PageViewWindows() const;
  void ReturnViewsToPage(int nPage, int bActiveToo);
};
