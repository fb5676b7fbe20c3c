#pragma once

// Feedback that is drawn over a window while the user drags (rubber bands,
// shape outlines, guide lines). The tool keeps the shapes here; the painter
// invalidates what changed and draws the shapes at the end of the widget's
// paint event, inverted (XOR with white) or dashed black on white.

#include <vector>

#include <QPainterPath>
#include <QPointer>
#include <QRect>

class QPainter;
class QWidget;

namespace platform {

class OverlayPainter {
 public:
  enum class Look { kInverted, kDashed };

  explicit OverlayPainter(QWidget* widget, Look look = Look::kInverted);

  void SetLook(Look look);
  Look GetLook() const { return look_; }
  void SetPenWidth(int width);
  // Replaces the shapes and repaints the area the old and new ones cover.
  void SetShapes(std::vector<QPainterPath> shapes);
  void SetRect(const QRectF& rect);
  void SetLine(const QPointF& from, const QPointF& to);
  void Clear();
  bool IsEmpty() const { return shapes_.empty(); }
  const std::vector<QPainterPath>& GetShapes() const { return shapes_; }
  // The area the shapes touch, pen included.
  QRect GetDirtyRect() const;

  // Draws the shapes; call it last in the widget's paintEvent.
  void Paint(QPainter& painter) const;

  static QPainterPath RectShape(const QRectF& rect);
  static QPainterPath LineShape(const QPointF& from, const QPointF& to);

 private:
  void Invalidate(const QRect& area);

  QPointer<QWidget> widget_;
  Look look_;
  int pen_width_ = 1;
  std::vector<QPainterPath> shapes_;
};

}  // namespace platform
