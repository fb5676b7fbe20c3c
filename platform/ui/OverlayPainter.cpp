/*
 * Keeps a list of outlines to draw over a widget and asks for a repaint of the area they touch.
 * Every setter ends in the SetShapes that takes Shape objects, which covers both the old and the
 * new outlines. Drawing itself waits until Paint is called with a painter.
 */
#include "platform/ui/OverlayPainter.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

namespace platform {

OverlayPainter::OverlayPainter(QWidget* widget, Look look) : widget_(widget), look_(look) {}

// Affects paths set later; shapes already in the list keep their own look, and no repaint is
// requested.
void OverlayPainter::SetLook(Look look) { look_ = look; }

void OverlayPainter::SetShapes(std::vector<Shape> shapes) {
  // Taken before the list is replaced, or the old outlines would stay on screen.
  const QRect before = GetDirtyRect();
  shapes_ = std::move(shapes);
  Invalidate(before.united(GetDirtyRect()));
}

void OverlayPainter::SetShapes(const std::vector<QPainterPath>& paths) {
  std::vector<Shape> shapes;
  for (const QPainterPath& path : paths) {
    Shape shape;
    shape.path = path;
    shape.look = look_;
    shapes.push_back(std::move(shape));
  }
  SetShapes(std::move(shapes));
}

void OverlayPainter::SetRect(const QRectF& rect) {
  SetShapes(std::vector<QPainterPath>{RectShape(rect)});
}

void OverlayPainter::SetLine(const QPointF& from, const QPointF& to) {
  SetShapes(std::vector<QPainterPath>{LineShape(from, to)});
}

// The empty list still repaints the area of the shapes it removes.
void OverlayPainter::Clear() { SetShapes(std::vector<Shape>()); }

QRect OverlayPainter::GetDirtyRect() const {
  QRect dirty;
  for (const Shape& shape : shapes_) {
    // Leaves room for the pen around the path: width 3 gives a margin of 5, and width 0 counts as
    // 1.
    const int margin = std::max(1, shape.penWidth) + 2;
    dirty = dirty.united(
        shape.path.controlPointRect().toAlignedRect().adjusted(-margin, -margin, margin, margin));
  }
  return dirty;
}

void OverlayPainter::Invalidate(const QRect& area) {
  if (widget_ && !area.isEmpty()) widget_->update(area);
}

void OverlayPainter::Paint(QPainter& painter) const {
  if (shapes_.empty()) return;
  painter.save();
  // Without smoothing a pixel is either combined in full or left alone, which the raster
  // operations need for clean inversion.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  for (const Shape& shape : shapes_) {
    const int width = std::max(1, shape.penWidth);
    switch (shape.look) {
      case Look::kInverted: {
        // XOR with white flips every colour bit, 0x30 to 0xCF, so the line contrasts with most
        // backgrounds. The cosmetic pen keeps its width under a scaled painter.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(QColor(255, 255, 255), width, shape.penStyle);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawPath(shape.path);
        break;
      }
      case Look::kNotXor: {
        // Here black inverts what lies below and white leaves it unchanged.
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        QPen pen(shape.color, width, shape.penStyle);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawPath(shape.path);
        break;
      }
      case Look::kDashed: {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Solid white goes under the black dashes, so the gaps show on dark backgrounds. The
        // shape's own colour and pen style are not used.
        QPen under(Qt::white, width);
        under.setCosmetic(true);
        QPen dashes(Qt::black, width, Qt::DashLine);
        dashes.setCosmetic(true);
        painter.setPen(under);
        painter.drawPath(shape.path);
        painter.setPen(dashes);
        painter.drawPath(shape.path);
        break;
      }
    }
  }
  painter.restore();
}

QPainterPath OverlayPainter::RectShape(const QRectF& rect) {
  QPainterPath path;
  // A rectangle dragged up or left has negative sizes; normalizing swaps its edges.
  path.addRect(rect.normalized());
  return path;
}

QPainterPath OverlayPainter::LineShape(const QPointF& from, const QPointF& to) {
  QPainterPath path(from);
  path.lineTo(to);
  return path;
}

QColor OverlayPainter::XorColor(const QColor& color) {
  // Applying it twice restores the channels: 0x0F becomes 0xA5, then 0x0F. Alpha is not carried
  // over; the result is opaque.
  return QColor(color.red() ^ 0xAA, color.green() ^ 0xAA, color.blue() ^ 0xAA);
}

}  // namespace platform
