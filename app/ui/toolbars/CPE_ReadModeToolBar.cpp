/*
 * Decides when the floating bar may appear and when its hide delay begins, with the bar's shown
 * flag as the shared state. The window and the view are held by weak pointers, so each call checks
 * them again and does nothing once they are gone.
 */
#include "app/ui/toolbars/CPE_ReadModeToolBar.h"

#include <QApplication>
#include <QObject>
#include <QWidget>

#include "app/ui/toolbars/CPE_ReadModeFloatBar.h"

CPE_ReadModeToolBar::CPE_ReadModeToolBar() = default;

CPE_ReadModeToolBar::~CPE_ReadModeToolBar() = default;

int CPE_ReadModeToolBar::Initialize(IReader_FrameWnd*) { return 1; }

void CPE_ReadModeToolBar::ShowBar(int bShow) {
  CPE_ReadModeFloatBar* pWindow = m_pWindow.data();
  if (!bShow) {
    if (pWindow && pWindow->IsShownFlag()) RestartHideTimer();
    return;
  }
  QWidget* pView = m_pView.data();
  if (!pWindow || !pView || pWindow->IsShownFlag()) return;
  if (QApplication::activePopupWidget()) return;
  const QRect viewRect = pView->rect();
  const QRect barRect = pWindow->rect();
  if (viewRect.width() < barRect.width()) return;
  // A view of 800 x 600 and a bar 200 wide give x = 300 and y = 599 + 1 - 70 = 530, in view
  // coordinates.
  const QPoint topLeft((viewRect.width() - barRect.width()) / 2, viewRect.bottom() + 1 - kBottomOffset);
  pWindow->move(pView->mapToGlobal(topLeft));
  ShowNow();
}

void CPE_ReadModeToolBar::RestartHideTimer() {
  CPE_ReadModeFloatBar* pWindow = m_pWindow.data();
  if (!pWindow) return;
  pWindow->ResetCountdown();
  QWidget* pPopup = QApplication::activePopupWidget();
  // Another open popup holds the bar: the flag stays set, so a later ShowBar(0) tries again.
  if (pPopup && pPopup != pWindow) return;
  pWindow->StartTimer(pWindow->GetHideInterval());
  pWindow->SetShownFlag(false);
}

void CPE_ReadModeToolBar::ShowNow() {
  CPE_ReadModeFloatBar* pWindow = m_pWindow.data();
  if (!pWindow) return;
  pWindow->StartTimer(pWindow->GetShowInterval());
  pWindow->SetShownFlag(true);
  pWindow->show();
}
