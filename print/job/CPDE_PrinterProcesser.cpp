/*
 * Opens a PDF by path, or takes one already loaded, and serves its page sizes, the paper chosen
 * per page and a cache of loaded pages with their overlays. OpenFile and AttachDocument both close
 * the previous document, fill the page tables, refuse a document without pages and then run the
 * form step. Overlays and their flag live in the page's cache entry, so LoadPage must come before
 * adding them and ReleasePage drops them. Page indexes start at 0.
 */
#include "print/job/CPDE_PrinterProcesser.h"

#include <mutex>

#include "api/IReader_PrintEventHandler.h"
#include "api/IReader_PrintProvider.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/win_ui_types.h"
#include "print/job/print_messages.h"

CPDE_PrinterProcesser::CPDE_PrinterProcesser() = default;

// Fills the tables only: unlike AttachDocument, it neither refuses a document without pages nor
// runs the form step.
CPDE_PrinterProcesser::CPDE_PrinterProcesser(CPDF_Document* pDoc, const CFX_WideString& path,
                                             IReader_PrintProvider* pProvider)
    : m_pDoc(pDoc), m_Path(path), m_pProvider(pProvider) {
  FillPageTables();
}

// Pages are dropped here, while the document is still there, rather than left to the order in
// which members are destroyed.
CPDE_PrinterProcesser::~CPDE_PrinterProcesser() {
  ClearPageCache();
}

namespace {

void ShowOpenMessage(const CFX_WideString& text) { ShowPrintMessage(nullptr, text, MB_ICONWARNING | MB_OK); }

constexpr char16_t kUnsupportedHandler[] = u"This document is encrypted by an unsupported security handler. ";

// The document's interactive form is built once and dropped, as the
// provider's default does, before the pages are printed.
void LoadInterFormOnce(CPDF_Document* pDoc) {
  IReader_PrintProvider defaults;
  defaults.LoadInterForm(pDoc);
}

}  // namespace

// An empty path returns before Close, so the current document stays open; any other call drops it
// even if the new file fails. Close also clears the provider, so a file opened here has none.
int CPDE_PrinterProcesser::OpenFile(const CFX_WideString& path, const CFX_ByteString& password) {
  if (path.IsEmpty())
    return 0;
  Close();
  // The first attempt opens without a password; only a file that asks for
  // one is parsed again with the given password.
  auto pParser = std::make_unique<CPDF_Parser>();
  const std::string file = path.UTF8Encode().ToStdString();
  int status = pParser->StartParse(file.c_str());
  if (status == PDFPARSE_ERROR_PASSWORD) {
    pParser = std::make_unique<CPDF_Parser>();
    pParser->SetPassword(password.c_str());
    status = pParser->StartParse(file.c_str());
  }
  switch (status) {
    case PDFPARSE_ERROR_SUCCESS:
      break;
    case PDFPARSE_ERROR_FILE:
      ShowOpenMessage(u"file error: not found or could not be opened.");
      return 0;
    case PDFPARSE_ERROR_FORMAT:
      ShowOpenMessage(u"Format Error: Not a PDF or corrupted.");
      return 0;
    case PDFPARSE_ERROR_PASSWORD:
      ShowOpenMessage(LoadPrintString(5391, u"Invalid password. Enter password again."));
      return 0;
    default:
      ShowOpenMessage(kUnsupportedHandler);
      return 0;
  }
  if (!pParser->GetDocument()) {
    ShowOpenMessage(u"Format Error: Not a PDF or corrupted.");
    return 0;
  }
  // The member takes the parser only after a successful parse; it is kept because m_pDoc comes
  // from it.
  m_pParser = std::move(pParser);
  m_pDoc = m_pParser->GetDocument();
  m_Path = path;
  FillPageTables();
  if (m_Sizes.empty()) {
    ShowOpenMessage(kUnsupportedHandler);
    return 0;
  }
  LoadInterFormOnce(m_pDoc);
  return 1;
}

