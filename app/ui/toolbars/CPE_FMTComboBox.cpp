/*
 * Gives a combo box a delegate that draws separators and items by itself, and signals before its
 * list opens.
 */
#include "app/ui/toolbars/CPE_FMTComboBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class ItemPainter : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect rect = option.rect;
    // An item with no user data reads as 0 here and is drawn as an ordinary item.
    if (index.data(Qt::UserRole).toInt() == -1) {
      // Half a text line below the top, not the middle of the row: top 40 and font height 16 give
      // y 48.
      const int y = rect.top() + option.fontMetrics.height() / 2;
      pPainter->setPen(option.palette.color(QPalette::Mid));
      pPainter->drawLine(rect.left() + 2, y, rect.right() - 2, y);
      return;
    }
    const bool bSelected = option.state & QStyle::State_Selected;
    pPainter->fillRect(rect, bSelected ? option.palette.color(QPalette::Highlight)
                                       : QColor::fromRgb(CPE_FMTComboBox::kItemBackground));
    pPainter->setPen(option.palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
    pPainter->drawText(rect.adjusted(CPE_FMTComboBox::kTextIndent, 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
      pPainter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
      // drawRect with a one-pixel pen reaches one pixel past the right and bottom edges, so both
      // are pulled in.
      pPainter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
  }
};

}  // namespace

CPE_FMTComboBox::CPE_FMTComboBox(QWidget* pParent) : QComboBox(pParent) {
  setItemDelegate(new ItemPainter(this));
}

void CPE_FMTComboBox::showPopup() {
  // Sent before the base call, so a directly connected slot can still fill the list that is about
  // to show.
  emit ListOpening();
  QComboBox::showPopup();
}
