/*
 * Answers a viewer's questions about pages by passing each one to the document in m_pDoc. A page
 * is looked up again on every call and no page pointer is kept here, so an answer follows the
 * document's present state. An index for which the document returns no page gives null or 0, and
 * ParsePage then does nothing.
 */
#include "app/core/CPE_RenderContentProvider.h"

#include "api/IPDE_PEPage.h"
#include "app/core/CPE_DocumentImpl.h"

CPDF_Document* CPE_RenderContentProvider::GetPDFDocument() { return m_pDoc->GetPDFDocument(); }

CPDF_Page* CPE_RenderContentProvider::GetPDFPage(int nPage) {
  // Kind 1 is what IsDynamicXFA reports; the early return means the page is not even looked up.
  if (m_pDoc->GetDocumentKind() == 1)
    return nullptr;
  IPDE_PEPage* pPage = m_pDoc->GetPage(nPage);
  return pPage ? pPage->GetPDFPage() : nullptr;
}

void CPE_RenderContentProvider::ParsePage(int nPage) {
  if (IPDE_PEPage* pPage = m_pDoc->GetPage(nPage))
    pPage->ParsePageWithoutWaiting();
}

int CPE_RenderContentProvider::IsPageLocked(int nPage) {
  IPDE_PEPage* pPage = m_pDoc->GetPage(nPage);
  return pPage ? pPage->IsLocked() : 0;
}

int CPE_RenderContentProvider::IsDynamicXFA() { return m_pDoc->GetDocumentKind() == 1 ? 1 : 0; }

void* CPE_RenderContentProvider::GetXFAPage(int nPage) {
  IPDE_PEPage* pPage = m_pDoc->GetPage(nPage);
  return pPage ? pPage->GetXFAPage() : nullptr;
}

IPDE_ToRenderPageAttrsProvider* CPE_RenderContentProvider::GetPageAttrsProvider() {
  return m_pDoc->GetPageAttrProvider();
}

IPDE_ViewerOwnerDrawer* CPE_RenderContentProvider::GetOwnerDrawer() {
  return m_pDoc->GetOwnerRender();
}
