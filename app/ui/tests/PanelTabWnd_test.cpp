// The navigation tab window's icon column: layout, clicks that fold and
// unfold the bar, reordering, drag activation and accessibility; and the
// drop forwarding of non-view windows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>
#include <vector>

#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/panes/CPE_PanelTabWnd.h"
#include "app/ui/panes/CPE_TabControlBar.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/drop_forwarding.h"

namespace {

// LayoutPanelTabs is a plain function of a column rectangle and a list of slots, so these cases
// need no window. Tabs that stack from the top are 44 pixels high with a 1 pixel gap, so the
// second one starts at y = 45. A toggle tab is set flush with the bottom: in a column of 200 it
// starts at 200 - 44 = 156.
TEST(PanelTabLayout, TabsStackFromTheTopAndToggleTabsFromTheBottom) {
  struct Case {
    const char* what;
    int height;
    // The first flag of a slot says whether the tab is shown, the second whether it is a toggle
    // tab that stands at the bottom.
    std::vector<PanelTabSlot> tabs;
    // One rectangle per slot, in slot order and not in order of position. An empty QRect means the
    // tab is not placed.
    std::vector<QRect> rects;
    // True when a tab of the top stack did not fit: at height 60 the second tab would end at 45 +
    // 44 = 89. A toggle tab dropped for overlap leaves it false: at height 100 it would start at
    // 56, inside the second tab.
    bool hidden;
  } cases[] = {
      {"two tabs from the top", 200, {{true, false}, {true, false}},
       {QRect(6, 0, 40, 44), QRect(6, 45, 40, 44)}, false},
      {"a hidden tab takes no room", 200, {{false, false}, {true, false}}, {QRect(), QRect(6, 0, 40, 44)}, false},
      {"a toggle tab at the bottom", 200, {{true, true}, {true, false}},
       {QRect(6, 156, 40, 44), QRect(6, 0, 40, 44)}, false},
      {"a toggle tab overlapping the top stack is not shown", 100, {{true, false}, {true, false}, {true, true}},
       {QRect(6, 0, 40, 44), QRect(6, 45, 40, 44), QRect()}, false},
      {"a tab below the bottom is hidden", 60, {{true, false}, {true, false}}, {QRect(6, 0, 40, 44), QRect()}, true},
  };
  for (const Case& c : cases) {
    const PanelTabLayout layout = LayoutPanelTabs(QRect(0, 0, 45, c.height), c.tabs);
    EXPECT_EQ(layout.rects, c.rects) << c.what;
    EXPECT_EQ(layout.tabsHidden, c.hidden) << c.what;
  }
  // The total is 90 because the gap after the last tab counts too.
  EXPECT_EQ(LayoutPanelTabs(QRect(0, 0, 45, 200), {{true, false}, {true, false}}).totalHeight, 44 + 1 + 44 + 1);
}

// Builds a real tab bar with three panels, so the tests can send Qt events to the icon column and
// read the result from the tab window and the bar. Tabs 0, 1 and 2 start as Pages, Bookmark and
// Layers.
class PanelTabWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Docked in a frame's panel area (a bar without a parent would float).
    frame_ = std::make_unique<QWidget>();
    bar_ = std::make_unique<CPE_TabControlBar>(frame_.get());
    for (const char* name : {"Pages", "Bookmark", "Layers"}) {
      // The Qt parent owns the panel. The pointers kept in panels_ are borrowed and end with the
      // bar.
      auto* panel = new CPE_DockControlBar(bar_.get());
      PanelBarInfo info;
      info.m_Name = name;
      info.m_Title = CFX_WideString::FromUTF8(name);
      // Both titles start out equal. The label test gives them different texts later to tell the
      // tab's text from its tooltip.
      info.m_TabTitle = info.m_Title;
      panel->SetPanelInfo(info);
      panel->SetContentWindow(new QWidget);
      panels_.push_back(panel);
      bar_->AddTab(panel);
    }
    // Every tab has its 24 x 24 icon.
    std::vector<QImage> icons;
    // Three distinct fills let a test tell from one pixel at a tab's centre which image was
    // painted there.
    for (QColor color : {QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255)}) {
      icons.emplace_back(24, 24, QImage::Format_ARGB32);
      icons.back().fill(color);
    }
    bar_->GetTabWnd()->SetTabImageList(icons);
    for (int i = 0; i < 3; ++i) bar_->GetTabWnd()->SetTabImage(i, i);
    frame_->resize(320, 400);
    bar_->resize(300, 400);
    frame_->show();
    // Lets the pending resize and show events run, so that tab rectangles are final before a test
    // reads them.
    QApplication::processEvents();
  }
  void TearDown() override {
    // The bar must go before the frame. It is a child of the frame, so deleting the frame first
    // would delete the bar as well and leave bar_ to delete it a second time.
    bar_.reset();
    frame_.reset();
  }
  CPE_PanelTabWnd* Wnd() const { return bar_->GetTabWnd(); }
  CPE_PanelTabBar* Column() const { return Wnd()->GetPanelTabBar(); }
  // Looks up the tab's rectangle at the time of the call, so it follows a changed layout. The tab
  // has to be placed, since an empty rectangle has no centre to hit.
  void Click(int index) {
    const QPoint at = Column()->GetTabRect(index).center();
    QTest::mouseClick(Column(), Qt::LeftButton, Qt::NoModifier, at);
  }

  std::unique_ptr<QWidget> frame_;
  std::unique_ptr<CPE_TabControlBar> bar_;
  std::vector<CPE_DockControlBar*> panels_;
};

