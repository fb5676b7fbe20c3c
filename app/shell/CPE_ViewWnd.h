#pragma once

// The window base of the page view, the show view and the rulers: it can
// drive separate scroll-bar controls (those of the document view) instead of
// bars of its own, and carries the page shadow, clipped edge line and
// quarter-turn rules of the page drawing.

#include <QWidget>

#include "engine/graphics/CFX_FloatRect.h"
#include "platform/ui/win_ui_types.h"

class CFX_RenderDevice;
class QScrollBar;

class CPE_ViewWnd : public QWidget {
  Q_OBJECT

 public:
  explicit CPE_ViewWnd(QWidget* pParent = nullptr);
  ~CPE_ViewWnd() override;

  // Either may be null: that bar is then the window's own (none here).
  void SetScrollBarCtrls(QScrollBar* pHorizontal, QScrollBar* pVertical);
  QScrollBar* GetScrollBarCtrl(int nBar) const;
  // The document frame whose splitter shows or hides the shared bars as
  // EnableScrollBar enables or disables them (not owned).
  void SetOwnerFrame(QWidget* pFrame) { m_pOwnerFrame = pFrame; }
  QWidget* GetOwnerFrame() const { return m_pOwnerFrame; }

  // SB_HORZ and SB_VERT act on the matching control; other bars give 0.
  int SetScrollInfo(int nBar, const SCROLLINFO& info, int bRedraw = 1);
  int GetScrollInfo(int nBar, SCROLLINFO& info, UINT nMask = SIF_ALL) const;
  int GetScrollPos(int nBar) const;
  int EnableScrollBar(int nBar, UINT nArrows);
  void ShowScrollBar(int nBar, int bShow);

  // Rotation in quarter turns: turn 1 clockwise, turn 2 counter-clockwise,
  // turn 0 gives 0; another turn or a rotation outside 0-3 stays as it is.
  static int RotateQuarterTurns(int nRotation, int nTurn);
  // The page's shadow: two opaque black strips right of and below the page,
  // on the drawing context and the render device when given.
  static void DrawPageShadow(HDC hDC, CFX_RenderDevice* pDevice, int left, int top, int right, int bottom);
  // One edge of rect (1 top, 2 left, 3 bottom, 4 right) as a one-pixel black
  // line cut to span.
  static void DrawEdgeLine(HDC hDC, CFX_RenderDevice* pDevice, FX_RECT rect, FX_RECT span, int nSide);

 private:
  QScrollBar* m_pHorizontal = nullptr;
  QScrollBar* m_pVertical = nullptr;
  QWidget* m_pOwnerFrame = nullptr;
  // Showing or hiding a bar changes the room the pane has, and a fitted zoom
  // follows the room: content that fits once a bar is gone may need the bar
  // again at the new size. A bar that a fitted zoom needs again in the same
  // room (the bars' window, whose size does not change when a bar comes or
  // goes) and the same zoom mode it was hidden in stays until either changes.
  void ShowSharedBar(int nBar, QScrollBar* pBar, bool bShow);
  struct BarMemory {
    QSize room;
    int nZoomMode = 0;
  };
  BarMemory m_HiddenAt[2];
  BarMemory m_KeptAt[2];

 protected:
  // The zoom mode the content follows (3 and up fit the window); 0 here.
  virtual int GetBarZoomMode() const { return 0; }
};
