/*
 * Loads pages and annotation lists on demand into two vectors of equal length, indexed by page.
 * Their length is fixed at construction, so pages added to the document later are out of range.
 */
#include "pagedesign/format/CPDE_PDBatchPageCache.h"

#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"

CPDE_PDBatchPageCache::CPDE_PDBatchPageCache(CPDF_Document* pDoc) : m_pDoc(pDoc) {
  const int count = pDoc ? pDoc->GetPageCount() : 0;
  m_Pages.resize(count > 0 ? count : 0);
  m_AnnotLists.resize(m_Pages.size());
}

CPDE_PDBatchPageCache::~CPDE_PDBatchPageCache() {
  // The lists observe their pages: they go first.
  m_AnnotLists.clear();
  m_Pages.clear();
}

CPDF_Page* CPDE_PDBatchPageCache::GetPage(int index) {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  if (!m_Pages[index]) {
    CPDF_Dictionary* pDict = m_pDoc->GetPage(index);
    auto page = std::make_unique<CPDF_Page>();
    // A failed load is not remembered: the slot stays empty and the next request tries again.
    if (!pDict || !page->Load(m_pDoc, pDict)) return nullptr;
    page->ParseContent();
    m_Pages[index] = std::move(page);
  }
  return m_Pages[index].get();
}

CPDF_AnnotDisplayList* CPDE_PDBatchPageCache::GetAnnotList(int index) {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  if (!m_AnnotLists[index]) {
    // The list is built on the cached page, so asking for a list may load and parse that page
    // first.
    CPDF_Page* pPage = GetPage(index);
    if (!pPage) return nullptr;
    m_AnnotLists[index] = std::make_unique<CPDF_AnnotDisplayList>(pPage);
  }
  return m_AnnotLists[index].get();
}
