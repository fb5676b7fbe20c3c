/*
 * Hosts a page viewer in a scroll area: keys, wheel, scroll bars and commands become viewer calls,
 * and painting copies the bitmap the viewer renders. The viewer holds position, zoom and layout;
 * after a change ViewChanged brings the bars in line, asks for a repaint and emits a signal.
 * Attach creates the viewer, and the first page jump sets m_bReadyToPaint, before which only the
 * workspace color is painted. Rendering runs in slices on a timer that the viewer's start and
 * finish events control. An optional sink receives the viewer's events and, when set, takes over
 * the background and page decoration.
 */
#include "app/shell/ViewerHostWidget.h"

#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "api/CCmdUI.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/page_decoration.h"
#include "app/core/zoom_steps.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "platform/ui/DpiProvider.h"

namespace {

// The zoom limits of the page views: the first and last steps of the ladder.
constexpr double kMinZoom = 0.0833;
constexpr double kMaxZoom = 64.0;
// Page Down and Page Up leave this much of the old view in sight.
constexpr int kPageOverlap = 40;

}  // namespace

ViewerHostWidget::ViewerHostWidget(QWidget* pParent) : QAbstractScrollArea(pParent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  // Qt then skips erasing before a paint, so paintEvent must cover the whole exposed area itself,
  // which both of its branches do.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // An interval of 0 fires whenever the event loop has nothing else to do, so input is still
  // handled between two slices.
  m_RenderTimer.setInterval(0);
  m_RenderTimer.setSingleShot(false);
  connect(&m_RenderTimer, &QTimer::timeout, this, [this] { ContinueRendering(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { OnScrollBarMoved(Qt::Vertical, value); });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { OnScrollBarMoved(Qt::Horizontal, value); });
}

ViewerHostWidget::~ViewerHostWidget() { Detach(); }

// The old viewer is released before the new provider is checked, so a false result leaves the
// widget with no viewer at all.
bool ViewerHostWidget::Attach(IPDE_ViewerContentProvider* pProvider) {
  Detach();
  if (!pProvider || !pProvider->GetPDFDocument())
    return false;
  m_pViewer = CreatePDViewer(pProvider, 0, 1, kLargeDocumentPages);
  if (!m_pViewer)
    return false;
  ConfigureViewer();
  // Set after the configuration, so that the settings raise no events here while the viewer is
  // half set up.
  m_pViewer->SetEventHandler(this);
  // Fitted zooms depend on this size, so it is given before the first page is shown.
  m_pViewer->SetViewportSize(viewport()->width(), viewport()->height());
  GoToPage(0);
  return true;
}

// The cast relies on m_pViewer coming from CreatePDViewer in Attach. The provider is not owned
// here.
IPDE_ViewerContentProvider* ViewerHostWidget::GetProvider() const {
  return m_pViewer ? static_cast<CPDE_ViewerImpl*>(m_pViewer)->GetProvider() : nullptr;
}

void ViewerHostWidget::Detach() {
  // Stopped before the release, so no tick can reach a viewer that is gone. Calling Detach without
  // a viewer is harmless, and both Attach and the destructor do so.
  m_RenderTimer.stop();
  m_bReadyToPaint = false;
  if (m_pViewer) {
    m_pViewer->Release();
    m_pViewer = nullptr;
  }
  viewport()->update();
}

// Preferences outside their range are replaced, not clamped: a zoom mode of 9 becomes 4 (fit
// width) and a display mode of -1 becomes 1 (continuous).
void ViewerHostWidget::ConfigureViewer() {
  const CPE_Preferences& prefs = CPE_Preferences::Get();
  const int dpi = platform::GetDpiProvider()->GetLogicalDpi();
  // The settings below turn the page sizes into pixels at this resolution.
  m_pViewer->SetResolution(dpi, dpi);
  PDE_ViewerSettings settings;
  settings.zoomMode = prefs.m_nZoomMode >= 1 && prefs.m_nZoomMode <= 7 ? prefs.m_nZoomMode : 4;
  settings.layoutMode = prefs.m_nDisplayMode >= 0 && prefs.m_nDisplayMode <= 3 ? prefs.m_nDisplayMode : 1;
  settings.facingCount = 2;
  // One gap serves between pages in both directions and around a fitted page; it is 8 unless the
  // user's margin is switched on.
  const int gap = prefs.m_bUserMargin ? prefs.m_nMarginSize : 8;
  settings.hGap = settings.vGap = settings.fitGap = gap;
  settings.zoom = prefs.m_dDefaultZoom > 0 ? prefs.m_dDefaultZoom : 1.0;
  settings.maxZoom = kMaxZoom;
  settings.minZoom = kMinZoom;
  // Annotations are drawn with the pages until annotation modules draw them.
  settings.drawAnnotations = 1;
  m_pViewer->SetViewSettings(settings);
  // The facing count of the facing layouts, keeping the layout mode; a
  // document of one page is always shown alone.
  m_pViewer->SetPageLayoutMode(m_pViewer->GetPageLayoutMode(), prefs.m_nFacingNumber > 0 ? prefs.m_nFacingNumber : 2);
  // The viewer may have no render options, in which case its own colors stay.
  if (CPDF_RenderOptions* pOptions = m_pViewer->GetRenderOptions()) {
    pOptions->m_BackColor = 0xFFFFFFFF;
    pOptions->m_ForeColor = 0xFF000000;
    pOptions->m_ColorMode = RENDER_COLOR_NORMAL;
  }
}

// ---------------------------------------------------------------------------
// Navigation and view changes

void ViewerHostWidget::ViewChanged(bool bPushHistory) {
  if (!m_pViewer)
    return;
  if (bPushHistory)
    m_pViewer->PushViewState();
  UpdateScrollBars();
  viewport()->update();
  emit viewChanged();
}

void ViewerHostWidget::GoToPage(int nPage) {
  if (!m_pViewer)
    return;
  // A bad index goes to the first page instead of being ignored: with 5 pages, 5 and -1 both
  // become 0.
  if (nPage < 0 || nPage >= m_pViewer->GetPageCount())
    nPage = 0;
  // Must be set before ViewChanged, because UpdateScrollBars gives both bars an empty range while
  // it is false.
  m_bReadyToPaint = true;
  m_pViewer->GoToPageEx(nPage, 1);
  ViewChanged(true);
}

// The counterpart of GetTopLeftPagePoint: x and y are page coordinates, so a saved point can be
// restored after the layout has changed.
void ViewerHostWidget::GoToPagePoint(int nPage, float x, float y) {
  if (!m_pViewer)
    return;
  if (nPage < 0 || nPage >= m_pViewer->GetPageCount())
    nPage = 0;
  m_bReadyToPaint = true;
  m_pViewer->ScrollToPagePoint(nPage, x, y);
  ViewChanged(true);
}

// Finds which point of the current page lies at the view's top left corner. The display matrix
// maps the page into its rectangle on the viewport, and its inverse maps the corner back. If the
// page, its rectangle or the inverse is missing, the point stays (0, 0). Each output pointer may
// be null.
void ViewerHostWidget::GetTopLeftPagePoint(int* pPage, float* pX, float* pY) {
  int page = GetCurrentPage();
  float x = 0;
  float y = 0;
  if (m_pViewer && m_pViewer->GetPage(page)) {
    IPDE_ToRenderPage* pSlot = m_pViewer->GetPage(page);
    FX_RECT rect;
    pSlot->GetPageRect(rect, 1);
    IPDE_ViewerContentProvider* pProvider = static_cast<CPDE_ViewerImpl*>(m_pViewer)->GetProvider();
    CPDF_Page* pPage = pProvider ? pProvider->GetPDFPage(page) : nullptr;
    if (pPage && !rect.IsEmpty()) {
      CFX_Matrix matrix;
      pPage->GetDisplayMatrix(matrix, rect.left, rect.top, rect.Width(), rect.Height(), m_pViewer->GetRotation());
      // The corner is (0, 0) in viewport pixels. A page rectangle from -300 to 500 contains 0, so
      // 0 is used; one that starts at 20 gives 20, the page's own edge.
      if (matrix.IsInvertible()) {
        // The view's corner, limited to the page.
        x = static_cast<float>(std::clamp(0, rect.left, rect.right));
        y = static_cast<float>(std::clamp(0, rect.top, rect.bottom));
        matrix.GetInverse().TransformPoint(x, y);
      }
    }
  }
  if (pPage)
    *pPage = page;
  if (pX)
    *pX = x;
  if (pY)
    *pY = y;
}

// Zoom mode 0 means no change and is ignored.
void ViewerHostWidget::ApplyZoom(int nZoomMode, double zoom) {
  if (!m_pViewer || !nZoomMode)
    return;
  // Before a page is shown the zoom is only recorded.
  if (!m_bReadyToPaint) {
    m_pViewer->SetZoomMode(nZoomMode);
    return;
  }
  m_pViewer->SetZoom(nZoomMode, zoom, -1, -1, 1);
  ViewChanged(true);
}

void ViewerHostWidget::ZoomIn() {
  if (!m_pViewer)
    return;
  // The ladder is read as not empty and ascending: back() is the largest step and front() the
  // smallest, and a zoom at or past that end is left alone.
  const std::vector<double> steps = BuildZoomSteps(m_pViewer);
  if (m_pViewer->GetZoom() >= steps.back())
    return;
  int mode = 1;
  // Direction 1 searches upward and 2, in ZoomOut, downward. The search may also change the mode
  // through the pointer, so mode and step are applied as a pair.
  const double step = FindZoomStep(steps, 1, m_pViewer->GetZoom(), m_pViewer, &mode);
  ApplyZoom(mode, step);
}

void ViewerHostWidget::ZoomOut() {
  if (!m_pViewer)
    return;
  const std::vector<double> steps = BuildZoomSteps(m_pViewer);
  if (m_pViewer->GetZoom() <= steps.front())
    return;
  int mode = 1;
  const double step = FindZoomStep(steps, 2, m_pViewer->GetZoom(), m_pViewer, &mode);
  ApplyZoom(mode, step);
}

void ViewerHostWidget::ChangeLayoutMode(int nMode) {
  if (!m_pViewer || nMode == m_pViewer->GetPageLayoutMode())
    return;
  int page = 0;
  float x = 0;
  float y = 0;
  // Read before the mode changes, since the new layout moves the pages; afterwards the saved point
  // brings the same spot back to the corner.
  GetTopLeftPagePoint(&page, &x, &y);
  m_pViewer->SetPageLayoutMode(nMode, m_pViewer->GetFacingCount());
  GoToPagePoint(page, x, y);
}

void ViewerHostWidget::ToggleCoverPage() {
  if (!m_pViewer)
    return;
  m_pViewer->SetCoverPage(m_pViewer->GetCoverPage() ? 0 : 1);
  const int layout = m_pViewer->GetPageLayoutMode();
  // Only the two facing layouts, 2 and 3, place pages by the cover setting; in the others the new
  // value is stored without moving the view.
  if (layout == 2 || layout == 3)
    GoToPage(GetCurrentPage());
}

void ViewerHostWidget::ToggleReverseView() {
  if (!m_pViewer)
    return;
  m_pViewer->SetReverseView(m_pViewer->GetReverseView() ? 0 : 1);
  GoToPage(GetCurrentPage());
}

void ViewerHostWidget::RotateClockwise() {
  if (!m_pViewer)
    return;
  // Read first, so the view returns to this page even if the turn changes which page is current.
  const int page = GetCurrentPage();
  m_pViewer->SetRotation((m_pViewer->GetRotation() + 1) % 4);
  GoToPage(page);
}

void ViewerHostWidget::RotateCounterClockwise() {
  if (!m_pViewer)
    return;
  const int page = GetCurrentPage();
  // Three turns forward equal one back, and the value stays within 0 to 3: 0 becomes 3.
  m_pViewer->SetRotation((m_pViewer->GetRotation() + 3) % 4);
  GoToPage(page);
}

void ViewerHostWidget::GoBack() {
  if (!m_pViewer || !m_pViewer->CanGoBack())
    return;
  m_pViewer->GoBack();
  ViewChanged(false);
}

void ViewerHostWidget::GoForward() {
  if (!m_pViewer || !m_pViewer->CanGoForward())
    return;
  m_pViewer->GoForward();
  ViewChanged(false);
}

// A viewport 800 pixels high scrolls by 760. The lower limit of 1 keeps a viewport no higher than
// the overlap from standing still or scrolling the wrong way. On the last page, fit page does
// nothing.
void ViewerHostWidget::PageDown() {
  if (!m_pViewer)
    return;
  // Fit page shows whole pages: the next page instead of a scroll.
  if (m_pViewer->GetZoomMode() == 3) {
    if (GetCurrentPage() + 1 < m_pViewer->GetPageCount())
      GoToPage(GetCurrentPage() + 1);
    return;
  }
  m_pViewer->ScrollBy(0, std::max(1, viewport()->height() - kPageOverlap), 0);
  ViewChanged(false);
}

void ViewerHostWidget::PageUp() {
  if (!m_pViewer)
    return;
  if (m_pViewer->GetZoomMode() == 3) {
    if (GetCurrentPage() > 0)
      GoToPage(GetCurrentPage() - 1);
    return;
  }
  m_pViewer->ScrollBy(0, -std::max(1, viewport()->height() - kPageOverlap), 0);
  ViewChanged(false);
}

int ViewerHostWidget::GetCurrentPage() const { return m_pViewer ? m_pViewer->GetCurrentPage() : 0; }

// A twentieth of the viewport times the zoom. The division is a whole-number one and comes first:
// 810 / 20 is 40, and at zoom 1.5 the step is 60. The minimum of 1 keeps the arrow keys working in
// a tiny view or at a small zoom.
int ViewerHostWidget::LineStepX() const {
  const double zoom = m_pViewer ? m_pViewer->GetZoom() : 1.0;
  return std::max(1, static_cast<int>(zoom * (viewport()->width() / 20)));
}

int ViewerHostWidget::LineStepY() const {
  const double zoom = m_pViewer ? m_pViewer->GetZoom() : 1.0;
  return std::max(1, static_cast<int>(zoom * (viewport()->height() / 20)));
}

// ---------------------------------------------------------------------------
// Scroll bars

void ViewerHostWidget::UpdateScrollBars() {
  // setRange and setValue emit valueChanged at once, and OnScrollBarMoved would send those interim
  // values back to the viewer. The flag makes it ignore them.
  m_bSyncingBars = true;
  QScrollBar* pH = horizontalScrollBar();
  QScrollBar* pV = verticalScrollBar();
  if (!m_pViewer || !m_bReadyToPaint) {
    pH->setRange(0, 0);
    pV->setRange(0, 0);
  } else {
    const int width = viewport()->width();
    const int height = viewport()->height();
    // Content 2000 wide in a viewport of 800 gives the range 0 to 1200; content narrower than the
    // viewport gives 0 to 0. The range is set before the value, because the bar limits a value to
    // its current range.
    pH->setRange(0, std::max(0, m_pViewer->GetContentWidth() - width));
    pH->setPageStep(width);
    pH->setSingleStep(LineStepX());
    pH->setValue(m_pViewer->GetScrollX());
    pV->setRange(0, std::max(0, m_pViewer->GetContentHeight() - height));
    pV->setPageStep(height);
    pV->setSingleStep(LineStepY());
    pV->setValue(m_pViewer->GetScrollY());
  }
  m_bSyncingBars = false;
}

// Handles moves that come from the user. The position goes to the viewer first, and ViewChanged
// then reads back where the view really is.
void ViewerHostWidget::OnScrollBarMoved(Qt::Orientation orientation, int value) {
  if (m_bSyncingBars || !m_pViewer)
    return;
  if (orientation == Qt::Horizontal)
    m_pViewer->SetScrollX(value);
  else
    m_pViewer->SetScrollY(value, 1, 0);
  // A page flip may have put the view elsewhere than the bar asked.
  ViewChanged(false);
}

// Overridden to do nothing on a bar move; the repaint comes from ViewChanged.
void ViewerHostWidget::scrollContentsBy(int dx, int dy) {
  // The viewer keeps the position; the bars only ask it to move.
  (void)dx;
  (void)dy;
}

// ---------------------------------------------------------------------------
// Rendering and painting

void ViewerHostWidget::ContinueRendering() {
  // False means that nothing is left to render. The repaint below follows in either case, so each
  // finished slice shows up, the last one included.
  if (!m_pViewer || !m_pViewer->ContinueRender())
    m_RenderTimer.stop();
  viewport()->update();
}

// Renders to the end within this call, blocking until it is done, for callers that need the
// complete page at once. The timer that OnRenderStart may have started has no work left and is
// stopped.
void ViewerHostWidget::FinishRendering() {
  if (!m_pViewer || !m_bReadyToPaint)
    return;
  m_pViewer->Render(1);
  while (m_pViewer->ContinueRender()) {
  }
  m_RenderTimer.stop();
  viewport()->update();
}

void ViewerHostWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  // The viewer keeps the bitmap. The QImage below only wraps its buffer, so it must not outlive
  // this call.
  CFX_DIBitmap* pBitmap = m_pViewer && m_bReadyToPaint ? m_pViewer->Render(1) : nullptr;
  if (!pBitmap) {
    painter.fillRect(event->rect(), QColor::fromRgb(kWorkspaceColor));
    return;
  }
  // The bytes are B, G, R, x: Qt's RGB32 on this machine.
  const QImage image(pBitmap->GetBuffer(), pBitmap->GetWidth(), pBitmap->GetHeight(), pBitmap->GetPitch(),
                     QImage::Format_RGB32);
  // The same rectangle serves as target and source, because the bitmap and the viewport share
  // their origin; only the exposed part is copied.
  painter.drawImage(event->rect().topLeft(), image, event->rect());
  if (m_OverlayPainter)
    m_OverlayPainter(painter);
}

void ViewerHostWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (!m_pViewer)
    return;
  m_pViewer->SetViewportSize(viewport()->width(), viewport()->height());
  // Before a page is shown the bars have nothing to describe, and the first page jump sets them.
  if (m_bReadyToPaint)
    UpdateScrollBars();
}

void ViewerHostWidget::wheelEvent(QWheelEvent* event) {
  if (!m_pViewer || !m_bReadyToPaint) {
    // Ignored events go on to the parent widget.
    event->ignore();
    return;
  }
  const QPoint angle = event->angleDelta();
  // With Ctrl only the sign of the vertical delta counts: one event is one zoom step, however
  // large its delta.
  if (event->modifiers() & Qt::ControlModifier) {
    if (angle.y() > 0)
      ZoomIn();
    else if (angle.y() < 0)
      ZoomOut();
    event->accept();
    return;
  }
  // One notch (120) scrolls 120 pixels, as the wheel delta of the platform.
  const QPoint pixels = event->pixelDelta().isNull() ? angle : event->pixelDelta();
  // Qt's delta is positive when the wheel turns away from the user, while ScrollBy moves down for
  // positive values. A delta of 120 therefore gives dy -120, towards the top. Shift swaps the
  // axes, so the same turn scrolls sideways.
  int dx = -pixels.x();
  int dy = -pixels.y();
  if (event->modifiers() & Qt::ShiftModifier)
    std::swap(dx, dy);
  m_pViewer->ScrollBy(dx, dy, 0);
  ViewChanged(false);
  event->accept();
}

