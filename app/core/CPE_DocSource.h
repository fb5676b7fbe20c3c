#pragma once

// The PDF side of a framework document, second base: opening a file or an
// engine document through a content provider, the XFA and no-lock tests,
// and the hooks through which the document object reaches the framework
// document (path, modified state, titles), which CPE_Document overrides.

#include "app/core/CPE_DocRoot.h"

class IInner_ContentProvider;

class CPE_DocSource : public CPE_DocRoot {
 public:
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
  // With bOpenedModified the document counts as changed from the start.
  virtual int Open(const CFX_WideString* pPath, int bOpenedModified);
  // The document's source is no longer available.
  virtual void OnSourceLost() {}

  // Hooks of the framework document the document object calls.
  // The document's path: with bNoTitle 0 a title given by a container wins;
  // bLoadedFile 1 gives the file the bytes are read from.
  virtual CFX_WideString& QueryPath(CFX_WideString& path, int bNoTitle, int bLoadedFile);
  virtual void SetModifiedFlag(int bModified) { m_bModifiedFlag = bModified; }
  virtual int IsModifiedFlag() const { return m_bModifiedFlag; }
  virtual void RefreshTitles(int bAddToTitle) { (void)bAddToTitle; }
  virtual int IsEmbeddedDocument() const { return 0; }
  virtual int IsCreatedInMemory() const { return m_bCreatedInMemory; }
  virtual int NeedsNewName() const { return m_bNeedsNewName; }
  // Set when the document closes because its last outside reference went;
  // its will-close document action is then not run.
  int IsCloseActionSuppressed() const { return m_bSuppressCloseAction; }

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
  int m_nPageCount = 0;
  int m_bDisplayDocTitle = 0;
  int m_bModifiedFlag = 0;
  int m_bCreatedInMemory = 0;
  int m_bNeedsNewName = 0;
  int m_bSuppressCloseAction = 0;
};