TEST_F(PanelTabWndTest, TheColumnIs45PixelsWithIconTabs) {
  ASSERT_NE(Column(), nullptr);
  EXPECT_EQ(Column()->width(), CPE_PanelTabBar::kColumnWidth);
  EXPECT_EQ(Wnd()->GetIconColumnRect().width(), 45);
  EXPECT_EQ(Column()->GetTabRect(1), QRect(6, 45, 40, 44));
  EXPECT_EQ(Column()->TabAt(QPoint(20, 50)), 1);
  // Tabs start at x = 6, so x = 2 lies in the strip to their left and belongs to no tab, although
  // y = 50 is level with tab 1.
  EXPECT_EQ(Column()->TabAt(QPoint(2, 50)), -1);
  // Images: 1 when set, 0 out of range; the icon is drawn in its tab.
  EXPECT_EQ(Wnd()->GetTabImage(2), 2);
  // Tab 0 now shares image 2 with tab 2, which is why its centre is blue and not red in the
  // picture taken below.
  EXPECT_EQ(Wnd()->SetTabImage(0, 2), 1);
  EXPECT_EQ(Wnd()->SetTabImage(7, 1), 0);
  // The 0 for an unknown tab is also a valid image index, so the result alone does not tell the
  // two apart.
  EXPECT_EQ(Wnd()->GetTabImage(7), 0);
  const QImage shot = Column()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(Column()->GetTabRect(0).center())).rgb(), qRgb(0, 0, 255));
  EXPECT_EQ(QColor(shot.pixel(Column()->GetTabRect(1).center())).rgb(), qRgb(0, 160, 0));
  // The column's fill with two hairlines at its right edge; the active tab
  // is open towards its panel, with double hairlines at its top and left;
  // the other tabs draw no shape.
  const int right = Column()->width() - 1;
  // This point is clear of the tabs: x = 2 is left of them and the stack of three ends above y =
  // 135.
  EXPECT_EQ(QColor(shot.pixel(2, 300)).rgb(), qRgb(250, 250, 250));
  EXPECT_EQ(QColor(shot.pixel(right, 300)).rgb(), qRgb(240, 240, 240));
  EXPECT_EQ(QColor(shot.pixel(right - 1, 300)).rgb(), qRgb(240, 240, 240));
  const int active = Wnd()->currentIndex();
  ASSERT_GE(active, 0);
  const QRect activeRect = Column()->GetTabRect(active);
  const QRect otherRect = Column()->GetTabRect(active == 0 ? 1 : 0);
  // Sampling 4 pixels in from the left keeps the check away from the tab's corner.
  EXPECT_EQ(QColor(shot.pixel(activeRect.left() + 4, activeRect.top())).rgb(), qRgb(240, 240, 240));
  EXPECT_EQ(QColor(shot.pixel(activeRect.left() + 4, activeRect.top() + 1)).rgb(), qRgb(240, 240, 240));
  // One pixel outside the tab's rectangle: the left hairlines reach beyond it.
  EXPECT_EQ(QColor(shot.pixel(activeRect.left() - 1, activeRect.center().y())).rgb(), qRgb(240, 240, 240));
  EXPECT_EQ(QColor(shot.pixel(right, activeRect.center().y())).rgb(), qRgb(250, 250, 250))
      << "the active tab covers the column's edge";
  EXPECT_EQ(QColor(shot.pixel(otherRect.left() + 4, otherRect.top())).rgb(), qRgb(250, 250, 250));
  // A tab without an icon is as long as its label.
  Wnd()->SetTabImage(1, -1);
  EXPECT_GT(Column()->GetTabRect(1).height(), 44);
}

