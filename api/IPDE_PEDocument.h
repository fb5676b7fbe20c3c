#pragma once

// An open document as modules see it: one per open PDF. Through it modules
// reach the engine document and parser, the pages (made on first request),
// the document views, the annotation focus and selection, the typed
// selection and the editing object, the page operations and page labels, the
// modified state, the permissions, saving, and values kept for modules.
//
// Every operation has a body: 0, null, false, an empty out string, or
// nothing, except where a comment gives another answer. Masks are the PDF
// permission bits (8 modify contents, 0x20 annotate and fill forms).

#include "api/IPDE_PageView.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_PrivateData.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class IReader_BMTextFind;
class CPDF_OCContext;
class CPDF_Parser;
class CReader_Annot;
class CReader_InterForm;
class IReader_CustomViewer;
class IReader_PrintMgr;
class IReader_SecurityMethod;
class IReader_TextPage;
class IReader_TextSelectTool;

// Callbacks of the save and embedding operations.
using PDE_SaveCallback = int (*)(IPDE_PEDocument* pDoc, const CFX_WideString& path);
using PDE_UpdateEmbeddedProc = void (*)(IPDE_PEDocument* pDoc, PDE_Value data);
// The password callback (IPDE_PEDocument::SetPasswordCallback): nonzero with
// the password; it may clear the prompt-allowed flag.
using PDE_PasswordCallback = int (*)(IPDE_PEDocument* pDoc, CFX_ByteString& password,
                                     int& bPromptAllowed);

using PDE_PageIndexList = CFX_ArrayTemplate<WORD>;

// Pages of another engine document to insert at a position.
struct PDE_InsertPagesRequest {
  int nPosition = 0;
  CPDF_Document* pSource = nullptr;
  PDE_PageIndexList pages;  // source page indexes
  int bAsk = 0;
  int bOutlines = 0;
  CFX_WideString fileName;
};

// Pages of another engine document that replace pages from a first page on.
struct PDE_ReplacePagesRequest {
  int nFirstTarget = 0;
  CPDF_Document* pSource = nullptr;
  PDE_PageIndexList pages;  // source page indexes
};

class IPDE_PEDocument {
 public:
  virtual ~IPDE_PEDocument() = default;

  // Engine objects and kind.
  virtual IPDE_App* GetApp() { return nullptr; }
  virtual CPDF_Document* GetPDFDocument() { return nullptr; }
  // -1 without framework document, else 0 plain PDF, 1 dynamic XFA, 2 static XFA.
  virtual int GetDocumentKind() { return 0; }
  virtual int RemoveXFA() { return 0; }
  virtual void* OnReserved4() { return nullptr; }
  virtual CPDF_Parser* GetParser() { return nullptr; }
  // The cached number of pages.
  virtual int GetPageCount() { return 0; }

  // Pages.
  virtual IPDE_PEPage* GetPage(int nPage) { (void)nPage; return nullptr; }
  virtual int ReloadPage(int nPage, int bKeepView) { (void)nPage; (void)bKeepView; return 0; }
  virtual int HasPage(IPDE_PEPage* pPage) { (void)pPage; return 0; }
  virtual int HasAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual int HasPageView(IPDE_PageView* pPageView) { (void)pPageView; return 0; }

  // Permissions and modified state.
  virtual int CanModifyAnnots() { return 0; }
  virtual int HasModifiedAnnots() { return 0; }
  virtual int IsFormModified() { return 0; }
  // Counts one change and marks the framework document modified.
  virtual void SetModified() {}
  // Records which feature changed the document ("PageOrganizer", ...).
  virtual void SetModifiedBy(const CFX_ByteString& feature) { (void)feature; }
  virtual int IsModified() { return 0; }
  virtual void ClearModified() {}
  // The needs-new-name flag of the framework document.
  virtual int GetDocumentOption() { return 0; }

