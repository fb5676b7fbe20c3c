// The task pane with its pages and page menu, and the floating frames'
// docking rules.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

#include "api/IReader_TaskPaneToolHandler.h"
#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/panes/CPE_MiniFrame.h"
#include "app/ui/panes/CTaskPane.h"
#include "app/ui/tests/ui_test_support.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/window_handles.h"

namespace {

// A page window that answers to both Qt and the handle layer. Tools hand pages around as HWND, so
// the widget registers its handle on construction and the pane can get from the handle back to the
// QWidget.
class PageWidget : public QWidget, public platform::MessageWindow {
 public:
  explicit PageWidget(QWidget* parent) : QWidget(parent) { platform::AssociateWidget(GetSafeHwnd(), this); }
  // The handle is released here, while both base parts still exist, so no lookup can return a
  // widget that is half destroyed.
  ~PageWidget() override { ReleaseHandle(); }
};

// A tool that records the calls made to it, so the tests can check what the pane tells its tools
// and how often. Passing 0 for listed keeps its page out of the page menu.
class FakeTool : public IReader_TaskPaneToolHandler {
 public:
  explicit FakeTool(const char* name, int listed = 1) : name_(name), listed_(listed) {}
  CFX_ByteString GetName() override { return name_; }
  CFX_WideString GetShortTitle() override { return CFX_WideString::FromUTF8(name_.AsStringView()); }
  CFX_WideString GetTitle() override { return CFX_WideString(u"Title ") + GetShortTitle(); }
  CFX_WideString GetTooltip() override { return CFX_WideString(u"Tip"); }
  // The count goes up per call, so a page made a second time shows as created == 2. The page is a
  // Qt child of the pane's window and is deleted with it unless something deletes it earlier.
  HWND CreatePage(HWND hParent) override {
    ++created;
    // FromHandle yields the MessageWindow side of the parent; the dynamic_cast crosses over to its
    // QWidget side. A parent that is no QWidget would give null and so a page without a parent.
    auto* page = new PageWidget(dynamic_cast<QWidget*>(platform::MessageWindow::FromHandle(hParent)));
    return page->GetSafeHwnd();
  }
  void OnPageRemoved(HWND) override { ++removed; }
  int IsListedInMenu() override { return listed_; }
  void OnActivate(HWND) override { ++activated; }
  void OnPaneShow(HWND, int bShow) override { shows.push_back(bShow); }

  int created = 0;
  int removed = 0;
  int activated = 0;
  // The bShow values in call order, so a test can compare the sequence as well as the number of
  // calls.
  std::vector<int> shows;

 private:
  CFX_ByteString name_;
  int listed_;
};

class TaskPaneTest : public fvtest::UITestBase {
 protected:
  // Appends the first count names to the tools; count must not exceed the four names. The names
  // start from "Comment" again on a second call, so Register(1) followed by Register(4) gives
  // Comment, Comment, Edit, Link, Form. "Form" is the one made with listed 0.
  void Register(int count) {
    static const char* const kNames[] = {"Comment", "Edit", "Link", "Form"};
    for (int i = 0; i < count; ++i) {
      tools_.push_back(std::make_unique<FakeTool>(kNames[i], i == 3 ? 0 : 1));
      UIMgr()->RegisterTaskPaneTool(tools_.back().get());
    }
  }
  // The caller owns the pane although the window adopts it as a child. A pane held by a local
  // variable goes before window_, and its destructor takes it off the window's child list, so it
  // is not deleted twice.
  std::unique_ptr<CTaskPane> MakePane() {
    auto pane = std::make_unique<CTaskPane>(UIMgr(), &window_);
    window_.addDockWidget(Qt::RightDockWidgetArea, pane.get());
    return pane;
  }

