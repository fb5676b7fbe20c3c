/*
 * Turns each event of a page view into one call to the handler manager per annotation on that
 * page. The four events share the loop in ForEachAnnot and differ only in the manager method they
 * call.
 */
#include "annot/framework/CPDE_AnnotPageEventHandler.h"

#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"

// Does nothing without a page view or page, and skips null entries. The count is read again before
// each step, because a call may change the page's annotations.
template <typename Call>
void CPDE_AnnotPageEventHandler::ForEachAnnot(IPDE_PageView* pPageView, Call call) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  for (int i = 0; pPage && i < pPage->CountAnnots(); ++i) {
    if (CReader_Annot* pAnnot = pPage->GetAnnot(i))
      call(pAnnot);
  }
}

void CPDE_AnnotPageEventHandler::OnPageOpened(IPDE_PageView* pPageView) {
  ForEachAnnot(pPageView, [&](CReader_Annot* pAnnot) { m_pMgr->OnPageOpen(pPageView, pAnnot); });
}

void CPDE_AnnotPageEventHandler::OnPageWillClose(IPDE_PageView* pPageView) {
  ForEachAnnot(pPageView, [&](CReader_Annot* pAnnot) { m_pMgr->OnPageClose(pPageView, pAnnot); });
}

void CPDE_AnnotPageEventHandler::OnPageVisible(IPDE_PageView* pPageView) {
  ForEachAnnot(pPageView, [&](CReader_Annot* pAnnot) { m_pMgr->ShowPopup(pPageView, pAnnot); });
}

void CPDE_AnnotPageEventHandler::OnPageInvisible(IPDE_PageView* pPageView) {
  ForEachAnnot(pPageView, [&](CReader_Annot* pAnnot) { m_pMgr->HidePopup(pPageView, pAnnot); });
}