void ViewerHostWidget::keyPressEvent(QKeyEvent* event) {
  if (!m_pViewer || !m_bReadyToPaint) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // Cases that break have only scrolled and share the ViewChanged below. Cases that return have
  // called a method that updates the view itself, or have passed the key to the base class.
  switch (event->key()) {
    case Qt::Key_Down:
      m_pViewer->ScrollBy(0, LineStepY(), 0);
      break;
    case Qt::Key_Up:
      m_pViewer->ScrollBy(0, -LineStepY(), 0);
      break;
    case Qt::Key_Right:
      m_pViewer->ScrollBy(LineStepX(), 0, 0);
      break;
    case Qt::Key_Left:
      m_pViewer->ScrollBy(-LineStepX(), 0, 0);
      break;
    case Qt::Key_PageDown:
      PageDown();
      return;
    case Qt::Key_PageUp:
      PageUp();
      return;
    case Qt::Key_Home:
      GoToPage(0);
      return;
    case Qt::Key_End:
      GoToPage(m_pViewer->GetPageCount() - 1);
      return;
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so Ctrl with that key zooms in without
    // Shift.
    case Qt::Key_Equal:
      if (!ctrl)
        return QAbstractScrollArea::keyPressEvent(event);
      ZoomIn();
      return;
    case Qt::Key_Minus:
      if (!ctrl)
        return QAbstractScrollArea::keyPressEvent(event);
      ZoomOut();
      return;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  ViewChanged(false);
}

// ---------------------------------------------------------------------------
// Commands

BOOL ViewerHostWidget::OnCommand(UINT nID) {
  if (!m_pViewer)
    return FALSE;
  switch (nID) {
    case ID_VIEW_SINGLE_PAGE: ChangeLayoutMode(0); return TRUE;
    case ID_VIEW_CONTINUOUS: ChangeLayoutMode(1); return TRUE;
    case ID_VIEW_FACING: ChangeLayoutMode(2); return TRUE;
    case ID_VIEW_CONTINUOUS_FACING: ChangeLayoutMode(3); return TRUE;
    case ID_VIEW_COVER_PAGE: ToggleCoverPage(); return TRUE;
    case ID_VIEW_REVERSE: ToggleReverseView(); return TRUE;
    case ID_VIEW_ACTUAL_SIZE: ApplyZoom(2, 1.0); return TRUE;
    case ID_VIEW_FIT_PAGE: ApplyZoom(3, 1.0); return TRUE;
    case ID_VIEW_FIT_WIDTH: ApplyZoom(4, 1.0); return TRUE;
    case ID_VIEW_FIT_VISIBLE:
      ApplyZoom(7, 1.0);
      GoToPage(GetCurrentPage());
      return TRUE;
    case ID_VIEW_ZOOM_IN: ZoomIn(); return TRUE;
    case ID_VIEW_ZOOM_OUT: ZoomOut(); return TRUE;
    case ID_VIEW_ROTATE_RIGHT: RotateClockwise(); return TRUE;
    case ID_VIEW_ROTATE_LEFT: RotateCounterClockwise(); return TRUE;
    case ID_VIEW_PREVIOUS: GoBack(); return TRUE;
    case ID_VIEW_NEXT: GoForward(); return TRUE;
    default: return FALSE;
  }
}

// Returns 1 when the item's state was set here and 0 for an unknown command or without a viewer.
int ViewerHostWidget::OnUpdateCommand(CCmdUI* pCmdUI) {
  if (!pCmdUI || !m_pViewer)
    return 0;
  const int pages = m_pViewer->GetPageCount();
  const int layout = m_pViewer->GetPageLayoutMode();
  const int zoomMode = m_pViewer->GetZoomMode();
  const double zoom = m_pViewer->GetZoom();
  switch (pCmdUI->m_nID) {
    case ID_VIEW_SINGLE_PAGE:
      pCmdUI->Enable(TRUE);
      // A document of one page is shown alone in any layout, so this item is checked and the other
      // three layouts are disabled and unchecked.
      pCmdUI->SetCheck(pages <= 1 || layout == 0);
      return 1;
    case ID_VIEW_CONTINUOUS:
    case ID_VIEW_FACING:
    case ID_VIEW_CONTINUOUS_FACING:
      pCmdUI->Enable(pages > 1);
      // Needs the four layout command ids to be consecutive in the order of the modes:
      // ID_VIEW_FACING less ID_VIEW_SINGLE_PAGE must be 2. A new id placed between them would
      // break the check marks.
      pCmdUI->SetCheck(pages > 1 && layout == static_cast<int>(pCmdUI->m_nID - ID_VIEW_SINGLE_PAGE));
      return 1;
    case ID_VIEW_COVER_PAGE:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(m_pViewer->GetCoverPage() ? 1 : 0);
      return 1;
    case ID_VIEW_REVERSE:
      pCmdUI->Enable(pages > 1);
      pCmdUI->SetCheck(m_pViewer->GetReverseView() ? 1 : 0);
      return 1;
    case ID_VIEW_ACTUAL_SIZE:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(zoomMode == 2);
      return 1;
    case ID_VIEW_FIT_PAGE:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(zoomMode == 3);
      return 1;
    case ID_VIEW_FIT_WIDTH:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(zoomMode == 4);
      return 1;
    case ID_VIEW_FIT_VISIBLE:
      // Fit visible is offered only in layouts 0 and 1, and its check mark follows the same
      // condition.
      pCmdUI->Enable(layout != 2 && layout != 3);
      pCmdUI->SetCheck(layout != 2 && layout != 3 && zoomMode == 7);
      return 1;
    case ID_VIEW_ZOOM_IN:
      // Tested against the same limits that ConfigureViewer gives the viewer, so the items go grey
      // at the ends of the zoom range.
      pCmdUI->Enable(zoom < kMaxZoom);
      return 1;
    case ID_VIEW_ZOOM_OUT:
      pCmdUI->Enable(zoom > kMinZoom);
      return 1;
    case ID_VIEW_ROTATE_RIGHT:
    case ID_VIEW_ROTATE_LEFT:
      pCmdUI->Enable(TRUE);
      return 1;
    case ID_VIEW_PREVIOUS:
      pCmdUI->Enable(m_pViewer->CanGoBack());
      return 1;
    case ID_VIEW_NEXT:
      pCmdUI->Enable(m_pViewer->CanGoForward());
      return 1;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Viewer events

void ViewerHostWidget::OnBeforeDraw(CFX_DIBitmap* pBitmap) {
  if (m_pSink)
    m_pSink->OnBeforeDraw(pBitmap);
}

// Without a sink the answer is 0.
int ViewerHostWidget::OnAfterDraw(CFX_DIBitmap* pBitmap) { return m_pSink ? m_pSink->OnAfterDraw(pBitmap) : 0; }

void ViewerHostWidget::OnEraseBackground(CFX_DIBitmap* pBitmap) {
  if (m_pSink) {
    m_pSink->OnEraseBackground(pBitmap);
    return;
  }
  // Clears to the color that paintEvent uses without a bitmap, so the area around the pages looks
  // the same before and after the first render.
  if (pBitmap)
    pBitmap->Clear(kWorkspaceColor);
}

void ViewerHostWidget::OnDrawPageDecoration(CFX_DIBitmap* pBitmap, IPDE_ToRenderPage* pPage) {
  if (m_pSink) {
    m_pSink->OnDrawPageDecoration(pBitmap, pPage);
    return;
  }
  CFX_FxgeDevice device;
  // The device draws straight into the viewer's bitmap; without a bitmap, a page or a successful
  // attach there is nothing to decorate.
  if (!pBitmap || !pPage || !device.Attach(pBitmap))
    return;
  FX_RECT rect;
  pPage->GetPageRect(rect, 0);
  // The edge lines are cut to the bitmap, since a zoomed page can reach far beyond it.
  const FX_RECT client(0, 0, pBitmap->GetWidth(), pBitmap->GetHeight());
  for (int edge : {kPageEdgeTop, kPageEdgeLeft, kPageEdgeBottom, kPageEdgeRight})
    DrawPageFrameEdge(&device, rect, client, edge);
  DrawPageShadow(&device, rect);
}

void ViewerHostWidget::OnPageStateChanged(IPDE_ToRenderPage* pPage, int bInView) {
  if (m_pSink)
    m_pSink->OnPageStateChanged(pPage, bInView);
}

void ViewerHostWidget::OnCurrentPageChanged(IPDE_ToRenderPage* pPage) {
  if (m_pSink)
    m_pSink->OnCurrentPageChanged(pPage);
  // Emitted after the sink has been told. A null page reaches the sink but gives no signal, as it
  // has no index to report.
  if (pPage)
    emit currentPageChanged(pPage->GetPageIndex());
}

void ViewerHostWidget::OnRenderStart() {
  // Starts the slices: each timeout runs ContinueRendering until the viewer has no work left.
  m_RenderTimer.start();
  if (m_pSink)
    m_pSink->OnRenderStart();
}

void ViewerHostWidget::OnRenderFinished() {
  m_RenderTimer.stop();
  // The bitmap has changed since the last paint, so the finished picture needs one more.
  viewport()->update();
  if (m_pSink)
    m_pSink->OnRenderFinished();
}

void ViewerHostWidget::OnLayoutChanged(int nPage) {
  // The viewer can change its layout or flip a page by itself, without passing through
  // ViewChanged, so the bars are brought in line here and in OnPageShown, before the sink is told.
  UpdateScrollBars();
  viewport()->update();
  if (m_pSink)
    m_pSink->OnLayoutChanged(nPage);
}

void ViewerHostWidget::OnPageShown(int nPage) {
  UpdateScrollBars();
  viewport()->update();
  if (m_pSink)
    m_pSink->OnPageShown(nPage);
}
