/*
 * Collects four corners by clicks and turns them into a link. OnLButtonDown gathers the corners,
 * OnMouseMove moves the free end of the rubber band, and the release after the fourth corner calls
 * CreateQuadLink. m_bActive says that a figure is in progress, m_bReady that it has its four
 * corners. Corners are kept in page coordinates, while m_Last, m_BandEnd and m_LastAdded are
 * device points. The undo step and the destination step are borrowed from the rectangle tool.
 */
#include "annot/links/CPDE_LinkAnnotQuadToolHandler.h"

#include <algorithm>
#include <cmath>

#include "annot/framework/annot_utilities.h"
#include "annot/links/CPDE_LinkAnnot.h"
#include "annot/links/link_geometry.h"
#include "annot/links/link_paint.h"
#include "annot/links/CPDE_LinkAnnotDlgCreate.h"
#include "annot/links/CPDE_LinkAnnotRectToolHandler.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_handles.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr UINT kEscape = 0x1B;

// Null at any link of the chain, from page view to page to document, gives null.
IPDE_PEDocument* DocOf(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  return pPage ? pPage->GetDocument() : nullptr;
}
}  // namespace

void CPDE_LinkAnnotQuadToolHandler::OnActivate(int nActivation) {
  (void)nActivation;
  // False leaves out the repaint, which OnDeactivate asks for.
  links::ResetDocumentsForLinkTool(m_pApp, false);
}

void CPDE_LinkAnnotQuadToolHandler::OnDeactivate() { links::ResetDocumentsForLinkTool(m_pApp, true); }

int CPDE_LinkAnnotQuadToolHandler::OnChar(UINT nChar, UINT nFlags) {
  (void)nFlags;
  return MKA_UndoShortcut(m_pApp, nChar);
}

int CPDE_LinkAnnotQuadToolHandler::IsEnabled() { return links::IsLinkToolEnabled(m_pApp); }

IPDE_SelectionHandler* CPDE_LinkAnnotQuadToolHandler::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler("Annotation") : nullptr;
}

IReader_MousePtHandler* CPDE_LinkAnnotQuadToolHandler::GetMousePtHandlerMgr() {
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation") : nullptr;
}

// Unlike Abandon, this does not repaint; the result tells whether there was a figure to drop.
int CPDE_LinkAnnotQuadToolHandler::Reset() {
  if (!m_bActive)
    return 0;
  m_bActive = 0;
  m_bReady = 0;
  m_pPageView = nullptr;
  m_Corners.clear();
  return 1;
}

// The view comes in as an argument because callers pass m_pPageView, which is cleared here before
// the window is invalidated.
void CPDE_LinkAnnotQuadToolHandler::Abandon(IPDE_PageView* pPageView) {
  m_Corners.clear();
  m_bActive = 0;
  m_bReady = 0;
  m_pPageView = nullptr;
  if (HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr)
    platform::InvalidateRect(hWnd, nullptr);
}

int CPDE_LinkAnnotQuadToolHandler::OnKeyDown(UINT nKey, UINT nFlags) {
  (void)nFlags;
  // Read before Abandon clears the flag, so the Esc that ends a figure still returns 1. While a
  // figure is active every other key returns 1 too.
  const int bActive = m_bActive;
  if (nKey == kEscape && m_bActive) {
    platform::ReleaseCapture();
    Abandon(m_pPageView);
  }
  return bActive;
}

int CPDE_LinkAnnotQuadToolHandler::OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  m_bReady = 0;
  if (!m_bActive)
    return 0;
  Abandon(m_pPageView);
  return 1;
}

