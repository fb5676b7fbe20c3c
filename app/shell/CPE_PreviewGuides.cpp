// Ruler guides on the page view: non-printing lines a user lays over a page
// to line things up. Each page keeps its own sorted lists (its module page
// view); this window draws them, finds the one under the pointer, lets the
// user pick one up, drag it elsewhere or off the page, and keeps the guide
// last picked or placed selected so that Delete removes it.

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/core/CPE_PageViewImpl.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_ShowView.h"
#include "app/shell/CPE_ViewPage.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/tool_feedback.h"

namespace {

// Pixels off a guide that still hit it, taken diagonally so the band is the
// same whatever the rotation.
constexpr int kGuideTolerance = 3;
// Pens (COLORREF): guides, the selected guide (XOR-ed over its guide) and
// the line that follows a drag.
constexpr COLORREF kGuideColor = 0xFA0000;
constexpr COLORREF kSelectedGuideColor = 0xC80064;
constexpr COLORREF kDragGuideColor = 0x3769FF;
constexpr UINT kGuideDragHorzCursor = 6662;
constexpr UINT kGuideDragVertCursor = 6664;

// Two page-space values from one device line agree up to rounding.
bool Same(float a, float b) { return std::fabs(a - b) < 0.01f; }

QPainter* PainterOf(HDC hDC) {
  platform::DeviceContext* pDC = platform::DeviceContext::FromHandle(hDC);
  return pDC ? pDC->GetPainter() : nullptr;
}

void Line(QPainter& painter, COLORREF color, int x0, int y0, int x1, int y1) {
  painter.setPen(QPen(platform::DeviceContext::ColorOf(color), 0));
  painter.drawLine(x0, y0, x1, y1);
}

}  // namespace

int CPE_Preview::GuidesShown() const {
  auto* pShow = qobject_cast<CPE_ShowView*>(parentWidget());
  return pShow && pShow->GetGuidesShown();
}

int CPE_Preview::IsDraggingGuide() const { return GuidesShown() && m_nGuideKind != 0 && m_bGuideDrag; }

// A page counts as turned when exactly one of its own quarter turn and the
// view's holds; a horizontal guide then shows as a vertical screen line.
int CPE_Preview::IsGuideOnHorzScreenLine() const {
  const int viewTurned = m_pViewer ? m_pViewer->GetRotation() % 2 : 0;
  const bool turned = (m_bGuideAxesSwapped != 0) != (viewTurned == 1);
  return (m_nGuideKind == kHorzGuide) != turned;
}

int CPE_Preview::GuideHitTest(int x, int y) {
  if (!GuidesShown() || PageIndexAtPoint(x, y) != m_nCurrentPage)
    return 0;
  CPE_PageViewImpl* pView = GetViewPage(m_nCurrentPage) ? GetViewPage(m_nCurrentPage)->GetPageView() : nullptr;
  if (!pView)
    return 0;
  float px = 0, py = 0, ax = 0, ay = 0, bx = 0, by = 0;
  pView->DevicePointToPage(x, y, px, py);
  pView->DevicePointToPage(x - kGuideTolerance, y + kGuideTolerance, ax, ay);
  pView->DevicePointToPage(x + kGuideTolerance, y - kGuideTolerance, bx, by);
  if (pView->FindHorzGuide(py, ay, by) != -1)
    return kHorzGuide;
  if (pView->FindVertGuide(px, ax, bx) != -1)
    return kVertGuide;
  return 0;
}

int CPE_Preview::BeginGuideDrag(int x, int y) {
  if (m_nGuideKind)
    CancelGuideSelection();
  m_nGuideKind = 0;
  if (!GuidesShown() || PageIndexAtPoint(x, y) != m_nCurrentPage)
    return 0;
  CPE_ViewPage* pPage = GetViewPage(m_nCurrentPage);
  CPE_PageViewImpl* pView = pPage ? pPage->GetPageView() : nullptr;
  if (!pView)
    return 0;
  float px = 0, py = 0, ax = 0, ay = 0, bx = 0, by = 0;
  pView->DevicePointToPage(x, y, px, py);
  pView->DevicePointToPage(x - kGuideTolerance, y + kGuideTolerance, ax, ay);
  pView->DevicePointToPage(x + kGuideTolerance, y - kGuideTolerance, bx, by);
  if (const int index = pView->FindHorzGuide(py, ay, by); index != -1) {
    m_nGuideIndex = index;
    m_nGuideKind = kHorzGuide;
    m_GuidePicked = pView->GetHorzGuide(index);
  } else if (const int vindex = pView->FindVertGuide(px, ax, bx); vindex != -1) {
    m_nGuideIndex = vindex;
    m_nGuideKind = kVertGuide;
    m_GuidePicked = pView->GetVertGuide(vindex);
  } else {
    return 0;
  }
  m_GuideLast = QPoint(x, y);
  m_bGuideDrag = 1;
  m_nGuidePage = m_nCurrentPage;
  // A page whose own rotation is a quarter turn (-90 counts as 270) shows
  // its axes exchanged.
  if (CPDF_Page* pPDFPage = pPage->GetPage() ? pPage->GetPage()->GetPDFPage() : nullptr)
    m_bGuideAxesSwapped = pPDFPage->GetPageRotation() % 2 == 1;
  int dx = 0;
  int dy = 0;
  const float picked = static_cast<float>(m_GuidePicked);
  pView->PagePointToDevice(picked, picked, dx, dy);
  m_GuideLast = QPoint(dx, dy);
  platform::SetWindowResourceCursor(GetSafeHwnd(),
                                    IsGuideOnHorzScreenLine() ? kGuideDragHorzCursor : kGuideDragVertCursor);
  update();
  return m_nGuideKind;
}

