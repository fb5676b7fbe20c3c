#pragma once

// The PDF side of a framework document, first base: it owns the document
// object, the content provider and the file of the opened document, the
// engine document (when it was handed in or built here), the open password,
// temporary copies and a save that still has to reach its file. It builds a
// new blank document, applies the document's viewer preferences, page mode
// and layout when its first view is ready, runs its document scripts, open
// action and document actions, and finishes a pending save when it goes.
//
// CPE_DocRoot <- CPE_DocSource <- CPE_Document (the framework document).

#include <memory>
#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Creator;
class CPE_DocumentImpl;
class CPE_FileStream;
class IFX_FileRead;
class IPE_ViewWindow;
class IReader_ContentProviderEx;

class CPE_DocRoot {
 public:
  // Triggers of RunDocumentAction.
  static constexpr int kActionWillClose = 16;  // "WC"
  static constexpr int kActionWillSave = 17;   // "WS"
  static constexpr int kActionDidSave = 18;    // "DS"
  static constexpr int kActionWillPrint = 19;  // "WP"
  static constexpr int kActionDidPrint = 20;   // "DP"
  // The view command that enters full screen.
  static constexpr UINT kCmdFullScreen = 3236;

  CPE_DocRoot();
  virtual ~CPE_DocRoot();
  CPE_DocRoot(const CPE_DocRoot&) = delete;
  CPE_DocRoot& operator=(const CPE_DocRoot&) = delete;

  // Stores an engine document the root takes over. 1.
  virtual int SetEngineDocument(CPDF_Document* pDoc);
  // Builds a blank engine document with one page of the box
  // [left bottom right top] ([0 0 612 792] for an empty box). 1 on success.
  virtual int CreateNewDocument(float left, float right, float bottom, float top);
  // A copy of the path the bytes are read from.
  virtual CFX_WideString& GetPath(CFX_WideString& path);
  virtual void OnReserved3() {}

  // Page size in points (0 when negative) times the page's UserUnit; 0 for a
  // missing page.
  float GetPageWidth(int nPage);
  float GetPageHeight(int nPage);
  // 1 when the file has an encryption dictionary: the file as read, or as
  // the last save of the document's own file wrote it (security removed or
  // applied there).
  int IsSecured() const;
  // 1 when the file was damaged and its objects were rebuilt to open it.
  int IsRepaired() const;
  // 1 when a page of it was drawn with part of its content left out.
  int HasDamagedPages() const;
  int IsPortfolioDocument();
  // The print permission bit of the file.
  int CanPrintDocument();

  // First view of the document. The view is the window that shows it; with
  // restored set it already took its place from the file history. 1 when
  // anything was applied, 0 without view, engine document or catalog.
  int ApplyViewerPreferences(IPE_ViewWindow* pView, int bRestored);
  // Every document-level script, in name order, through the action handler.
  void RunDocumentJavaScripts();
  // 1 when the catalog has an "OpenAction" (a destination shown, an action
  // run); 0 otherwise.
  int ExecuteOpenAction(int bRestored);
  // Whether the open actions (scripts, "OpenAction") ran; they run once
  // per document, whichever of its views asks first.
  int HaveOpenActionsRun() const { return m_bOpenActionsRun; }
  void SetOpenActionsRun() { m_bOpenActionsRun = 1; }
  // The catalog's additional action of the trigger; the handler's answer,
  // 0 without "AA", action or action handler.
  int RunDocumentAction(int nTrigger);
  void ShowNavPanel(IPE_ViewWindow* pView, const CFX_ByteString& name);
  void RestoreNavPanels(IPE_ViewWindow* pView);

  // Saving through a temporary file. A save that could not reach its file
  // leaves its bytes in a pending file that goes over the path (or the
  // save-as path) when the document closes.
  void SetPendingSave(const CFX_WideString& pendingFile, int bCommitToPath, int bCommitToSaveAs,
                      const CFX_WideString& saveAsPath);
  const CFX_WideString& GetPendingSaveFile() const { return m_wsPendingSave; }
  // The save-as dialog; the chosen path, empty when cancelled.
  // The filter format takes the two localised type names ("Files", "All Files").
  CFX_WideString& AskSavePath(CFX_WideString& path, const char16_t* filterFormat = nullptr);
  void CommitTempSave();
  void CommitTempSaveAs();
  // A file deleted when the document closes.
  void SetTemporaryFileToDelete(const CFX_WideString& path);