PDE_Point CPDE_LinkAnnotQuadToolHandler::Snap(IPDE_PageView* pPageView, const PDE_Point& point) {
  // The anchor is computed again from its page position, so it stays on the corner if the view was
  // scrolled or zoomed since the last click. The stored device point serves only without a view.
  int lx = m_Last.x, ly = m_Last.y;
  if (pPageView)
    pPageView->PagePointToDevice(m_LastPage.x, m_LastPage.y, lx, ly);
  const float dx = static_cast<float>(point.x - lx);
  const float dy = static_cast<float>(point.y - ly);
  const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  // Too short to have a direction; this also keeps a zero vector out of the cosine.
  if (length <= 1)
    return point;
  // Rounding can push the cosine slightly past 1, where acos has no result, hence the clamp. acos
  // gives only 0 to pi, so the sign of dy picks the half.
  double angle = std::acos(std::max(-1.0, std::min(1.0, VectorCosine({dx, dy}, {1, 0}))));
  if (dy < 0)
    angle = -angle;
  // Rounds to the nearest multiple of 45 degrees and keeps the length. An offset of (40, 30) has
  // length 50 and about 37 degrees, so k is 1 and the result is (35, 35); (50, 10) gives k = 0 and
  // (50, 0).
  const double k = std::floor(angle * 4 / kPi + 0.5);
  PDE_Point out;
  out.x = lx + static_cast<int>(length * std::cos(k * kPi / 4));
  out.y = ly + static_cast<int>(length * std::sin(k * kPi / 4));
  return out;
}

int CPDE_LinkAnnotQuadToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  if (!pPageView)
    return 0;
  FX_RECT area;
  pPageView->GetPageRect(area);
  if (!m_bActive) {
    // The first corner has to lie on the page; later ones are clamped to it instead.
    if (!area.Contains(point.x, point.y))
      return 0;
    if (IPDE_PEDocument* pDoc = DocOf(pPageView)) {
      pDoc->KillFocusAnnot();
      pDoc->ClearSelectedAnnots();
    }
    m_bActive = 1;
    m_bReady = 0;
    m_Corners.clear();
    // All three points start on the first corner, so the rubber band has no length until the mouse
    // moves.
    m_Last = m_BandEnd = m_LastAdded = point;
    m_pPageView = pPageView;
    pPageView->DevicePointToPage(point.x, point.y, m_LastPage.x, m_LastPage.y);
    m_Corners.push_back(m_LastPage);
    return 1;
  }
  // A click in another document view drops the figure and is used up by that: it does not start a
  // new one there.
  if (m_pPageView && pPageView->GetDocView() != m_pPageView->GetDocView()) {
    if (IPDE_PEDocument* pDoc = DocOf(m_pPageView))
      pDoc->InvalidateOtherViews(nullptr);
    m_Corners.clear();
    m_bActive = 0;
    m_bReady = 0;
    m_pPageView = nullptr;
    return 1;
  }
  if (m_bReady)
    return 1;  // a fifth corner is never collected
  PDE_Point p = (nFlags & MK_SHIFT) ? Snap(pPageView, point) : point;
  // Snapping or a click beside the page can put the point outside it, so the clamp follows the
  // snap.
  if ((p.x != m_Last.x || p.y != m_Last.y) && !area.Contains(p.x, p.y))
    p = ClampPointToPageView(pPageView, p);
  m_Last = p;
  pPageView->DevicePointToPage(p.x, p.y, m_LastPage.x, m_LastPage.y);
  // A second click on the same device point adds no corner, so a double click cannot use up two of
  // the four.
  if (p.x != m_LastAdded.x || p.y != m_LastAdded.y) {
    m_LastAdded = p;
    m_Corners.push_back(m_LastPage);
  }
  if (m_Corners.size() >= 4)
    m_bReady = 1;
  return 1;
}

int CPDE_LinkAnnotQuadToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  // The releases after the first three corners end here; the link is made on the release that
  // follows the fourth.
  if (!m_bReady)
    return 1;
  // Cleared before the dialog runs inside CreateQuadLink: mouse moves and drawing then see no
  // figure, and Reset returns early and leaves the corners and the view that CreateQuadLink still
  // needs.
  m_bActive = 0;
  IPDE_PageView* pView = m_pPageView;
  FX_RECT band(std::min(m_Last.x, m_BandEnd.x), std::min(m_Last.y, m_BandEnd.y), std::max(m_Last.x, m_BandEnd.x),
               std::max(m_Last.y, m_BandEnd.y));
  annot::InvalidateDeviceRect(pView, annot::Inflated(band, 5));
  FX_RECT area;
  if (pView)
    pView->GetPageRect(area);
  CreateQuadLink();
  annot::InvalidateDeviceRect(pView, area);
  m_bReady = 0;
  m_pPageView = nullptr;
  m_Corners.clear();
  return 1;
}

