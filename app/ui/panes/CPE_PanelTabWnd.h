#pragma once

// The tab column of the navigation bar's tab window (CPE_PanelTabWnd): a
// 45-px column of 44-px icon tabs. Tabs whose pane has the toggle flag stand
// at the bottom of the column; one that would overlap the tabs stacked from
// the top is not shown. A click on a tab activates it (unfolding a folded
// bar); a click on the active tab folds the bar to the column or unfolds it.
// Dragging a tab over another moves it there. A file dragged over a tab
// activates that tab. The column is also accessible: its tabs are children
// with their rectangles and a default action that clicks them.

#include <QImage>
#include <QRect>
#include <QTabBar>

#include <map>
#include <vector>

#include "platform/ui/MessageWindow.h"

class CPE_PanelTabWnd;

// One tab as the layout sees it.
struct PanelTabSlot {
  bool visible = true;
  bool toggle = false;  // the pane has the toggle flag and is docked
  int height = 0;       // 0: the tab height; a tab without icon fits its label
};

struct PanelTabLayout {
  std::vector<QRect> rects;   // empty rectangle: not shown
  int totalHeight = 0;        // stacked height, 1 px per gap, + half the border
  bool tabsHidden = false;    // some tab did not fit
};

// Lays tabs out in a column: ordinary tabs from the top at left + 5, toggle
// tabs from the bottom upwards (empty when within 2 px of the top stack);
// visible tabs move 1 px right; tabs below the bottom are hidden.
PanelTabLayout LayoutPanelTabs(const QRect& column, const std::vector<PanelTabSlot>& tabs, int tabHeight = 44,
                               int borderSize = 2, bool hideOverflow = true);

class CPE_PanelTabBar : public QTabBar, public platform::MessageWindow {
  Q_OBJECT

 public:
  static constexpr int kColumnWidth = 45;
  static constexpr int kTabHeight = 44;
  static constexpr int kIconSize = 24;

  explicit CPE_PanelTabBar(CPE_PanelTabWnd* pTabWnd);
  ~CPE_PanelTabBar() override;

  CPE_PanelTabWnd* GetTabWnd() const { return m_pTabWnd; }
  // The tab whose laid-out rectangle holds the point; -1 when none.
  int TabAt(const QPoint& point) const;
  QRect GetTabRect(int index) const;
  const PanelTabLayout& GetLayout() const { return m_Layout; }
  void Relayout();

  int SetTabImage(int index, int image);
  int GetTabImage(int index) const;
  // What a tab shows as its icon (null: its label instead).
  QImage TabIconImage(int index) const;
  void SetImageList(const std::vector<QImage>& images);
  const std::vector<QImage>& GetImageList() const { return m_Images; }

  int GetHotTab() const { return m_nHotTab; }
  int GetButtonDownTab() const { return m_nDownTab; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  QSize tabSizeHint(int index) const override;
  QSize minimumTabSizeHint(int index) const override;
  void tabInserted(int index) override;
  void tabRemoved(int index) override;
  void tabLayoutChange() override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QWidget* PaneOf(int index) const;
  void PaintTab(QPainter& painter, int index, bool active);

  CPE_PanelTabWnd* m_pTabWnd;
  PanelTabLayout m_Layout;
  std::vector<QImage> m_Images;
  std::map<const QWidget*, int> m_ImageOfPane;
  int m_nDownTab = -1;
  int m_nDragTab = -1;
  int m_nHotTab = -1;
  bool m_bMoved = false;
  QPoint m_PressPos;
};