TEST_F(PanelTabWndTest, ClickingTheActiveTabFoldsAndUnfoldsTheBar) {
  // Starts from an open bar, so that the first click below has just a tab to change and the second
  // one finds that tab active and folds.
  bar_->Expand(nullptr, 0);
  ASSERT_FALSE(bar_->IsCollapsed());
  Click(1);
  EXPECT_EQ(Wnd()->currentIndex(), 1);
  EXPECT_FALSE(bar_->IsCollapsed());
  Click(1);
  EXPECT_TRUE(bar_->IsCollapsed());
  EXPECT_EQ(bar_->width(), CPE_TabControlBar::kCollapsedWidth);
  Click(1);
  EXPECT_FALSE(bar_->IsCollapsed());
  // Another tab of a folded bar opens the bar at that tab.
  Click(1);
  ASSERT_TRUE(bar_->IsCollapsed());
  Click(2);
  EXPECT_FALSE(bar_->IsCollapsed());
  EXPECT_EQ(Wnd()->currentIndex(), 2);
  // Activation tells the panel first, so it can make its window.
  std::vector<int> told;
  Wnd()->m_OnActivatingTab = [&](int index) { told.push_back(index); };
  Click(0);
  // Compares the whole list, so a missing call and a repeated one both fail.
  EXPECT_EQ(told, std::vector<int>{0});
  // A bar left with one panel folds and unfolds at it all the same.
  bar_->SetTabShown(panels_[1], 0);
  bar_->SetTabShown(panels_[2], 0);
  // A tab that is not shown drops out of the count. With one tab left a click cannot change the
  // current index, so folding has to work without a tab change.
  ASSERT_EQ(Wnd()->count(), 1);
  ASSERT_FALSE(bar_->IsCollapsed());
  Click(0);
  EXPECT_TRUE(bar_->IsCollapsed());
  Click(0);
  EXPECT_FALSE(bar_->IsCollapsed());
}

TEST_F(PanelTabWndTest, ToggleFlagTabsStandAtTheBottomAndReportFolding) {
  panels_[2]->SetToggleFlag(1);
  // Places the tabs again with the new flag before the rectangle is read.
  Column()->Relayout();
  const QRect bottom = Column()->GetTabRect(2);
  EXPECT_EQ(bottom.bottom(), Column()->height() - 1);
  // Too short a column hides the toggle tab.
  bar_->resize(300, 142);  // a column of 120: two tabs and 30 px
  QApplication::processEvents();
  // Two tabs with their gaps take 90 of the 120 pixels. A toggle tab would start at 76 and overlap
  // the second tab, which ends at 88.
  EXPECT_TRUE(Column()->GetTabRect(2).isEmpty()) << Column()->height() << " " << bar_->height();
  bar_->resize(300, 400);
  QApplication::processEvents();
  bar_->Expand(nullptr, 0);
  // Makes tab 2 the active one first, so that the click after it folds the bar instead of
  // switching tabs.
  Wnd()->ActivateTab(2);
  EXPECT_EQ(Wnd()->OnTabClick(2), 1);  // folded at a toggle-flag pane
  EXPECT_TRUE(bar_->IsCollapsed());
}