// The caller keeps ownership of pDoc, which must outlive its use here: Close may still lock its
// mutex. A null pDoc just closes the current document.
int CPDE_PrinterProcesser::AttachDocument(CPDF_Document* pDoc, const CFX_WideString& title,
                                          IReader_PrintProvider* pProvider) {
  Close();
  if (!pDoc)
    return 0;
  m_pDoc = pDoc;
  m_Path = title;
  m_pProvider = pProvider;
  FillPageTables();
  if (m_Sizes.empty()) {
    ShowOpenMessage(kUnsupportedHandler);
    return 0;
  }
  LoadInterFormOnce(m_pDoc);
  return 1;
}

// The cache goes first because clearing it locks the document's mutex; the parser that gave the
// document goes only after that.
void CPDE_PrinterProcesser::Close() {
  ClearPageCache();
  m_pDoc = nullptr;
  m_pParser.reset();
  m_Sizes.clear();
  m_Papers.clear();
  m_Path.Empty();
  m_pProvider = nullptr;
  m_bClaimLooked = false;
  m_pClaiming = nullptr;
}

// A page that cannot be loaded still gets an entry, so table positions match page indexes. Sizes
// are scaled by the user unit: a width of 612 with unit 2 is stored as 1224. Rotation is kept in
// degrees, one quarter turn as 90.
void CPDE_PrinterProcesser::FillPageTables() {
  m_Sizes.clear();
  m_Papers.clear();
  if (!m_pDoc)
    return;
  std::lock_guard<CPDF_DocumentMutex> lock(m_pDoc->GetMutex());
  const int count = m_pDoc->GetPageCount();
  for (int i = 0; i < count; ++i) {
    PageInfo info;
    if (CPDF_Dictionary* pDict = m_pDoc->GetPage(i)) {
      CPDF_Page page;
      if (page.Load(m_pDoc, pDict, FALSE)) {
        info.width = page.GetPageWidth() * page.GetUserUnit();
        info.height = page.GetPageHeight() * page.GetUserUnit();
        info.rotate = page.GetPageRotation() * 90;
      }
    }
    m_Sizes.push_back(info);
  }
  // No page has chosen its paper yet.
  m_Papers.assign(static_cast<size_t>(count), -1);
}

// Bit value 4 is the print permission of the PDF standard. Without a document the answer is 1.
int CPDE_PrinterProcesser::CanPrint() const {
  return !m_pDoc || (m_pDoc->GetUserPermissions() & 4) ? 1 : 0;
}

int CPDE_PrinterProcesser::IsDynamicXFA() const {
  return m_pProvider ? (m_pProvider->IsDocumentKind1() ? 1 : 0) : 0;
}

int CPDE_PrinterProcesser::IsStaticXFA() const {
  return m_pProvider ? (m_pProvider->IsDocumentKind2() ? 1 : 0) : 0;
}

float CPDE_PrinterProcesser::GetPageWidth(int pageIndex) const {
  return pageIndex >= 0 && pageIndex < GetPageCount() ? m_Sizes[static_cast<size_t>(pageIndex)].width : 0;
}

float CPDE_PrinterProcesser::GetPageHeight(int pageIndex) const {
  return pageIndex >= 0 && pageIndex < GetPageCount() ? m_Sizes[static_cast<size_t>(pageIndex)].height : 0;
}

int CPDE_PrinterProcesser::GetPageRotate(int pageIndex) const {
  if (IsDynamicXFA())
    return 0;
  return pageIndex >= 0 && pageIndex < GetPageCount() ? m_Sizes[static_cast<size_t>(pageIndex)].rotate : 0;
}

// Gives -1 for a page that has not chosen its paper, but 9 for an index outside the table.
int CPDE_PrinterProcesser::GetPagePaper(int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(m_Papers.size()))
    return 9;
  return m_Papers[static_cast<size_t>(pageIndex)];
}