  // The manager gets plain pointers to these tools. Being declared before window_, they are
  // destroyed after it, so the window's teardown still finds them alive.
  std::vector<std::unique_ptr<FakeTool>> tools_;
  QMainWindow window_;
};

TEST_F(TaskPaneTest, RemovingAPageActivatesByTheIndexRule) {
  struct Case {
    // The pages, active and removed columns describe the pane before the removal; expected is an
    // index into the shortened list. For {4, 2, 1, 1}, (2 + 1) mod 2 = 1, and index 1 of the
    // remaining pages 0, 2, 3 is the old page 2.
    int pages;
    int active;
    int removed;
    int expected;  // active index afterwards
  } cases[] = {
      // Four pages: (active + 1) mod 2 when the removed page is not after the active one.
      {4, 0, 0, 1}, {4, 1, 0, 0}, {4, 1, 1, 0}, {4, 2, 1, 1}, {4, 3, 0, 0}, {4, 3, 3, 0},
      // A page after the active one leaves it alone.
      {4, 1, 3, 1},
      // Two pages: the one left.
      {2, 1, 0, 0}, {2, 0, 0, 0},
  };
  Register(4);
  for (const Case& c : cases) {
    // A new pane per row starts again from four pages, because the tools stay registered with the
    // manager when a pane goes.
    auto pane = MakePane();
    // Loading gives four pages; the loop below trims from the end, so the pages that stay keep
    // their indexes for the two-page rows.
    ASSERT_EQ(pane->LoadPages(), 1);
    while (pane->CountPages() > c.pages) pane->RemovePage(pane->GetPage(pane->CountPages() - 1)->name);
    ASSERT_EQ(pane->ActivatePage(c.active), 1);
    // The name is taken before the removal, since the indexes behind the removed page shift down
    // by one.
    const CFX_ByteString name = pane->GetPage(c.removed)->name;
    EXPECT_EQ(pane->RemovePage(name), 1);
    EXPECT_EQ(pane->GetActivePage(), c.expected) << c.pages << " " << c.active << " " << c.removed;
    // Exactly the active page is shown.
    for (int i = 0; i < pane->CountPages(); ++i)
      EXPECT_EQ(pane->GetPageWidget(i)->isVisibleTo(pane.get()), i == c.expected) << i;
  }
  auto pane = MakePane();
  // No LoadPages is needed before this: activating by name loads the pages, which the removals
  // below rely on.
  pane->ActivatePageByName("Edit");
  // An unknown name removes nothing and reports 0.
  EXPECT_EQ(pane->RemovePage("Nowhere"), 0);
  while (pane->CountPages() > 1) pane->RemovePage(pane->GetPage(0)->name);
  pane->RemovePage(pane->GetPage(0)->name);
  // With the last page gone there is no active index, shown as -1, and the pane hides itself.
  EXPECT_EQ(pane->GetActivePage(), -1);
  // The main window is not shown in this test, so isVisible would be false in any case; isHidden
  // asks about the pane's own state.
  EXPECT_TRUE(pane->isHidden());
}

TEST_F(TaskPaneTest, ActivatingByNameLoadsTheToolsFirstAndSetsTheCaption) {
  Register(3);
  auto pane = MakePane();
  EXPECT_EQ(pane->ActivatePageByName("Link"), 1);
  EXPECT_EQ(pane->CountPages(), 3);  // every registered tool, in order
  EXPECT_EQ(pane->GetPage(0)->name, CFX_ByteString("Comment"));
  // Command ids follow the page's position: page 0 has 45701, so the third page has 45703, the id
  // the menu test picks.
  EXPECT_EQ(pane->GetPage(0)->nCmdId, 45701);
  EXPECT_EQ(pane->GetActivePageName(), CFX_ByteString("Link"));
  // The caption reads "Link", without the "Title " prefix that GetTitle adds and the menu entries
  // carry.
  EXPECT_EQ(pane->windowTitle(), QString("Link"));
  EXPECT_EQ(tools_[2]->activated, 1);
  // A failed activation returns 0 and leaves the current page active.
  EXPECT_EQ(pane->ActivatePageByName("Unknown"), 0);
  EXPECT_EQ(pane->GetActivePageName(), CFX_ByteString("Link"));
  // A page whose window went is made again on activation.
  delete pane->GetPageWidget(0);
  EXPECT_EQ(pane->ActivatePage(0), 1);
  // One creation came from loading the pages, the second from activating the page whose widget was
  // deleted. The page entry itself outlived its widget.
  EXPECT_EQ(tools_[0]->created, 2);
  EXPECT_NE(pane->GetPageWidget(0), nullptr);
  // The active page fills the pane's body.
  EXPECT_EQ(pane->GetPageWidget(0)->size(), pane->GetPageWidget(0)->parentWidget()->size());
  // Removing all pages tells each tool.
  pane->RemoveAllPages();
  EXPECT_EQ(pane->CountPages(), 0);
  // Exactly one notice per tool, also for the first one, whose page window was created twice.
  for (auto& tool : tools_) EXPECT_EQ(tool->removed, 1);
  // The UI manager reaches a frame's pane through GetHWnd.
  EXPECT_EQ(UIMgr()->GetTaskPaneValue(pane->GetHWnd()), 0);
}

TEST_F(TaskPaneTest, ShowingThePaneTellsTheToolsUntilTheyAreReleased) {
  Register(2);
  auto pane = MakePane();
  // The window is shown first, so that hiding and showing the pane are real changes of visibility.
  window_.show();
  pane->LoadPages();
  // Drops whatever was recorded while the window appeared and the pages loaded, leaving just the
  // two calls below to compare.
  tools_[0]->shows.clear();
  pane->ShowPane(0, 0, 0);
  pane->ShowPane(1, 0, 0);
  EXPECT_EQ(tools_[0]->shows, (std::vector<int>{0, 1}));
  // The manager lets go of the tools, but the objects live on in tools_, so the test can still
  // read their records and see that no third call arrived.
  UIMgr()->ReleaseTaskPaneTools();
  pane->ShowPane(0, 0, 0);
  EXPECT_EQ(tools_[0]->shows.size(), 2u);
}

TEST_F(TaskPaneTest, TheMenuButtonNeedsTwoToolsAndItsMenuListsThePages) {
  Register(1);
  {
    // The block ends this pane's life before four more tools are registered, so the one-tool case
    // stays separate.
    auto single = MakePane();
    single->LoadPages();
    // Floating is what gives the pane a mini frame, and the caption buttons sit on that frame.
    single->SetFloatingPane(true);
    ASSERT_NE(single->GetMiniFrame(), nullptr);
    EXPECT_EQ(single->GetMenuButton(), nullptr);
    EXPECT_NE(single->GetMiniFrame()->GetCloseButton(), nullptr);
    EXPECT_EQ(single->GetMiniFrame()->GetCaptionButtons().front(), single->GetMiniFrame()->GetCloseButton());
  }
  Register(4);  // five tools; "Form" is not listed
  auto pane = MakePane();
  pane->LoadPages();
  pane->ActivatePage(0);
  pane->SetFloatingPane(true);
  ASSERT_NE(pane->GetMenuButton(), nullptr);
  EXPECT_EQ(pane->GetMenuButton()->toolTip(), QString("Tasks List"));
  // The menu button stands first (rightmost), the close button after it.
  const auto& buttons = pane->GetMiniFrame()->GetCaptionButtons();
  // Asserted rather than expected, because the next lines index both buttons.
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0], pane->GetMenuButton());
  EXPECT_EQ(buttons[1], pane->GetMiniFrame()->GetCloseButton());
  EXPECT_GT(buttons[0]->x(), buttons[1]->x());
  QStringList entries;
  // Takes the place of the popup: it notes the entries in menu order and returns the chosen
  // command id, so no real menu opens and waits for input.
  host_->m_ChoosePopupCommand = [&](QMenu* menu) {
    for (QAction* action : menu->actions()) entries << action->text();
    return 45703;  // the third tool ("Edit" of the second registration)
  };
  // The spy must be connected before the click, as the signal is emitted while the click is
  // handled.
  QSignalSpy commands(pane.get(), &CTaskPane::pageCommand);
  QTest::mouseClick(pane->GetMenuButton(), Qt::LeftButton);
  // Inserted at position 0 each: the last page first; the unlisted tool left out.
  EXPECT_EQ(entries, (QStringList{"Title Link", "Title Edit", "Title Comment", "Title Comment"}));
  ASSERT_EQ(commands.count(), 1);
  EXPECT_EQ(commands.at(0).at(0).toInt(), 45703);
  // Four items for five tools: "Form" returns 0 from IsListedInMenu.
  EXPECT_EQ(pane->GetPageMenu()->GetItemCount(), 4);
  // This runs the hook a second time and appends to entries again, which is why entries is
  // compared before this call.
  pane->ShowPageMenu(pane->GetMenuButton());
  EXPECT_EQ(pane->GetPageMenu()->GetItemCount(), 4);  // built once
  // Docked again: no caption strip.
  pane->SetFloatingPane(false);
  // A custom title bar widget replaces the one Qt draws, so a docked pane keeps a widget of zero
  // height to show no caption at all.
  EXPECT_EQ(pane->titleBarWidget()->height(), 0);
}

