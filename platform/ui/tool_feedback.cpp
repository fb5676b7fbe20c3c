/*
 * Gives windows a cursor, a capture record, a marquee and a caret without a class of their own
 * having to store them. The cursor id is a dynamic property of the widget, while marquee and caret
 * are child objects found by name and made on first use. Setters change that state and ask for
 * repaints; PaintWindowFeedback later draws from it inside the window's paint event. The capture
 * is one value shared by the whole process.
 */
#include "platform/ui/tool_feedback.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <QPointer>
#include <QWidget>

#include "platform/ui/OverlayPainter.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/window_functions.h"

namespace platform {

namespace {

const char kCursorProperty[] = "fv_resource_cursor";
const char kMarqueeName[] = "fv_window_marquee";

// The QPointer turns null when the widget is destroyed, so GetCapture then answers null instead of
// a stale handle.
QPointer<QWidget>& CaptureWidget() {
  static QPointer<QWidget> widget;
  return widget;
}

// The marquee state lives in a child object of the window, so it goes with it.
class MarqueeHolder : public QObject {
 public:
  explicit MarqueeHolder(QWidget* widget) : QObject(widget), painter(widget, OverlayPainter::Look::kNotXor) {
    setObjectName(kMarqueeName);
  }
  OverlayPainter painter;
  RECT rect;
};

// The caret state: its rectangle and the blink phase, toggled by a timer.
class CaretHolder : public QObject {
 public:
  explicit CaretHolder(QWidget* widget) : QObject(widget), widget_(widget) {
    setObjectName("fv_window_caret");
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers a full on and off cycle, so each phase gets half: 1000 ms toggles
    // every 500 ms. Zero or a negative time falls back to 500.
    timer_.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&timer_, &QTimer::timeout, this, [this] {
      on = !on;
      Repaint();
    });
  }
  // The area grows by one pixel on each side, so a caret of zero width still gets repainted: left
  // and right both 10 update columns 9 and 10, and the paint fills column 10.
  void Repaint() {
    if (widget_)
      widget_->update(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top).adjusted(-1, -1, 1, 1));
  }
  QPointer<QWidget> widget_;
  QTimer timer_;
  // Read only while shown is true or the timer runs; SetWindowCaret fills it before either starts.
  RECT rect;
  bool shown = false;
  bool on = true;
};

CaretHolder* FindCaret(QWidget* widget) {
  return widget ? widget->findChild<CaretHolder*>("fv_window_caret", Qt::FindDirectChildrenOnly) : nullptr;
}

MarqueeHolder* FindMarquee(QWidget* widget) {
  return widget ? widget->findChild<MarqueeHolder*>(kMarqueeName, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

BOOL SetWindowResourceCursor(HWND hwnd, UINT id) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget)
    return FALSE;
  // An unchanged cursor is left alone. When the resource was missing, unsetCursor() has cleared
  // WA_SetCursor, so a repeated call gets past this test and looks the resource up again.
  if (widget->property(kCursorProperty).toUInt() == id && widget->testAttribute(Qt::WA_SetCursor))
    return TRUE;
  widget->setProperty(kCursorProperty, id);
  ResourceModule* module = ResourceModule::Find("Quillon");
  if (module && module->HasCursor(id))
    widget->setCursor(module->LoadCursor(id));
  else
    widget->unsetCursor();
  return TRUE;
}

BOOL SetWindowShapeCursor(HWND hwnd, int shape) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget)
    return FALSE;
  // The shape alone is not enough to skip the work: a nonzero property means a resource cursor was
  // set last, and its id must be reset to 0 so that GetWindowResourceCursor reports none.
  if (widget->property(kCursorProperty).toUInt() == 0 && widget->testAttribute(Qt::WA_SetCursor) &&
      widget->cursor().shape() == static_cast<Qt::CursorShape>(shape))
    return TRUE;
  // No resource cursor is shown any more.
  widget->setProperty(kCursorProperty, 0u);
  widget->setCursor(QCursor(static_cast<Qt::CursorShape>(shape)));
  return TRUE;
}

