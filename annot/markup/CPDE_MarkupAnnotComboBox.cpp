#include "annot/markup/CPDE_MarkupAnnotComboBox.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QPaintEvent>
#include <QStyleOptionComboBox>

#include <vector>

namespace {

// Runs of drawn and skipped pixels of items 1-6.
const std::vector<qreal>& PenRuns(int nItem) {
  static const std::vector<qreal> kRuns[7] = {
      {},
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {2, 1, 2, 1, 2, 1, 2, 1, 2, 1},
      {3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1},
      {3, 1, 1, 1, 3, 1, 1, 1, 3, 1, 1, 1},
      {3, 2, 6, 2, 3, 2, 6, 2, 3, 2, 6, 2},
      {5, 2, 2, 2, 5, 2, 2, 2, 5, 2, 2, 2},
  };
  return kRuns[nItem];
}

// A clockwise arc of the ellipse in box from the start point to the end
// point (angles taken from the box's centre). Like a pen that stays down,
// the arc is joined by a line to where the path stands, if anywhere.
void AddArc(QPainterPath& path, const QRectF& box, const QPointF& from, const QPointF& to) {
  const QPointF c = box.center();
  auto angle = [&](const QPointF& p) {
    return QLineF(c, p).angle();  // counter-clockwise degrees, y down
  };
  const qreal start = angle(from);
  qreal sweep = angle(to) - start;
  if (sweep > 0)
    sweep -= 360;  // clockwise
  if (path.elementCount() == 0)
    path.arcMoveTo(box, start);
  path.arcTo(box, start, sweep);
}

}  // namespace

CPDE_MarkupAnnotComboBox::CPDE_MarkupAnnotComboBox(QWidget* pParent) : QComboBox(pParent) {
  setItemDelegate(new CPDE_MarkupAnnotStyleDelegate(this));
  for (int i = 0; i < 9; ++i)
    addItem(QString());
}

void CPDE_MarkupAnnotComboBox::DrawItem(QPainter* pPainter, const QRect& rect, int nItem, bool bSelected,
                                        bool bEnabled) {
  pPainter->save();
  const QColor background = bSelected ? QApplication::palette().color(QPalette::Active, QPalette::Highlight)
                                     : bEnabled ? QColor(0xFFFFFF) : QColor(0xF0F0F0);
  pPainter->fillRect(rect, background);
  const bool bCloud = nItem == 7 || nItem == 8;
  const QColor grey(0xC0, 0xC0, 0xC0);
  const QColor color = (bEnabled != bCloud) ? QColor(Qt::black) : grey;
  // A pen line ends before its last pixel.
  QPen pen(color, 1);
  pen.setCapStyle(Qt::FlatCap);
  if (nItem >= 1 && nItem <= 6) {
    pen.setDashPattern(QList<qreal>(PenRuns(nItem).begin(), PenRuns(nItem).end()));
  }
  pPainter->setPen(pen);
  const int l = rect.left();
  const int t = rect.top();
  if (nItem >= 0 && nItem <= 6) {
    pPainter->drawLine(QPointF(l + 5, t + 10.5), QPointF(l + 93, t + 10.5));
  } else if (bCloud) {
    // Clockwise arcs side by side: count, step, box (left, top, right,
    // bottom) and start and end points, all from the item's corner.
    struct Cloud {
      int count, step, bl, bt, br, bb, sx, sy, ex, ey;
    };
    static constexpr Cloud kClouds[2] = {{8, 11, 5, 5, 20, 25, 8, 10, 20, 15}, {6, 14, 5, 2, 25, 28, 10, 9, 25, 15}};
    const Cloud& c = kClouds[nItem - 7];
    // Each arc joins the end of the one before; the light cloud starts
    // with a line from (5, 15) to its first arc.
    QPainterPath path;
    if (nItem == 7)
      path.moveTo(l + 5, t + 15);
    for (int k = 0; k < c.count; ++k) {
      const int o = c.step * k;
      AddArc(path, QRectF(QPointF(l + c.bl + o, t + c.bt), QPointF(l + c.br + o, t + c.bb)),
             QPointF(l + c.sx + o, t + c.sy), QPointF(l + c.ex + o, t + c.ey));
    }
    pPainter->drawPath(path);
  }
  pPainter->restore();
}

void CPDE_MarkupAnnotComboBox::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  QPainter painter(this);
  DrawItem(&painter, field, currentIndex(), false, isEnabled());
}

void CPDE_MarkupAnnotStyleDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  CPDE_MarkupAnnotComboBox::DrawItem(pPainter, option.rect, index.row(), option.state & QStyle::State_Selected,
                                     option.state & QStyle::State_Enabled);
}

QSize CPDE_MarkupAnnotStyleDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), 20);
}
