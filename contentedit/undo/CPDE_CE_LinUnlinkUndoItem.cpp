/*
 * Writes one side of a link change back into the page dictionaries, then refreshes the view. The
 * setters store the two sides, and Apply takes whichever Undo or Redo hands it. The links go to
 * the one page noted by SetUndoState, the rectangles to each page in the map.
 */
#include "contentedit/undo/CPDE_CE_LinUnlinkUndoItem.h"

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "contentedit/paragraphs/para_layout_xml.h"
#include "contentedit/tools/content_edit_utils.h"
#include "contentedit/undo/content_undo_support.h"
#include "engine/pdf/CPDF_Document.h"

CPDE_CE_LinUnlinkUndoItem::CPDE_CE_LinUnlinkUndoItem(IPDE_App*, IPDE_PEDocument* pDoc, IPDE_Module*, int, int)
    : m_pDoc(pDoc) {}

void CPDE_CE_LinUnlinkUndoItem::SetUndoState(IPDE_PEPage* pPage, const CE_ParaLinkGroups& links,
                                             const CE_PageRectMap* pRects) {
  if (pPage) m_nPageIndex = pPage->GetPageIndex();
  // A further call adds its links to those already held, but replaces the rectangles.
  m_LinksBefore.insert(m_LinksBefore.end(), links.begin(), links.end());
  if (pRects && pRects != &m_RectsBefore) m_RectsBefore = *pRects;
}

void CPDE_CE_LinUnlinkUndoItem::SetRedoState(const CE_ParaLinkGroups& links, const CE_PageRectMap* pRects) {
  m_LinksAfter.insert(m_LinksAfter.end(), links.begin(), links.end());
  if (pRects && pRects != &m_RectsAfter) m_RectsAfter = *pRects;
}

void CPDE_CE_LinUnlinkUndoItem::Apply(const CE_ParaLinkGroups& links, const CE_PageRectMap& rects) {
  CPDF_Document* pPDFDoc = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  if (!pPDFDoc) return;
  if (CPDF_Dictionary* pDict = pPDFDoc->GetPage(m_nPageIndex)) {
    WriteParaLinks(pPDFDoc, pDict, LinkGroupsToStored(links));
  }
  // Each page is written through its own document, so the map may hold pages of a document other
  // than m_pDoc.
  for (const auto& [pPage, list] : rects) {
    IPDE_PEDocument* pPageDoc = pPage ? pPage->GetDocument() : nullptr;
    CPDF_Document* pOwner = pPageDoc ? pPageDoc->GetPDFDocument() : nullptr;
    if (CPDF_Dictionary* pDict = pOwner ? pOwner->GetPage(pPage->GetPageIndex()) : nullptr)
      WriteParaInfoOfPage(pOwner, pDict, list);
  }
  // The early return above has already ruled out a null m_pDoc.
  if (IPDE_DocView* pView = m_pDoc->GetActiveDocView()) pView->UpdateLayout();
  InvalidatePageViews(m_pDoc->GetPage(m_nPageIndex));
}
