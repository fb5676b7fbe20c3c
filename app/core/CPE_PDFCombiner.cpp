/*
 * Builds one PDF out of several files. AppendFile parses a source, imports its pages behind those
 * already in m_pDoc and puts its outline under a titled bookmark; a source that yields no page is
 * noted in m_LeftOut. The result leaves through Finish, which fills in the document info and
 * writes the file, or through TakeDocument, which hands the document over; both refuse when
 * nothing was appended.
 */
#include "app/core/CPE_PDFCombiner.h"

#include "app/core/CPE_PageOrganizerMgr.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"

CPE_PDFCombiner::CPE_PDFCombiner() { Reset(); }

CPE_PDFCombiner::~CPE_PDFCombiner() = default;

void CPE_PDFCombiner::Reset() {
  m_pDoc = std::make_unique<CPDF_Document>();
  m_pDoc->CreateNewDoc();
  m_Appended.clear();
  m_LeftOut.clear();
}

int CPE_PDFCombiner::AppendFile(const CFX_WideString& path, const CFX_ByteString& password,
                                const CFX_WideString& displayName) {
  // m_pDoc is null after TakeDocument; Reset starts a new document and also empties the list of
  // left-out files.
  if (!m_pDoc)
    Reset();
  CPDF_Parser parser;
  parser.SetPassword(password.c_str());
  CPDF_Document* pSource = nullptr;
  if (parser.StartParse(path.UTF8Encode().c_str()) == 0)
    pSource = parser.GetDocument();
  const int count = pSource ? pSource->GetPageCount() : 0;
  if (count <= 0) {
    m_LeftOut.push_back(path);
    return 0;
  }
  const int first = m_pDoc->GetPageCount();
  CPE_PageOrganizerMgr organizer(m_pDoc.get(), nullptr);
  int imported = 0;
  if (organizer.Begin(pSource, 0)) {
    PDE_PageIndexList pages;
    for (int i = 0; i < count; ++i) {
      // A page that fails leaves no hole: with first at 10 and page 1 of 0 to 2 failing, pages 0
      // and 2 go to 10 and 11. The list keeps the source indices that went in, for the outline
      // import.
      if (organizer.ImportPage(first + imported, i)) {
        pages.Add(static_cast<WORD>(i));
        ++imported;
      }
    }
    CFX_WideString title = displayName.IsEmpty() ? path : displayName;
    const FX_STRSIZE slash = title.ReverseFind(u'/');
    // Keeps what follows the last slash: "/docs/a.pdf" gives "a.pdf". A display name is cut the
    // same way.
    if (slash >= 0)
      title = title.Mid(slash + 1);
    if (CPDF_Dictionary* pItem = organizer.ImportOutline(m_pDoc.get(), first, pSource, pages, title))
      SetGoToFirstPage(pItem, first);
    organizer.End();
  }
  if (imported == 0) {
    m_LeftOut.push_back(path);
    return 0;
  }
  m_Appended.push_back({path, first});
  return 1;
}

void CPE_PDFCombiner::SetGoToFirstPage(CPDF_Dictionary* pItem, int nPage) {
  // The file's bookmark shows its first page from the top, the page's width
  // filling the window.
  CPDF_Dictionary* pPage = m_pDoc->GetPage(nPage);
  // The destination refers to the page by object number, so a page without one cannot be a target.
  if (!pPage || pPage->GetObjNum() == 0)
    return;
  CPDF_Object* pBox = CPDF_Document::GetPageAttr(pPage, "MediaBox");
  CPDF_Array* pBoxArray = pBox ? pBox->GetArray() : nullptr;
  const float top = pBoxArray ? pBoxArray->GetRect().top : 792.0f;
  auto* pDest = new CPDF_Array;
  pDest->AddReference(m_pDoc.get(), pPage->GetObjNum());
  pDest->AddName("FitH");
  pDest->AddNumber(top);
  auto* pAction = new CPDF_Dictionary;
  pAction->SetAtName("S", "GoTo");
  pAction->SetAt("D", pDest);
  pItem->SetAt("A", pAction);
  // An outline item may carry a destination or an action but not both, so Dest goes once the
  // action is set.
  pItem->RemoveAt("Dest");
}

int CPE_PDFCombiner::Finish(const CFX_WideString& outputPath,
                            const std::vector<CFX_WideString>& names, const CombineDocInfo& info,
                            int nReserved1, int nReserved2) {
  (void)names;
  (void)nReserved1;
  (void)nReserved2;
  if (!m_pDoc || m_Appended.empty())
    return 0;
  if (CPDF_Dictionary* pInfo = m_pDoc->GetInfo()) {
    const std::pair<const char*, const CFX_WideString*> entries[] = {
        {"Title", &info.title},       {"Author", &info.author},   {"Subject", &info.subject},
        {"Keywords", &info.keywords}, {"Creator", &info.creator}, {"Producer", &info.producer}};
    for (const auto& [key, value] : entries) {
      if (!value->IsEmpty())
        pInfo->SetAtString(key, *value);
    }
  }
  // With no path nothing is written; the document stays here, its info filled in, for
  // TakeDocument.
  if (outputPath.IsEmpty())
    return 1;
  CPDF_Creator creator(m_pDoc.get());
  return creator.Create(outputPath.UTF8Encode().c_str()) ? 1 : 0;
}

// Ownership passes to the caller. With m_Appended empty, Finish and a second call refuse until
// another file is appended.
CPDF_Document* CPE_PDFCombiner::TakeDocument() {
  if (m_Appended.empty())
    return nullptr;
  CPDF_Document* pDoc = m_pDoc.release();
  m_Appended.clear();
  return pDoc;
}
