#include "app/core/CPE_DocumentImpl.h"

#include <sys/stat.h>

#include "app/core/CPE_DocSource.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "engine/core/CFX_WideString.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/sysinfo/local_time.h"

CPE_DocumentImpl::CPE_DocumentImpl(CPE_DocSource* pSource) : m_pSource(pSource) {}

CPE_DocumentImpl::~CPE_DocumentImpl() = default;

void CPE_DocumentImpl::AttachContent(IReader_ContentProviderEx* pProvider) {
  m_pContentProvider = pProvider;
  m_pPDFDoc = pProvider ? pProvider->GetDocument() : nullptr;
  m_bClosing = 0;
  m_bReloadPending = 0;
  SetPageCount(m_pPDFDoc ? m_pPDFDoc->GetPageCount() : 0);
  m_FileTime.Empty();
  CFX_WideString path;
  m_pSource->QueryPath(path, 1, 0);
  struct stat info;
  if (!path.IsEmpty() && ::stat(path.UTF8Encode().c_str(), &info) == 0) {
    const platform::SystemTime t =
        platform::ToLocalSystemTime(static_cast<int64_t>(info.st_mtime) * 1000);
    m_FileTime.Format("%d-%02d-%02d,%02d:%02d,%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                      t.wMinute, t.wSecond);
  }
}

void CPE_DocumentImpl::SetPageCount(int nCount) {
  m_nPageCount = nCount;
  m_pSource->SetPageCount(nCount);
}

int CPE_DocumentImpl::IsEmbedded() { return m_pSource->IsEmbeddedDocument(); }

int CPE_DocumentImpl::IsRestorable() {
  return !m_pSource->IsCreatedInMemory() && m_nStateValue2 != 4 &&
         !m_pSource->IsEmbeddedDocument();
}

CFX_WideString& CPE_DocumentImpl::GetFilePath(CFX_WideString& path, int bNoTitle,
                                              int bLoadedFile) {
  return m_pSource->QueryPath(path, bNoTitle, bLoadedFile);
}

int CPE_DocumentImpl::IsModified() { return m_nChangeCount > 0 || m_pSource->IsModifiedFlag(); }

void CPE_DocumentImpl::SetModified() {
  ++m_nChangeCount;
  m_pSource->SetModifiedFlag(1);
  m_pSource->RefreshTitles(0);
}

void CPE_DocumentImpl::ClearModified() {
  m_nChangeCount = 0;
  m_pSource->SetModifiedFlag(0);
}

int CPE_DocumentImpl::GetDocumentKind() { return m_pSource->GetDocumentKind(); }

int CPE_DocumentImpl::GetDocumentOption() { return m_pSource->NeedsNewName(); }