UINT GetWindowResourceCursor(HWND hwnd) {
  QWidget* widget = WidgetFromWindow(hwnd);
  return widget ? widget->property(kCursorProperty).toUInt() : 0;
}

HWND SetCapture(HWND hwnd) {
  // Read before the record is overwritten, since the old holder is the return value.
  HWND previous = GetCapture();
  // Qt sends a pressed button's moves and release to the pressed widget by
  // itself; the capture is recorded for those who ask.
  CaptureWidget() = WidgetFromWindow(hwnd);
  return previous;
}

BOOL ReleaseCapture() {
  CaptureWidget() = nullptr;
  return TRUE;
}

HWND GetCapture() { return CaptureWidget() ? WindowFromWidget(CaptureWidget()) : nullptr; }

BOOL GetCursorPos(POINT* point) {
  if (!point)
    return FALSE;
  const QPoint pos = QCursor::pos();
  point->x = pos.x();
  point->y = pos.y();
  return TRUE;
}

void SetWindowMarquee(HWND hwnd, const RECT* rect) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget)
    return;
  MarqueeHolder* holder = FindMarquee(widget);
  // Clearing keeps the holder for the next drag, which is why GetWindowMarquee also asks whether
  // the painter is empty.
  if (!rect) {
    if (holder)
      holder->painter.Clear();
    return;
  }
  if (!holder)
    holder = new MarqueeHolder(widget);
  // Stored as given, so GetWindowMarquee returns the caller's corners even when they are reversed.
  // Only the drawn area is normalized: left 50 and right 20 are painted as 20 to 50.
  holder->rect = *rect;
  OverlayPainter::Shape shape;
  const QRectF area(QPointF(rect->left, rect->top), QPointF(rect->right, rect->bottom));
  shape.path = OverlayPainter::RectShape(area.normalized());
  shape.look = OverlayPainter::Look::kNotXor;
  // NOT-XOR with the complement gives XOR with grey 0x7F7F7F.
  shape.color = QColor(0x80, 0x80, 0x80);
  shape.penStyle = Qt::DotLine;
  holder->painter.SetShapes({shape});
}

BOOL GetWindowMarquee(HWND hwnd, RECT* rect) {
  MarqueeHolder* holder = FindMarquee(WidgetFromWindow(hwnd));
  if (!holder || holder->painter.IsEmpty())
    return FALSE;
  if (rect)
    *rect = holder->rect;
  return TRUE;
}

void SetWindowCaret(HWND hwnd, const RECT* rect) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget)
    return;
  CaretHolder* holder = FindCaret(widget);
  if (!rect) {
    if (holder && holder->shown) {
      holder->shown = false;
      holder->timer_.stop();
      holder->Repaint();
    }
    return;
  }
  if (!holder)
    holder = new CaretHolder(widget);
  // The old place must be repainted before rect changes, or a moved caret would leave its image
  // behind.
  if (holder->shown)
    holder->Repaint();
  holder->rect = *rect;
  holder->shown = true;
  // Each call restarts the blink in its visible phase, so a caret that keeps moving stays visible
  // for a full interval after every move.
  holder->on = true;
  holder->timer_.start();
  holder->Repaint();
}

BOOL GetWindowCaret(HWND hwnd, RECT* rect) {
  CaretHolder* holder = FindCaret(WidgetFromWindow(hwnd));
  if (!holder || !holder->shown)
    return FALSE;
  if (rect)
    *rect = holder->rect;
  return TRUE;
}

void PaintWindowFeedback(QWidget* widget, QPainter& painter) {
  // The marquee goes first, so the caret inverts whatever the marquee left beneath it.
  if (MarqueeHolder* holder = FindMarquee(widget))
    holder->painter.Paint(painter);
  CaretHolder* caret = FindCaret(widget);
  if (caret && caret->shown && caret->on) {
    painter.save();
    // XOR with white inverts each colour channel, 0x30 becoming 0xCF. The save and restore around
    // it keep this mode from reaching later drawing.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const RECT& r = caret->rect;
    painter.fillRect(QRect(r.left, r.top, std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top)),
                     Qt::white);
    painter.restore();
  }
}

}  // namespace platform
