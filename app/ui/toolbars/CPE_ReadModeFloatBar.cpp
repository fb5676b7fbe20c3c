/*
 * Serves both phases of the bar with one single-shot timer, and m_bShown tells OnTimer1 which
 * phase has ended. While the flag is set a timeout changes nothing; once it is clear a timeout
 * hides the bar, unless the pointer rests on it.
 */
#include "app/ui/toolbars/CPE_ReadModeFloatBar.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QTimer>

CPE_ReadModeFloatBar::CPE_ReadModeFloatBar(QWidget* pParent)
    : QWidget(pParent, Qt::Tool | Qt::FramelessWindowHint), m_pLayout(new QHBoxLayout(this)),
      m_pTimer(new QTimer(this)) {
  // Showing the bar must not take activation from the window the user is reading in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  m_pLayout->setContentsMargins(4, 4, 4, 4);
  m_pLayout->setSpacing(2);
  m_pTimer->setSingleShot(true);
  connect(m_pTimer, &QTimer::timeout, this, [this]() { OnTimer1(); });
}

void CPE_ReadModeFloatBar::AddBarWidget(QWidget* pWidget) {
  if (pWidget) m_pLayout->addWidget(pWidget);
  adjustSize();
}

void CPE_ReadModeFloatBar::SetIntervals(int nShowMs, int nHideMs) {
  m_nShowInterval = nShowMs;
  m_nHideInterval = nHideMs;
}

// Starting a running timer replaces its pending timeout, so at most one phase is ever waiting.
void CPE_ReadModeFloatBar::StartTimer(int nIntervalMs) { m_pTimer->start(nIntervalMs); }

bool CPE_ReadModeFloatBar::IsTimerActive() const { return m_pTimer->isActive(); }

int CPE_ReadModeFloatBar::GetTimerInterval() const { return m_pTimer->interval(); }

void CPE_ReadModeFloatBar::OnTimer1() {
  if (m_bShown) return;  // the settle time after showing ended
  if (m_nCountdown > 0) --m_nCountdown;
  // The pointer resting on the bar keeps it for another round.
  if (isVisible() && frameGeometry().contains(QCursor::pos())) {
    ResetCountdown();
    StartTimer(m_nHideInterval);
    return;
  }
  hide();
}