  CPE_DocumentImpl* GetDocumentImpl() const { return m_pDocument.get(); }
  // Makes the document object (replacing an earlier one).
  CPE_DocumentImpl* CreateDocumentObject();
  IReader_ContentProviderEx* GetContentProvider() const { return m_pContentProvider.get(); }
  CPDF_Document* GetEngineDocument() const { return m_pPDFDoc; }
  // The open file while the document keeps it (null for other sources).
  CPE_FileStream* GetFileStream() const;
  const CFX_WideString& GetPathString() const { return m_wsPath; }
  void SetPathString(const CFX_WideString& path) { m_wsPath = path; }
  void SetPassword(const CFX_WideString& password) { m_wsPassword = password; }
  int IsNoLockCopy() const { return m_bNoLockCopy; }
  int IsOpenedModified() const { return m_bOpenedModified; }
  // 0 ordinary, 1 dynamic XFA form, 2 static XFA form.
  int GetDocumentKind() const { return m_nDocKind; }
  int GetDocumentKindAtOpen() const { return m_nDocKindAtOpen; }
  // The engine writer used at the next save (made when there is none); the
  // security module stages security on it.
  CPDF_Creator* GetWriter();
  void SetDocumentKind(int nKind) { m_nDocKind = nKind; }
  // Two view values the host stores for modules (IPDE_App::SetDocumentViewOption
  // and SetDocumentViewOption2); 0 until set.
  PDE_Value GetViewOption() const { return m_ViewOption; }
  void SetViewOption(PDE_Value value) { m_ViewOption = value; }
  PDE_Value GetViewOption2() const { return m_ViewOption2; }
  void SetViewOption2(PDE_Value value) { m_ViewOption2 = value; }

 protected:
  // Fills a new engine document (information, catalog type).
  void InitNewDocument(CPDF_Document* pDoc);
  // Replaces the document object (the old one leaves the host first).
  void ReplaceDocumentImpl(std::unique_ptr<CPE_DocumentImpl> pDoc);
  void DestroyDocumentImpl();
  // Replaces the content provider (deleting the old one frees the engine
  // document it parsed).
  void SetContentProvider(std::unique_ptr<IReader_ContentProviderEx> pProvider);
  // The file object (owned; deleted when replaced and when the root goes).
  void SetFile(IFX_FileRead* pFile);
  void CreateWriter();
  // After a save or a failed write: the document object reads the
  // permissions of the engine document again, unless the file's signatures
  // allow appending only and changes are not permitted.
  void RefreshPermissionsAfterSave();
  // After a save of the document's own file: whether that file is secured
  // now follows the security its writer applied.
  void NoteSavedSecurity();
  void SetOwnedEngineDocument(std::unique_ptr<CPDF_Document> pDoc);
  // The path a save-as dialog proposes (the user's file for a no-lock copy).
  virtual CFX_WideString GetProposedSavePath();
  HWND OwnerWindow() const;

  std::unique_ptr<CPE_DocumentImpl> m_pDocument;
  std::unique_ptr<IReader_ContentProviderEx> m_pContentProvider;
  CPDF_Document* m_pPDFDoc = nullptr;
  std::unique_ptr<CPDF_Document> m_pOwnedPDFDoc;
  CFX_WideString m_wsPath;
  std::vector<BYTE> m_Data;  // a document given in memory
  std::unique_ptr<IFX_FileRead> m_pFile;
  int m_bOpenedModified = 0;
  int m_bDeleteTempFile = 0;
  CFX_WideString m_wsTempFileToDelete;
  int m_bNoLockCopy = 0;
  CFX_WideString m_wsPendingSave;
  int m_bCommitToPath = 0;
  int m_bCommitToSaveAs = 0;
  CFX_WideString m_wsSaveAsPath;
  // The open password handed to the content provider; wiped once the open
  // has ended.
  CFX_WideString m_wsPassword;
  std::unique_ptr<CPDF_Creator> m_pWriter;
  // -1 the file as read; else 0 or 1, whether the last save of the
  // document's own file wrote it secured.
  int m_nSavedSecured = -1;
  int m_nDocKind = 0;
  int m_bOpenActionsRun = 0;
  PDE_Value m_ViewOption = 0;
  PDE_Value m_ViewOption2 = 0;
  int m_nDocKindAtOpen = 0;

 private:
  // Moves the pending file over the target; on refusal asks again or lets
  // the user give up, keeping the pending file then.
  void CommitPendingTo(const CFX_WideString& target);
};