TEST(DockingRules, EdgesTabBarsAndTargetsDecideWhereAFrameDocks) {
  using A = DockAction;
  using E = DockEdge;
  // One row for DecideDocking, which works on plain values and needs no windows. The text names
  // the row in a failure message.
  struct Case {
    const char* what;
    DockRequest request;
    A action;
    E edge;
  };
  // The base request: immediate docking with the cursor at one edge and the other fields at their
  // defaults. The blocks below change the fields that matter to their rows.
  auto req = [](E edge) {
    DockRequest r;
    r.edgeUnderCursor = edge;
    r.immediate = true;
    return r;
  };
  std::vector<Case> cases;
  cases.push_back({"left edge: innermost row", req(E::Left), A::NewRowInner, E::Left});
  cases.push_back({"right edge: outer row", req(E::Right), A::NewRowOuter, E::Right});
  cases.push_back({"top edge: outer row", req(E::Top), A::NewRowOuter, E::Top});
  cases.push_back({"bottom is refused", req(E::Bottom), A::None, E::None});
  cases.push_back({"no edge", req(E::None), A::None, E::None});
  {
    DockRequest r = req(E::Left);
    // Index 0 stands for the left edge, so this flag blocks the very edge under the cursor.
    r.tabBarDockedAt[0] = true;
    cases.push_back({"a docked tab bar holds the edge", r, A::None, E::None});
  }
  {
    DockRequest r = req(E::Left);
    // The merge needs these three flags together with the edge. The row is stored as a copy, so
    // clearing ownerIsDocFrame afterwards affects the next row alone and turns the merge into a
    // plain inner row.
    r.frameHoldsNavTabBar = true;
    r.ownerIsDocFrame = true;
    r.dockedHorzTabBar = true;
    cases.push_back({"tab bar merges into the docked horizontal one", r, A::MergeThenNewRowInner, E::Left});
    r.ownerIsDocFrame = false;
    cases.push_back({"no document frame: plain row", r, A::NewRowInner, E::Left});
  }
  {
    DockRequest r = req(E::Left);
    r.targetBar = true;
    r.targetIsNavTabBar = true;
    cases.push_back({"nothing is dropped onto a nav tab bar", r, A::None, E::None});
    // With immediate off, the same nav tab bar does take the frame as a tab. The edge is None
    // because the frame goes onto a bar and not to a side of the window.
    r.immediate = false;
    cases.push_back({"standard docking attaches tabs", r, A::AttachAsTabs, E::None});
    r.targetAcceptsBars = false;
    cases.push_back({"a target that takes no bars", r, A::None, E::None});
  }
  {
    DockRequest r = req(E::Bottom);
    // The bottom edge, refused above, is passed through unchanged once the frame holds other bars,
    // because the toolkit then decides.
    r.frameHoldsOtherBars = true;
    cases.push_back({"other bars: the toolkit's docking", r, A::Platform, E::Bottom});
    r.typeDefined = false;
    cases.push_back({"undefined docking type", r, A::None, E::None});
  }
  for (const Case& c : cases) {
    const DockDecision d = DecideDocking(c.request);
    EXPECT_EQ(d.action, c.action) << c.what;
    EXPECT_EQ(d.edge, c.edge) << c.what;
  }
}