  // Focus, current annotation, tag, text, annotation selection.
  virtual int GetCurrentDest(int& nPage, PDE_DestInfo& dest) { (void)nPage; (void)dest; return 0; }
  virtual CReader_Annot* GetFocusAnnot() { return nullptr; }
  // With bAsync the change is posted to the active view window.
  virtual int SetFocusAnnot(CReader_Annot* pAnnot, int bAsync) { (void)pAnnot; (void)bAsync; return 0; }
  virtual int SetCurrentAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual CReader_Annot* GetCurrentAnnot() { return nullptr; }
  virtual void SetDocTag(PDE_Value tag) { (void)tag; }
  virtual PDE_Value GetDocTag() { return 0; }
  virtual void ClearDocTag() {}
  virtual IReader_TextPage* GetTextPage(int nPage) { (void)nPage; return nullptr; }
  virtual IReader_TextSelectTool* GetTextSelectTool() { return nullptr; }
  virtual void AddSelectedAnnot(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void ClearSelectedAnnots() {}
  virtual void RemoveSelectedAnnot(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual CReader_Annot* GetSelectedAnnot(int index) { (void)index; return nullptr; }
  virtual int CountSelectedAnnots() { return 0; }
  virtual int KillFocusAnnot() { return 0; }

  // File, scripts, saving.
  // The document's path; with 1, 1 the full path of its file.
  virtual CFX_WideString& GetFilePath(CFX_WideString& path, int bNoTitle, int bLoadedFile) { (void)bNoTitle; (void)bLoadedFile; path.Empty(); return path; }
  virtual IJS_Runtime* GetJSContext() { return nullptr; }
  virtual int SaveAsEx(const CFX_WideString& path, PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d, PDE_Value e) { (void)path; (void)a; (void)b; (void)c; (void)d; (void)e; return 0; }
  virtual int UpdateEmbedded(PDE_UpdateEmbeddedProc callback, PDE_Value data) { (void)callback; (void)data; return 0; }
  virtual int SaveAs(const CFX_WideString& path, PDE_Value a, PDE_Value b) { (void)path; (void)a; (void)b; return 0; }
  virtual int SaveWithCallback(PDE_SaveCallback callback, PDE_Value a, void* pObject, PDE_Value b) { (void)callback; (void)a; (void)pObject; (void)b; return 0; }
  virtual void OnReserved42() {}

  // Document views.
  virtual int CountDocViews() { return 0; }
  virtual IPDE_DocView* GetActiveDocView() { return nullptr; }
  virtual IPDE_DocView* GetDocView(int index) { (void)index; return nullptr; }
  virtual int HasDocView(IPDE_DocView* pDocView) { (void)pDocView; return 0; }

  // Layers, snapshot, password, permissions.
  virtual CPDF_OCContext* GetOCProperties() { return nullptr; }
  virtual void SetSnapshotRegion(int bActive, float left, float right, float bottom, float top, int nPage) { (void)bActive; (void)left; (void)right; (void)bottom; (void)top; (void)nPage; }
  virtual CFX_WideString& GetOpenPassword(CFX_WideString& password) { password.Empty(); return password; }
  virtual void SetPermissions(DWORD dwPermissions) { (void)dwPermissions; }
  virtual void SetExtraPermissions(DWORD dwMask) { (void)dwMask; }
  virtual DWORD IsAllowed(DWORD dwMask) { (void)dwMask; return 0; }
  virtual DWORD GetPermissions() { return 0; }
  virtual DWORD HasPermission(DWORD dwMask) { (void)dwMask; return 0; }
  virtual DWORD GetExtraPermissions() { return 0; }
  virtual DWORD HasExtraPermission(DWORD dwMask) { (void)dwMask; return 0; }
  // The document's engine writer (a CPDF_Creator) used at the next save;
  // security is staged on it. Null when there is none.
  virtual void* GetDocSource() { return nullptr; }

  // Commands, embedding, frames.
  virtual void Save() {}
  virtual void ShowSaveAs() {}
  virtual int IsUpdateMode() { return 0; }
  virtual int IsEmbedded() { return 0; }
  virtual HWND GetFrameWnd() { return nullptr; }

  // Page operations, views and small services.
  virtual int MovePages(int nInsertBefore, const PDE_PageIndexList& pages) { (void)nInsertBefore; (void)pages; return 0; }
  virtual int InsertPagesFromFile(const PDE_InsertPagesRequest& request) { (void)request; return 0; }
  virtual int ExtractPage(const PDE_PageIndexList& pages, CPDF_Document* pTarget) { (void)pages; (void)pTarget; return 0; }
  virtual int DeletePageRange(int nFirst, int nCount) { (void)nFirst; (void)nCount; return 0; }
  virtual int ReplacePages(const PDE_ReplacePagesRequest& request) { (void)request; return 0; }
  // The two pages change places.
  virtual int SwapPages(int nPage, int nOther) { (void)nPage; (void)nOther; return 0; }
  virtual int RotatePage(int nPage, int nRotation) { (void)nPage; (void)nRotation; return 0; }
  virtual int SetPageBoxes(int nPage, const CFX_FloatRect* pMediaBox, const CFX_FloatRect* pCropBox) { (void)nPage; (void)pMediaBox; (void)pCropBox; return 0; }
  virtual void RefreshAllViews() {}
  virtual IReader_PrintMgr* GetPrinterMgr() { return nullptr; }
  virtual void ReleaseObject(IReader_PrintMgr* pObject) { (void)pObject; }
  virtual int OnReserved74(PDE_Value value) { (void)value; return 0; }
  virtual CReader_InterForm* GetFormHandler() { return nullptr; }
  virtual void SetFormHandler(CReader_InterForm* pHandler) { (void)pHandler; }
  virtual void InvalidateOtherViews(IPDE_DocView* pExcept) { (void)pExcept; }
  // Every view repaints the annotations whose "Subtype" is the name (all
  // annotations for null) on the pages it shows.
  virtual void InvalidateAnnotsOfType(const char* subtype) { (void)subtype; }
  virtual void SetViewsStatusText(const CFX_ByteString& text) { (void)text; }
  // The free callback frees the data when it is replaced and when the
  // document goes.
  virtual void SetPrivateData(void* pKey, void* pData, PD_CALLBACK_FREEDATA callback) { (void)pKey; (void)pData; (void)callback; }
  virtual void* GetPrivateData(void* pKey) { (void)pKey; return nullptr; }
  virtual IReader_BMTextFind* GetBookmarkTitleFinder() { return nullptr; }
  virtual void* GetAttachedData() { return nullptr; }

  // Typed selection and capture editing.
  virtual int SetSelection(const CFX_ByteString& type, void* pObject) { (void)type; (void)pObject; return 0; }
  virtual void* SelectNext(void* pObject, PDE_Value value) { (void)pObject; (void)value; return nullptr; }
  virtual void* SelectPrev(void* pObject, PDE_Value value) { (void)pObject; (void)value; return nullptr; }
  virtual void* GetSelection() { return nullptr; }
  virtual CFX_ByteString& GetSelectionType(CFX_ByteString& type) { type.Empty(); return type; }
  virtual void RefreshSelection() {}
  // Gives up the typed selection (flag 1: repaint what it covered).
  virtual void ClearSelection(int bFlag) { (void)bFlag; }
  virtual void DeleteSelection() {}
  virtual void CopySelection() {}
  virtual int SetEditingObject(const CFX_ByteString& type, void* pObject) { (void)type; (void)pObject; return 0; }
  virtual void* GetEditingObject() { return nullptr; }
  virtual CFX_ByteString& GetEditingType(CFX_ByteString& type) { type.Empty(); return type; }
  virtual void EndEditing() {}

  // Save flags, thumbnails, wrapper, values, file lock, page-label flags.
  virtual void SetSaveFlags(int nFlags) { (void)nFlags; }
  virtual int GetSaveFlags() { return 0; }
  virtual int OnReserved98() { return 0; }
  virtual void SetThumbnailSelection(CFX_ArrayTemplate<int>* pPages) { (void)pPages; }
  virtual int GetThumbnailSelection(CFX_ArrayTemplate<int>& pages) { (void)pages; return 0; }
  virtual int OnReserved101(PDE_Value a, PDE_Value b) { (void)a; (void)b; return 0; }
  virtual int OnReserved102(PDE_Value a, PDE_Value b) { (void)a; (void)b; return 0; }
  virtual void* GetDocumentWrapper() { return nullptr; }
  virtual void SetUserValue(int nValue) { (void)nValue; }
  virtual void SetModuleValue(int nValue) { (void)nValue; }
  virtual int GetModuleValue() { return 0; }
  // Drop and retake the document's hold on its file, so that another
  // component can write the file while the document is open.
  virtual void CloseIfPath(const CFX_WideString& path) { (void)path; }
  virtual void ReopenIfPath(const CFX_WideString& path) { (void)path; }
  virtual int CheckPageLabels() { return 0; }
  virtual int GetPageLabelsValid() { return 0; }
  virtual void SetPageLabelsValid(int bValid) { (void)bValid; }

  // Protection through the application's security handler.
  virtual IReader_SecurityMethod* GetSecurityMethod() { return nullptr; }
  virtual int QuerySecurity() { return 0; }
  // The interface's body answers 1.
  virtual int ChangeSecurity() { return 1; }
  virtual int IsSecured() { return 0; }
  virtual int RemoveSecurity() { return 0; }

  // Custom viewers, scripts, page labels, names and display texts.
  virtual int DuplicatePages(int nPos, const CFX_ArrayTemplate<int>& pageList, const CFX_ArrayTemplate<int>& indexes) { (void)nPos; (void)pageList; (void)indexes; return 0; }
  virtual IReader_CustomViewer* GetCustomViewer() { return nullptr; }
  virtual void SetCustomViewer(IReader_CustomViewer* pViewer) { (void)pViewer; }
  virtual IReader_WndProvider* GetViewerProvider(const CFX_ByteString& name) { (void)name; return nullptr; }
  virtual void OpenWithViewerProvider(const CFX_ByteString& name) { (void)name; }
  virtual void SetJSEnabled(int bEnabled) { (void)bEnabled; }
  virtual int IsJSEnabled() { return 0; }
  virtual CFX_WideString& GetPageLabel(CFX_WideString& label, int nPage) { (void)nPage; label.Empty(); return label; }
  // The interface's body answers -1.
  virtual int GetPageIndexFromLabel(const CFX_WideString& label) { (void)label; return -1; }
  virtual int HasPageLabels() { return 0; }
  virtual void RefreshPageLabels() {}
  virtual void SetOptionFlag(int nFlag) { (void)nFlag; }
  virtual void SetDisplayName(const CFX_WideString& name) { (void)name; }
  virtual void SetExtraText(const CFX_WideString& text) { (void)text; }
  virtual void SetExtraText2(const CFX_WideString& text) { (void)text; }
  virtual CFX_WideString& GetExtraText(CFX_WideString& text) { text.Empty(); return text; }
  virtual CFX_WideString& GetExtraText2(CFX_WideString& text) { text.Empty(); return text; }
  virtual int GetChildFrameState() { return 0; }
  virtual void SetNamedObject(const CFX_ByteString& name, void* pObject) { (void)name; (void)pObject; }
  // The interface's body answers 1; so does a name without entry.
  virtual void* GetNamedObject(const CFX_ByteString& name) { (void)name; return reinterpret_cast<void*>(1); }
  virtual void SetKeepPages(int bKeep) { (void)bKeep; }
  virtual int GetKeepPages() { return 0; }

  // View states, page values and flags.
  virtual int AnyViewInState1() { return 0; }
  virtual void SetPageFlag(int nPage, int nValue) { (void)nPage; (void)nValue; }
  virtual int IsPageRangeClear(int nPage) { (void)nPage; return 0; }
  virtual IPDE_ViewerContentProvider* GetRenderContentProvider() { return nullptr; }
  virtual int IsViewerSetUp() { return 0; }
  virtual void SetViewHostValue(int nValue) { (void)nValue; }
  virtual int GetViewHostValue() { return 0; }
  virtual int GetStateValue() { return 0; }
  virtual void SetStateValue(int nValue) { (void)nValue; }
  // The data-file kind: 0 PDF, 3 FDF, 4 XDP, 5 XFDF.
  virtual int GetStateValue2() { return 0; }
  virtual void SetStateValue2(int nValue) { (void)nValue; }
  virtual int IsFacingLayout() { return 0; }
  // The interface's body answers 1.
  virtual int CheckKind() { return 1; }
  virtual void ReadXFAKind() {}
  virtual void SetDocFlag(int nFlag) { (void)nFlag; }
  // Stores the password callback (a PDE_PasswordCallback, or 0).
  virtual int SetPasswordCallback(PDE_Value callback) { (void)callback; return 0; }
  virtual PDE_Value GetPasswordCallback() { return 0; }
  virtual int IsReloadPending() { return 0; }
  virtual void* GetDocumentObject() { return nullptr; }
  virtual HWND GetChildFrameHandle() { return nullptr; }
  virtual int ReleasePageResources() { return 0; }
  // 1 when the document's file can still be reached (may show a message).
  virtual int CheckSave() { return 0; }
};
