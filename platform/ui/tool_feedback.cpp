#include "platform/ui/tool_feedback.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include "platform/ui/OverlayPainter.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/window_functions.h"

namespace platform {

namespace {

const char kCursorProperty[] = "fv_resource_cursor";
const char kMarqueeName[] = "fv_window_marquee";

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

MarqueeHolder* FindMarquee(QWidget* widget) {
  return widget ? widget->findChild<MarqueeHolder*>(kMarqueeName, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

BOOL SetWindowResourceCursor(HWND hwnd, UINT id) {
  QWidget* widget = WidgetFromWindow(hwnd);
  if (!widget)
    return FALSE;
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

UINT GetWindowResourceCursor(HWND hwnd) {
  QWidget* widget = WidgetFromWindow(hwnd);
  return widget ? widget->property(kCursorProperty).toUInt() : 0;
}

HWND SetCapture(HWND hwnd) {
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
  if (!rect) {
    if (holder)
      holder->painter.Clear();
    return;
  }
  if (!holder)
    holder = new MarqueeHolder(widget);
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

void PaintWindowFeedback(QWidget* widget, QPainter& painter) {
  if (MarqueeHolder* holder = FindMarquee(widget))
    holder->painter.Paint(painter);
}

}  // namespace platform