TEST(DockingRules, DraggingHighlightsTheLeftAndRightEdgesUnlessCtrlIsHeld) {
  struct Case {
    const char* what;
    DockEdge near;
    bool navPanelBar;
    bool tabBarDocked;
    bool ctrl;
    int previous;
    // The highlighted side: 0 is left, 2 is right and -1 is none. In these rows the outline moves
    // exactly when a side is noted, except with Ctrl held, where side 0 is noted but the outline
    // stays off.
    int side;
    bool outline;
  } cases[] = {
      {"left without docked tab bar", DockEdge::Left, false, false, false, -1, 0, true},
      {"Ctrl: the frame follows", DockEdge::Left, false, false, true, -1, 0, false},
      {"left with a docked tab bar keeps the side", DockEdge::Left, false, true, false, -1, -1, false},
      {"right for a nav panel bar", DockEdge::Right, true, false, false, -1, 2, true},
      {"right for another bar keeps the side", DockEdge::Right, false, false, false, -1, -1, false},
      {"away from the edges", DockEdge::None, false, false, false, 0, -1, false},
      {"top keeps a noted side", DockEdge::Top, false, false, false, 2, 2, true},
  };
  for (const Case& c : cases) {
    DragMoveInput in;
    in.nearEdge = c.near;
    in.barIsNavPanelBar = c.navPanelBar;
    in.ownerHasNavPanelMgr = true;
    in.navTabBarDocked = c.tabBarDocked;
    in.ctrlHeld = c.ctrl;
    in.previousSide = c.previous;
    const DragMoveResult r = DecideDragMove(in);
    EXPECT_EQ(r.side, c.side) << c.what;
    EXPECT_EQ(r.moveOutline, c.outline) << c.what;
  }
  // Without a dock manager no side is noted, even at the left edge.
  DragMoveInput noManager;
  noManager.hasDockManager = false;
  noManager.nearEdge = DockEdge::Left;
  EXPECT_EQ(DecideDragMove(noManager).side, -1);
}

