/*
 * Paints a flat progress bar by hand from its own copy of the range and position. The setters
 * store what they are given, hand QProgressBar an ordered and clamped version, and ask for a
 * repaint, which then works from the stored values.
 */
#include "app/ui/skin/CFXGradientProgressCtrl.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

#include "app/ui/skin/CPDE_SkinStyel.h"

namespace {

QColor ToQColor(COLORREF color) { return QColor(FxGetR(color), FxGetG(color), FxGetB(color)); }

}  // namespace

CFXGradientProgressCtrl::CFXGradientProgressCtrl(QWidget* pParent) : QProgressBar(pParent) {
  const SkinProgressColors colors = CPDE_SkinStyel::GetProgressColors();
  m_crStart = colors.barFrom;
  m_crEnd = colors.barTo;
  m_crBackground = colors.background;
  m_crText = colors.text;
  setTextVisible(false);
  QProgressBar::setRange(0, 100);
}

void CFXGradientProgressCtrl::SetRange32(int nLower, int nUpper) {
  m_nLower = nLower;
  m_nUpper = nUpper;
  // Qt needs the bounds in order: SetRange32(100, 0) gives Qt 0 to 100, while GetRange still
  // returns 100 and 0.
  QProgressBar::setRange(std::min(nLower, nUpper), std::max(nLower, nUpper));
  update();
}

void CFXGradientProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  nLower = m_nLower;
  nUpper = m_nUpper;
}

int CFXGradientProgressCtrl::SetPos(int nPos) {
  const int previous = m_nPos;
  m_nPos = nPos;
  // With a range of 0 to 100, SetPos(150) leaves Qt at 100 but GetPos at 150, and paintEvent then
  // draws only the plain button colour.
  QProgressBar::setValue(std::clamp(nPos, minimum(), maximum()));
  update();
  return previous;
}

void CFXGradientProgressCtrl::SetShowPercent(BOOL bShow) {
  m_bShowPercent = bShow;
  update();
}

void CFXGradientProgressCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect client = rect();
  if (m_nPos < m_nLower || m_nPos > m_nUpper) {
    painter.fillRect(client, palette().color(QPalette::Button));
    return;
  }
  painter.fillRect(client, Qt::white);
  // An upper bound of 0 leaves the track empty (the done width is measured
  // against the upper bound alone).
  if (m_nUpper == 0) return;
  const double fraction = static_cast<double>(m_nPos) / static_cast<double>(m_nUpper);
  // Position 30 with an upper bound of 120 on a bar 200 pixels wide gives 0.25 and so 50 filled
  // pixels; fractions of a pixel are dropped.
  const int done = static_cast<int>(fraction * client.width());
  if (done > 0) {
    const QRect doneRect(client.left(), client.top(), done, client.height());
    QLinearGradient gradient(doneRect.topLeft(), doneRect.bottomLeft());
    gradient.setColorAt(0, ToQColor(m_crStart));
    gradient.setColorAt(1, ToQColor(m_crEnd));
    painter.fillRect(doneRect, gradient);
  }
  if (m_bShowPercent) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(ToQColor(m_crText));
    // The product is formed in 64 bits because a position of 30,000,000 times 100 would overflow
    // an int. The division rounds down, so 2 of 3 shows 66%.
    const int percent = static_cast<int>(static_cast<long long>(m_nPos) * 100 / m_nUpper);
    painter.drawText(client, Qt::AlignCenter, QStringLiteral("%1%").arg(percent));
  }
}
