#pragma once

// The line-style list of the comment Appearance page: nine items (solid,
// the six standard dash patterns, two cloud intensities), each drawn as a
// sample line 20 pixels high by an item delegate.

#include <QComboBox>
#include <QStyledItemDelegate>

class CPDE_MarkupAnnotComboBox : public QComboBox {
 public:
  explicit CPDE_MarkupAnnotComboBox(QWidget* pParent = nullptr);

  // The sample of an item in a rectangle: background (highlight when
  // selected, white, or 0xF0F0F0 when the list is disabled) and its line.
  static void DrawItem(QPainter* pPainter, const QRect& rect, int nItem, bool bSelected, bool bEnabled);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CPDE_MarkupAnnotStyleDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
