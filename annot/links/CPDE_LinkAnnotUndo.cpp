#include "annot/links/CPDE_LinkAnnotUndo.h"

#include "annot/links/CPDE_LinkAnnot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace {

void Repaint(IPDE_PEPage* pPage, CFX_FloatRect rect) {
  if (!pPage)
    return;
  rect.Inflate(5, 5);
  PDE_FloatRectArray rects;
  rects.Add(rect);
  pPage->NotifyOtherViews(nullptr, rects);
  if (IPDE_PEDocument* pDoc = pPage->GetDocument())
    pDoc->SetModified();
}

CPDE_LinkAnnot* Find(IPDE_PEPage* pPage, CPDF_Dictionary* pDict) {
  return pPage && pDict ? dynamic_cast<CPDE_LinkAnnot*>(pPage->GetAnnotByDict(pDict)) : nullptr;
}

// True when another page holds the dictionary: the one its "P" names (a
// move to another page rewrites "P"), so no other page needs loading.
bool OnOtherPage(IPDE_PEPage* pPage, CPDF_Dictionary* pDict) {
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* pOwner = pDict ? pDict->GetDict("P") : nullptr;
  if (!pPDFDoc || !pOwner)
    return false;
  const int nPage = pPDFDoc->GetPageIndex(pOwner);
  IPDE_PEPage* pOther = nPage >= 0 && nPage != pPage->GetPageIndex() ? pDoc->GetPage(nPage) : nullptr;
  return pOther && pOther->GetAnnotByDict(pDict);
}

}  // namespace

void CPDE_LinkAnnotUndoCreate::Apply(int bPresent) {
  if (!m_pPage || !m_pDict)
    return;
  CPDE_LinkAnnot* pLink = Find(m_pPage, m_pDict);
  if (bPresent) {
    // A dictionary on this page or another one of the document is not
    // added a second time.
    if (pLink || OnOtherPage(m_pPage, m_pDict))
      return;
    CReader_Annot* pAnnot = m_pPage->AddAnnotFromDict(m_pDict, -1);
    if (pAnnot && pAnnot->GetPDFAnnot())
      Repaint(m_pPage, pAnnot->GetPDFAnnot()->GetRect());
    return;
  }
  if (!pLink)
    return;
  const CFX_FloatRect rect = pLink->GetAnnotRect();
  m_pPage->DeleteAnnot(pLink);
  Repaint(m_pPage, rect);
}

void CPDE_LinkAnnotUndoResize::Apply(int bUndo) {
  CPDE_LinkAnnot* pLink = Find(m_pPage, m_pDict);
  if (!pLink)
    return;
  CFX_FloatRect repaint = pLink->GetAnnotRect();
  if (m_bQuad) {
    pLink->SetQuadPoints(bUndo ? m_OldQuad : m_NewQuad);
  } else {
    // The other side keeps the rectangle the link actually had.
    (bUndo ? m_NewRect : m_OldRect) = pLink->GetAnnotRect();
    pLink->SetRect(bUndo ? m_OldRect : m_NewRect);
  }
  pLink->ResetAppearance();
  repaint.Union(pLink->GetAnnotRect());
  m_pPage->UpdateAnnotInOtherViews(nullptr, pLink);
  Repaint(m_pPage, repaint);
}

void CPDE_LinkAnnotUndoMoveToPage::Apply(IPDE_PEPage* pFrom, IPDE_PEPage* pTo, const std::vector<CFX_PointF>& quad,
                                         const CFX_FloatRect& rect) {
  CPDE_LinkAnnot* pLink = Find(pFrom, m_pDict);
  if (!pLink || !pTo)
    return;
  const CFX_FloatRect before = pLink->GetAnnotRect();
  if (!pFrom->MoveAnnotToPage(pTo, pLink))
    return;
  // The page may hand back a new object for the same dictionary.
  pLink = Find(pTo, m_pDict);
  if (!pLink)
    return;
  if (m_bQuad)
    pLink->SetQuadPoints(quad);
  else
    pLink->SetRect(rect);
  pLink->ResetAppearance();
  pTo->UpdateAnnotInOtherViews(nullptr, pLink);
  Repaint(pTo, pLink->GetAnnotRect());
  Repaint(pFrom, before);
}
