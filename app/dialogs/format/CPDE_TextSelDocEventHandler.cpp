/*
 * Forwards each view-drawn event to the text-selection tool of the view's own document, and does
 * nothing when either is missing.
 */
#include "app/dialogs/format/CPDE_TextSelDocEventHandler.h"

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_TextSelectTool.h"

void CPDE_TextSelDocEventHandler::OnDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC) {
  IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : nullptr;
  if (IReader_TextSelectTool* pTool = pDoc ? pDoc->GetTextSelectTool() : nullptr) pTool->OnDraw(pDocView, hDC);
}
