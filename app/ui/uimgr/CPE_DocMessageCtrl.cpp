/*
 * Paints the label's text through the skin's drawing code, on a widget whose own background Qt is
 * told to leave unfilled.
 */
#include "app/ui/uimgr/CPE_DocMessageCtrl.h"

#include <QPainter>
#include <QPainterPath>

#include "app/ui/skin/CPDE_SkinStyel.h"
#include "platform/ui/qt_string.h"

CPE_DocMessageCtrl::CPE_DocMessageCtrl(QWidget* pParent) : QWidget(pParent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
}

void CPE_DocMessageCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  CPDE_SkinStyel::DrawDocMessage(&painter, rect(), platform::ToQString(m_Text));
}