int CPDE_LinkAnnotQuadToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  MKA_SetAnnotCursor(m_pApp, pPageView, 2);
  if (!m_bActive)
    return 1;
  // Over another document view the band stays as it is; the figure is not dropped by moving there.
  if (!pPageView || !m_pPageView || pPageView->GetDocView() != m_pPageView->GetDocView())
    return 0;
  // Reads the members at each call: the first call covers the old band, the second, after
  // m_BandEnd has changed, the new one. Both areas need repainting, or traces of the old line
  // would stay.
  auto band = [this] {
    return FX_RECT(std::min(m_Last.x, m_BandEnd.x), std::min(m_Last.y, m_BandEnd.y),
                   std::max(m_Last.x, m_BandEnd.x), std::max(m_Last.y, m_BandEnd.y));
  };
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(band(), 5));
  PDE_Point p = (nFlags & MK_SHIFT) ? Snap(pPageView, point) : point;
  FX_RECT area;
  pPageView->GetPageRect(area);
  if (!area.Contains(p.x, p.y))
    p = ClampPointToPageView(pPageView, p);
  m_BandEnd = p;
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(band(), 5));
  return 1;
}

int CPDE_LinkAnnotQuadToolHandler::OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice,
                                           const CFX_Matrix* pMatrix) {
  (void)pMatrix;
  // The rubber band is overlay state painted over the page view that holds it.
  if (!m_bActive || !m_pPageView || pPageView != m_pPageView || !pDevice)
    return 1;
  std::vector<PDE_Point> points;
  for (const CFX_PointF& c : m_Corners) {
    PDE_Point d;
    m_pPageView->PagePointToDevice(c.x, c.y, d.x, d.y);
    points.push_back(d);
  }
  for (size_t i = 1; i < points.size(); ++i)
    links::DrawXorLine(pDevice, points[i - 1], points[i]);
  // The open side, from the last corner to the pointer. The side that closes the figure is not
  // drawn.
  links::DrawXorLine(pDevice, m_Last, m_BandEnd);
  return 1;
}

void CPDE_LinkAnnotQuadToolHandler::CreateQuadLink() {
  IPDE_PageView* pPageView = m_pPageView;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc || m_Corners.size() < 4)
    return;
  const FX_RECT box = links::DeviceBoxOfPoints(pPageView, m_Corners);
  // Only a figure small in both directions is dropped: 6 by 6 device units is refused, 7 by 2
  // still makes a link.
  if (box.Width() <= 6 && box.Height() <= 6)
    return;
  CFX_FloatRect rect;
  pPageView->DeviceRectToPage(box.left, box.top, box.right, box.bottom, rect);
  rect.Normalize();
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pPage->CreateAnnot("Link", rect));
  if (!pLink)
    return;
  pLink->SetFlags(4);
  pLink->SetColor(0x0000FF);
  pLink->SetBorderWidth(2);
  pLink->SetQuadPoints(m_Corners);
  // Comes after the flags, colour, border and corners, so that the appearance is built from their
  // final values.
  pLink->ResetAppearance();
  pPage->UpdateAnnotInOtherViews(nullptr, pLink);
  pDoc->SetModified();
  pDoc->ClearSelectedAnnots();
  pDoc->AddSelectedAnnot(pLink);
  pDoc->SetFocusAnnot(pLink, 0);
  CPDE_LinkAnnotDlgCreate dialog(m_pApp, pLink, CPDE_LinkAnnotDlgCreate::MainWindowOf(m_pApp));
  const int nResult = dialog.Run();
  // The rectangle tool keeps the code for the creation's undo step. A positive result records it
  // now, 0 leaves it to the destination step, and a negative one does neither.
  auto* pRectTool = dynamic_cast<CPDE_LinkAnnotRectToolHandler*>(
      m_pApp ? m_pApp->GetToolByName("Rectangle Link Tool") : nullptr);
  if (nResult > 0 && pRectTool)
    pRectTool->RecordCreation(pDoc, pLink);
  else if (nResult == 0)
    links::StartLinkDestinationStep(m_pApp, pDoc, pPageView, pLink);
}
