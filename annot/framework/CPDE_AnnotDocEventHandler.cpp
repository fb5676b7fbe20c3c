/*
 * Turns document events into calls on the Properties box, the handler manager, the drag mark and
 * the document itself. The box is looked up anew at each event and left alone while it is missing
 * or hidden.
 */
#include "annot/framework/CPDE_AnnotDocEventHandler.h"

#include "annot/framework/CPDE_AnnotDragMark.h"
#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPropertyBox.h"

void CPDE_AnnotDocEventHandler::RefreshPropertyBox() {
  IPropertyBox* pBox = GetPropertyBox(m_pApp);
  // Selecting the kind the box already has keeps that kind across a document switch.
  if (pBox && pBox->IsVisible())
    pBox->SelectSource(pBox->GetCurrentKind());
}

void CPDE_AnnotDocEventHandler::OnDocWillClose(IPDE_PEDocument* pDoc) { m_pMgr->OnDocWillClose(pDoc); }

void CPDE_AnnotDocEventHandler::OnDocActivate(IPDE_PEDocument* pDoc) {
  (void)pDoc;
  RefreshPropertyBox();
}

void CPDE_AnnotDocEventHandler::OnDocDeactivate(IPDE_PEDocument* pDoc) {
  (void)pDoc;
  RefreshPropertyBox();
}

void CPDE_AnnotDocEventHandler::OnDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC) {
  if (CPDE_AnnotDragMark* pMark = m_pMgr->GetDragMark())
    pMark->Draw(pDocView, hDC);
}

void CPDE_AnnotDocEventHandler::OnSelectedAnnotsChanged() {
  IPropertyBox* pBox = GetPropertyBox(m_pApp);
  // A changed selection asks for source 0 whatever kind the box has, unlike RefreshPropertyBox.
  if (pBox && pBox->IsVisible())
    pBox->SelectSource(0);
}

void CPDE_AnnotDocEventHandler::OnWillChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox,
                                                    const CFX_FloatRect* pCropBox) {
  (void)nPage;
  (void)pMediaBox;
  (void)pCropBox;
  if (pDoc)
    pDoc->ClearSelectedAnnots();
}
