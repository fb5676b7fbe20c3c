#include "app/core/CPE_DocRoot.h"

#include <unistd.h>

#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "engine/core/IFX_FileRead.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/paths/user_names.h"
#include "platform/sysinfo/local_time.h"

CPE_DocRoot::CPE_DocRoot() = default;

CPE_DocRoot::~CPE_DocRoot() {
  DestroyDocumentImpl();
  m_Data.clear();
  m_pContentProvider.reset();
  SetFile(nullptr);
  if (m_bNoLockCopy && !m_wsPath.IsEmpty())
    ::unlink(m_wsPath.UTF8Encode().c_str());
  WipeSecret(m_wsPassword);
  m_pWriter.reset();
  m_pOwnedPDFDoc.reset();
}

void CPE_DocRoot::DestroyDocumentImpl() {
  if (!m_pDocument)
    return;
  if (CPE_AppImpl* pApp = GetHostApp()) {
    pApp->RaiseDocClosed(m_pDocument.get());
    pApp->RemoveDocument(m_pDocument.get());
  }
  m_pDocument.reset();
}

void CPE_DocRoot::ReplaceDocumentImpl(std::unique_ptr<CPE_DocumentImpl> pDoc) {
  if (m_pDocument) {
    if (CPE_AppImpl* pApp = GetHostApp())
      pApp->RemoveDocument(m_pDocument.get());
    m_pDocument.reset();
  }
  m_pDocument = std::move(pDoc);
}

void CPE_DocRoot::SetContentProvider(std::unique_ptr<IReader_ContentProviderEx> pProvider) {
  m_pContentProvider = std::move(pProvider);
}

void CPE_DocRoot::SetFile(IFX_FileRead* pFile) {
  if (m_pFile)
    m_pFile->Release();
  m_pFile = pFile;
}

void CPE_DocRoot::CreateWriter() {
  m_pWriter.reset();
  if (m_pPDFDoc)
    m_pWriter = std::make_unique<CPDF_Creator>(m_pPDFDoc);
}

void CPE_DocRoot::SetOwnedEngineDocument(std::unique_ptr<CPDF_Document> pDoc) {
  m_pWriter.reset();
  m_pOwnedPDFDoc = std::move(pDoc);
  m_pPDFDoc = m_pOwnedPDFDoc.get();
}

int CPE_DocRoot::SetEngineDocument(CPDF_Document* pDoc) {
  SetOwnedEngineDocument(std::unique_ptr<CPDF_Document>(pDoc));
  return 1;
}

int CPE_DocRoot::CreateNewDocument(float left, float right, float bottom, float top) {
  auto pDoc = std::make_unique<CPDF_Document>();
  if (!pDoc->CreateNewDoc())
    return 0;
  if (CPDF_Dictionary* pInfo = pDoc->GetInfo()) {
    pInfo->SetAtString("Producer", CFX_ByteString("Folivane - Corvalis Ltd."));
    pInfo->SetAtString("Author", CFX_WideString::FromUTF8(platform::GetUserName()));
    pInfo->SetAtString("Title", LoadLangString("Quillon", 5131));
    const platform::SystemTime now = platform::GetLocalTime();
    CFX_ByteString date;
    date.Format("D:%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
    pInfo->SetAtString("CreationDate", date);
    pInfo->SetAtString("ModDate", date);
  }
  CPDF_Dictionary* pPage = pDoc->CreateNewPage(0);
  if (!pPage)
    return 0;
  CFX_FloatRect box(left, bottom, right, top);
  if (right <= left || top <= bottom)
    box = CFX_FloatRect(0, 0, 612, 792);
  pPage->SetAtRect("MediaBox", box);
  pPage->SetAtRect("CropBox", box);
  pPage->SetAt("Resources", new CPDF_Dictionary);
  SetOwnedEngineDocument(std::move(pDoc));
  return 1;
}

CFX_WideString& CPE_DocRoot::GetPath(CFX_WideString& path) {
  path = m_wsPath;
  return path;
}

namespace {

bool LoadPageOf(CPDF_Document* pDoc, int nPage, CPDF_Page* page) {
  if (!pDoc || nPage < 0 || nPage >= pDoc->GetPageCount())
    return false;
  CPDF_Dictionary* pDict = pDoc->GetPage(nPage);
  return pDict && page->Load(pDoc, pDict, FALSE);
}

float NonNegative(float value) { return value < 0 ? 0 : value; }

}  // namespace

float CPE_DocRoot::GetPageWidth(int nPage) {
  CPDF_Page page;
  if (!LoadPageOf(m_pPDFDoc, nPage, &page))
    return 0;
  return NonNegative(page.GetPageWidth()) * page.GetUserUnit();
}

float CPE_DocRoot::GetPageHeight(int nPage) {
  CPDF_Page page;
  if (!LoadPageOf(m_pPDFDoc, nPage, &page))
    return 0;
  return NonNegative(page.GetPageHeight()) * page.GetUserUnit();
}

int CPE_DocRoot::IsSecured() const {
  if (!m_pContentProvider || !m_pContentProvider->GetParser())
    return 0;
  return m_pContentProvider->GetParser()->GetEncryptDict() ? 1 : 0;
}
