#pragma once

// An owner-drawn button that tracks hover, focus, press and toggle in state
// bits and hands drawing to its virtual steps. The About box's link buttons
// and page design's link buttons are drawn on it.

#include <QAbstractButton>

class QPainter;

class CPDE_BaseBtn : public QAbstractButton {
 public:
  enum : int { kHover = 1, kFocused = 2, kPressed = 4, kTracked = 8, kToggled = 0x10 };
  explicit CPDE_BaseBtn(QWidget* pParent = nullptr);
  int GetState() const { return m_nState; }

 protected:
  virtual void DrawNormal(QPainter& painter, const QRect& rect) {}
  virtual void DrawHover(QPainter& painter, const QRect& rect) {}
  virtual void DrawPressed(QPainter& painter, const QRect& rect) {}
  virtual void DrawDisabled(QPainter& painter, const QRect& rect) {}

  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  int m_nState = 0;
};
