/*
 * Draws the scale of one ruler and turns mouse work on it into guides of the page window. Painting
 * derives the ticks from unit, scale and origin each time, so a change of these shows only after a
 * repaint. A drag runs from press through moves to release: the moves show a line over the page
 * window through an overlay painter owned here, and EndDrag removes it before a guide is added.
 */
#include "app/shell/CPE_RulerView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "app/core/app_host.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_ShowView.h"
#include "app/shell/ruler_ticks.h"

namespace {

// The cross-hair marks are XOR-drawn in this colour (NOT-XOR with its
// complement).
constexpr QRgb kCrossHairXor = 0x969696;
// The line dragged out of a ruler over the page, XOR-drawn likewise.
constexpr QRgb kDragLineXor = 0xFF6937;

}  // namespace

CPE_RulerView::CPE_RulerView(QWidget* pParent)
    : CPE_ViewWnd(pParent), m_nUnit(kRulerInches), m_CrossHair(this, platform::OverlayPainter::Look::kNotXor) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPE_RulerView::SetScale(double scale) {
  if (scale > 0)
    m_Scale = scale;
}

int CPE_RulerView::SetUnit(int nUnit) {
  const int old = m_nUnit;
  m_nUnit = nUnit;
  return old;
}

int CPE_RulerView::GetDefaultUnit() const {
  CPE_AppImpl* pApp = GetHostApp();
  // Without an application object the preference counts as 1, inches.
  switch (pApp ? pApp->GetUnitSetting() : 1) {
    case 0: return kRulerPoints;
    case 1: return kRulerInches;
    case 2: return kRulerCentimeters;
    case 3: return kRulerPicas;
    case 4: return kRulerMillimeters;
    default: return m_nUnit;
  }
}

void CPE_RulerView::SetCrossHair(int nPosition) {
  if (nPosition < 0) {
    m_CrossHair.Clear();
    return;
  }
  platform::OverlayPainter::Shape shape;
  shape.look = platform::OverlayPainter::Look::kNotXor;
  shape.color = QColor::fromRgb(~kCrossHairXor & 0xFFFFFF);
  if (m_nOrientation == 1)
    shape.path = platform::OverlayPainter::LineShape(QPointF(nPosition, height() - 2), QPointF(nPosition, 0));
  else
    shape.path = platform::OverlayPainter::LineShape(QPointF(0, nPosition), QPointF(width() - 2, nPosition));
  m_CrossHair.SetShapes({shape});
}

void CPE_RulerView::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(QPen(Qt::black, 0));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  QFont font("Tahoma");
  font.setPixelSize(std::max(8, (m_nOrientation == 1 ? height() : width()) / 2));
  painter.setFont(font);
  RulerTicks ticks;
  if (ComputeRulerTicks(m_nUnit, m_Scale, ticks) == 0 && ticks.tickPoints > 0) {
    // Points to pixels at 96 per inch: a tick every 9 points is one every 12 pixels.
    const double d = ticks.tickPoints * 96.0 / 72.0;
    double position = 0;
    int number = 0;
    FindFirstTick(m_nOrigin, d, &position, &number);
    const bool horizontal = m_nOrientation == 1;
    const int length = horizontal ? width() : height();
    const int thickness = horizontal ? height() : width();
    const int interval = 2 * ticks.halfTicks;
    for (double at = position; at < length; at += d, ++number) {
      // Only the drawn place is cut to a whole pixel while at keeps its fraction, so errors do not
      // add up: with 12.8 pixels a tick, the third after 0 lands at 38, not 36.
      const int x = static_cast<int>(at);
      // Ticks before the zero point have negative numbers and % keeps the sign, hence the second
      // step: with halfTicks 5, number -3 gives place 7 and -10 gives 0. On a ruler 20 thick,
      // place 0 is drawn from 0, the middle place from 12 and the others from 17.
      const int place = ((number % interval) + interval) % interval;
      const int from = place == 0 ? 0 : place == ticks.halfTicks ? static_cast<int>(0.6 * thickness)
                                                                   : static_cast<int>(0.85 * thickness);
      if (horizontal)
        painter.drawLine(x, from, x, thickness);
      else
        painter.drawLine(from, x, thickness, x);
      if (place != 0)
        continue;
      // The sign is dropped, so labels count up on both sides of the zero point: with 0.1 units a
      // tick, numbers -10 and 10 both read 1.
      const QString label = QString::number(std::fabs(number * ticks.unitsPerTick), 'g', 6);
      if (horizontal) {
        painter.drawText(QPointF(x + 2, 0.85 * thickness), label);
      } else {
        painter.save();
        painter.translate(0.85 * thickness, x - 1);
        painter.rotate(-90);
        // Turned a quarter to the left: the label reads upwards from the tick.
        painter.drawText(QPointF(2, 0), label);
        painter.restore();
      }
    }
  }
  m_CrossHair.Paint(painter);
}

