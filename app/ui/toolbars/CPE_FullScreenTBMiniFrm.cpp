/*
 * Wraps a given bar in a frameless window that stays on top; adding the bar to the layout makes it
 * a child, destroyed with this frame.
 */
#include "app/ui/toolbars/CPE_FullScreenTBMiniFrm.h"

#include <QHBoxLayout>

#include "app/ui/toolbars/CPE_FullScreenBar.h"

CPE_FullScreenTBMiniFrm::CPE_FullScreenTBMiniFrm(QWidget* pParent)
    : QWidget(pParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
}

int CPE_FullScreenTBMiniFrm::Create(QWidget* pBar) {
  if (!pBar) return 0;
  auto* pLayout = new QHBoxLayout(this);
  pLayout->setContentsMargins(0, 0, 0, 0);
  pLayout->addWidget(pBar);
  // The divisor must be floating point: 180 / 255.0 is about 0.71, while integer division would
  // give 0, fully invisible.
  setWindowOpacity(CPE_FullScreenBar::kAlpha / 255.0);
  return 1;
}
