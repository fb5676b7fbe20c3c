#pragma once

// The floating bar of read mode: a frameless popup strip of image buttons
// that shows near the bottom of the view and hides itself after a delay.
// Timer 1 runs with the show interval after it is shown and with the hide
// interval once it is told to hide; when the hide interval ends with the
// pointer over the bar it waits once more.

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QTimer;

class CPE_ReadModeFloatBar : public QWidget {
  Q_OBJECT

 public:
  // Our intervals: a short settle time after showing, 2 s before hiding.
  static constexpr int kShowIntervalMs = 100;
  static constexpr int kHideIntervalMs = 2000;

  explicit CPE_ReadModeFloatBar(QWidget* pParent);

  void AddBarWidget(QWidget* pWidget);

  bool IsShownFlag() const { return m_bShown; }
  void SetShownFlag(bool bShown) { m_bShown = bShown; }
  int GetCountdown() const { return m_nCountdown; }
  void ResetCountdown() { m_nCountdown = m_nCountdownStart; }
  int GetShowInterval() const { return m_nShowInterval; }
  int GetHideInterval() const { return m_nHideInterval; }
  void SetIntervals(int nShowMs, int nHideMs);
  // Timer 1: (re)started with the interval.
  void StartTimer(int nIntervalMs);
  bool IsTimerActive() const;
  int GetTimerInterval() const;
  // What timer 1 does when it fires.
  void OnTimer1();

 private:
  QHBoxLayout* m_pLayout;
  QTimer* m_pTimer;
  bool m_bShown = false;
  int m_nCountdown = 1;
  int m_nCountdownStart = 1;
  int m_nShowInterval = kShowIntervalMs;
  int m_nHideInterval = kHideIntervalMs;
};
