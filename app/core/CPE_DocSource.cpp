/*
 * Gives a framework document its engine document and keeps the state that goes with its source.
 * Open reads a path or the bytes in memory, OpenEngineDocument takes a document that is already
 * built; both install a content provider and end in FinishLoad, which fetches the engine document
 * from it, sets the page count and makes the writer. Documents with an embedded origin also stand
 * in one shared set, through which a container that closes is cleared from them. The three save
 * methods write nothing here and return 0.
 */
#include "app/core/CPE_DocSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <set>

#include "api/IInner_ContentProvider.h"
#include "api/IReader_CommandLineMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_FileStream.h"
#include "app/core/CPE_PageImpl.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/core/localisation.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/win_ui_types.h"

namespace {
// One value for the whole process, not one per document.
int g_bSaveBeforeMail = 0;
// The documents that keep an origin, so that a closing container can reach
// them (the UI thread only).
std::set<CPE_DocSource*>& DocumentsWithOrigin() {
  static std::set<CPE_DocSource*> documents;
  return documents;
}
}  // namespace

void CPE_DocSource::SetSaveBeforeMail(int bValue) { g_bSaveBeforeMail = bValue; }

int CPE_DocSource::IsSaveBeforeMail() { return g_bSaveBeforeMail; }

CPE_DocSource::CPE_DocSource() = default;

// The set holds plain pointers, so a document left in it would be read by ForgetContainer after
// its end. Erasing one that was never entered does nothing.
CPE_DocSource::~CPE_DocSource() { DocumentsWithOrigin().erase(this); }

// ---------------------------------------------------------------------------
// Origin of a document taken from an embedded file

int CPE_DocSource::SetEmbeddedOrigin(const PDE_EmbeddedOrigin& origin) {
  // A document can't be its own container. That case and a null container both drop an earlier
  // origin, so the set holds just the documents whose origin names a container.
  if (!origin.pContainer || origin.pContainer == m_pDocument.get()) {
    m_Origin = PDE_EmbeddedOrigin();
    DocumentsWithOrigin().erase(this);
    return 0;
  }
  m_Origin = origin;
  DocumentsWithOrigin().insert(this);
  return 1;
}

