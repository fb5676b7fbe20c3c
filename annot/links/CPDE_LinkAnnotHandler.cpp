#include "annot/links/CPDE_LinkAnnotHandler.h"

#include "annot/framework/annot_utilities.h"
#include "annot/links/CPDE_LinkAnnot.h"
#include "annot/markup/markup_utilities.h"
#include "api/CReader_ActionHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

CPDE_LinkAnnot* AsLink(CReader_Annot* pAnnot) { return dynamic_cast<CPDE_LinkAnnot*>(pAnnot); }

FX_RECT DeviceRectOf(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink) {
  FX_RECT rect;
  if (!pPageView || !pLink)
    return rect;
  const CFX_FloatRect r = pLink->GetAnnotRect();
  pLink->PageToDeviceRect(pPageView, r.left, r.top, r.right, r.bottom, rect);
  rect.Normalize();
  return rect;
}

}  // namespace

int CPDE_LinkAnnotHandler::CanAnswer(CReader_Annot* pAnnot) {
  (void)pAnnot;
  // The link tools and the select tool design links; that is not here yet.
  for (const char* tool : {"Annot", "Rectangle Link Tool", "Quadrilateral Link Tool"})
    if (MKA_ToolNameIs(m_pApp, tool))
      return 0;
  return m_pApp && m_pApp->GetCurrentTool() ? 1 : 0;
}

int CPDE_LinkAnnotHandler::IsDesignMode(const CFX_ByteString& kindName) {
  (void)kindName;
  return 0;
}

CReader_Annot* CPDE_LinkAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  return new CPDE_LinkAnnot(pPDFAnnot, pPage);
}

FX_RECT& CPDE_LinkAnnotHandler::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  rect = DeviceRectOf(pPageView, AsLink(pAnnot));
  return rect;
}

int CPDE_LinkAnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                                  const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  CPDE_LinkAnnot* pLink = AsLink(pAnnot);
  if (!pLink || !pDevice)
    return 0;
  if (!pLink->DrawAppearance(pDevice, pMatrix, 0, nullptr))
    pLink->DrawBorder(pDevice, pMatrix, nullptr);
  (void)hDC;
  (void)nOption;
  (void)nOption2;
  if (m_bPressed && m_pPressed == pAnnot && pPageView &&
      pLink->GetHighlightMode() != CPDE_LinkAnnot::kHighlightNone) {
    // The pressed link shows an outline of its box.
    const FX_RECT r = DeviceRectOf(pPageView, pLink);
    const FX_ARGB black = 0xFF000000;
    pDevice->FillRect(FX_RECT(r.left, r.top, r.right, r.top + 1), black);
    pDevice->FillRect(FX_RECT(r.left, r.bottom - 1, r.right, r.bottom), black);
    pDevice->FillRect(FX_RECT(r.left, r.top, r.left + 1, r.bottom), black);
    pDevice->FillRect(FX_RECT(r.right - 1, r.top, r.right, r.bottom), black);
  }
  return 1;
}

int CPDE_LinkAnnotHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                       const PDE_Point& point) {
  (void)pAnnot;
  (void)nFlags;
  (void)point;
  MKA_SetAnnotCursor(m_pApp, pPageView, 0);
  return 1;
}

int CPDE_LinkAnnotHandler::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                         const PDE_Point& point) {
  (void)nFlags;
  (void)point;
  CPDE_LinkAnnot* pLink = AsLink(pAnnot);
  if (!pLink)
    return 0;
  m_bPressed = 1;
  m_pPressed = pAnnot;
  if (pLink->GetHighlightMode() != CPDE_LinkAnnot::kHighlightNone)
    annot::InvalidateDeviceRect(pPageView, annot::Inflated(DeviceRectOf(pPageView, pLink), 2));
  MKA_SetAnnotCursor(m_pApp, pPageView, 0);
  return 1;
}

int CPDE_LinkAnnotHandler::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                       const PDE_Point& point) {
  (void)nFlags;
  (void)pAnnot;
  CPDE_LinkAnnot* pLink = AsLink(m_pPressed);
  const bool bPressed = m_bPressed && pLink;
  m_bPressed = 0;
  m_pPressed = nullptr;
  if (!bPressed || !pPageView)
    return 1;
  IPDE_PEPage* pPage = pLink->GetPage();
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  FX_RECT hit = DeviceRectOf(pPageView, pLink);
  if (pLink->GetHighlightMode() != CPDE_LinkAnnot::kHighlightNone) {
    hit = annot::Inflated(hit, pLink->GetBorderWidth() + 5);
    annot::InvalidateDeviceRect(pPageView, hit);
  }
  if (!pDoc || point.x < hit.left || point.x >= hit.right || point.y < hit.top || point.y >= hit.bottom)
    return 1;
  if (CPDF_Dictionary* pAction = pLink->GetLinkAction()) {
    pDoc->SetFocusAnnot(nullptr, 0);
    // The action handler asks before risky actions and runs the rest.
    if (CReader_ActionHandler* pHandler = m_pApp ? m_pApp->GetActionHandler() : nullptr)
      pHandler->DoDocAction(CPDF_Action(pAction), pDoc, pDoc->GetActiveDocView());
    return 1;
  }
  if (CPDF_Array* pDest = pLink->GetDest()) {
    CFX_ArrayTemplate<float> params;
    for (DWORD i = 2; i < pDest->GetCount(); ++i)
      params.Add(pDest->GetNumber(i));
    const CPDF_Dest dest(pDest);
    int nPage = dest.GetPageIndex(pLink->GetPDFDocument());
    if (nPage < 0)
      nPage = 0;
    if (IPDE_DocView* pDocView = pPageView->GetDocView())
      pDocView->GotoDest(nPage, dest.GetZoomMode(), &params);
  }
  return 1;
}
