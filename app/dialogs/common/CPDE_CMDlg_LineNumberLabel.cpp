#include "app/dialogs/common/CPDE_CMDlg_LineNumberLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "app/dialogs/common/CPDE_CMDlg_LineNumberEdit.h"
#include "platform/ui/qt_string.h"

namespace {

QColor ToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

CPDE_CMDlg_LineNumberLabel::CPDE_CMDlg_LineNumberLabel(CPDE_CMDlg_LineNumberEdit* pEdit)
    : QWidget(pEdit), m_pEdit(pEdit) {
  setProperty("fvCtrlId", 1024u);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPDE_CMDlg_LineNumberLabel::SetNumberColour(COLORREF colour, BOOL bRedraw) {
  m_NumberColour = colour;
  if (bRedraw) repaint();
}

void CPDE_CMDlg_LineNumberLabel::SetBackgroundColour(COLORREF colour, BOOL bRedraw) {
  m_BackgroundColour = colour;
  if (bRedraw) repaint();
}

void CPDE_CMDlg_LineNumberLabel::SetNumberRange(int first, int end) {
  m_nFirst = first;
  m_nEnd = end;
  update();
}

void CPDE_CMDlg_LineNumberLabel::SetNumberFormat(const CFX_WideString& format) {
  m_Format = format;
  update();
}

CFX_WideString CPDE_CMDlg_LineNumberLabel::FormatNumber(int number) const {
  // The format holds one integer conversion; anything else in it is taken
  // as text.
  CFX_WideString text;
  const FX_STRSIZE percent = m_Format.Find(u'%');
  if (percent < 0) return m_Format;
  FX_STRSIZE conversion = percent + 1;
  while (conversion < m_Format.GetLength() &&
         CFX_WideString(u"0123456789-+ #").Find(m_Format[conversion]) >= 0)
    ++conversion;
  if (conversion >= m_Format.GetLength() ||
      (m_Format[conversion] != 'i' && m_Format[conversion] != 'd'))
    return m_Format;
  const CFX_ByteString spec = m_Format.Mid(percent, conversion - percent).UTF8Encode();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, (std::string(spec.c_str()) + "d").c_str(), number);
  return m_Format.Left(percent) + CFX_WideString::FromUTF8(buffer) + m_Format.Mid(conversion + 1);
}

void CPDE_CMDlg_LineNumberLabel::paintEvent(QPaintEvent*) {
  QPixmap buffer(size());
  buffer.fill(ToQColor(m_BackgroundColour));
  {
    QPainter painter(&buffer);
    painter.setPen(QPen(ToQColor(m_NumberColour), 1));
    painter.drawLine(width() - 2, 0, width() - 2, height());
    if (m_nEnd != 0 && m_pEdit) {
      painter.setFont(m_pEdit->font());
      const QFontMetrics metrics(m_pEdit->font());
      const int lineHeight = m_pEdit->GetLineHeight();
      for (int n = m_nFirst; n < m_nEnd; ++n) {
        const int y = (n - m_nFirst) * lineHeight + m_nTopOffset;
        painter.drawText(2, y + metrics.ascent(), platform::ToQString(FormatNumber(n)));
      }
    }
  }
  QPainter(this).drawPixmap(0, 0, buffer);
}

void CPDE_CMDlg_LineNumberLabel::mousePressEvent(QMouseEvent* event) {
  if (m_pEdit && m_pEdit->GetLineHeight() > 0) {
    const int line = static_cast<int>(event->position().y()) / m_pEdit->GetLineHeight();
    m_pEdit->SendMessage(kLineNumberSelectLine, static_cast<WPARAM>(line), 0);
  }
  QWidget::mousePressEvent(event);
}