void CPE_RulerView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    if (auto* pShow = qobject_cast<CPE_ShowView*>(parentWidget()))
      pShow->ShowRulerMenu(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && m_bGuideDrag) {
    // EndDrag clears the flag, so it is read first.
    const bool moved = m_bDragMoved;
    EndDrag();
    if (m_pPreview)
      m_pPreview->ResumeAutoScroll();
    auto* pShow = qobject_cast<CPE_ShowView*>(parentWidget());
    // A press that never moved adds nothing; a drag back onto the rulers
    // adds no guide outside the page window.
    if (moved && pShow)
      pShow->EndRulerDrag();
    if (moved && m_pPreview) {
      const QPoint at = m_pPreview->mapFromGlobal(event->globalPosition().toPoint());
      if (m_pPreview->rect().contains(at)) {
        // A release at (40, 90) in the page window gives a guide at y 90 from the horizontal
        // ruler, at x 40 from the vertical one.
        const int index = m_nOrientation == 1 ? m_pPreview->AddGuideAtY(at.y()) : m_pPreview->AddGuideAtX(at.x());
        if (index < 0)
          m_pPreview->update();
      }
    }
    event->accept();
    return;
  }
  CPE_ViewWnd::mouseReleaseEvent(event);
}

void CPE_RulerView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_bGuideDrag = true;
    m_bDragMoved = false;
    if (auto* pShow = qobject_cast<CPE_ShowView*>(parentWidget()))
      pShow->SetRulerDragging(1);
    // Auto scrolling holds still during the drag (a paused one stays paused).
    if (m_pPreview) {
      m_pPreview->ResumeAutoScroll();
      m_pPreview->PauseAutoScroll();
    }
    event->accept();
    return;
  }
  CPE_ViewWnd::mousePressEvent(event);
}

void CPE_RulerView::mouseMoveEvent(QMouseEvent* event) {
  setCursor(Qt::ArrowCursor);
  if (!m_bGuideDrag || !m_pPreview) {
    CPE_ViewWnd::mouseMoveEvent(event);
    return;
  }
  m_bDragMoved = true;
  // Qt keeps sending the moves to the ruler that got the press, even over the page window, so the
  // point is converted through the screen and the cross-hair marks are updated from here.
  const QPoint at = m_pPreview->mapFromGlobal(event->globalPosition().toPoint());
  DrawDragLine(at);
  if (auto* pShow = qobject_cast<CPE_ShowView*>(parentWidget()))
    pShow->TrackCrossHair(0, at.x(), at.y());
  event->accept();
}

// Needs m_pPreview set, which mouseMoveEvent checks before the call. With an empty page rectangle
// nothing is drawn or changed, and the drag goes on.
void CPE_RulerView::DrawDragLine(const QPoint& at) {
  const FX_RECT page = m_pPreview->GetPageDeviceRect(m_pPreview->GetCurrentPage());
  if (page.Width() <= 0 || page.Height() <= 0)
    return;
  // Made at the first drawn move and kept until the drag ends. The page window's paint hook holds
  // the bare pointer, so the hook must go before the painter is deleted.
  if (!m_pDragLine) {
    m_pDragLine = new platform::OverlayPainter(m_pPreview, platform::OverlayPainter::Look::kNotXor);
    m_DragTarget = m_pPreview;
    platform::OverlayPainter* pLine = m_pDragLine;
    m_pPreview->SetOverlayPainter([pLine](QPainter& painter) { pLine->Paint(painter); });
  }
  platform::OverlayPainter::Shape shape;
  shape.look = platform::OverlayPainter::Look::kNotXor;
  shape.color = QColor::fromRgb(~kDragLineXor & 0xFFFFFF);
  // Across the page for a line from the top ruler, down it from the left one.
  if (m_nOrientation == 1)
    shape.path = platform::OverlayPainter::LineShape(QPointF(page.left, at.y()), QPointF(page.right, at.y()));
  else
    shape.path = platform::OverlayPainter::LineShape(QPointF(at.x(), page.top), QPointF(at.x(), page.bottom));
  m_pDragLine->SetShapes({shape});
  m_bDragLineDrawn = true;
}

void CPE_RulerView::EndDrag() {
  m_bGuideDrag = false;
  m_bDragMoved = false;
  m_bDragLineDrawn = false;
  if (auto* pShow = qobject_cast<CPE_ShowView*>(parentWidget()))
    pShow->SetRulerDragging(0);
  if (m_pDragLine) {
    // m_DragTarget turns null by itself if the page window is destroyed during the drag; then
    // there is no hook to remove, only the painter to free.
    if (m_DragTarget) {
      m_pDragLine->Clear();
      m_DragTarget->SetOverlayPainter(nullptr);
    }
    delete m_pDragLine;
    m_pDragLine = nullptr;
  }
}

// The ruler can be destroyed in mid-drag, so the hook and the painter are released here as well.
CPE_RulerView::~CPE_RulerView() {
  m_bGuideDrag = false;
  if (m_pDragLine) {
    if (m_DragTarget)
      m_DragTarget->SetOverlayPainter(nullptr);
    delete m_pDragLine;
  }
}

void CPE_RulerView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pPreview) {
    CPE_ViewWnd::mouseDoubleClickEvent(event);
    return;
  }
  const QPoint at = m_pPreview->mapFromGlobal(event->globalPosition().toPoint());
  // The axes are the other way round from a drag: here the horizontal ruler gives a guide at x.
  const int index = m_nOrientation == 1 ? m_pPreview->AddGuideAtX(at.x()) : m_pPreview->AddGuideAtY(at.y());
  if (index < 0)
    m_pPreview->update();
  event->accept();
}
