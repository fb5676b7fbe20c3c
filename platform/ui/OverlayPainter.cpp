#include "platform/ui/OverlayPainter.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

namespace platform {

OverlayPainter::OverlayPainter(QWidget* widget, Look look) : widget_(widget), look_(look) {}

void OverlayPainter::SetLook(Look look) {
  if (look == look_) return;
  look_ = look;
  Invalidate(GetDirtyRect());
}

void OverlayPainter::SetPenWidth(int width) {
  const QRect before = GetDirtyRect();
  pen_width_ = std::max(1, width);
  Invalidate(before.united(GetDirtyRect()));
}

void OverlayPainter::SetShapes(std::vector<QPainterPath> shapes) {
  const QRect before = GetDirtyRect();
  shapes_ = std::move(shapes);
  Invalidate(before.united(GetDirtyRect()));
}

void OverlayPainter::SetRect(const QRectF& rect) { SetShapes({RectShape(rect)}); }

void OverlayPainter::SetLine(const QPointF& from, const QPointF& to) {
  SetShapes({LineShape(from, to)});
}

void OverlayPainter::Clear() { SetShapes({}); }

QRect OverlayPainter::GetDirtyRect() const {
  QRectF bounds;
  for (const QPainterPath& shape : shapes_) bounds = bounds.united(shape.controlPointRect());
  if (bounds.isNull() && shapes_.empty()) return QRect();
  const int margin = pen_width_ + 2;
  return bounds.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

void OverlayPainter::Invalidate(const QRect& area) {
  if (widget_ && !area.isEmpty()) widget_->update(area);
}

void OverlayPainter::Paint(QPainter& painter) const {
  if (shapes_.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  if (look_ == Look::kInverted) {
    // XOR with white inverts whatever lies below, as the pen of a ROP2 XOR did.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(QColor(255, 255, 255), pen_width_);
    pen.setCosmetic(true);
    painter.setPen(pen);
    for (const QPainterPath& shape : shapes_) painter.drawPath(shape);
  } else {
    QPen under(Qt::white, pen_width_);
    under.setCosmetic(true);
    QPen dashes(Qt::black, pen_width_, Qt::DashLine);
    dashes.setCosmetic(true);
    for (const QPainterPath& shape : shapes_) {
      painter.setPen(under);
      painter.drawPath(shape);
      painter.setPen(dashes);
      painter.drawPath(shape);
    }
  }
  painter.restore();
}

QPainterPath OverlayPainter::RectShape(const QRectF& rect) {
  QPainterPath path;
  path.addRect(rect.normalized());
  return path;
}

QPainterPath OverlayPainter::LineShape(const QPointF& from, const QPointF& to) {
  QPainterPath path(from);
  path.lineTo(to);
  return path;
}

}  // namespace platform
