#pragma once

// The combo box of toolbar combo buttons. It paints its list items itself:
// an item whose data is -1 is a separator line; other items get the
// highlight colours when selected, else a light grey ground, and their text
// 5 pixels in. It tells when its list opens.

#include <QComboBox>

class CPE_FMTComboBox : public QComboBox {
  Q_OBJECT

 public:
  // The ground of unselected items.
  static constexpr QRgb kItemBackground = 0xFFFAFAFA;
  static constexpr int kTextIndent = 5;

  explicit CPE_FMTComboBox(QWidget* pParent = nullptr);
  void showPopup() override;

 signals:
  void ListOpening();
};