TEST(DockingRules, DoubleClicksDropsAndTranslucency) {
  using D = CaptionDoubleClick;
  // The first argument outranks the others: with it set the result is Default, though the same
  // second and third arguments give RedockTabBar on the next line. The second argument without the
  // third gives Nothing.
  EXPECT_EQ(DecideCaptionDoubleClick(true, true, true, false), D::Default);
  EXPECT_EQ(DecideCaptionDoubleClick(false, true, true, false), D::RedockTabBar);
  EXPECT_EQ(DecideCaptionDoubleClick(false, true, false, false), D::Nothing);
  EXPECT_EQ(DecideCaptionDoubleClick(false, false, false, true), D::DockRight);
  EXPECT_EQ(DecideCaptionDoubleClick(false, false, false, false), D::Nothing);
  EXPECT_TRUE(AcceptsFloatingFrameDrop(DropArea::Caption));
  EXPECT_TRUE(AcceptsFloatingFrameDrop(DropArea::TabArea));
  EXPECT_FALSE(AcceptsFloatingFrameDrop(DropArea::Elsewhere));
  // Translucency needs both the display setting and enough colour depth: 16 bits per pixel will
  // do, 8 will not.
  EXPECT_TRUE(UseTranslucentDrag(true, 32));
  EXPECT_TRUE(UseTranslucentDrag(true, 16));
  EXPECT_FALSE(UseTranslucentDrag(true, 8));
  EXPECT_FALSE(UseTranslucentDrag(false, 32));
}