void CPDE_PrinterProcesser::SetPagePaper(int pageIndex, int paper) {
  if (pageIndex >= 0 && pageIndex < static_cast<int>(m_Papers.size()))
    m_Papers[static_cast<size_t>(pageIndex)] = paper;
}

void CPDE_PrinterProcesser::ResetPaperTable() {
  for (int& paper : m_Papers)
    paper = -1;
}

// The cache owns the page, so the pointer is good until ReleasePage, ClearPageCache or Close. A
// failed load is not cached and is tried again on the next call.
CPDF_Page* CPDE_PrinterProcesser::LoadPage(int pageIndex) {
  if (!m_pDoc || pageIndex < 0 || pageIndex >= GetPageCount())
    return nullptr;
  auto it = m_Cache.find(pageIndex);
  if (it != m_Cache.end())
    return it->second.page.get();
  CPDF_Dictionary* pDict = m_pDoc->GetPage(pageIndex);
  if (!pDict)
    return nullptr;
  auto pPage = std::make_unique<CPDF_Page>();
  if (!pPage->Load(m_pDoc, pDict, TRUE))
    return nullptr;
  CPDF_Page* pResult = pPage.get();
  m_Cache[pageIndex].page = std::move(pPage);
  return pResult;
}

int CPDE_PrinterProcesser::ReleasePage(int pageIndex) {
  return m_Cache.erase(pageIndex) ? 1 : 0;
}

void CPDE_PrinterProcesser::ClearPageCache() {
  if (m_pDoc && !m_Cache.empty()) {
    std::lock_guard<CPDF_DocumentMutex> lock(m_pDoc->GetMutex());
    m_Cache.clear();
  }
  // Covers the case without a document, where there is no mutex to lock.
  m_Cache.clear();
}

int CPDE_PrinterProcesser::GetOverlaysAdded(int pageIndex) const {
  auto it = m_Cache.find(pageIndex);
  return it != m_Cache.end() ? it->second.overlaysAdded : 0;
}

void CPDE_PrinterProcesser::SetOverlaysAdded(int pageIndex) {
  auto it = m_Cache.find(pageIndex);
  if (it != m_Cache.end())
    it->second.overlaysAdded = 1;
}

void CPDE_PrinterProcesser::AddTextOverlay(int pageIndex, const PDE_PrintOverlayItem& item) {
  auto it = m_Cache.find(pageIndex);
  if (it != m_Cache.end() && !item.text.IsEmpty())
    it->second.overlays.push_back(item);
}

void CPDE_PrinterProcesser::AddImageOverlay(int pageIndex, const PDE_PrintOverlayItem& item) {
  auto it = m_Cache.find(pageIndex);
  if (it != m_Cache.end() && item.pImage)
    it->second.overlays.push_back(item);
}

// Null means the page is not cached; an empty list means it has no overlays. The pointer ends with
// the cache entry.
const std::vector<PDE_PrintOverlayItem>* CPDE_PrinterProcesser::GetOverlays(int pageIndex) const {
  auto it = m_Cache.find(pageIndex);
  return it != m_Cache.end() ? &it->second.overlays : nullptr;
}

// The first handler to claim the document wins, and the answer is remembered until Close, even
// when none claims it. A call without a provider is not remembered. The wrapper is created for
// this search and released after it.
IReader_PrintEventHandler* CPDE_PrinterProcesser::FindClaimingHandler() {
  if (m_bClaimLooked || !m_pProvider)
    return m_pClaiming;
  m_bClaimLooked = true;
  IReader_DocumentWrapper* pWrapper = m_pProvider->CreateDocumentWrapper();
  const int count = m_pProvider->CountHostObjects();
  for (int i = 0; i < count && !m_pClaiming; ++i) {
    auto* pHandler = static_cast<IReader_PrintEventHandler*>(m_pProvider->GetHostObject(i));
    if (pHandler && pHandler->ClaimDocument(pWrapper))
      m_pClaiming = pHandler;
  }
  if (pWrapper)
    pWrapper->Release();
  return m_pClaiming;
}