void CPE_Preview::MoveGuideDrag(int x, int y) {
  if (!m_bGuideLifted) {
    m_bGuideLifted = 1;
    CPE_ViewPage* pPage = GetViewPage(m_nGuidePage);
    if (CPE_PageViewImpl* pView = pPage ? pPage->GetPageView() : nullptr) {
      if (m_nGuideKind == kHorzGuide)
        pView->RemoveHorzGuide(m_nGuideIndex);
      else if (m_nGuideKind == kVertGuide)
        pView->RemoveVertGuide(m_nGuideIndex);
    }
    m_nGuideIndex = -1;
  }
  // The feedback line follows the pointer; the paint draws it.
  m_GuideLast = QPoint(x, y);
  update();
}

void CPE_Preview::EndGuideDrag(int x, int y) {
  if (m_bGuideLifted)
    m_nGuideIndex = IsGuideOnHorzScreenLine() ? AddGuideAtY(y) : AddGuideAtX(x);
  m_bGuideLifted = 0;
}

void CPE_Preview::FinishGuideDrag(int x, int y) {
  if (!m_bGuideDrag)
    return;
  platform::ReleaseCapture();
  EndGuideDrag(x, y);
  m_bGuideDrag = 0;
  m_bGuideLifted = 0;
  update();
}

int CPE_Preview::AddGuideAtX(int x) {
  const FX_RECT rect = GetPageDeviceRect(m_nCurrentPage);
  if (x < std::min(rect.left, rect.right) || x > std::max(rect.left, rect.right))
    return -1;
  return AddGuideAcross(x, std::min(rect.top, rect.bottom), x, std::max(rect.top, rect.bottom), true);
}

int CPE_Preview::AddGuideAtY(int y) {
  const FX_RECT rect = GetPageDeviceRect(m_nCurrentPage);
  if (y < std::min(rect.top, rect.bottom) || y > std::max(rect.top, rect.bottom))
    return -1;
  return AddGuideAcross(std::min(rect.left, rect.right), y, std::max(rect.left, rect.right), y, false);
}

// A guide along the device line from (ax, ay) to (bx, by) across the current
// page: on a turned page a screen column can be a page row, so the page
// coordinate that stays the same along the line decides its direction.
int CPE_Preview::AddGuideAcross(int ax, int ay, int bx, int by, bool bVerticalFirst) {
  CPE_ViewPage* pPage = GetViewPage(m_nCurrentPage);
  CPE_PageViewImpl* pView = pPage ? pPage->GetPageView() : nullptr;
  auto* pShow = qobject_cast<CPE_ShowView*>(parentWidget());
  if (!pView || !pShow)
    return -1;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  pView->DevicePointToPage(ax, ay, x0, y0);
  pView->DevicePointToPage(bx, by, x1, y1);
  if (!pShow->GetGuidesShown())
    pShow->ShowGuides();
  update();
  const bool sameX = Same(x0, x1);
  const bool sameY = Same(y0, y1);
  if (bVerticalFirst && sameX)
    return pView->AddVertGuide(x0);
  if (sameY)
    return pView->AddHorzGuide(y0);
  if (sameX)
    return pView->AddVertGuide(x0);
  return -1;
}