TEST(FloatingFrames, CaptionDragDoubleClickAndDocking) {
  QMainWindow window;
  window.resize(600, 400);
  auto* left = new QDockWidget("Left", &window);
  window.addDockWidget(Qt::LeftDockWidgetArea, left);
  auto* pane = new QDockWidget("Panel", &window);
  window.addDockWidget(Qt::LeftDockWidgetArea, pane);
  pane->setFloating(true);
  // The frame becomes the pane's title bar, so its caption text comes from the pane's window title
  // and dragging it acts on the pane.
  auto* frame = new CPE_MultiMiniFrame(pane);
  pane->setTitleBarWidget(frame);
  frame->resize(200, CPE_MiniFrame::kCaptionHeight);
  EXPECT_EQ(frame->GetCaptionText(), QString("Panel"));
  EXPECT_EQ(frame->CaptionTextRect().top(), -3);
  EXPECT_LE(frame->CaptionTextRect().right(), 200 - 2);
  // Asking for the close button again reports success but adds none; an unknown code, as 5 below,
  // is refused with 0.
  EXPECT_EQ(frame->AddCaptionButton(CPE_MiniFrame::kCloseHitCode), 1);
  EXPECT_EQ(frame->GetCaptionButtons().size(), 1u);  // the close button is made once
  EXPECT_EQ(frame->AddCaptionButton(5), 0);
  EXPECT_EQ(frame->GetCloseButton()->toolTip(), QString("Close"));

  // Translucent while dragged; opaque again at 8 bits per pixel.
  CPE_MiniFrame::SetDisplayOverride(1, 32);
  frame->BeginDrag();
  // 150 of 255 is about 0.588; the tolerance leaves room for an opacity kept in coarse steps.
  EXPECT_NEAR(pane->windowOpacity(), 150.0 / 255.0, 0.01);
  frame->EndDrag();
  EXPECT_DOUBLE_EQ(pane->windowOpacity(), 1.0);
  CPE_MiniFrame::SetDisplayOverride(1, 8);
  frame->BeginDrag();
  EXPECT_DOUBLE_EQ(pane->windowOpacity(), 1.0);
  frame->EndDrag();
  CPE_MiniFrame::SetDisplayOverride(0, 0);

  // A navigation panel bar docks at the right on a double-click.
  frame->m_bHoldsNavPanelBar = true;
  // The point (20, 10) lies on the caption text, away from the close button at the right end.
  QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  EXPECT_EQ(frame->LastDoubleClick(), CaptionDoubleClick::DockRight);
  EXPECT_FALSE(pane->isFloating());
  EXPECT_EQ(window.dockWidgetArea(pane), Qt::RightDockWidgetArea);
  // The tab bar asks its manager.
  int redocked = 0;
  // Both flags are set now, and the tab bar takes precedence: the callback runs instead of another
  // docking at the right.
  frame->m_bHoldsNavTabBar = true;
  frame->m_RedockTabBar = [&] { return ++redocked > 0; };
  QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  EXPECT_EQ(redocked, 1);

  // Left edge: the new row goes inside the docked bars.
  pane->setFloating(true);
  DockDecision inner{DockAction::NewRowInner, DockEdge::Left};
  ASSERT_TRUE(ApplyDocking(&window, pane, inner));
  // The window must be shown and its events handled before the geometry below means anything,
  // because the layout places the docks at that point.
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.dockWidgetArea(pane), Qt::LeftDockWidgetArea);
  // At the left edge, inner means nearer the window's centre, so the new pane has the larger x.
  EXPECT_GT(pane->geometry().left(), left->geometry().left());
  // A default decision carries no action, so nothing is applied and the result is false.
  EXPECT_FALSE(ApplyDocking(&window, pane, DockDecision{}));
  DockDecision tabs{DockAction::AttachAsTabs, DockEdge::None};
  ASSERT_TRUE(ApplyDocking(&window, pane, tabs, left));
  // tabifiedDockWidgets leaves out the widget asked about, so 1 means the pane alone, and 2
  // further down means the pane and "Other".
  EXPECT_EQ(window.tabifiedDockWidgets(left).size(), 1);

  // Another floating pane dropped beside a pane stays apart; on its caption it becomes a tab.
  auto* other = new QDockWidget("Other", &window);
  window.addDockWidget(Qt::RightDockWidgetArea, other);
  other->setFloating(true);
  EXPECT_FALSE(TakeInFloatingPane(&window, left, other, DropArea::Elsewhere));
  EXPECT_TRUE(other->isFloating());
  EXPECT_TRUE(TakeInFloatingPane(&window, left, other, DropArea::Caption));
  EXPECT_FALSE(other->isFloating());
  EXPECT_EQ(window.tabifiedDockWidgets(left).size(), 2);
}

