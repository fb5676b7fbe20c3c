#pragma once

// The PDF side of a framework document, first base: the document object, the
// content provider and the file of the opened document, the engine document
// (owned when it was handed in or built here), the open password, the
// temporary copy of a no-lock open and the document kind.
//
// CPE_DocRoot <- CPE_DocSource <- CPE_Document (the framework document).

#include <memory>
#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Creator;
class CPE_DocumentImpl;
class IFX_FileRead;
class IReader_ContentProviderEx;

class CPE_DocRoot {
 public:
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

  // Page size in points times the page's UserUnit; 0 for a missing page.
  float GetPageWidth(int nPage);
  float GetPageHeight(int nPage);
  // 1 when the file has an encryption dictionary.
  int IsSecured() const;

  CPE_DocumentImpl* GetDocumentImpl() const { return m_pDocument.get(); }
  IReader_ContentProviderEx* GetContentProvider() const { return m_pContentProvider.get(); }
  CPDF_Document* GetEngineDocument() const { return m_pPDFDoc; }
  const CFX_WideString& GetPathString() const { return m_wsPath; }
  void SetPathString(const CFX_WideString& path) { m_wsPath = path; }
  int IsNoLockCopy() const { return m_bNoLockCopy; }
  int IsOpenedModified() const { return m_bOpenedModified; }
  // 0 ordinary, 1 dynamic XFA form, 2 static XFA form.
  int GetDocumentKind() const { return m_nDocKind; }
  int GetDocumentKindAtOpen() const { return m_nDocKindAtOpen; }
  void SetDocumentKind(int nKind) { m_nDocKind = nKind; }

 protected:
  // Replaces the document object (the old one leaves the host first).
  void ReplaceDocumentImpl(std::unique_ptr<CPE_DocumentImpl> pDoc);
  void DestroyDocumentImpl();
  // Replaces the content provider (deleting the old one frees the engine
  // document it parsed).
  void SetContentProvider(std::unique_ptr<IReader_ContentProviderEx> pProvider);
  void SetFile(IFX_FileRead* pFile);
  void CreateWriter();
  void SetOwnedEngineDocument(std::unique_ptr<CPDF_Document> pDoc);

  std::unique_ptr<CPE_DocumentImpl> m_pDocument;
  std::unique_ptr<IReader_ContentProviderEx> m_pContentProvider;
  CPDF_Document* m_pPDFDoc = nullptr;
  std::unique_ptr<CPDF_Document> m_pOwnedPDFDoc;
  CFX_WideString m_wsPath;
  std::vector<BYTE> m_Data;            // a document given in memory
  IFX_FileRead* m_pFile = nullptr;     // the open file, released at close
  int m_bOpenedModified = 0;
  int m_bNoLockCopy = 0;
  // The open password handed to the content provider; wiped once the open
  // has ended.
  CFX_WideString m_wsPassword;
  std::unique_ptr<CPDF_Creator> m_pWriter;
  int m_nDocKind = 0;
  int m_nDocKindAtOpen = 0;
};
