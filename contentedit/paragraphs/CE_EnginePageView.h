#pragma once

// A document and its pages as content editing sees them, made straight over
// an engine document, for callers that run without the editor's host (the
// command-line probe, tests): each page is loaded and parsed on first use.

#include <map>
#include <memory>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"

class CE_EngineDocument;

class CE_EnginePage : public IPDE_PEPage {
 public:
  CE_EnginePage(CE_EngineDocument* pDoc, int index) : m_pDoc(pDoc), m_nIndex(index) {}
  IPDE_PEDocument* GetDocument() override;
  CPDF_Page* GetPDFPage() override;
  int GetPageIndex() override { return m_nIndex; }
  int IsParsed() override { return m_pPage && m_pPage->IsParsed() ? 1 : 0; }
  // Loads and parses the page again (its objects are new ones).
  int ParsePage() override {
    m_pPage.reset();
    return GetPDFPage() ? 1 : 0;
  }

 private:
  CE_EngineDocument* m_pDoc;
  int m_nIndex;
  std::unique_ptr<CPDF_Page> m_pPage;
};

class CE_EngineDocument : public IPDE_PEDocument {
 public:
  explicit CE_EngineDocument(CPDF_Document* pDoc) : m_pDoc(pDoc) {}
  CPDF_Document* GetPDFDocument() override { return m_pDoc; }
  int GetPageCount() override { return m_pDoc ? m_pDoc->GetPageCount() : 0; }
  IPDE_PEPage* GetPage(int nPage) override {
    if (nPage < 0 || nPage >= GetPageCount()) return nullptr;
    std::unique_ptr<CE_EnginePage>& page = m_Pages[nPage];
    if (!page) page = std::make_unique<CE_EnginePage>(this, nPage);
    return page.get();
  }

 private:
  CPDF_Document* m_pDoc;
  std::map<int, std::unique_ptr<CE_EnginePage>> m_Pages;
};

inline IPDE_PEDocument* CE_EnginePage::GetDocument() { return m_pDoc; }

inline CPDF_Page* CE_EnginePage::GetPDFPage() {
  if (!m_pPage) {
    CPDF_Document* pDoc = m_pDoc->GetPDFDocument();
    CPDF_Dictionary* pDict = pDoc ? pDoc->GetPage(m_nIndex) : nullptr;
    if (!pDict) return nullptr;
    auto page = std::make_unique<CPDF_Page>();
    if (!page->Load(pDoc, pDict)) return nullptr;
    page->ParseContent();
    m_pPage = std::move(page);
  }
  return m_pPage.get();
}
