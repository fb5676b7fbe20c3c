/*
 * Keeps the button's look in the bits of m_nState: mouse events change them and ask for a repaint,
 * and paintEvent refreshes the focus bit and picks one draw step. Hover is tested first, so a
 * pressed or disabled button under the mouse gets DrawHover.
 */
#include "app/dialogs/controls/CPDE_BaseBtn.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CPDE_BaseBtn::CPDE_BaseBtn(QWidget* pParent) : QAbstractButton(pParent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void CPDE_BaseBtn::paintEvent(QPaintEvent*) {
  m_nState = hasFocus() ? (m_nState | kFocused) : (m_nState & ~kFocused);
  QPainter painter(this);
  const QRect rect = this->rect();
  if (m_nState & kHover)
    DrawHover(painter, rect);
  else if (m_nState & (kPressed | kToggled))
    DrawPressed(painter, rect);
  else if (!isEnabled())
    DrawDisabled(painter, rect);
  else
    DrawNormal(painter, rect);
}

void CPDE_BaseBtn::enterEvent(QEnterEvent*) {
  m_nState |= kHover | kTracked;
  update();
}

void CPDE_BaseBtn::leaveEvent(QEvent*) {
  m_nState &= ~(kHover | kTracked);
  update();
}

void CPDE_BaseBtn::mouseMoveEvent(QMouseEvent*) {
  if (!(m_nState & kTracked)) {
    m_nState |= kTracked | kHover;
    update();
  }
}

void CPDE_BaseBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  m_nState |= kPressed;
  update();
}

void CPDE_BaseBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !(m_nState & kPressed))
    return;
  // The base class gets neither the mouse press nor the release, so the toggle and the signal are
  // made here. From hovered and tracked (9), a press gives 13 and the release 25; a second click
  // gives 29, then 9 again.
  m_nState ^= kToggled;
  m_nState &= ~kPressed;
  update();
  emit clicked(false);
}

void CPDE_BaseBtn::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}
