#include "app/shell/CPE_PaneReBar.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The room a pane asks for: its size hint (at least its minimum), or the
// size it was given when it has no hint.
QSize PaneSize(const QWidget* pPane) {
  const QSize hint = pPane->sizeHint();
  const QSize minimum = pPane->minimumSize();
  const int w = hint.width() > 0 ? std::max(hint.width(), minimum.width())
                                 : std::max(minimum.width(), pPane->width());
  const int h = hint.height() > 0 ? std::max(hint.height(), minimum.height())
                                  : std::max(minimum.height(), pPane->height());
  return QSize(w, h);
}

}  // namespace

CPE_PaneReBar::CPE_PaneReBar(QWidget* pParent, int nControlStyle)
    : QWidget(pParent), m_nControlStyle(nControlStyle) {
  setObjectName(QStringLiteral("ToolPaneBands"));
  // The area answers its control id as the other bars of the frame do.
  setProperty("fvCtrlId", static_cast<uint>(kBarId));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int CPE_PaneReBar::AddBand(QWidget* pPane, int nStyle) {
  if (!pPane || pPane == this)
    return 0;
  for (const Band& band : m_Bands) {
    if (band.pChild == pPane)
      return 0;
  }
  pPane->setParent(this);
  Band band;
  band.pChild = pPane;
  band.nStyle = nStyle;
  m_Bands.push_back(band);
  pPane->setVisible(!(nStyle & kHidden));
  Relayout();
  return 1;
}

QWidget* CPE_PaneReBar::GetBandChild(int nBand) const {
  return nBand >= 0 && nBand < GetBandCount() ? m_Bands[static_cast<size_t>(nBand)].pChild.data()
                                              : nullptr;
}

int CPE_PaneReBar::GetBandStyle(int nBand) const {
  return nBand >= 0 && nBand < GetBandCount() ? m_Bands[static_cast<size_t>(nBand)].nStyle : 0;
}

QRect CPE_PaneReBar::GetBandRect(int nBand) const {
  return nBand >= 0 && nBand < GetBandCount() ? m_Bands[static_cast<size_t>(nBand)].rect : QRect();
}

bool CPE_PaneReBar::IsShown(const Band& band) const {
  return band.pChild && !(band.nStyle & kHidden);
}

int CPE_PaneReBar::HasGripper(int nBand) const {
  if (nBand < 0 || nBand >= GetBandCount())
    return 0;
  const int nStyle = m_Bands[static_cast<size_t>(nBand)].nStyle;
  if (nStyle & (kNoGripper | kFixedSize))
    return 0;
  if (nStyle & kGripperAlways)
    return 1;
  const auto shown = std::count_if(m_Bands.begin(), m_Bands.end(),
                                   [this](const Band& band) { return IsShown(band); });
  return shown > 1 ? 1 : 0;
}

QSize CPE_PaneReBar::sizeHint() const { return QSize(0, m_nHeight); }

void CPE_PaneReBar::Relayout() {
  const bool borders = (m_nControlStyle & kBandBorders) != 0;
  const int gap = borders ? kBorder : 0;
  // Rows of shown bands.
  std::vector<std::vector<size_t>> rows;
  for (size_t i = 0; i < m_Bands.size(); ++i) {
    Band& band = m_Bands[i];
    band.rect = QRect();
    if (!IsShown(band))
      continue;
    if (rows.empty() || (band.nStyle & kBreak))
      rows.emplace_back();
    rows.back().push_back(i);
  }
  int y = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r > 0)
      y += gap;
    int height = 0;
    for (size_t i : rows[r]) {
      const Band& band = m_Bands[i];
      const int edge = band.nStyle & kChildEdge ? 2 * kChildEdgeGap : 0;
      height = std::max(height, PaneSize(band.pChild).height() + edge);
    }
    int x = 0;
    for (size_t k = 0; k < rows[r].size(); ++k) {
      Band& band = m_Bands[rows[r][k]];
      if (k > 0)
        x += gap;
      const int grip = HasGripper(static_cast<int>(rows[r][k])) ? kGripperWidth : 0;
      const bool last = k + 1 == rows[r].size();
      const int want = grip + PaneSize(band.pChild).width();
      const int w = last ? std::max(want, width() - x) : want;
      band.rect = QRect(x, y, w, height);
      const int edge = band.nStyle & kChildEdge ? kChildEdgeGap : 0;
      band.pChild->setGeometry(x + grip, y + edge, w - grip, height - 2 * edge);
      x += w;
    }
    y += height;
  }
  m_nRows = static_cast<int>(rows.size());
  // The border under the area.
  const int total = rows.empty() ? 0 : y + 1;
  if (total != m_nHeight) {
    m_nHeight = total;
    setFixedHeight(total);
    updateGeometry();
  }
  setVisible(total > 0);
  update();
}

bool CPE_PaneReBar::event(QEvent* event) {
  // A pane whose size changed asks its parent for a new layout.
  if (event->type() == QEvent::LayoutRequest)
    Relayout();
  if (event->type() == QEvent::ChildRemoved) {
    // A pane destroyed or taken elsewhere leaves its band.
    auto* pChild = static_cast<QChildEvent*>(event)->child();
    const auto gone = std::remove_if(m_Bands.begin(), m_Bands.end(), [pChild](const Band& band) {
      return !band.pChild || band.pChild == pChild;
    });
    if (gone != m_Bands.end()) {
      m_Bands.erase(gone, m_Bands.end());
      Relayout();
    }
  }
  return QWidget::event(event);
}

void CPE_PaneReBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void CPE_PaneReBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QColor shadow = palette().color(QPalette::Mid);
  const QColor light = palette().color(QPalette::Light);
  const bool borders = (m_nControlStyle & kBandBorders) != 0;
  // An etched line: a shadow line with a light one beside it (dx, dy apart).
  auto etched = [&](int x1, int y1, int x2, int y2, int dx, int dy) {
    painter.setPen(shadow);
    painter.drawLine(x1, y1, x2, y2);
    painter.setPen(light);
    painter.drawLine(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
  };
  for (int i = 0; i < GetBandCount(); ++i) {
    const QRect r = m_Bands[static_cast<size_t>(i)].rect;
    if (r.isEmpty())
      continue;
    if (HasGripper(i)) {
      // Two etched lines.
      for (int gx : {r.left() + 2, r.left() + 5}) etched(gx, r.top() + 2, gx, r.bottom() - 2, 1, 0);
    }
    if (!borders)
      continue;
    // The etched border at the band's right and under its row.
    if (r.right() + kBorder < width()) etched(r.right() + 1, r.top(), r.right() + 1, r.bottom(), 1, 0);
    if (r.bottom() + kBorder < m_nHeight - 1) etched(r.left(), r.bottom() + 1, r.right(), r.bottom() + 1, 0, 1);
  }
  // The border under the area.
  painter.setPen(shadow);
  painter.drawLine(0, m_nHeight - 1, width() - 1, m_nHeight - 1);
}
