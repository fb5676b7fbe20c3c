/*
 * Paints links, shows the hand cursor and follows a link when the mouse button is released over
 * it. A press stores the link in m_pPressed and sets m_bPressed; OnDraw reads both to lay the
 * highlight over the link's own appearance, and OnLButtonUp clears them and runs the action or
 * jumps to the destination. The mouse methods draw no highlight themselves: they invalidate an
 * area and leave the drawing to the next paint, so the pressed state has to be changed before that
 * paint comes.
 */
#include "annot/links/CPDE_LinkAnnotFiller.h"

#include <memory>

#include "annot/framework/annot_utilities.h"
#include "annot/framework/dest_functions.h"
#include "annot/framework/raster_ops.h"
#include "annot/links/CPDE_LinkAnnot.h"
#include "annot/links/link_geometry.h"
#include "annot/links/link_paint.h"
#include "annot/markup/markup_utilities.h"
#include "api/CReader_ActionHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"

namespace {

// The result is in device pixels of this one view, so it is worked out again for each use instead
// of being kept.
FX_RECT DeviceRectOf(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink) {
  FX_RECT rect;
  const CFX_FloatRect r = pLink->GetAnnotRect();
  pLink->PageToDeviceRect(pPageView, r.left, r.top, r.right, r.bottom, rect);
  return rect;
}

// Joins the quad points in their stored order, and needs four of them whenever HasQuadPoints
// holds. The passed rect matters only for a link without quad points.
CFX_PathData OutlinePath(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink, const FX_RECT& rect) {
  CFX_PathData path;
  if (pLink->HasQuadPoints()) {
    std::vector<CFX_PointF> points;
    pLink->GetQuadPoints(points);
    for (size_t i = 0; i < 4; ++i) {
      int x = 0, y = 0;
      pLink->PageToDevicePoint(pPageView, points[i].x, points[i].y, x, y);
      if (i == 0)
        path.MoveTo(static_cast<float>(x), static_cast<float>(y));
      else
        path.LineTo(static_cast<float>(x), static_cast<float>(y));
    }
    path.ClosePath();
  } else {
    path.AppendRect(static_cast<float>(rect.left), static_cast<float>(rect.bottom), static_cast<float>(rect.right),
                    static_cast<float>(rect.top));
  }
  return path;
}

}  // namespace

// An annotation that is not a link gives an empty rectangle.
FX_RECT& CPDE_LinkAnnotFiller::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  rect = FX_RECT();
  if (CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot))
    rect = DeviceRectOf(pPageView, pLink);
  return rect;
}

int CPDE_LinkAnnotFiller::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                 CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  (void)hDC;
  (void)nOption;
  (void)nOption2;
  // The appearance has to come first, because the highlight inverts or shifts pixels that are
  // already on the device.
  CPDE_LinkAnnot* pLink = links::DrawLinkAppearance(pAnnot, pDevice, pMatrix);
  if (!pLink)
    return 0;
  if (m_bPressed && m_pPressed == pAnnot)
    DrawHighlight(pPageView, pLink, pDevice);
  return 1;
}

void CPDE_LinkAnnotFiller::DrawHighlight(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink,
                                         CFX_RenderDevice* pDevice) {
  FX_RECT rect = DeviceRectOf(pPageView, pLink);
  switch (pLink->GetHighlightMode()) {
    case 1: {
      // Invert: the area XOR-ed with 0x00FFFF, inside the quadrilateral
      // when there is one.
      const CFX_PathData path = OutlinePath(pPageView, pLink, rect);
      // On white the XOR gives 0xFFFFFF ^ 0x00FFFF = 0xFF0000.
      annot::DrawPathRop(pDevice, path, nullptr, nullptr, 0x00FFFF, annot::R2_XORPEN);
      break;
    }
    // Unlike the inversion, this passes a graph state, so the outline is as thick as the link's
    // border.
    case 2: {
      CFX_GraphStateData state;
      state.m_LineWidth = static_cast<float>(pLink->GetBorderWidth());
      const CFX_PathData path = OutlinePath(pPageView, pLink, rect);
      annot::DrawPathRop(pDevice, path, nullptr, &state, 0, annot::R2_COPYPEN);
      break;
    }
    case 3: {
      // Push: the content moves 2 pixels down and right inside a sunken
      // frame.
      rect.right -= 1;
      rect.bottom -= 1;
      CFX_DIBitmap* pBitmap = pDevice->GetBitmap();
      // A link of 100 by 20 pixels at 0,0 has right 99 and bottom 19 by now, so w is 93 and h is
      // 13. Shifted by 2, the content covers 2 to 95 and 2 to 15 and stays clear of the two-pixel
      // frame.
      const int w = rect.right - rect.left - 6;
      const int h = rect.bottom - rect.top - 6;
      if (pBitmap && w > 0 && h > 0) {
        FX_RECT clip(rect.left, rect.top, rect.left + w, rect.top + h);
        clip.Intersect(FX_RECT(0, 0, pBitmap->GetWidth(), pBitmap->GetHeight()));
        if (!clip.IsEmpty()) {
          // Source and target overlap, so the pixels are copied out before they are drawn back.
          // The target starts from the clipped corner: with rect.left at -10, clip.left is 0 and
          // the part lands at 2.
          std::unique_ptr<CFX_DIBitmap> pPart = pBitmap->Clone(&clip);
          if (pPart)
            pDevice->SetDIBits(pPart.get(), clip.left + 2, clip.top + 2);
        }
      }
      const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
      // Dark at the top and left, light at the bottom and right gives the sunken look. The light
      // lines stop one pixel short of the dark ones, which keeps the shared corners dark.
      const COLORREF dark = 0x404040, light = 0xBFBFBF;
      links::DrawGeometricLine(pDevice, l, t, r, t, dark);
      links::DrawGeometricLine(pDevice, l, t, l, b, dark);
      links::DrawGeometricLine(pDevice, l + 1, t + 1, r - 1, t + 1, dark);
      links::DrawGeometricLine(pDevice, l + 1, t + 1, l + 1, b - 1, dark);
      links::DrawGeometricLine(pDevice, r, b, l + 1, b, light);
      links::DrawGeometricLine(pDevice, r, b, r, t + 1, light);
      links::DrawGeometricLine(pDevice, r - 1, b - 1, l + 2, b - 1, light);
      links::DrawGeometricLine(pDevice, r - 1, b - 1, r - 1, t + 2, light);
      break;
    }
    default:
      break;
  }
}

