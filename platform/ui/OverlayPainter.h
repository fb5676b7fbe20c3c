#pragma once

// Feedback that is drawn over a window while the user drags (rubber bands,
// shape outlines, guide lines, drag frames). The tool keeps the shapes here;
// the painter invalidates what changed and draws the shapes at the end of
// the widget's paint event. Looks:
//  - kInverted: XOR with white, the look of a focus or drag frame;
//  - kNotXor: the raster operation NOT-XOR with the shape's colour
//    (~(colour ^ below)), the look of a rubber band in a colour;
//  - kDashed: black dashes over white, visible on any background.
// Shapes are stroked, never filled.

#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QRect>

class QPainter;
class QWidget;

namespace platform {

class OverlayPainter {
 public:
  enum class Look { kInverted, kNotXor, kDashed };

  struct Shape {
    QPainterPath path;
    Look look = Look::kInverted;
    QColor color = Qt::white;  // used by kNotXor
    int penWidth = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;  // kInverted and kNotXor
  };

  explicit OverlayPainter(QWidget* widget, Look look = Look::kInverted);

  // The look of shapes given as bare paths.
  void SetLook(Look look);
  Look GetLook() const { return look_; }
  // Replaces the shapes and repaints the area the old and new ones cover.
  void SetShapes(std::vector<Shape> shapes);
  void SetShapes(const std::vector<QPainterPath>& paths);
  void SetRect(const QRectF& rect);
  void SetLine(const QPointF& from, const QPointF& to);
  void Clear();
  bool IsEmpty() const { return shapes_.empty(); }
  const std::vector<Shape>& GetShapes() const { return shapes_; }
  // The area the shapes touch, pens included.
  QRect GetDirtyRect() const;

  // Draws the shapes; call it last in the widget's paintEvent.
  void Paint(QPainter& painter) const;

  static QPainterPath RectShape(const QRectF& rect);
  static QPainterPath LineShape(const QPointF& from, const QPointF& to);
  // The colour a rubber band of this colour is drawn with: colour ^ 0xAAAAAA.
  static QColor XorColor(const QColor& color);

 private:
  void Invalidate(const QRect& area);

  QPointer<QWidget> widget_;
  Look look_;
  std::vector<Shape> shapes_;
};

}  // namespace platform
