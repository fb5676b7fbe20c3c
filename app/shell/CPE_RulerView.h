#pragma once

// A ruler beside the page view: a scale in points, picas, millimetres,
// centimetres or inches whose ticks follow the zoom, its zero point at the
// current page's edge, with the cross-hair mark of the pointer. A right
// click opens the ruler menu of the show view.

#include "app/shell/CPE_ViewWnd.h"
#include "platform/ui/OverlayPainter.h"

#include <QPointer>

class CPE_Preview;

class CPE_RulerView : public CPE_ViewWnd {
  Q_OBJECT

 public:
  explicit CPE_RulerView(QWidget* pParent = nullptr);
  ~CPE_RulerView() override;

  // 1 horizontal, 2 vertical.
  void SetOrientation(int nOrientation) { m_nOrientation = nOrientation; }
  int GetOrientation() const { return m_nOrientation; }
  // Ignored unless positive.
  void SetScale(double scale);
  double GetScale() const { return m_Scale; }
  // A ruler-menu command id; returns the previous unit.
  int SetUnit(int nUnit);
  int GetUnit() const { return m_nUnit; }
  // The unit of the measurement-unit preference (the current one for an
  // unknown preference).
  int GetDefaultUnit() const;
  void SetPreview(CPE_Preview* pPreview) { m_pPreview = pPreview; }
  // Pixel position on the ruler of the page's zero point.
  void SetOrigin(int nOrigin) { m_nOrigin = nOrigin; }
  int GetOrigin() const { return m_nOrigin; }
  // The cross-hair mark at a position along the ruler; -1 removes it.
  void SetCrossHair(int nPosition);
  const platform::OverlayPainter& GetCrossHair() const { return m_CrossHair; }
  // 1 while a drag out of the ruler shows its line over the page.
  int HasDragLine() const { return m_bDragLineDrawn ? 1 : 0; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Guides: a double-click adds one across the ruler at the click, a drag
  // from the ruler onto the page adds one along it at the release.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  double m_Scale = 1.0;
  int m_nUnit;
  int m_nOrigin = 0;
  int m_nOrientation = 1;
  CPE_Preview* m_pPreview = nullptr;
  platform::OverlayPainter m_CrossHair;
  bool m_bGuideDrag = false;
  // The drag out of the ruler: moved, and the line shown over the page.
  bool m_bDragMoved = false;
  bool m_bDragLineDrawn = false;
  platform::OverlayPainter* m_pDragLine = nullptr;
  QPointer<CPE_Preview> m_DragTarget;
  void DrawDragLine(const QPoint& at);
  void EndDrag();
};
