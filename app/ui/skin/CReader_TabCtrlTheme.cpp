/*
 * Marks a tab control for the style with a property and gives it the tab-control background. The
 * flag goes on the tab widget and on its inner tab bar, because they are separate widgets and a
 * property is not inherited.
 */
#include "app/ui/skin/CReader_TabCtrlTheme.h"

#include <QTabBar>
#include <QTabWidget>

#include "app/ui/skin/CPDE_SkinStyel.h"

void CReader_TabCtrlTheme::Attach(QWidget* pWidget) {
  SubclassWindow(pWidget);
  if (!pWidget) return;
  pWidget->setProperty(CPDE_SkinStyel::kSkinnedTabsProperty, true);
  QPalette palette = pWidget->palette();
  // The Window role is what the automatic background fill paints with.
  palette.setColor(QPalette::Window, QColor(FxGetR(skin::kTabControlBackground),
                                            FxGetG(skin::kTabControlBackground),
                                            FxGetB(skin::kTabControlBackground)));
  pWidget->setPalette(palette);
  // The whole control is erased in the tab-control background.
  pWidget->setAutoFillBackground(true);
  if (auto* pTabs = qobject_cast<QTabWidget*>(pWidget)) {
    pTabs->tabBar()->setProperty(CPDE_SkinStyel::kSkinnedTabsProperty, true);
    // Setting a dynamic property does not repaint by itself, so the bar is asked to redraw with
    // its new look.
    pTabs->tabBar()->update();
  }
  pWidget->update();
}
