#pragma once

// The document object of one open document, the IPDE_PEDocument that every
// module works with. It is made by the framework document (a CPE_DocSource),
// which owns it, and reaches that document through the source's hooks.
// First form: the engine document, page count, path, modified state, kinds
// and flags the shell needs; the rest of the interface keeps its defaults.

#include "api/IPDE_PEDocument.h"
#include "engine/core/CFX_ByteString.h"

class CPE_DocSource;
class IReader_ContentProviderEx;

class CPE_DocumentImpl : public IPDE_PEDocument {
 public:
  explicit CPE_DocumentImpl(CPE_DocSource* pSource);
  ~CPE_DocumentImpl() override;
  CPE_DocumentImpl(const CPE_DocumentImpl&) = delete;
  CPE_DocumentImpl& operator=(const CPE_DocumentImpl&) = delete;

  // Takes the loaded content: engine document, page count, file time.
  void AttachContent(IReader_ContentProviderEx* pProvider);
  // The cached page count (also given to the source).
  void SetPageCount(int nCount);

  CPE_DocSource* GetDocSource() const { return m_pSource; }
  IReader_ContentProviderEx* GetContentProvider() const { return m_pContentProvider; }
  // The file's last-write time when it was attached, "%d-%02d-%02d,%02d:%02d,%02d"
  // in local time; empty when the file was not found.
  const CFX_ByteString& GetFileTime() const { return m_FileTime; }
  // 1 when the document can be opened again from its path in a later
  // session: it was read from a file of its own (not made in memory, not an
  // XDP data file without PDF bytes, not served to a container).
  int IsRestorable();
  void SetClosing(int bClosing) { m_bClosing = bClosing; }
  int IsClosing() const { return m_bClosing; }
  void SetReloadPending(int bPending) { m_bReloadPending = bPending; }

  // IPDE_PEDocument
  CPDF_Document* GetPDFDocument() override { return m_pPDFDoc; }
  int IsEmbedded() override;
  int GetPageCount() override { return m_nPageCount; }
  CFX_WideString& GetFilePath(CFX_WideString& path, int bNoTitle, int bLoadedFile) override;
  int IsModified() override;
  void SetModified() override;
  void ClearModified() override;
  void SetStateValue2(int nValue) override { m_nStateValue2 = nValue; }
  int GetStateValue2() override { return m_nStateValue2; }
  int GetDocumentKind() override;
  int GetDocumentOption() override;
  int IsReloadPending() override { return m_bReloadPending; }

 private:
  CPE_DocSource* m_pSource;
  CPDF_Document* m_pPDFDoc = nullptr;
  IReader_ContentProviderEx* m_pContentProvider = nullptr;
  int m_nChangeCount = 0;
  int m_nPageCount = 0;
  int m_nStateValue2 = 0;
  int m_bReloadPending = 0;
  int m_bClosing = 0;
  CFX_ByteString m_FileTime;
};
