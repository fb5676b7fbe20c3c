/*
 * Replays a comment's move between two pages; undo and redo share one routine with pages,
 * rectangle and date exchanged.
 */
#include "annot/markup/CPDE_MarkupAnnotPageMoveUndoItem.h"

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotHandler.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"

void CPDE_MarkupAnnotPageMoveUndoItem::Apply(IPDE_PEPage* pFrom, IPDE_PEPage* pTo, const CFX_FloatRect& rect,
                                             const CPDE_DateTime& date) {
  // The comment is looked up by its dictionary on the page it leaves, so a step whose comment is
  // not there changes nothing.
  CPDE_MarkupAnnot* pComment = MKA_FindComment(pFrom, m_pAnnotDict);
  if (!pComment || !pTo)
    return;
  IPDE_PEDocument* pDoc = pTo->GetDocument();
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  MKA_MoveCommentToPage(pComment, pFrom, pTo, rect, pDocView ? pTo->GetPageView(pDocView) : nullptr);
  pComment->SetModDate(date);
  MKA_RefreshPropertyBox(pComment->GetApp());
  if (pDoc)
    pDoc->SetModified();
}