TEST_F(PanelTabWndTest, TabLabelsSetTheirTooltipAndTheBarsCaption) {
  // The bar's caption follows the active tab, so tab 1 is made current before its label changes.
  Wnd()->setCurrentIndex(1);
  EXPECT_EQ(Wnd()->SetTabLabel(5, "x"), 0);
  // An empty label is refused with 0, just like an index out of range.
  EXPECT_EQ(Wnd()->SetTabLabel(1, ""), 0);
  EXPECT_EQ(Wnd()->SetTabLabel(1, "Outline"), 1);
  EXPECT_EQ(Wnd()->tabText(1), QString("Outline"));
  EXPECT_EQ(Wnd()->tabToolTip(1), QString("Bookmark"));  // the panel's own title
  EXPECT_EQ(bar_->windowTitle(), QString("Outline"));
  EXPECT_EQ(Wnd()->SetTabLabel(0, "Thumbnails"), 1);
  EXPECT_EQ(bar_->windowTitle(), QString("Outline"));  // not the active tab

  // A panel given new texts relabels its tab through the same path.
  PanelBarInfo info = panels_[1]->GetPanelInfo();
  info.m_Title = CFX_WideString::FromUTF8("Bookmarks panel");
  info.m_TabTitle = CFX_WideString::FromUTF8("Marks");
  // The panel is already in the bar, so its tab, tooltip and the caption have to follow from this
  // call alone.
  panels_[1]->SetPanelInfo(info);
  EXPECT_EQ(Wnd()->tabText(1), QString("Marks"));
  EXPECT_EQ(Wnd()->tabToolTip(1), QString("Bookmarks panel"));
  EXPECT_EQ(bar_->windowTitle(), QString("Marks"));
}

TEST_F(PanelTabWndTest, DraggingATabOverAnotherMovesIt) {
  // Both points are taken before the press, because the tabs change places during the drag.
  const QPoint from = Column()->GetTabRect(0).center();
  const QPoint to = Column()->GetTabRect(2).center();
  QTest::mousePress(Column(), Qt::LeftButton, Qt::NoModifier, from);
  // Built by hand to carry the left button as held while no button caused the event, which is how
  // Qt describes a move during a drag.
  QMouseEvent move(QEvent::MouseMove, to, Column()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Column(), &move);
  QTest::mouseRelease(Column(), Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(Wnd()->widget(2), panels_[0]);
  EXPECT_EQ(Wnd()->tabText(2), QString("Pages"));
  // Fails only if the bar is folded while a tab other than the moved one is current.
  EXPECT_FALSE(bar_->IsCollapsed() && Wnd()->currentIndex() != 2);  // a drag is not a click
}

TEST_F(PanelTabWndTest, AFileDraggedOverATabActivatesIt) {
  Wnd()->setCurrentIndex(0);
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/a.pdf")});
  const QPoint over = Column()->GetTabRect(2).center();
  QDragEnterEvent enter(over, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Column(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  // The source offers copy and move; the column settles on copy.
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  EXPECT_EQ(Wnd()->currentIndex(), 2);
  // Text is not a file: the tab still switches, the answer is no drop.
  QMimeData text;
  text.setText("words");
  const QPoint other = Column()->GetTabRect(1).center();
  QDragMoveEvent move(other, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Column(), &move);
  EXPECT_FALSE(move.isAccepted());
  EXPECT_EQ(Wnd()->currentIndex(), 1);
}

TEST_F(PanelTabWndTest, AccessibleTabsHitTestLocateAndClick) {
  bar_->Expand(nullptr, 0);
  Wnd()->setCurrentIndex(0);
  QAccessibleInterface* column = QAccessible::queryAccessibleInterface(Column());
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->childCount(), 3);
  EXPECT_EQ(column->rect().width(), 45);
  const QRect tab = Column()->GetTabRect(1);
  // childAt takes screen coordinates, hence the mapping from the column's own. The rectangle
  // checked below is in screen coordinates too.
  QAccessibleInterface* hit = column->childAt(Column()->mapToGlobal(tab.center()).x(), Column()->mapToGlobal(tab.center()).y());
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->text(QAccessible::Name), QString("Bookmark"));
  EXPECT_EQ(hit->rect(), QRect(Column()->mapToGlobal(tab.topLeft()), tab.size()));
  ASSERT_NE(hit->actionInterface(), nullptr);
  // The press action acts like a click: the first makes tab 1 current, the second finds it active
  // and folds the bar.
  hit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Wnd()->currentIndex(), 1);
  hit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(bar_->IsCollapsed());
}

