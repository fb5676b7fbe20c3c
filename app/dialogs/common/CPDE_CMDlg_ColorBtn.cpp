/*
 * Paints a push button as a colour swatch and makes Enter click it. The style draws the button
 * panel without text or icon, and the colour fills the area two pixels inside it, with a focus
 * frame on top.
 */
#include "app/dialogs/common/CPDE_CMDlg_ColorBtn.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

CPDE_CMDlg_ColorBtn::CPDE_CMDlg_ColorBtn(QWidget* parent) : QPushButton(parent) {}

void CPDE_CMDlg_ColorBtn::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  option.icon = QIcon();
  painter.drawPrimitive(QStyle::PE_PanelButtonCommand, option);
  const QRect inner = rect().adjusted(2, 2, -2, -2);
  // A COLORREF holds red in its lowest byte, so 0x0000FF paints red. A disabled button shows grey
  // and keeps m_Color.
  const QColor fill = isEnabled() ? QColor(m_Color & 0xFF, (m_Color >> 8) & 0xFF, (m_Color >> 16) & 0xFF)
                                  : QColor(0x7D, 0x7D, 0x7D);
  painter.fillRect(inner, fill);
  if (hasFocus() || isDown() || isDefault()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = inner;
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

void CPDE_CMDlg_ColorBtn::keyPressEvent(QKeyEvent* event) {
  // Key events reach the button while it has the focus.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}
