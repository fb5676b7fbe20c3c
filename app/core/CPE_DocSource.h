#pragma once

// The PDF side of a framework document, second base: opening a file or an
// engine document through a content provider, the XFA and no-lock tests,
// and what the document object reads and writes of the framework document:
// kind, page-count copy, change-kind and feature flags, embedded and
// in-place states, the path query, the save routines, the title refresh and
// the render owner. The framework document (CPE_Document) overrides the
// hooks; the defaults serve a document without windows.

#include "api/IPDE_PEDocument.h"
#include "api/PDE_EmbeddedOrigin.h"
#include "app/core/CPE_DocRoot.h"

class IInner_ContentProvider;
class IPDE_RenderOwner;

class CPE_DocSource : public CPE_DocRoot {
 public:
  // Change-kind flags (set by tools and features, read by the framework
  // document's save and close).
  enum ChangeKind {
    kChangeTextBox = 0,   // typewriter, text box and call-out
    kChangeMarkup,        // text markup and notes
    kChangeContent,       // content editing
    kChangeOtherTool,     // other annotation tools
    kChangeFormDesign,
    kChangeOCR,
    kChangePageDesign,
    kChangePageOrganize,
    kChangeSecurity,
    kChangeCreate,
    kChangeKindCount
  };

  CPE_DocSource();
  ~CPE_DocSource() override;

  // Takes an engine document that exists only in memory (owned from now on)
  // through a new content provider. 1 on success; 0 with message 5128 when
  // the document has no page.
  virtual int OpenEngineDocument(CPDF_Document* pDoc);
  int SetEngineDocument(CPDF_Document* pDoc) override { return OpenEngineDocument(pDoc); }
  // Makes the source of the document's bytes a content provider of a module.
  virtual void SetContentSource(IInner_ContentProvider* pSource);
  // Opens the file at path (or the in-memory data when path is null and
  // data is held) through a new content provider with the open password.
  // The file stays open, denying writes, until the document closes. With
  // bOpenedModified the document counts as changed from the start.
  virtual int Open(const CFX_WideString* pPath, int bOpenedModified);
  virtual void OnReserved5() {}
  // The document's source is no longer available.
  virtual void OnSourceLost() {}

  // Hooks of the framework document the document object calls.
  // The document's path: with bNoTitle 0 a title given by a container wins;
  // bLoadedFile 1 gives the file the bytes are read from.
  virtual CFX_WideString& QueryPath(CFX_WideString& path, int bNoTitle, int bLoadedFile);
  virtual void SetModifiedFlag(int bModified) { m_bModifiedFlag = bModified; }
  virtual int IsModifiedFlag() const { return m_bModifiedFlag; }
  // Sets an empty title and lets the windows update their captions.
  virtual void RefreshTitles(int bAddToTitle) { (void)bAddToTitle; }
  virtual int IsEmbeddedDocument() const { return 0; }
  virtual int IsInPlaceActive() const { return 0; }
  // Tells the container of an embedded document that its content changed.
  virtual void NotifyContainerChanged() {}
  virtual int IsCreatedInMemory() const { return m_bCreatedInMemory; }
  virtual int NeedsNewName() const { return m_bNeedsNewName; }
  // The save routines (File > Save, save a copy, save through a callback);
  // nonzero on success. A document without windows cannot save.
  virtual int DoSave(const CFX_WideString& path, int bReplace, PDE_Value a, PDE_Value b,
                     PDE_Value c, PDE_Value d, PDE_Value e);
  virtual int SaveCopyAs(const CFX_WideString& path, PDE_Value a, PDE_Value b);
  virtual int SaveWithCallback(PDE_SaveCallback callback, PDE_Value a, void* pObject, PDE_Value b);
  // 1 when there is no file object or its file still exists and can be
  // opened; otherwise message 61698 and 0.
  virtual int CheckSave();
  // The change flags the document object's modified state is made of: the
  // form's changed flag (0 without a form) and the widgets- and
  // annotations-modified flags of the pages over the page-count copy (a
  // page object never made has changed nothing).
  int IsFormDataModified();
  void ClearFormDataModified();
  int AnyPageWidgetsModified();
  int AnyPageAnnotsModified();
  void ClearPageWidgetsModified();
  void ClearPageAnnotsModified();
  // Before mailing the document: false when the file can be sent as it
  // is; true otherwise, with a private copy in path (made-copy set) or
  // after the document itself was saved (saved set). A document without
  // windows has nothing to write.
  // While the document is being saved nothing is written: true with
  // pending set (false without pPending), the mail waits for the save.
  virtual bool SaveCopyToTempFile(CFX_WideString& path, CFX_WideString& name, int* pMadeCopy, int* pSaved,
                                  int* pPending = nullptr) {
    (void)path;
    (void)name;
    (void)pMadeCopy;
    (void)pSaved;
    (void)pPending;
    return false;
  }
  // The application's save-before-mail switch: on, a document with unsaved
  // changes is mailed as a private copy of what it shows; off, the user is
  // asked to save it first. The host's mail operations turn it on for
  // their call (ScopedSaveBeforeMail).
  static void SetSaveBeforeMail(int bValue);
  static int IsSaveBeforeMail();
  // A save of the document is running (its progress window lets other
  // events through meanwhile). Each save routine enters and leaves; the
  // last to leave answers 0.
  int IsSaving() const { return m_nSaveDepth > 0; }
  void EnterSave() { ++m_nSaveDepth; }
  int LeaveSave() { return --m_nSaveDepth; }
  // The title the framework document shows (empty without windows).
  virtual CFX_WideString GetFrameworkTitle() { return CFX_WideString(); }
  // A pointer the framework document keeps for modules: the origin of a
  // document opened from a file embedded in another open document, else
  // null.
  virtual void* GetDocumentObject() { return m_Origin.pContainer ? &m_Origin : nullptr; }
  // Records (or, with a null container or the document itself, clears)
  // where the document was taken from. 1 when an origin is kept.
  int SetEmbeddedOrigin(const PDE_EmbeddedOrigin& origin);
  // The container is closing: every document taken from it forgets its
  // origin.
  static void ForgetContainer(IPDE_PEDocument* pContainer);
  // Set when the document closes because its last outside reference went;
  // its will-close document action is then not run.
  int IsCloseActionSuppressed() const { return m_bSuppressCloseAction; }