// A window that records the drop messages it gets.
class DropWindow : public QWidget, public platform::MessageWindow {
 public:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    seen.push_back(message);
    // wParam carries a pointer to the drop record. The record is copied so the test can read it
    // after the call, and a message without one leaves the previous copy in place.
    if (auto* info = reinterpret_cast<platform::CFX_OleDropInfo*>(wParam)) last = *info;
    if (message == platform::WM_OLE_DROPEX) return dropExAnswer;
    if (message == platform::WM_OLE_DROP) return 1;
    // Enter and move messages get this answer, which decides whether the drag is accepted.
    return answer;
  }
  std::vector<UINT> seen;
  platform::CFX_OleDropInfo last;
  LRESULT answer = platform::DROPEFFECT_COPY;
  // With -1 the window leaves the choice of effect open and the plain drop message follows.
  LRESULT dropExAnswer = -1;
};

TEST(DropForwarding, DragEventsBecomeMessagesWithTheirRecord) {
  // Declared before the targets, so it is destroyed after them.
  DropWindow window;
  platform::CFX_OleDropTargetEx target;
  ASSERT_TRUE(target.Register(&window));
  EXPECT_EQ(platform::CFX_OleDropTargetEx::FromWidget(&window), &target);
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/a.pdf")});
  QDragEnterEvent enter(QPoint(5, 6), Qt::CopyAction, &files, Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(window.last.m_x, 5);
  EXPECT_EQ(window.last.m_y, 6);
  // The record joins mouse buttons and keyboard modifiers of the Qt event in one set of key flags.
  EXPECT_EQ(window.last.m_dwKeyState, static_cast<DWORD>(MK_LBUTTON | MK_CONTROL));
  EXPECT_EQ(window.last.m_pDataObject, &files);
  QDragMoveEvent move(QPoint(7, 8), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &move);
  QDragLeaveEvent leave;
  QApplication::sendEvent(&window, &leave);
  EXPECT_EQ(window.seen, (std::vector<UINT>{3000, 3001, 3004, 1374}));

  // Drop: with a choice of effect first; -1 lets the plain drop follow.
  window.seen.clear();
  // Each drop below is preceded by an enter event, so the expected lists begin with 3000.
  QApplication::sendEvent(&window, &enter);
  QDropEvent drop(QPointF(9, 9), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(window.last.m_dropEffect, platform::DROPEFFECT_COPY);
  EXPECT_EQ(window.seen, (std::vector<UINT>{3000, 3003, 3002}));
  // A drop-ex answer is final.
  window.dropExAnswer = platform::DROPEFFECT_MOVE;
  window.seen.clear();
  QApplication::sendEvent(&window, &enter);
  QDropEvent chosen(QPointF(1, 1), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &chosen);
  EXPECT_EQ(chosen.dropAction(), Qt::MoveAction);
  // The plain drop message 3002 is absent, since the window has already chosen the move.
  EXPECT_EQ(window.seen, (std::vector<UINT>{3000, 3003}));
  // A window that answers 0 refuses the drag.
  window.answer = 0;
  QDragEnterEvent refused(QPoint(1, 1), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &refused);
  EXPECT_FALSE(refused.isAccepted());
  // A second target replaces the first.
  platform::CFX_OleDropTargetEx second;
  second.Register(&window);
  EXPECT_EQ(target.GetWidget(), nullptr);
}

}  // namespace