TEST(FloatingFrames, AFloatingToolbarGetsACaptionThatMovesAndDocksIt) {
  QMainWindow window;
  window.resize(600, 400);
  auto* bar = new CPE_ToolBar(nullptr);
  bar->setWindowTitle("Format");
  bar->addAction("Bold");
  window.addToolBar(bar);
  window.show();
  bar->FloatAt(QPoint(100, 120));
  ASSERT_TRUE(bar->IsFloatingBar());
  CPE_MiniFrame* caption = bar->GetMiniFrame();
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->isVisible());
  EXPECT_EQ(caption->GetCaptionText(), QString("Format"));
  // The top margin is what keeps the strip free for the caption; without it the buttons would be
  // laid out beneath it.
  EXPECT_EQ(bar->contentsMargins().top(), CPE_MiniFrame::kCaptionHeight);
  EXPECT_EQ(caption->geometry(), QRect(0, 0, bar->width(), CPE_MiniFrame::kCaptionHeight));
  // The buttons lie under the caption, whole.
  QWidget* button = bar->widgetForAction(bar->actions().front());
  ASSERT_NE(button, nullptr);
  EXPECT_GE(button->geometry().top(), CPE_MiniFrame::kCaptionHeight);
  EXPECT_LE(button->geometry().bottom(), bar->height() - 1);
  EXPECT_TRUE(caption->MovesWindowItself());
  // Dragging the caption moves the bar's window.
  const QPoint start = bar->pos();
  // Sends the events straight to the caption, with the global position worked out from where the
  // caption is at that moment.
  auto send = [caption](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, caption->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(caption, &event);
  };
  send(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, QPointF(40, 30), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(caption->IsDragging());
  // The bar has already moved by (30, 20), so the same local point now maps to a global point that
  // much further on. The position check below therefore also shows that the release adds no second
  // move.
  send(QEvent::MouseButtonRelease, QPointF(40, 30), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(bar->pos(), start + QPoint(30, 20));
  EXPECT_FALSE(caption->IsDragging());
  // A double-click docks it back; the caption goes.
  send(QEvent::MouseButtonDblClick, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(bar->IsFloatingBar());
  EXPECT_FALSE(caption->isVisible());
  EXPECT_EQ(bar->contentsMargins().top(), 0);
}

// A floating bar over the box being typed into moves above it, or below it
// without room above, beside it without room either way; a bar clear of the
// box stays.
TEST(FloatingFrames, AFloatingToolbarMovesOffTheBoxBeingTypedInto) {
  QMainWindow window;
  window.setGeometry(100, 100, 800, 600);
  auto* bar = new CPE_ToolBar(nullptr);
  bar->setWindowTitle("Format");
  bar->addAction("Bold");
  window.addToolBar(bar);
  window.show();
  QApplication::processEvents();
  bar->FloatAt(QPoint(150, 300));
  QApplication::processEvents();
  ASSERT_TRUE(bar->IsFloatingBar());
  const QSize size = bar->size();
  // The rows below count on a low bar. At y 300 it then ends above the box at y 500, and there is
  // room for it above the box at y 320.
  ASSERT_LT(size.height(), 150);
  const QRect frame = window.geometry();
  struct Case {
    const char* name;
    QPoint barAt;
    QRect box;
    bool moved;
  };
  // Boxes and bar positions are in screen coordinates, since a floating bar is a window of its
  // own. In the last row the box leaves 5 pixels above and 5 below within the frame, so the bar
  // can go neither way and must move sideways.
  const Case cases[] = {
      {"clear of it", {150, 300}, QRect(400, 500, 100, 20), false},
      {"room above", {150, 300}, QRect(160, 320, 100, 20), true},
      {"no room above", {150, frame.top()}, QRect(160, frame.top() + 10, 100, 20), true},
      {"no room above or below", {150, frame.top()}, QRect(140, frame.top() + 5, 60, frame.height() - 10), true},
  };
  for (const Case& c : cases) {
    // Puts the bar back for this row, as the previous one may have moved it.
    bar->move(c.barAt);
    QApplication::processEvents();
    EXPECT_EQ(bar->KeepClearOf(c.box), c.moved) << c.name;
    QApplication::processEvents();
    EXPECT_FALSE(bar->geometry().intersects(c.box)) << c.name;
    // The bar is moved, not resized to fit the gap.
    EXPECT_EQ(bar->size(), size) << c.name;
    if (c.moved)
      EXPECT_TRUE(frame.contains(bar->geometry())) << c.name;
  }
  // Above is the first choice.
  bar->move(150, 300);
  bar->KeepClearOf(QRect(160, 320, 100, 20));
  // Moving above changes y alone: the bar ends over the box's top at 320 and keeps its x of 150.
  EXPECT_LT(bar->geometry().bottom(), 320);
  EXPECT_EQ(bar->geometry().left(), 150);
  // The bar keeps its new place as the frame moves.
  const QPoint before = bar->pos();
  // A separate window would not follow by itself, so the bar has to be shifted by the same (20,
  // 10) as its main window, starting from the place it was moved to.
  window.move(window.pos() + QPoint(20, 10));
  QApplication::processEvents();
  EXPECT_EQ(bar->pos(), before + QPoint(20, 10));
}

}  // namespace
