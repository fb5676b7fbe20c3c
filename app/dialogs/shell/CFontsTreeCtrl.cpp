/*
 * Sets up a one-column tree without a header, colours it through the palette groups, and sorts its
 * roots by taking them out and putting them back.
 */
#include "app/dialogs/shell/CFontsTreeCtrl.h"

#include <QHeaderView>

#include <algorithm>

CFontsTreeCtrl::CFontsTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  header()->hide();
  setColumnCount(1);
  setObjectName(QStringLiteral("SysTreeView32"));
  QPalette colours = palette();
  const QColor text(60, 60, 60);
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    colours.setColor(group, QPalette::Base, Qt::white);
    colours.setColor(group, QPalette::Text, text);
  }
  colours.setColor(QPalette::Active, QPalette::Highlight, QColor(187, 215, 255));
  colours.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
  // The inactive highlight repeats the normal colours, so a selected item does not stand out in
  // this group.
  colours.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
  setPalette(colours);
}

void CFontsTreeCtrl::SortRoots() {
  QList<QTreeWidgetItem*> roots;
  while (topLevelItemCount() > 0) roots.append(takeTopLevelItem(0));
  // Stable, so roots whose texts differ only in case keep their order.
  std::stable_sort(roots.begin(), roots.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
  });
  addTopLevelItems(roots);
  // Taking an item out loses its expanded state, so this comes after the insertion; it also opens
  // roots that were collapsed.
  for (QTreeWidgetItem* root : roots) root->setExpanded(true);
}
