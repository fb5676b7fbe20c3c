#pragma once

// The tree of the Fonts page: one root per font with its details as
// children. The focused item of a focused tree is drawn black on
// RGB(187, 215, 255); every other item, a selected item of an unfocused
// tree included, RGB(60, 60, 60) on white.

#include <QTreeWidget>

class CFontsTreeCtrl : public QTreeWidget {
 public:
  explicit CFontsTreeCtrl(QWidget* parent = nullptr);

  // Sorts the root items by their text (without regard to case); their
  // children keep their order.
  void SortRoots();
};