  void SetChangeFlag(int nKind, int bValue);
  int GetChangeFlag(int nKind) const;
  // The module object that sizes and draws pages without engine pages; the
  // document object makes its two adaptors for it.
  void SetRenderOwner(IPDE_RenderOwner* pOwner);
  IPDE_RenderOwner* GetRenderOwner() const { return m_pRenderOwner; }
  int IsDisplayDocTitle() const { return m_bDisplayDocTitle; }
  void SetDisplayDocTitle(int bValue) { m_bDisplayDocTitle = bValue; }

  // 1 with the kind recorded when the catalog's AcroForm has an "XFA" entry
  // (1 when "NeedsRendering" is true, else 2); 0 otherwise.
  int DetectXFA();
  // 1 when an "A" value of the command line is "nolock=1" (see the .cpp).
  int IsNoLockRequested();
  int SetPageCount(int nCount) {
    m_nPageCount = nCount;
    return 1;
  }
  int GetPageCount() const { return m_nPageCount; }
  // The engine document has no page: message 5128; 0. Else 1.
  int CheckHasPages();

 protected:
  // The engine document taken from the provider after a load, its page
  // count given to the document object, then the page check.
  int FinishLoad();

  IInner_ContentProvider* m_pContentSource = nullptr;
  IPDE_RenderOwner* m_pRenderOwner = nullptr;
  int m_nPageCount = 0;
  int m_bDisplayDocTitle = 0;
  int m_bModifiedFlag = 0;
  int m_bCreatedInMemory = 0;
  int m_bNeedsNewName = 0;
  int m_bSuppressCloseAction = 0;
  int m_nSaveDepth = 0;
  int m_ChangeFlags[kChangeKindCount] = {};
  PDE_EmbeddedOrigin m_Origin;
};

// Turns the save-before-mail switch on for one mail operation and back to
// what it was afterwards.
class ScopedSaveBeforeMail {
 public:
  ScopedSaveBeforeMail() : m_bPrevious(CPE_DocSource::IsSaveBeforeMail()) { CPE_DocSource::SetSaveBeforeMail(1); }
  ~ScopedSaveBeforeMail() { CPE_DocSource::SetSaveBeforeMail(m_bPrevious); }
  ScopedSaveBeforeMail(const ScopedSaveBeforeMail&) = delete;
  ScopedSaveBeforeMail& operator=(const ScopedSaveBeforeMail&) = delete;

 private:
  int m_bPrevious;
};
