// Drawing annotations through their handlers (optional content, the markup
// service's visibility, design mode) and the drag mark the manager draws.
#include "annot/framework/CPDE_AnnotHandlerMgr.h"

#include "annot/framework/CPDE_Annot.h"
#include "annot/framework/CPDE_AnnotDragMark.h"
#include "annot/framework/annot_utilities.h"
#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/doc/CPDF_AnnotList.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"

// ---------------------------------------------------------------------------
// Drawing.

bool CPDE_AnnotHandlerMgr::IsInActiveView(IPDE_PageView* pPageView) {
  // Any missing link (no page view, no document view, no document) counts as not active, so
  // DrawAnnot then takes its plain appearance path instead of calling OnDraw.
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : nullptr;
  return pDoc && pDoc->GetActiveDocView() == pDocView;
}

// Three tests in turn, the first failure hiding the annotation: optional content, the markup
// service, then the editor object's own visibility. An annotation without an OC dictionary skips
// the first test, and one that is no CPDE_Annot skips the last.
bool CPDE_AnnotHandlerMgr::PassesDrawTests(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  CPDF_Dictionary* pDict = pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
  if (CPDF_Dictionary* pOC = pDict ? pDict->GetDict("OC") : nullptr) {
    IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
    CPDF_OCContext* pContext = pDocView ? pDocView->GetOCContext() : nullptr;
    if (pContext) {
      if (!pContext->CheckOCGVisible(pOC))
        return false;
    } else {
      // A view without its own context shows the document's default
      // configuration.
      IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
      CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
      // With an OC entry but no document to look it up in, the annotation counts as hidden. The
      // context is a temporary that lives just for this call.
      if (!pPDFDoc || !CPDF_OCContext(pPDFDoc).CheckOCGVisible(pOC))
        return false;
    }
  }
  if (!IsShownByMarkup(pAnnot))
    return false;
  CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
  return !pPDE || pPDE->IsVisible();
}

int CPDE_AnnotHandlerMgr::DrawAnnot(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                    CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption,
                                    int nOption2) {
  if (!pAnnot || !pDevice)
    return 0;
  // The work goes on in a copy, so the adjustment for the no-zoom and no-rotate flags below never
  // reaches the caller's matrix, and a null matrix means identity.
  CFX_Matrix matrix = pMatrix ? *pMatrix : CFX_Matrix();
  IPDE_PEPage* pPage = pAnnot->GetPage();
  CPDF_Annot* pPDFAnnot = pAnnot->GetPDFAnnot();
  if (pPage && pPage->GetPDFPage() && pPDFAnnot && pPDFAnnot->GetAnnotDict() &&
      (pPDFAnnot->GetFlags() & (ANNOTFLAG_NOZOOM | ANNOTFLAG_NOROTATE)))
    matrix = CPDF_AnnotList::GetDisplayMatrix(pPDFAnnot->GetAnnotDict(), matrix);
  IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
  if (!pHandler) {
    CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
    if (!pPDE || !PassesDrawTests(pPageView, pAnnot))
      return 0;
    if (pPDE->DrawAppearance(pDevice, &matrix, 0, nullptr))
      return 1;
    // Without an appearance stream the border shows where the annotation
    // is, as the page view drew it before annotations had editor objects.
    const CFX_ByteString subtype = pPDFAnnot ? pPDFAnnot->GetSubType() : CFX_ByteString();
    // The border is only a fallback: the result stays 0 even when it was drawn, so 1 from this
    // branch means that an appearance was drawn.
    if (subtype != "Popup" && subtype != "Widget")
      pPDE->DrawBorder(pDevice, &matrix, nullptr);
    return 0;
  }
  // Outside the active view the handler draws the bare appearance; OnDraw is kept for the view
  // being edited.
  if (!IsInActiveView(pPageView)) {
    if (!PassesDrawTests(pPageView, pAnnot))
      return 0;
    return pHandler->DrawAppearance(pPageView, hDC, pAnnot, pDevice, &matrix, nOption, nOption2);
  }
  // Design mode lets an annotation through although its optional content or its own flags hide it,
  // so that it can still be edited. The markup service's answer counts even then.
  const bool bDesign = pHandler->IsDesignMode(pAnnot->GetKindName()) && IsShownByMarkup(pAnnot);
  if (!bDesign && !PassesDrawTests(pPageView, pAnnot))
    return 0;
  return pHandler->OnDraw(pPageView, hDC, pAnnot, pDevice, &matrix, nOption, nOption2);
}

// ---------------------------------------------------------------------------
// The drag mark.

void CPDE_AnnotHandlerMgr::SetDragMark(IPDE_PageView* pPageView, const FX_RECT& rect) {
  // m_pDragMark is used without a null test here and in the key steps, so it has to exist before
  // either runs.
  m_pDragMark->AddRect(pPageView, rect);
}

void CPDE_AnnotHandlerMgr::AddDragMarkPoint(IPDE_PageView* pPageView, const PDE_Point& point, int nPointKind,
                                            int nTarget) {
  m_pDragMark->AddPoint(pPageView, point, nPointKind, nTarget);
}

void CPDE_AnnotHandlerMgr::ClearDragMark() { m_pDragMark->Clear(); }
