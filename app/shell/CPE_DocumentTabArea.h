#pragma once

// The main frame's document area: a tabbed MDI area whose tab bar, when
// hidden (full screen, read mode), leaves no empty band above the pages.
// QMdiArea keeps the tab bar's height as a viewport margin whether the bar
// is shown or not; this area drops the margin while the bar is hidden.

#include <QEvent>
#include <QMargins>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QTabBar>

class CPE_DocumentTabArea : public QMdiArea {
 public:
  explicit CPE_DocumentTabArea(QWidget* pParent) : QMdiArea(pParent) {}

  // Call once the area is in tabbed view: the tab bar's showing and hiding
  // now lay the pages out again.
  void WatchTabBar() {
    if (QTabBar* pBar = TabBar()) pBar->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    const bool result = QMdiArea::eventFilter(pObject, pEvent);
    if (pObject == TabBar() && (pEvent->type() == QEvent::Show || pEvent->type() == QEvent::Hide)) FitPages();
    return result;
  }
  void resizeEvent(QResizeEvent* pEvent) override {
    QTabBar* pBar = TabBar();
    if (!pBar || !pBar->isHidden()) {
      QMdiArea::resizeEvent(pEvent);
      return;
    }
    // The base would put the bar's margin back: without the bar only the
    // maximised documents follow the area (setting the margin resizes the
    // viewport and comes back here with the margin already gone).
    if (viewportMargins() != QMargins()) setViewportMargins(0, 0, 0, 0);
    const QSize size = viewport()->size();
    for (QMdiSubWindow* pWindow : subWindowList())
      if (pWindow->isMaximized() && pWindow->size() != size) pWindow->resize(size);
  }

 private:
  QTabBar* TabBar() const { return findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly); }
  void FitPages() {
    QTabBar* pBar = TabBar();
    if (!pBar) return;
    if (pBar->isHidden()) {
      QResizeEvent same(size(), size());
      resizeEvent(&same);
      return;
    }
    // The base area puts its margin and the bar back in place on a resize.
    QResizeEvent again(size(), size());
    QMdiArea::resizeEvent(&again);
  }
};
