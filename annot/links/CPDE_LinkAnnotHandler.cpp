#include "annot/links/CPDE_LinkAnnotHandler.h"

#include "annot/framework/annot_utilities.h"
#include "annot/links/CPDE_LinkAnnot.h"
#include "annot/links/CPDE_LinkAnnotUndo.h"
#include "api/IPDE_Undo.h"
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

bool CPDE_LinkAnnotHandler::IsDesign() {
  for (const char* tool : {"Annot", "Rectangle Link Tool", "Quadrilateral Link Tool"})
    if (MKA_ToolNameIs(m_pApp, tool))
      return true;
  return false;
}

int CPDE_LinkAnnotHandler::CanAnswer(CReader_Annot* pAnnot) {
  (void)pAnnot;
  return m_pApp && m_pApp->GetCurrentTool() ? 1 : 0;
}

int CPDE_LinkAnnotHandler::IsDesignMode(const CFX_ByteString& kindName) {
  (void)kindName;
  return IsDesign() ? 1 : 0;
}

int CPDE_LinkAnnotHandler::CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString& kindName) {
  (void)kindName;
  return pDoc && pDoc->GetDocumentKind() != 1 && pDoc->IsAllowed(0x20) ? 1 : 0;
}

void CPDE_LinkAnnotHandler::MoveLink(CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                                     const CFX_WideString& description) {
  CPDE_LinkAnnot* pLink = AsLink(pAnnot);
  IPDE_PEPage* pPage = pLink ? pLink->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return;
  auto* pItem = new CPDE_LinkAnnotUndoResize(pPage, pLink);
  pItem->SetDescription(description);
  CFX_FloatRect N = rect;
  N.Normalize();
  const CFX_FloatRect R = pLink->GetAnnotRect();
  if (pLink->HasQuadPoints()) {
    std::vector<CFX_PointF> q;
    pLink->GetQuadPoints(q);
    for (CFX_PointF& p : q)
      p = CFX_PointF(p.x + N.left - R.left, p.y + N.bottom - R.bottom);
    pLink->SetQuadPoints(q);
  } else {
    pLink->SetRect(N);
  }
  pLink->ResetAppearance();
  pItem->CaptureNew(pLink);
  pDoc->SetModified();
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
  CFX_FloatRect both = R;
  both.Union(pLink->GetAnnotRect());
  both.Inflate(5, 5);
  PDE_FloatRectArray rects;
  rects.Add(both);
  pPage->NotifyOtherViews(nullptr, rects);
}

void CPDE_LinkAnnotHandler::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                      const FX_RECT& newRect) {
  (void)oldRect;
  if (!pPageView)
    return;
  CFX_FloatRect N;
  pPageView->DeviceRectToPage(newRect.left, newRect.top, newRect.right, newRect.bottom, N);
  MoveLink(pAnnot, N, u"Move Link");
}

void CPDE_LinkAnnotHandler::OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                            const CFX_FloatRect& rect, int nCode) {
  (void)pPageView;
  (void)nCode;
  MoveLink(pAnnot, rect, u"Move Link");
}

int CPDE_LinkAnnotHandler::DeleteAnnot(CReader_Annot* pAnnot) {
  CPDE_LinkAnnot* pLink = AsLink(pAnnot);
  IPDE_PEPage* pPage = pLink ? pLink->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc || !CanModify(pDoc, CFX_ByteString()))
    return 0;
  auto* pItem = new CPDE_LinkAnnotUndoCreate(pPage, pLink->GetAnnotDict(), 1);
  pItem->SetDescription(u"Delete Link");
  const CFX_FloatRect rect = pLink->GetAnnotRect();
  if (pDoc->GetFocusAnnot() == pLink)
    pDoc->SetFocusAnnot(nullptr, 0);
  pDoc->RemoveSelectedAnnot(pLink);
  if (!pPage->DeleteAnnot(pLink)) {
    pItem->Release();
    return 0;
  }
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
  CFX_FloatRect repaint = rect;
  repaint.Inflate(5, 5);
  PDE_FloatRectArray rects;
  rects.Add(repaint);
  pPage->NotifyOtherViews(nullptr, rects);
  pDoc->SetModified();
  return 1;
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
  if (IsDesign() && pPageView) {
    // The outline in the link's colour XOR 0xAAAAAA, thicker when selected.
    COLORREF c = 0;
    pLink->GetColor(c);
    const COLORREF o = c ^ 0xAAAAAA;
    const FX_ARGB argb = 0xFF000000u | ((o & 0xFF) << 16) | (o & 0xFF00) | ((o >> 16) & 0xFF);
    const FX_RECT r = DeviceRectOf(pPageView, pLink);
    const int w = pLink->IsSelected() ? 2 : 1;
    pDevice->FillRect(FX_RECT(r.left, r.top, r.right, r.top + w), argb);
    pDevice->FillRect(FX_RECT(r.left, r.bottom - w, r.right, r.bottom), argb);
    pDevice->FillRect(FX_RECT(r.left, r.top, r.left + w, r.bottom), argb);
    pDevice->FillRect(FX_RECT(r.right - w, r.top, r.right, r.bottom), argb);
    return 1;
  }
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
  if (!IsDesign())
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
  // In design mode the framework selects and drags.
  if (IsDesign())
    return 1;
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
