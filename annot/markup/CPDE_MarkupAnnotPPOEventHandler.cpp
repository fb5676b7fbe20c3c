/*
 * Clears note windows page by page while the old page indexes still hold, because both the page
 * and its views are looked up by index. Deleting and swapping share one sweep over the views and
 * the page's annotations.
 */
#include "annot/markup/CPDE_MarkupAnnotPPOEventHandler.h"

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"

void CPDE_MarkupAnnotPPOEventHandler::DestroyNotesOfPage(IPDE_PEDocument* pDoc, int nPage) {
  IPDE_PEPage* pPage = pDoc->GetPage(nPage);
  if (!pPage)
    return;
  for (int v = pDoc->CountDocViews() - 1; v >= 0; --v) {
    IPDE_DocView* pDocView = pDoc->GetDocView(v);
    IPDE_PageView* pView = pDocView ? pDocView->GetPageView(nPage) : nullptr;
    if (!pView)
      continue;
    for (int i = pPage->CountAnnots() - 1; i >= 0; --i) {
      auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pPage->GetAnnot(i));
      if (CPDE_MarkupAnnotPopup* pPopup = pComment ? pComment->GetPopup(false) : nullptr)
        pPopup->DestroyNote(pView);
    }
  }
}

void CPDE_MarkupAnnotPPOEventHandler::OnWillDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) {
  // With nFirst 3 and nCount 2 this clears pages 3 and 4; a null document ends the loop before its
  // first pass.
  for (int i = 0; pDoc && i < nCount; ++i)
    DestroyNotesOfPage(pDoc, nFirst + i);
}

void CPDE_MarkupAnnotPPOEventHandler::OnWillSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther) {
  if (!pDoc)
    return;
  DestroyNotesOfPage(pDoc, nPage);
  DestroyNotesOfPage(pDoc, nOther);
}