void CPE_DocSource::ForgetContainer(IPDE_PEDocument* pContainer) {
  if (!pContainer)
    return;
  std::set<CPE_DocSource*>& documents = DocumentsWithOrigin();
  for (auto it = documents.begin(); it != documents.end();) {
    CPE_DocSource* pSource = *it;
    if (pSource->m_Origin.pContainer == pContainer) {
      pSource->m_Origin = PDE_EmbeddedOrigin();
      // Erasing invalidates the iterator, so the walk goes on from the one that erase returns.
      it = documents.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------------------
// Change flags of the form and the pages

int CPE_DocSource::IsFormDataModified() {
  // Without a document object or a form the answer is 0, unmodified.
  CPDF_InterForm* pForm = m_pDocument ? m_pDocument->GetInterForm() : nullptr;
  return pForm && pForm->IsModified() ? 1 : 0;
}

void CPE_DocSource::ClearFormDataModified() {
  if (CPDF_InterForm* pForm = m_pDocument ? m_pDocument->GetInterForm() : nullptr)
    pForm->SetModified(FALSE);
}

int CPE_DocSource::AnyPageWidgetsModified() {
  // A null document object ends the loop before its first round; a page for which GetMadePage
  // returns null counts as unchanged.
  for (int i = 0; m_pDocument && i < m_nPageCount; ++i) {
    if (CPE_PageImpl* pPage = m_pDocument->GetMadePage(i); pPage && pPage->IsWidgetsModified())
      return 1;
  }
  return 0;
}

int CPE_DocSource::AnyPageAnnotsModified() {
  for (int i = 0; m_pDocument && i < m_nPageCount; ++i) {
    if (CPE_PageImpl* pPage = m_pDocument->GetMadePage(i); pPage && pPage->IsAnnotsModified())
      return 1;
  }
  return 0;
}

void CPE_DocSource::ClearPageWidgetsModified() {
  for (int i = 0; m_pDocument && i < m_nPageCount; ++i) {
    if (CPE_PageImpl* pPage = m_pDocument->GetMadePage(i))
      pPage->ClearWidgetsModified();
  }
}

void CPE_DocSource::ClearPageAnnotsModified() {
  for (int i = 0; m_pDocument && i < m_nPageCount; ++i) {
    if (CPE_PageImpl* pPage = m_pDocument->GetMadePage(i))
      pPage->ClearAnnotsModified();
  }
}

int CPE_DocSource::CheckHasPages() {
  // A known count of one or more is enough; otherwise page 0 is asked for, and the message appears
  // when that fails too.
  if (m_nPageCount >= 1 || (m_pPDFDoc && m_pPDFDoc->GetPage(0)))
    return 1;
  const CFX_WideString path = m_pContentProvider ? m_pContentProvider->GetPath() : CFX_WideString();
  ShowAppMessageBox(FileMessageText(path, LoadLangString("Quillon", 5128)), MB_ICONINFORMATION, CFX_WideString());
  return 0;
}

int CPE_DocSource::FinishLoad() {
  // The provider must be installed before this call. The count is set ahead of CheckHasPages,
  // which reads it.
  m_pPDFDoc = m_pContentProvider ? m_pContentProvider->GetDocument() : nullptr;
  if (!m_pPDFDoc)
    return 0;
  const int nCount = m_pPDFDoc->GetPageCount();
  if (m_pDocument)
    m_pDocument->SetPageCount(nCount);
  SetPageCount(nCount);
  if (!CheckHasPages())
    return 0;
  CreateWriter();
  return 1;
}

int CPE_DocSource::OpenEngineDocument(CPDF_Document* pDoc) {
  if (!pDoc)
    return 0;
  // Ownership passes here at once, so the caller must not delete pDoc even when the result is 0.
  // The provider gets the same object as a plain pointer.
  SetOwnedEngineDocument(std::unique_ptr<CPDF_Document>(pDoc));
  auto pProvider = std::make_unique<IReader_ContentProviderEx>();
  pProvider->SetDocument(pDoc);
  pProvider->SetPEDocument(m_pDocument.get());
  SetContentProvider(std::move(pProvider));
  m_bOpenedModified = 1;
  m_bCreatedInMemory = 1;
  m_bNeedsNewName = 1;
  return FinishLoad();
}

void CPE_DocSource::SetContentSource(IInner_ContentProvider* pSource) {
  m_pContentSource = pSource;
}

int CPE_DocSource::Open(const CFX_WideString* pPath, int bOpenedModified) {
  auto pProvider = std::make_unique<IReader_ContentProviderEx>();
  pProvider->SetPEDocument(m_pDocument.get());
  int ok = 0;
  // A given path wins over bytes in memory, and those win over the stored path. With a null pPath
  // and 3 bytes in m_Data the memory is read; with m_Data empty, m_wsPath is opened.
  if (pPath || m_Data.empty()) {
    const CFX_WideString path = pPath ? *pPath : m_wsPath;
    auto pFile = std::make_unique<CPE_FileStream>(0, path, CPE_FileStream::kDocumentOpenFlags);
    if (!pFile->IsOpened()) {
      WipeSecret(m_wsPassword);
      return 0;
    }
    // Stored after the file has opened, so a path that can't be opened leaves the old one in
    // place.
    if (pPath)
      m_wsPath = path;
    pProvider->SetPath(path);
    pProvider->SetFileName(path);
    ok = pProvider->OpenFile(pFile.get(), m_wsPassword, 0);
    // The provider worked with a plain pointer; from here the root owns the file, and a failed
    // open drops it below.
    SetFile(pFile.release());
  } else {
    ok = pProvider->OpenMemory(m_Data.data(), m_Data.size(), m_wsPassword, 0);
  }
  // Wiped whether or not the open succeeded, so another attempt needs SetPassword again.
  WipeSecret(m_wsPassword);
  SetContentProvider(std::move(pProvider));
  if (!ok) {
    SetFile(nullptr);
    return 0;
  }
  if (bOpenedModified) {
    m_bOpenedModified = 1;
    if (m_pDocument)
      m_pDocument->SetModified();
  }
  return FinishLoad();
}

CFX_WideString& CPE_DocSource::QueryPath(CFX_WideString& path, int bNoTitle, int bLoadedFile) {
  (void)bNoTitle;
  (void)bLoadedFile;
  path = m_wsPath;
  return path;
}

int CPE_DocSource::DetectXFA() {
  CPDF_Dictionary* pRoot = m_pPDFDoc ? m_pPDFDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  if (!pForm || !pForm->KeyExist("XFA"))
    return 0;
  // 1 is a dynamic form, 2 a static one. Without an "XFA" entry both kind fields keep their
  // values.
  m_nDocKind = pRoot->GetBoolean("NeedsRendering") ? 1 : 2;
  m_nDocKindAtOpen = m_nDocKind;
  return 1;
}

int CPE_DocSource::IsNoLockRequested() {
  CPE_AppImpl* pApp = GetHostApp();
  if (!pApp || !pApp->GetMainHWnd())
    return 0;
  IReader_CommandLineMgr* pCmdLine = pApp->GetCommandLineMgr();
  if (!pCmdLine)
    return 0;
  const int nCount = pCmdLine->GetSwitchValueCount(u"A");
  for (int i = 0; i < nCount; ++i) {
    CFX_WideString value;
    pCmdLine->GetSwitchValueOr(value, u"A", i, CFX_WideString());
    // "nolock=1" gives eq 6, key "nolock" and value "1", so the answer is 1; "nolock=0" moves on
    // to the next value. An entry with no "=", or with it first or last, as in "nolock=", ends the
    // search with 0.
    const FX_STRSIZE eq = value.Find(u'=');
    if (eq <= 0 || eq == value.GetLength() - 1)
      return 0;
    if (!value.Left(eq).EqualNoCase(u"nolock"))
      continue;
    if (value.Mid(eq + 1) == u"1")
      return 1;
  }
  return 0;
}

void CPE_DocSource::SetChangeFlag(int nKind, int bValue) {
  // A kind out of range is ignored here and reads as 0 in GetChangeFlag.
  if (nKind >= 0 && nKind < kChangeKindCount)
    m_ChangeFlags[nKind] = bValue;
}

int CPE_DocSource::GetChangeFlag(int nKind) const {
  return nKind >= 0 && nKind < kChangeKindCount ? m_ChangeFlags[nKind] : 0;
}

void CPE_DocSource::SetRenderOwner(IPDE_RenderOwner* pOwner) {
  m_pRenderOwner = pOwner;
  // A null owner just replaces the stored pointer; nothing made for an earlier owner is removed
  // here.
  if (m_pDocument && pOwner) {
    m_pDocument->CreatePageAttrProvider(pOwner);
    m_pDocument->CreateOwnerRender(pOwner);
  }
}

int CPE_DocSource::DoSave(const CFX_WideString& path, int bReplace, PDE_Value a, PDE_Value b,
                          PDE_Value c, PDE_Value d, PDE_Value e) {
  (void)path; (void)bReplace; (void)a; (void)b; (void)c; (void)d; (void)e;
  return 0;
}

int CPE_DocSource::SaveCopyAs(const CFX_WideString& path, PDE_Value a, PDE_Value b) {
  (void)path; (void)a; (void)b;
  return 0;
}

int CPE_DocSource::SaveWithCallback(PDE_SaveCallback callback, PDE_Value a, void* pObject,
                                    PDE_Value b) {
  (void)callback; (void)a; (void)pObject; (void)b;
  return 0;
}

int CPE_DocSource::CheckSave() {
  CPE_FileStream* pFile = GetFileStream();
  // A document that keeps no open file has no path to probe and passes.
  if (!pFile)
    return 1;
  // O_NONBLOCK keeps the open from waiting if the path is now a pipe, and O_CLOEXEC keeps the
  // descriptor out of programs started meanwhile.
  const int fd = ::open(pFile->GetPath().UTF8Encode().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return 1;
  }
  ShowAppMessageBox(LoadLangString("Quillon", 61698), MB_ICONINFORMATION, CFX_WideString());
  return 0;
}
