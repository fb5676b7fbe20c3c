#pragma once

// The translucent wedge from an open popup note to its annotation's point,
// a child widget of the page view that covers the wedge's box. It takes
// no mouse input: clicks on it reach the page view beneath.

#include <QWidget>

#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CPopup_Note_Rope : public QWidget {
 public:
  explicit CPopup_Note_Rope(QWidget* pParent);

  // Places the rope from the tip P to the note window R (its caption C);
  // no rope when P lies inside R. Rectangles in the parent's client pixels.
  void ComputeRope(const POINT& tip, const FX_RECT& window, const FX_RECT& caption);
  void SetRopeColor(COLORREF color);
  void SetRopeVisible(bool bVisible);
  bool HasRope() const { return m_bHasRope; }
  POINT GetTip() const { return m_Tip; }
  POINT GetBase1() const { return m_Base1; }
  POINT GetBase2() const { return m_Base2; }
  COLORREF GetRopeColor() const { return m_Color; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void RepaintWedge();

  POINT m_Tip;
  POINT m_Base1;
  POINT m_Base2;
  COLORREF m_Color = 0;
  bool m_bHasRope = false;
};