void CPE_Preview::DrawGuides(HDC hDC, CPE_ViewPage* pPage) {
  CPE_PageViewImpl* pView = pPage ? pPage->GetPageView() : nullptr;
  QPainter* pPainter = PainterOf(hDC);
  if (!GuidesShown() || !pView || !pPainter)
    return;
  CFX_FloatRect visible;
  pView->GetVisiblePageRect(visible);
  pPainter->save();
  for (float gx : pView->GetVertGuides()) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    pView->PagePointToDevice(gx, visible.top, x0, y0);
    pView->PagePointToDevice(gx, visible.bottom, x1, y1);
    Line(*pPainter, kGuideColor, x0, y0, x1, y1);
  }
  for (float gy : pView->GetHorzGuides()) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    pView->PagePointToDevice(visible.left, gy, x0, y0);
    pView->PagePointToDevice(visible.right, gy, x1, y1);
    Line(*pPainter, kGuideColor, x0, y0, x1, y1);
  }
  pPainter->restore();
}

// Marks the selected guide by XOR-ing its line over the guide colour, and
// while a lifted guide is dragged draws the line that follows the pointer.
void CPE_Preview::DrawSelectedGuide(HDC hDC) {
  QPainter* pPainter = PainterOf(hDC);
  if (!pPainter || !m_nGuideKind || m_nGuidePage == -1 || !GuidesShown())
    return;
  CPE_ViewPage* pPage = FindViewPage(m_nGuidePage);
  CPE_PageViewImpl* pView = pPage && pPage->IsVisible() ? pPage->GetPageView() : nullptr;
  if (!pView)
    return;
  pPainter->save();
  pPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  if (m_bGuideLifted && m_bGuideDrag) {
    const FX_RECT rect = GetPageDeviceRect(m_nGuidePage);
    if (rect.Width() > 0 && rect.Height() > 0) {
      if (IsGuideOnHorzScreenLine())
        Line(*pPainter, kDragGuideColor, rect.left, m_GuideLast.y(), rect.right, m_GuideLast.y());
      else
        Line(*pPainter, kDragGuideColor, m_GuideLast.x(), rect.top, m_GuideLast.x(), rect.bottom);
    }
  } else if (m_nGuideIndex != -1) {
    CFX_FloatRect visible;
    pView->GetVisiblePageRect(visible);
    const int count = static_cast<int>(m_nGuideKind == kVertGuide ? pView->GetVertGuides().size()
                                                                  : pView->GetHorzGuides().size());
    if (m_nGuideIndex < count) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (m_nGuideKind == kVertGuide) {
        const float pos = pView->GetVertGuide(m_nGuideIndex);
        pView->PagePointToDevice(pos, visible.top, x0, y0);
        pView->PagePointToDevice(pos, visible.bottom, x1, y1);
      } else {
        const float pos = pView->GetHorzGuide(m_nGuideIndex);
        pView->PagePointToDevice(visible.left, pos, x0, y0);
        pView->PagePointToDevice(visible.right, pos, x1, y1);
      }
      Line(*pPainter, kSelectedGuideColor, x0, y0, x1, y1);
    }
  }
  pPainter->restore();
}

void CPE_Preview::DeleteSelectedGuide() {
  if (!m_nGuideKind || m_nGuidePage == -1 || m_nGuideIndex == -1)
    return;
  CPE_ViewPage* pPage = GetViewPage(m_nGuidePage);
  if (CPE_PageViewImpl* pView = pPage ? pPage->GetPageView() : nullptr) {
    if (m_nGuideKind == kVertGuide)
      pView->RemoveVertGuide(m_nGuideIndex);
    else
      pView->RemoveHorzGuide(m_nGuideIndex);
    update();
  }
  m_nGuideKind = 0;
  m_GuidePicked = 0.0;
  m_bGuideAxesSwapped = 0;
  m_nGuidePage = -1;
  m_nGuideIndex = -1;
}

void CPE_Preview::CancelGuideSelection() {
  if (m_nGuideKind)
    update();
  m_nGuideKind = 0;
  m_GuidePicked = 0.0;
  m_nGuidePage = -1;
}

void CPE_Preview::ResetGuideSelection() {
  m_GuidePicked = 0.0;
  m_nGuideKind = 0;
  m_nGuidePage = 0;
  m_nGuideIndex = -1;
}

// The page object passes the guide mouse handler's calls to its window.
int CPE_ViewPage::GuideHitTest(int x, int y) { return m_pPreview ? m_pPreview->GuideHitTest(x, y) : 0; }
int CPE_ViewPage::BeginGuideDrag(int x, int y) { return m_pPreview ? m_pPreview->BeginGuideDrag(x, y) : 0; }
void CPE_ViewPage::MoveGuideDrag(int x, int y) {
  if (m_pPreview)
    m_pPreview->MoveGuideDrag(x, y);
}
void CPE_ViewPage::FinishGuideDrag(int x, int y) {
  if (m_pPreview)
    m_pPreview->FinishGuideDrag(x, y);
}
int CPE_ViewPage::IsGuideDragFlagSet() { return m_pPreview ? m_pPreview->IsGuideDragFlagSet() : 0; }