void CPDE_LinkAnnotFiller::SetHandCursor(IPDE_PageView* pPageView) { MKA_SetAnnotCursor(m_pApp, pPageView, 0); }

int CPDE_LinkAnnotFiller::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                        const PDE_Point& point) {
  (void)nFlags;
  (void)point;
  m_bPressed = 1;
  m_pPressed = pAnnot;
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  // Mode 0 has no highlight, so a press changes nothing on screen.
  if (pLink && pLink->GetHighlightMode() != 0)
    annot::InvalidateDeviceRect(pPageView, DeviceRectOf(pPageView, pLink));
  SetHandCursor(pPageView);
  return 1;
}

int CPDE_LinkAnnotFiller::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  (void)pAnnot;
  (void)nFlags;
  // The release belongs to the link that was pressed, not to the annotation now under the pointer.
  CPDE_LinkAnnot* pLink = AsLinkAnnot(m_pPressed);
  if (!m_bPressed || !pLink) {
    m_bPressed = 0;
    m_pPressed = nullptr;
    return 1;
  }
  // Cleared before the invalidation below, so that the repaint comes without the highlight.
  // m_pPressed stays set until the action has run, and GetPressedLink still returns the link
  // meanwhile.
  m_bPressed = 0;
  IPDE_PEPage* pEventPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pEventPage ? pEventPage->GetDocument() : nullptr;
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  // The link may lie on another page than the one the release was reported for, so its rectangle
  // is converted in the view of its own page where there is one.
  IPDE_PEPage* pLinkPage = pLink->GetPage();
  IPDE_PageView* pLinkView = pLinkPage && pDocView ? pLinkPage->GetPageView(pDocView) : nullptr;
  if (!pLinkView)
    pLinkView = pPageView;
  FX_RECT rect;
  const CFX_FloatRect r = pLink->GetAnnotRect();
  if (pLinkView)
    pLinkView->PageRectToDevice(r.left, r.right, r.bottom, r.top, rect);
  if (pLink->GetHighlightMode() != 0) {
    // The widened rectangle also serves as the release area below: with a border of 1 it reaches 6
    // pixels beyond the link on each side.
    rect = annot::Inflated(rect, pLink->GetBorderWidth() + 5);
    annot::InvalidateDeviceRect(pLinkView, rect);
  }
  if (rect.Contains(point.x, point.y) && pDoc) {
    // An action takes precedence; the destination is looked at only when there is none.
    if (CPDF_Dictionary* pAction = pLink->GetLinkAction()) {
      pDoc->SetFocusAnnot(nullptr, 0);
      if (CReader_ActionHandler* pHandler = m_pApp ? m_pApp->GetActionHandler() : nullptr)
        pHandler->DoDocAction(CPDF_Action(pAction), pDoc, pDocView);
    } else if (CPDF_Array* pDest = pLink->GetDest()) {
      // Entry 0 of a destination array is the page and entry 1 the fit type, so the numbers start
      // at 2: [page /XYZ 10 700 0] gives 10, 700, 0.
      CFX_ArrayTemplate<float> numbers;
      for (DWORD i = 2; i < pDest->GetCount(); ++i)
        numbers.Add(pDest->GetNumber(i));
      int nPage = 0;
      // A page that can't be resolved falls back to the first one.
      if (!GetDestPageIndex(pDoc, pDest, nPage) || nPage < 0)
        nPage = 0;
      int nFit = 0;
      GetDestFitType(pDest, nFit);
      if (IPDE_DocView* pView = pPageView ? pPageView->GetDocView() : nullptr)
        pView->GotoDest(nPage, nFit, &numbers);
    }
  }
  m_pPressed = nullptr;
  m_bPressed = 0;
  return 1;
}

int CPDE_LinkAnnotFiller::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  (void)pAnnot;
  (void)nFlags;
  (void)point;
  SetHandCursor(pPageView);
  return 1;
}
