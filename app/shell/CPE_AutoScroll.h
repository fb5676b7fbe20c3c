#pragma once

// Auto scrolling of a page view: while running, the view moves a few pixels
// on every tick of its timer 0 (50 ms) until it reaches the end or the user
// stops it; the arrow keys change the vertical speed. The scroll-origin
// marker is the small image a middle click leaves at the click point.

#include <QImage>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"

class QPainter;

// What the controller needs of the view it scrolls.
class IPE_AutoScrollView {
 public:
  virtual ~IPE_AutoScrollView() = default;
  virtual int GetAutoScrollPos(int bHorizontal) = 0;
  virtual int GetAutoScrollExtent(int bHorizontal) = 0;
  virtual int GetAutoScrollClientSize(int bHorizontal) = 0;
  virtual void AutoScrollBy(int dx, int dy) = 0;
  virtual int GetAutoScrollPageCount() = 0;
  // 1 while the frame keeps the layout as it is (presentation modes).
  virtual int IsAutoScrollLayoutLocked() = 0;
  virtual int GetAutoScrollLayout() = 0;
  // Switches the layout and lays the current page out again.
  virtual void SetAutoScrollLayout(int nLayout) = 0;
  virtual void StartAutoScrollTimer(UINT nElapse) = 0;
  virtual void StopAutoScrollTimer() = 0;
  // The document's selected annotations are cleared and the modules hear of
  // the view's timer.
  virtual void OnAutoScrollStarted() = 0;
  virtual void OnAutoScrollStopped() = 0;
};

class CPE_AutoScroll {
 public:
  enum State { kStopped = 0, kPaused = 1, kRunning = 2 };
  enum Direction { kRight = 0, kLeft = 1, kDown = 2, kUp = 3 };
  static constexpr UINT kTickMs = 50;

  CPE_AutoScroll() { Init(); }
  void Init();
  void SetView(IPE_AutoScrollView* pView) { m_pView = pView; }

  bool Start(bool bKeepDirections);
  bool Stop();
  bool Pause();
  // Exchanges up and down while running.
  void Reverse();
  // One tick; the horizontal axis moves only while asked (the marker shows).
  void OnTimer(bool bHorizontal, bool bVertical);
  // Esc stops, Up and Down change the speed, while running.
  bool OnKey(UINT nChar);
  void ApplyDirections();
  void ChangeSpeed(bool bUp);
  int InitialDirection(bool bHorizontal);

  int GetState() const { return m_nState; }
  bool IsRunning() const { return m_nState == kRunning; }
  bool IsPaused() const { return m_nState == kPaused; }
  int GetHorizontalStep() const { return m_nStepX; }
  int GetVerticalStep() const { return m_nStepY; }
  int GetHorizontalDirection() const { return m_nDirX; }
  int GetVerticalDirection() const { return m_nDirY; }
  void SetVerticalSpeed(int nStep, int nDirection) {
    m_nStepY = nStep;
    m_nDirY = nDirection;
  }

 private:
  IPE_AutoScrollView* m_pView = nullptr;
  int m_nStepX = 2;
  int m_nStepY = 2;
  int m_nDirX = kRight;
  int m_nDirY = kDown;
  int m_nState = kStopped;
};

// The scroll-origin marker: the program's bitmap 598 drawn over the view at
// the point of the middle click, in the marker's rectangle (30 x 30), its
// white pixels transparent.
class CPE_TransparentWnd {
 public:
  static constexpr unsigned kMarkerImage = 598;
  // A copy of the image in which white (0xFFFFFF) is fully transparent.
  static QImage WhiteAsTransparent(const QImage& image);

  virtual ~CPE_TransparentWnd() = default;
  virtual void Paint(QPainter& painter);
  virtual void Init(const FX_RECT& rect, int nPage, int nValue);
  virtual bool HitTest(int x, int y) const;

  const FX_RECT& GetRect() const { return m_Rect; }
  bool IsShown() const { return !m_Rect.IsEmpty(); }
  void Clear() { m_Rect = FX_RECT(); }
  int GetPage() const { return m_nPage; }

 private:
  FX_RECT m_Rect;
  int m_nPage = 0;
  int m_nValue = 0;
  QImage m_Image;
};
