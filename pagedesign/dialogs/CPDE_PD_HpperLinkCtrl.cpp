/*
 * Draws a push button as underlined text and remembers whether the left button has gone down on
 * it. The header sends all four of the base class's drawing states to DrawLink, so the look
 * depends on the visited flag, the layout bits and the focus, while hovering shows up only in
 * GetLinkState.
 */
#include "pagedesign/dialogs/CPDE_PD_HpperLinkCtrl.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include "pagedesign/dialogs/page_design_dialogs.h"
#include "platform/ui/DeviceContext.h"

CPDE_PD_HpperLinkCtrl::CPDE_PD_HpperLinkCtrl(QWidget* pParent) : CPDE_BaseBtn(pParent) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_NoSystemBackground);
}

platform::CDialog::ControlFactory CPDE_PD_HpperLinkCtrl::Factory() {
  return AdoptAsControl(this);
}

int CPDE_PD_HpperLinkCtrl::GetLinkState() const {
  int state = 0;
  if (m_nState & kHover) state |= kCaptured;
  if (hasFocus()) state |= kHasFocus;
  if (m_bVisited) state |= kWasPressed;
  return state;
}

void CPDE_PD_HpperLinkCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_bVisited = true;
  CPDE_BaseBtn::mousePressEvent(event);
}

void CPDE_PD_HpperLinkCtrl::focusOutEvent(QFocusEvent* event) {
  CPDE_BaseBtn::focusOutEvent(event);
  // The button paints no system background of its own, so its parent is repainted as well to clear
  // the focus rectangle left behind.
  if (parentWidget()) parentWidget()->update();
}

void CPDE_PD_HpperLinkCtrl::DrawLink(QPainter& painter, const QRect& rect) {
  QFont font = this->font();
  font.setUnderline(true);
  painter.setFont(font);
  painter.setPen(platform::DeviceContext::ColorOf(GetTextColor()));
  int flags = Qt::TextWordWrap;
  // Centring wins over right and bottom when both bits are set, and no bits means top left. Layout
  // 12 (4 + 8) centres the text both ways.
  flags |= (m_Layout & kCentre) ? Qt::AlignHCenter : (m_Layout & kRight) ? Qt::AlignRight : Qt::AlignLeft;
  flags |= (m_Layout & kVCentre) ? Qt::AlignVCenter : (m_Layout & kBottom) ? Qt::AlignBottom : Qt::AlignTop;
  if (m_Layout & kSingleLine) flags &= ~Qt::TextWordWrap;
  painter.drawText(rect, flags, text());
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}
