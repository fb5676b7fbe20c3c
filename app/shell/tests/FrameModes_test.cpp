// The main frame's start window, read mode and bar visibility, and the
// edit-mode switch over a task pane.

#include "api/CReader_MenuBar.h"
#include "api/CReader_Menu.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <map>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_DockedTaskPane.h"
#include "app/shell/CPE_EditModes.h"
#include "app/shell/CPE_RecentFileList.h"
#include "app/shell/CPE_StartupWnd.h"
#include "app/shell/CPE_PreViewToolPane.h"
#include "app/shell/CPE_ToolPane.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_Preview.h"
#include "api/CCmdUI.h"
#include "app/shell/CPE_ToolReBar.h"
#include "app/shell/task_pane_pages.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/panes/CPE_NavPanelMgr.h"
#include "app/ui/toolbars/CPE_ReadModeBtn.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/uimgr/CPE_ActionCmdUI.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/window_functions.h"

using fvtest::U8;
using fvtest::W;

namespace {

// Every menu reachable from the bar's entries (the menus the user opens; the
// bar's model replaces the ones first loaded from the resources).
void MenusOf(QMenu* pMenu, std::vector<QMenu*>* pOut) {
  // The menu goes in before its submenus, so the list is in depth-first order. A loop over it that
  // keeps its last match therefore ends with the deepest or latest menu holding the item it looks
  // for.
  pOut->push_back(pMenu);
  for (QAction* pAction : pMenu->actions())
    if (pAction->menu())
      MenusOf(pAction->menu(), pOut);
}

// Bar entries without a drop-down are passed over. The walk reads QAction::menu() and opens
// nothing, so menus that were never popped up are found too. The pointers are borrowed from the
// bar's actions.
std::vector<QMenu*> BarMenus(QMenuBar* pBar) {
  std::vector<QMenu*> menus;
  for (QAction* pEntry : pBar->actions())
    if (pEntry->menu())
      MenusOf(pEntry->menu(), &menus);
  return menus;
}

// ---------------------------------------------------------------------------
// Start window

class OwnerWindow : public platform::MessageWindow {
 public:
  // WM_COMMAND carries the command id in the low word of wParam, and that is what is recorded; the
  // high word is dropped. Other messages leave no trace, and the answer is 0 in both cases.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_COMMAND)
      commands.push_back(static_cast<int>(LOWORD(wParam)));
    return 0;
  }
  std::vector<int> commands;
};

// A button's command is 58000 plus the file's index in the list, not its place in the strip.
// Skipping the folder at index 1 leaves a gap: 58000, 58002, 58003 and so on. The limit of five
// counts the buttons shown, so the strip reaches index 5 and leaves out f6 and f7.
TEST(StartWindow, EightRecentFilesShowFiveAndAPathEndingInASeparatorIsSkipped) {
  OwnerWindow owner;
  CPE_StartupWnd wnd(nullptr, owner.GetSafeHwnd());
  CPE_RecentFileList list(10);
  // Added last first: entry 0 is /d/f0.pdf, entry 1 the folder.
  const std::vector<std::string> paths = {"/d/f0.pdf", "/d/dir/", "/d/f2.pdf", "/d/f3.pdf",
                                          "/d/f4.pdf", "/d/f5.pdf", "/d/f6.pdf", "/d/f7.pdf"};
  for (auto it = paths.rbegin(); it != paths.rend(); ++it)
    list.Add(W(*it));
  wnd.RefreshRecentFiles(&list);
  CPE_ToolPane* pStrip = wnd.GetRecentStrip();
  ASSERT_EQ(pStrip->CountButtons(), 5);
  const std::vector<std::pair<const char16_t*, int>> expected = {
      {u"f0.pdf", 58000}, {u"f2.pdf", 58002}, {u"f3.pdf", 58003}, {u"f4.pdf", 58004}, {u"f5.pdf", 58005}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pStrip->GetButton(i)->m_Text, CFX_WideString(expected[i].first)) << i;
    EXPECT_EQ(pStrip->GetButton(i)->m_nCommand, expected[i].second) << i;
    EXPECT_EQ(pStrip->GetButton(i)->m_bUnderline, 0);
  }
  // Fixed places and looks of the strips.
  EXPECT_EQ(pStrip->geometry(), QRect(10, 84, 300, 210));
  EXPECT_EQ(wnd.GetActionStrip()->geometry(), QRect(378, 88, 250, 260));
  EXPECT_EQ(wnd.GetOpenStrip()->GetButton(0)->m_bUnderline, 1);
  EXPECT_EQ(wnd.GetActionStrip()->GetButton(0)->m_bUnderline, 0);
  wnd.resize(1000, 800);  // cannot grow: fixed size, strips stay
  EXPECT_EQ(wnd.size(), QSize(640, 360));
  // A click on the third entry sends its list index.
  wnd.show();
  // The button's rectangle is in the strip's own coordinates, which mouseClick() expects. Button 2
  // is f3.pdf, whose list index is 3 because the folder still takes up index 1, hence 58003 rather
  // than 58002.
  QTest::mouseClick(pStrip, Qt::LeftButton, {}, pStrip->GetButton(2)->m_Rect.center());
  EXPECT_EQ(owner.commands, std::vector<int>{58003});
  // An empty list leaves an empty strip; the frame and header colours.
  wnd.RefreshRecentFiles(&*std::make_unique<CPE_RecentFileList>(4));
  EXPECT_EQ(pStrip->CountButtons(), 0);
  const QImage image = wnd.Render();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0xFB, 0xA7, 0x5B));
  EXPECT_EQ(image.pixelColor(320, 30), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(360, 62), QColor(0xFB, 0xA7, 0x5B));
}

class FrameModes : public fvtest::ShellTest {
 protected:
  // A failed ASSERT returns from this helper and not from the calling test, and it needs a
  // function that returns void. The short event run afterwards lets work that the opening has
  // queued take effect before the caller looks at the frame.
  void OpenSample() {
    CPE_Document* pDoc = nullptr;
    ASSERT_EQ(Frame()->OpenFileByExtension(W(CopySample("a.pdf")), &pDoc, 0, 1, 0, 1), 1);
    fvtest::RunEvents(50);
  }
  CPE_ToolsUIMgr* Set() { return Frame()->GetToolsUIMgr(); }
  // A name without a toolbar gives false as well, so a test that expects a toolbar to vanish first
  // asserts that it was visible. QWidget::isVisible() is also false while the parent window is not
  // shown, which is why the tests call Frame()->show() beforehand.
  bool ToolbarVisible(const char* name) {
    CPE_ToolBarImpl* pToolbar = Set()->FindToolbarByName(name);
    return pToolbar && pToolbar->GetToolBarWnd()->isVisible();
  }
  // False stands both for a hidden tab bar and for a tab area that has no QTabBar yet. The search
  // takes the first one found below the tab area.
  bool TabsVisible() {
    QTabBar* pTabs = Frame()->GetTabArea()->findChild<QTabBar*>();
    return pTabs && pTabs->isVisible();
  }
  // Calls the frame's handler directly: no key press, menu or event loop takes part. "F8" in these
  // tests therefore means the command behind the shortcut, and its effects are expected as soon as
  // the call returns.
  void Command(UINT nID) { Frame()->OnCommand(nID); }
};

TEST_F(FrameModes, TheStartWindowShowsWithoutDocumentsAndListsWhatWasOpened) {
  Start();
  Frame()->show();
  CPE_StartupWnd* pWnd = Frame()->GetStartWindow();
  ASSERT_NE(pWnd, nullptr);
  EXPECT_TRUE(fvtest::WaitFor([&] { return pWnd->isVisible(); }));
  EXPECT_EQ(pWnd->GetRecentStrip()->CountButtons(), 0);
  OpenSample();
  EXPECT_TRUE(fvtest::WaitFor([&] { return !pWnd->isVisible(); }));
  // With its last document closed the frame shows the start window again, and the strip now has
  // the file just used. The change is waited for, since it need not be finished when CloseFrame()
  // returns.
  Frame()->GetActiveChildFrame()->CloseFrame();
  EXPECT_TRUE(fvtest::WaitFor([&] { return pWnd->isVisible(); }));
  ASSERT_EQ(pWnd->GetRecentStrip()->CountButtons(), 1);
  EXPECT_EQ(pWnd->GetRecentStrip()->GetButton(0)->m_Text, CFX_WideString(u"a.pdf"));
  // Centred in the document area.
  const QRect area = pWnd->parentWidget()->rect();
  // QRect::center() rounds to whole pixels, so the two centres may differ by one although the
  // window is placed correctly.
  EXPECT_NEAR(pWnd->geometry().center().x(), area.center().x(), 1);
  // Also in an area lower than the start window: its top edge then lies
  // above the area's.
  const QSize frameSize = Frame()->size();
  // A frame 250 high cannot hold an area of 360, the start window's fixed height. The original
  // size is kept above so that it can be put back before the click further down.
  Frame()->resize(frameSize.width(), 250);
  ASSERT_TRUE(fvtest::WaitFor([&] { return pWnd->parentWidget()->height() < 360; }))
      << pWnd->parentWidget()->height();
  const QSize low = pWnd->parentWidget()->size();
  // 320 and 180 are half of the window's 640 by 360. The halves are subtracted separately, which
  // matters for odd heights: an area 201 high gives 100 - 180 = -80, while (201 - 360) / 2 would
  // round to -79.
  EXPECT_EQ(pWnd->x(), low.width() / 2 - 320);
  EXPECT_EQ(pWnd->y(), low.height() / 2 - 180);
  EXPECT_LT(pWnd->y(), 0);
  Frame()->resize(frameSize);
  // From a height of 360 on, the top edge is at 0 or below again (360 / 2 - 180 = 0), so the
  // recent strip lies inside the area when it is clicked.
  ASSERT_TRUE(fvtest::WaitFor([&] { return pWnd->parentWidget()->height() >= 360; }));
  // The recent entry opens the file again through the frame.
  QTest::mouseClick(pWnd->GetRecentStrip(), Qt::LeftButton, {},
                    pWnd->GetRecentStrip()->GetButton(0)->m_Rect.center());
  EXPECT_TRUE(fvtest::WaitFor([&] { return Frame()->CountDocumentTabs() == 1; }));
}

TEST_F(FrameModes, ReadModeHidesToolbarsAndTabsAndF8InReadModeOnlyLeavesIt) {
  Start();
  Frame()->show();
  OpenSample();
  // Both are asserted up front, so that the false results after the command show a change and not
  // a toolbar or tab bar that was missing from the start.
  ASSERT_TRUE(ToolbarVisible("Basic"));
  ASSERT_TRUE(TabsVisible());
  Command(CMainFrame::ID_VIEW_READ_MODE);
  EXPECT_EQ(Frame()->IsReadMode(), 1);
  // The host reports the same state as the frame. Code that knows the host alone can ask there,
  // and can also end the mode there, as the last part of this test does.
  EXPECT_EQ(app_->GetHost()->IsReadMode(), 1);
  EXPECT_FALSE(ToolbarVisible("Basic"));
  EXPECT_FALSE(ToolbarVisible("View"));
  EXPECT_FALSE(TabsVisible());
  // The child frame follows with a display state of its own: 2 while read mode is on, and 0 once
  // it has ended.
  EXPECT_EQ(Frame()->GetActiveChildFrame()->GetDisplayState(), 2);
  // The edit-mode strip is no toolbar: read mode keeps it.
  EXPECT_TRUE(Frame()->GetToolReBar()->isVisible());
  EXPECT_TRUE(Frame()->menuBar()->isVisible());
  // F8 in read mode: read mode ends and the toolbars it hid come back.
  Command(CMainFrame::ID_VIEW_HIDE_TOOLBARS);
  EXPECT_EQ(Frame()->IsReadMode(), 0);
  EXPECT_TRUE(ToolbarVisible("Basic"));
  EXPECT_TRUE(ToolbarVisible("View"));
  EXPECT_TRUE(TabsVisible());
  EXPECT_EQ(Frame()->GetActiveChildFrame()->GetDisplayState(), 0);
  EXPECT_TRUE(Frame()->GetToolReBar()->isVisible());
  // The toolbars came back because read mode ended, and the command did not go on to hide them.
  // The hidden flag thus stays 0, and the next F8 would hide the toolbars.
  EXPECT_EQ(Frame()->AreToolbarsHidden(), 0);
  // The host's exit goes through the frame too.
  Command(CMainFrame::ID_VIEW_READ_MODE);
  app_->GetHost()->ExitReadMode();
  EXPECT_EQ(Frame()->IsReadMode(), 0);
  EXPECT_TRUE(ToolbarVisible("Basic"));
}

TEST_F(FrameModes, TheOpenModePreferenceStartsReadModeAndTheMenuItemHasItsImage) {
  Start();
  Frame()->show();
  // The menu image is looked for after this call. The loop below finds the item by its command id,
  // which the action carries as data, so the item's text plays no part; without such an item
  // hasIcon stays false.
  Frame()->InitAfterLoad();
  bool hasIcon = false;
  for (QMenu* pMenu : BarMenus(Frame()->menuBar()))
    for (QAction* pAction : pMenu->actions())
      if (pAction->data().toUInt() == CMainFrame::ID_VIEW_READ_MODE)
        hasIcon = !pAction->icon().isNull();
  EXPECT_TRUE(hasIcon);
  // Set when the frame is already loaded and shown, and put back to 0 right after the file is
  // opened. The mode has to be picked up during OpenSample(), not at start and not while the test
  // waits below.
  CPE_Preferences::Get().m_nOpenMode = 1;
  OpenSample();
  // The preference is process-wide: later tests open in the normal mode.
  CPE_Preferences::Get().m_nOpenMode = 0;
  EXPECT_TRUE(fvtest::WaitFor([&] { return Frame()->IsReadMode() == 1; }));
  EXPECT_FALSE(TabsVisible());
}

TEST_F(FrameModes, ClosingInReadModeKeepsTheToolbarsForTheNextStart) {
  Start();
  Frame()->show();
  Frame()->EnterReadMode();
  ASSERT_FALSE(ToolbarVisible("Basic"));
  ASSERT_TRUE(Frame()->close());
  IReader_RegistryManager* pStore = app_->GetHost()->GetRegistryManager();
  // The toolbars are hidden at this moment, yet 1 must be stored: what counts is the state from
  // before read mode, or the next start would come up without toolbars. The default -1 tells a
  // value that was not written from a stored 0.
  EXPECT_EQ(pStore->GetInt(u"Windows\\Toolbars\\Toolbar\\Basic", u"IsVisible", -1), 1);
  EXPECT_EQ(pStore->GetInt(u"PEToolBar", u"IsVisible", -1), 1);
}

TEST_F(FrameModes, ReadModeBarComesUpNearTheBottomEdgeAndItsButtonLeavesReadMode) {
  Start();
  Frame()->resize(900, 700);
  Frame()->show();
  OpenSample();
  Frame()->EnterReadMode();
  CPE_ReadModeToolBar* pHolder = Frame()->GetReadModeToolBar();
  ASSERT_NE(pHolder, nullptr);
  CPE_ReadModeFloatBar* pBar = pHolder->GetBarWindow();
  ASSERT_NE(pBar, nullptr);
  EXPECT_FALSE(pBar->isVisible());
  const QRect frame = Frame()->frameGeometry();
  // QRect::bottom() is the last row inside the rectangle, one less than the edge. For a frame from
  // y 0 with a height of 700 it gives 699, so nBottom is 700; the pointer at 634 is then still
  // above the band and at 635 inside it.
  const int nBottom = frame.bottom() + 1;
  // Above the band nothing shows; 65 pixels above the edge the bar comes up,
  // centred over the document area, its top 70 pixels above its bottom.
  Frame()->TrackReadModeBar(QPoint(frame.center().x(), nBottom - 66));
  EXPECT_FALSE(pBar->isVisible());
  Frame()->TrackReadModeBar(QPoint(frame.center().x(), nBottom - 65));
  ASSERT_TRUE(pBar->isVisible());
  EXPECT_TRUE(pBar->IsShownFlag());
  QWidget* pView = pHolder->GetView();
  ASSERT_NE(pView, nullptr);
  // The place is worked out in the view and then mapped to the screen, because the bar is a window
  // of its own. In a view 900 wide a bar of 300 would start at x = (900 - 300) / 2 = 300.
  EXPECT_EQ(pBar->pos(), pView->mapToGlobal(QPoint((pView->width() - pBar->width()) / 2,
                                                   pView->height() - CPE_ReadModeToolBar::kBottomOffset)));
  // Leaving the band starts the hide delay.
  Frame()->TrackReadModeBar(QPoint(frame.center().x(), nBottom - 200));
  // The flag drops at once, while the window itself waits for the timer. Comparing the timer's
  // interval with the hide interval shows that the delay for hiding is the one running, without
  // waiting for it to pass.
  EXPECT_FALSE(pBar->IsShownFlag());
  EXPECT_EQ(pBar->GetTimerInterval(), pBar->GetHideInterval());
  // The bar's button sends the read-mode command: read mode ends and the
  // bar goes with it.
  Frame()->TrackReadModeBar(QPoint(frame.center().x(), nBottom - 10));
  auto* pButton = pBar->findChild<CPE_ReadModeBtn*>();
  ASSERT_NE(pButton, nullptr);
  EXPECT_EQ(pButton->GetControlId(), static_cast<int>(CMainFrame::ID_VIEW_READ_MODE));
  EXPECT_GT(pButton->width(), 4);  // the image loaded
  QTest::mouseClick(pButton, Qt::LeftButton);
  fvtest::RunEvents(20);
  EXPECT_EQ(Frame()->IsReadMode(), 0);
  EXPECT_FALSE(pBar->isVisible());
  // Outside read mode the pointer near the edge brings nothing up.
  Frame()->TrackReadModeBar(QPoint(frame.center().x(), nBottom - 10));
  EXPECT_FALSE(pBar->isVisible());
}

TEST_F(FrameModes, ResetToolbarsBringsBackHiddenBasicButtonsOutsideFullScreen) {
  Start();
  Frame()->show();
  OpenSample();
  CPE_ToolBarImpl* pBasic = Set()->FindToolbarByName("Basic");
  ASSERT_NE(pBasic, nullptr);
  CPE_ToolBarBtnImpl* pPrint = pBasic->FindButtonObject("Print");
  ASSERT_NE(pPrint, nullptr);
  // Hides one button while its toolbar stays, a change that showing and hiding whole toolbars
  // would not undo. The reset command has to bring it back.
  pPrint->SetShown(false);
  Frame()->GetActiveView()->EnterFullScreen();
  ASSERT_EQ(Frame()->IsFullScreen(), 1);
  // In full screen the command has no effect, so the button is still hidden afterwards. The same
  // command works once full screen has ended, which shows that the mode held it back.
  Command(CMainFrame::ID_VIEW_RESET_TOOLBARS);
  EXPECT_FALSE(pPrint->IsShown());
  Frame()->GetActiveView()->LeaveFullScreen();
  Command(CMainFrame::ID_VIEW_RESET_TOOLBARS);
  EXPECT_TRUE(pPrint->IsShown());
}

TEST_F(FrameModes, F8HidesShowsAndResetsToolbars) {
  Start();
  Frame()->show();
  Command(CMainFrame::ID_VIEW_HIDE_TOOLBARS);
  EXPECT_FALSE(ToolbarVisible("Basic"));
  EXPECT_EQ(Frame()->AreToolbarsHidden(), 1);
  CPE_ActionCmdUI* pNone = nullptr;
  (void)pNone;
  Command(CMainFrame::ID_VIEW_HIDE_TOOLBARS);
  EXPECT_TRUE(ToolbarVisible("Basic"));
  EXPECT_EQ(Frame()->AreToolbarsHidden(), 0);
  // Hidden one by one (not by F8): F8 finds nothing to restore and resets.
  Command(CMainFrame::ID_VIEW_BASIC_TOOLBAR);
  Command(CMainFrame::ID_VIEW_VIEW_TOOLBAR);
  ASSERT_FALSE(ToolbarVisible("Basic"));
  ASSERT_FALSE(ToolbarVisible("View"));
  Command(CMainFrame::ID_VIEW_HIDE_TOOLBARS);
  EXPECT_TRUE(ToolbarVisible("Basic"));
  EXPECT_TRUE(ToolbarVisible("View"));
  // The item's text says what F8 does next; full screen disables it.
  struct UI : CCmdUI {
    // Starts at -1, a value Enable() cannot write, so a handler that did not touch the item shows
    // up as different from one that disabled it.
    int enabled = -1;
    std::string text;
    void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
    void SetCheck(int) override {}
    void SetText(const CFX_WideString& value) override { text = U8(value); }
  };
  // A new UI object is made for each query, so the text and the enabled state of an earlier query
  // cannot pass for the answer to this one.
  auto update = [this]() {
    UI ui;
    ui.m_nID = CMainFrame::ID_VIEW_HIDE_TOOLBARS;
    Frame()->OnUpdateCommandUI(&ui);
    return std::make_pair(ui.enabled, ui.text);
  };
  // The ampersand marks the mnemonic, and the tab separates the label from the shortcut. Both
  // belong to the text the frame sets, so they are compared too.
  EXPECT_EQ(update(), std::make_pair(1, std::string("&2 Hide Toolbars\tF8")));
  Command(CMainFrame::ID_VIEW_HIDE_TOOLBARS);
  EXPECT_EQ(update(), std::make_pair(1, std::string("&2 Show Toolbars\tF8")));
  // Brings the toolbars back before full screen starts, so the disabled state checked next comes
  // from full screen and not from the F8 state.
  Command(CMainFrame::ID_VIEW_HIDE_TOOLBARS);
  ASSERT_EQ(Frame()->EnterFullScreen(), 1);
  EXPECT_EQ(update().first, 0);
  Frame()->LeaveFullScreen();
  // Lock toggles and is stored.
  Command(CMainFrame::ID_VIEW_LOCK_TOOLBARS);
  // The setting is read from the store while the frame is still open, so it must be written by the
  // command itself and not when the frame closes.
  EXPECT_EQ(Set()->IsLocked(), 1);
  EXPECT_EQ(app_->GetHost()->GetRegistryManager()->GetInt(u"Windows", u"TBL", 0), 1);
}

TEST_F(FrameModes, ShowingAModuleToolbarAfterF8EndsTheF8State) {
  Start();
  Frame()->show();
  auto* pTools = static_cast<CPE_ToolBarImpl*>(
      app_->GetHost()->GetUIMgr()->CreateToolbar("Tools", W("Tools"), nullptr, nullptr, 1));
  ASSERT_NE(pTools, nullptr);
  // The UI manager makes the toolbar object; its window comes with Create() and then has to be
  // added to the frame by hand. The calls below on GetToolBarWnd() rely on that order.
  pTools->Create(nullptr, 1);
  Frame()->addToolBar(pTools->GetToolBarWnd());
  const int nCmd = pTools->GetMenuCommandId();
  // The menu commands of toolbars made through the UI manager lie between 45051 and 45400. The
  // frame gets such a command as a plain number and has to find the toolbar from it.
  ASSERT_GE(nCmd, 45051);
  ASSERT_LE(nCmd, 45400);
  pTools->GetToolBarWnd()->show();
  Command(CMainFrame::ID_VIEW_HIDE_TOOLBARS);
  ASSERT_EQ(Frame()->AreToolbarsHidden(), 1);
  ASSERT_FALSE(pTools->GetToolBarWnd()->isVisible());
  // The toolbar is hidden, so its toggle shows it, and the F8 state drops from 1 to 0. Had the
  // state stayed at 1, the F8 that follows would bring back the others where a user expects it to
  // hide what is visible.
  Command(static_cast<UINT>(nCmd));
  EXPECT_TRUE(pTools->GetToolBarWnd()->isVisible());
  EXPECT_EQ(Frame()->AreToolbarsHidden(), 0);
  // A later F8 hides again instead of restoring.
  Command(CMainFrame::ID_VIEW_HIDE_TOOLBARS);
  EXPECT_FALSE(pTools->GetToolBarWnd()->isVisible());
  EXPECT_FALSE(ToolbarVisible("Basic"));
  EXPECT_EQ(Frame()->AreToolbarsHidden(), 1);
}

TEST_F(FrameModes, TheToolbarsMenuListsModuleToolbarsAfterTheFramesOwn) {
  Start();
  Frame()->show();
  IReader_UIMgr* pUIMgr = app_->GetHost()->GetUIMgr();
  auto* pFirst = static_cast<CPE_ToolBarImpl*>(pUIMgr->CreateToolbar("Tools", W("Tools"), nullptr, nullptr, 1));
  auto* pSecond = static_cast<CPE_ToolBarImpl*>(pUIMgr->CreateToolbar("Marks", W("Marks"), nullptr, nullptr, 1));
  ASSERT_TRUE(pFirst && pSecond);
  pFirst->Create(nullptr, 1);
  pSecond->Create(nullptr, 1);
  pSecond->SetDescription(W("&Marks and Stamps"));
  // One toolbar is shown and the other hidden, so the check marks below are tested in both
  // directions.
  pFirst->GetToolBarWnd()->show();
  pSecond->GetToolBarWnd()->hide();
  QMenu* pToolbars = nullptr;
  for (QMenu* pMenu : BarMenus(Frame()->menuBar()))
    for (QAction* pAction : pMenu->actions())
      if (pAction->data().toUInt() == CMainFrame::ID_VIEW_VIEW_TOOLBAR)
        pToolbars = pMenu;
  ASSERT_NE(pToolbars, nullptr);
  // Opened twice: the entries stand once each, in the order the toolbars were
  // made, right after "View"; the description is preferred to the title.
  for (int round = 0; round < 2; ++round) {
    // Fires the signal that Qt sends before a menu pops up, which is when the entries are brought
    // up to date. Nothing appears on screen, and doing it twice shows that the second opening does
    // not add the entries again.
    emit pToolbars->aboutToShow();
    const QList<QAction*> entries = pToolbars->actions();
    qsizetype view = -1;
    for (qsizetype i = 0; i < entries.size(); ++i)
      if (entries[i]->data().toUInt() == CMainFrame::ID_VIEW_VIEW_TOOLBAR)
        view = i;
    ASSERT_GE(view, 0);
    ASSERT_LT(view + 2, entries.size());
    // The places are counted from the "View" entry and not from the top, so the test holds if the
    // frame's own entries before it change.
    QAction* pTools = entries[view + 1];
    QAction* pMarks = entries[view + 2];
    EXPECT_EQ(pTools->data().toInt(), pFirst->GetMenuCommandId());
    EXPECT_EQ(pTools->text(), QStringLiteral("Tools"));
    EXPECT_TRUE(pTools->isChecked());
    EXPECT_EQ(pMarks->data().toInt(), pSecond->GetMenuCommandId());
    EXPECT_EQ(pMarks->text(), QStringLiteral("&Marks and Stamps"));
    EXPECT_FALSE(pMarks->isChecked());
    EXPECT_TRUE(entries[view + 3]->isSeparator());
    // Left to the last round, because showing the second toolbar would check its entry and the
    // round after it expects that entry unchecked.
    if (round == 1) {
      // Choosing an entry shows its toolbar.
      pMarks->trigger();
      EXPECT_TRUE(pSecond->GetToolBarWnd()->isVisible());
    }
  }
  // A menu command of no toolbar is off.
  QAction stray;
  // The last number of the range for module toolbars, which neither of the two toolbars made here
  // uses. The frame still answers 1, meaning that it dealt with the item, and turns it off; a new
  // QAction starts out enabled.
  stray.setData(45400);
  CPE_ActionCmdUI cmdUI(&stray);
  EXPECT_EQ(Frame()->OnUpdateCommandUI(&cmdUI), 1);
  EXPECT_FALSE(stray.isEnabled());
}

TEST_F(FrameModes, LeavingFullScreenPutsReadModeBack) {
  Start();
  Frame()->show();
  OpenSample();
  Frame()->EnterReadMode();
  // Full screen starts on top of read mode, so the toolbars and tabs are hidden already. The frame
  // has to keep the two modes apart, or leaving full screen would bring back bars that read mode
  // still wants hidden.
  Frame()->GetActiveView()->EnterFullScreen();
  EXPECT_EQ(Frame()->IsFullScreen(), 1);
  EXPECT_TRUE(fvtest::WaitFor([&] { return !Frame()->GetActiveView()->GetToolPane()->isVisible(); }));
  Frame()->GetActiveView()->LeaveFullScreen();
  EXPECT_EQ(Frame()->IsFullScreen(), 0);
  EXPECT_EQ(Frame()->IsReadMode(), 1);
  EXPECT_FALSE(ToolbarVisible("Basic"));
  EXPECT_FALSE(TabsVisible());
  EXPECT_EQ(Frame()->GetActiveChildFrame()->GetDisplayState(), 2);
  // Full screen hid the edit-mode strip; read mode alone shows it.
  EXPECT_TRUE(Frame()->GetToolReBar()->isVisible());
  // The document pane showed again once the page view was back.
  EXPECT_TRUE(fvtest::WaitFor([&] { return Frame()->GetActiveView()->GetToolPane()->isVisible(); }));
  // The toolbars and tabs return now, although they were hidden when full screen began. What is
  // restored is the layout from before read mode, not the one found on entering full screen.
  Frame()->ExitReadMode();
  EXPECT_TRUE(ToolbarVisible("Basic"));
  EXPECT_TRUE(Frame()->GetToolReBar()->isVisible());
  EXPECT_TRUE(TabsVisible());
}

TEST_F(FrameModes, FullScreenGivesTheWholeScreenToTheDocument) {
  // No band of the frame (status bar, empty toolbar rows) stays above or
  // below the document; leaving full screen brings them back.
  Start();
  Frame()->show();
  OpenSample();
  ASSERT_TRUE(Frame()->statusBar()->isVisible());
  Frame()->GetActiveView()->EnterFullScreen();
  ASSERT_EQ(Frame()->IsFullScreen(), 1);
  QWidget* pCentral = Frame()->centralWidget();
  // The central widget's geometry is in the frame's coordinates, so being equal to rect() means
  // that it starts at 0, 0 and reaches both edges. A strip left above or below would show in its y
  // or its height.
  EXPECT_TRUE(fvtest::WaitFor([&] { return pCentral->geometry() == Frame()->rect(); }))
      << "document area " << pCentral->geometry().y() << "+" << pCentral->height() << " of " << Frame()->height();
  // The hidden tab bar leaves no margin above the pages either.
  auto* pArea = qobject_cast<QMdiArea*>(pCentral);
  ASSERT_NE(pArea, nullptr);
  // The area can fill the frame while its viewport is still inset by a margin, since QMdiArea
  // keeps room for its tabs there. This is why the viewport is checked separately.
  EXPECT_TRUE(fvtest::WaitFor([&] { return pArea->viewport()->geometry() == pArea->rect(); }))
      << "pages from " << pArea->viewport()->geometry().y();
  std::vector<std::string> bands;
  // Names whatever else still takes up room in the frame. Direct children are enough, as anything
  // deeper lies inside one of them; windows of their own, such as the floating read-mode bar, take
  // no space from the document and are left out.
  for (QWidget* pChild : Frame()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (pChild != pCentral && pChild->isVisible() && !pChild->isWindow() && pChild->height() > 0)
      bands.push_back(pChild->metaObject()->className());
  }
  // The streamed part is evaluated when the check fails, and then the list has at least one entry,
  // so front() is not called on an empty vector.
  EXPECT_TRUE(bands.empty()) << bands.front();
  Frame()->GetActiveView()->LeaveFullScreen();
  EXPECT_TRUE(Frame()->statusBar()->isVisible());
  EXPECT_TRUE(ToolbarVisible("Basic"));
}

TEST_F(FrameModes, TheViewsReadModeCommandAndEscapeLeaveReadModeButNotFullScreen) {
  Start();
  Frame()->show();
  OpenSample();
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_NE(pView, nullptr);
  struct UI : CCmdUI {
    int enabled = -1;
    int checked = -1;
    void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
    void SetCheck(int nCheck) override { checked = nCheck; }
    void SetText(const CFX_WideString&) override {}
  };
  // Asks the view and not the frame. Its handler must also answer 1, meaning that it knows the
  // command. The check inside is a non-fatal EXPECT because a fatal ASSERT cannot stand in a
  // lambda that returns a value.
  auto state = [pView]() {
    UI ui;
    ui.m_nID = CMainFrame::ID_VIEW_READ_MODE;
    EXPECT_EQ(pView->OnUpdateCommandUI(&ui), 1);
    return std::make_pair(ui.enabled, ui.checked);
  };
  auto escape = [pView]() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers the key at once and straight to the page widget. Keyboard focus plays
    // no part, and the event may live on the stack because nothing is queued.
    QApplication::sendEvent(pView->GetPreview(), &press);
  };
  // The view's command turns the frame's read mode on and off.
  EXPECT_EQ(state(), std::make_pair(1, 0));
  ASSERT_TRUE(pView->OnCommand(CMainFrame::ID_VIEW_READ_MODE));
  EXPECT_EQ(Frame()->IsReadMode(), 1);
  EXPECT_FALSE(ToolbarVisible("Basic"));
  EXPECT_EQ(state(), std::make_pair(1, 1));
  pView->OnCommand(CMainFrame::ID_VIEW_READ_MODE);
  EXPECT_EQ(Frame()->IsReadMode(), 0);
  EXPECT_TRUE(ToolbarVisible("Basic"));
  // Escape on the page leaves read mode.
  pView->OnCommand(CMainFrame::ID_VIEW_READ_MODE);
  ASSERT_EQ(Frame()->IsReadMode(), 1);
  escape();
  EXPECT_EQ(Frame()->IsReadMode(), 0);
  EXPECT_TRUE(ToolbarVisible("Basic"));
  // In full screen the command is off and does nothing; Escape leaves full
  // screen only.
  pView->EnterFullScreen();
  ASSERT_EQ(Frame()->IsFullScreen(), 1);
  EXPECT_EQ(state().first, 0);
  // Sent although the item is disabled, since a command can arrive without going through the menu.
  // The handler itself has to refuse it in full screen, not just the greyed item.
  pView->OnCommand(CMainFrame::ID_VIEW_READ_MODE);
  EXPECT_EQ(Frame()->IsReadMode(), 0);
  escape();
  EXPECT_EQ(Frame()->IsFullScreen(), 0);
  EXPECT_EQ(Frame()->IsReadMode(), 0);
}

TEST_F(FrameModes, TheMenuBarCommandHidesAMenuBarWithoutVisibleItems) {
  Start();
  Frame()->show();
  Command(CMainFrame::ID_VIEW_MENU_BAR);
  EXPECT_FALSE(Frame()->menuBar()->isVisible());
  Command(CMainFrame::ID_VIEW_MENU_BAR);
  EXPECT_TRUE(Frame()->menuBar()->isVisible());
  // Hides the entries but leaves the bar widget alone. This gives the state in question: a bar
  // that is up and has nothing to show.
  for (QAction* pAction : Frame()->menuBar()->actions())
    pAction->setVisible(false);
  EXPECT_EQ(Frame()->HasNoVisibleMenuItem(), 1);
  // The item's check follows the bar's own visibility, items or none.
  struct UI : CCmdUI {
    int checked = -1;
    void Enable(BOOL) override {}
    void SetCheck(int nCheck) override { checked = nCheck; }
    void SetText(const CFX_WideString&) override {}
  };
  auto checked = [this]() {
    UI ui;
    ui.m_nID = CMainFrame::ID_VIEW_MENU_BAR;
    Frame()->OnUpdateCommandUI(&ui);
    return ui.checked;
  };
  EXPECT_EQ(checked(), 1);
  // Shown or not is decided here by the bar having an item to show, not by the widget's flag.
  Command(CMainFrame::ID_VIEW_MENU_BAR);  // shown, but nothing to show: hidden
  EXPECT_FALSE(Frame()->menuBar()->isVisible());
  EXPECT_EQ(checked(), 0);
}

// A document's viewer preferences hide the bars the way the commands do: one
// "&Menu Bar" brings the menu bar back, one F8 the toolbars.
TEST_F(FrameModes, BarsHiddenForAViewerComeBackWithOneCommand) {
  Start();
  Frame()->show();
  ASSERT_TRUE(ToolbarVisible("Basic"));
  // Sets the same hidden state as the F8 command, which is why a single F8 at the end restores the
  // toolbars. A separate flag would make that F8 try to hide them once more.
  Frame()->HideToolbarsForViewer();
  EXPECT_FALSE(ToolbarVisible("Basic"));
  EXPECT_EQ(Frame()->AreToolbarsHidden(), 1);
  // The result tells whether the call changed something: 1 for the first, 0 for the repeat.
  // ShowMenuBar() answers in the same way, and the reason, 1 while the bar is hidden, falls back
  // to 0 when the command shows it.
  EXPECT_EQ(Frame()->HideMenuBar(1), 1);
  EXPECT_EQ(Frame()->HideMenuBar(1), 0);  // hidden already
  EXPECT_FALSE(Frame()->menuBar()->isVisible());
  EXPECT_EQ(Frame()->IsMenuBarVisible(), 0);
  EXPECT_EQ(Frame()->GetMenuBarHiddenReason(), 1);
  Command(CMainFrame::ID_VIEW_MENU_BAR);
  EXPECT_TRUE(Frame()->menuBar()->isVisible());
  EXPECT_EQ(Frame()->GetMenuBarHiddenReason(), 0);
  EXPECT_EQ(Frame()->ShowMenuBar(), 0);  // shown already
  Command(CMainFrame::ID_VIEW_HIDE_TOOLBARS);
  EXPECT_TRUE(ToolbarVisible("Basic"));
  EXPECT_EQ(Frame()->AreToolbarsHidden(), 0);
}

// ---------------------------------------------------------------------------
// Edit modes over a fake task pane

class FakeGroup : public IPE_TaskPaneGroup {
 public:
  FakeGroup(CFX_ByteString page, CFX_ByteString name) : m_Page(page), m_Name(name) {}
  CFX_ByteString GetName() override { return m_Name; }
  CFX_ByteString GetPageName() override { return m_Page; }
  int IsExpanded() override { return expanded; }
  // Flips the state and does not set it. A caller that wants the group open has to ask
  // IsExpanded() first, because a second call closes it again; the tests on expanded catch a
  // toggle too many.
  void ToggleExpanded() override { expanded = !expanded; }
  // Keeps the name and nothing else of the record. User data and the release callback are not
  // touched here; they are tested on the docked pane further down.
  void AddButton(const PDE_ToolPaneButtonInfo& info) override { buttons.push_back(info.name); }
  void RelayoutPage() override { ++relayouts; }
  int expanded = 0;
  int relayouts = 0;
  std::vector<CFX_ByteString> buttons;

 private:
  CFX_ByteString m_Page, m_Name;
};

class FakePane : public IPE_EditModePane {
 public:
  // Six groups on five pages, with two of them sharing "Comment", so that switching within a page
  // can be tested as well as switching between pages. "OCRTools" has no group here, so a look-up
  // for it gives null.
  FakePane() {
    for (auto [page, group] : std::vector<std::pair<const char*, const char*>>{
             {"EditingTools", "ContentEditing"}, {"Comment", "Annotations"}, {"Comment", "MarkupAnnots"},
             {"Pages", "Pages"}, {"Protection", "Protection"}, {"Sign", "Sign"}})
      groups.push_back(std::make_unique<FakeGroup>(page, group));
  }
  int HasWindow() override { return window; }
  int CreatePaneWindow() override { return window = 1; }
  int IsPaneVisible() override { return visible; }
  // Notes the handler's name in the order of the calls, which lets a test compare the order of
  // creation. The handler's page is not created and the pointer is not kept.
  void AddPage(IReader_TaskPaneToolHandler* pHandler) override { pages.push_back(pHandler->GetName()); }
  int CountPages() override { return static_cast<int>(pages.size()); }
  // Page and group must both match. The pointer returned still belongs to the pane's own list, and
  // null means that there is no such group.
  IPE_TaskPaneGroup* FindGroup(const CFX_ByteString& page, const CFX_ByteString& group) override {
    for (auto& g : groups)
      if (g->GetPageName() == page && g->GetName() == group)
        return g.get();
    return nullptr;
  }
  void AddRegisteredPages() override {}
  // An index outside the list gives 0 and leaves the active page as it was. Unlike
  // ActivatePageByName() this does not make the pane visible, so the caller has to show it as
  // well.
  int ActivatePage(int index) override {
    if (index < 0 || index >= CountPages())
      return 0;
    active = pages[static_cast<size_t>(index)];
    return 1;
  }
  // Shares its flag with ShowPane(), so a test sees the same result whichever of the two the code
  // calls. Neither touches the active page: a hidden pane still remembers it.
  void ShowBar(int bShow, int, int) override { visible = bShow; }
  CFX_ByteString GetActivePageName() override { return active; }
  // Takes the name without looking it up in the list of pages and shows the pane as well. A test
  // can therefore read back exactly what was asked for, even if that page was not added.
  int ActivatePageByName(CFX_ByteString name) override {
    active = name;
    visible = 1;
    return 1;
  }
  void ShowPane(int bShow, int, int) override { visible = bShow; }
  // Looks by group name alone, which is enough because the names above are unique. An unknown name
  // gives null.
  FakeGroup* Group(const char* name) {
    for (auto& g : groups)
      if (g->GetName() == name)
        return g.get();
    return nullptr;
  }

  int window = 0;
  int visible = 0;
  CFX_ByteString active;
  std::vector<CFX_ByteString> pages;
  std::vector<std::unique_ptr<FakeGroup>> groups;
};

// Puts a pane without windows under the frame's edit modes. The modes talk to the pane through its
// interface, and the tests read the outcome from the pane's public fields, so there is no docking
// or painting to wait for.
class EditModes : public fvtest::ShellTest {
 protected:
  void SetUp() override {
    fvtest::ShellTest::SetUp();
    Start();
    // Has to follow Start(), which makes the frame, and comes before the first mode command, which
    // would otherwise work on a pane of the frame's own.
    Frame()->SetEditModePane(&pane_);
    for (auto [page, group, button] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"EditingTools", "ContentEditing", "EditText"}, {"Comment", "Annotations", "Note"},
             {"Comment", "MarkupAnnots", "Line"}, {"Pages", "Pages", "Rotate"}, {"Sign", "Sign", "SignHere"}}) {
      PDE_ToolPaneButtonInfo info;
      info.name = button;
      // The record is a local that dies at the end of the round, while its button turns up when a
      // mode command creates the pane. The UI manager has to take over what it needs during this
      // call.
      app_->GetHost()->GetUIMgr()->AddTaskPanelPageGroupButton(page, group, &info);
    }
  }
  void TearDown() override {
    // The pane is a member of the fixture and not owned by the frame. The frame lets go of it
    // before the base class shuts things down, so closing cannot reach the pane through the frame.
    Frame()->SetEditModePane(nullptr);
    fvtest::ShellTest::TearDown();
  }
  CPE_EditModes* Modes() { return Frame()->GetEditModes(); }
  // Returns the empty string when there is no current tool, so a comparison with "Hand" fails
  // plainly instead of following a null pointer.
  CFX_ByteString CurrentTool() {
    CFX_ByteString name;
    if (IPDE_Tool* pTool = app_->GetHost()->GetCurrentTool())
      pTool->GetName(name);
    return name;
  }
  FakePane pane_;
};

TEST_F(EditModes, TheSameModeTwiceShowsThenHidesThePane) {
  Frame()->OnCommand(CPE_EditModes::ID_MODE_CONTENT);
  EXPECT_EQ(pane_.window, 1);
  // The six pages in creation order, and the records' buttons in their groups.
  EXPECT_EQ(pane_.pages, (std::vector<CFX_ByteString>{"EditingTools", "Sign", "Comment", "Protection", "Pages",
                                                      "OCRTools"}));
  // The buttons were registered in SetUp(), before the pane had a window. Creating the pane has to
  // hand these earlier records to their groups.
  EXPECT_EQ(pane_.Group("Annotations")->buttons, std::vector<CFX_ByteString>{"Note"});
  EXPECT_EQ(pane_.visible, 1);
  EXPECT_EQ(pane_.active, CFX_ByteString("EditingTools"));
  EXPECT_EQ(pane_.Group("ContentEditing")->expanded, 1);
  EXPECT_EQ(Modes()->GetEditModePage(), CFX_ByteString("EditingTools"));
  EXPECT_EQ(IsEditingToolsPageActive(0), 1);
  EXPECT_EQ(IsCommentPageActive(0), 0);
  // The record made by the first command decides here: the mode asked for is the one recorded, so
  // the pane closes, the record is cleared and the tool goes back to Hand.
  Frame()->OnCommand(CPE_EditModes::ID_MODE_CONTENT);
  EXPECT_EQ(pane_.visible, 0);
  EXPECT_EQ(Modes()->HasEditMode(), 0);
  EXPECT_EQ(CurrentTool(), CFX_ByteString("Hand"));
}

TEST_F(EditModes, OpenAndEditOpensTheFilesOnTheContentEditingPage) {
  const std::string path = CopySample("edit.pdf");
  for (int round = 0; round < 2; ++round) {
    // The answer has to be waiting before the command runs, because the command opens the file
    // dialog. It is queued anew for the second round.
    modal_.QueueOpenFiles({W(path)});
    EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_OPEN_AND_EDIT));
    // Again it stays on the page: the command is no toggle.
    EXPECT_EQ(pane_.visible, 1) << round;
    EXPECT_EQ(pane_.active, CFX_ByteString("EditingTools")) << round;
    EXPECT_EQ(Modes()->GetEditModeGroup(), CFX_ByteString("ContentEditing")) << round;
  }
  // The same path was chosen twice, yet one document is open: the second round goes to the file
  // that is open already.
  EXPECT_EQ(app_->GetHost()->CountDocuments(), 1);
}

TEST_F(EditModes, SwitchingGroupsOnOnePageAndAcrossPages) {
  struct Step {
    const char* group;
    int result;
    const char* activePage;
    // Lists the groups worth checking after the step; a group left out is not looked at.
    std::map<std::string, int> expanded;
  };
  const std::vector<Step> steps = {
      {"Annotations", 1, "Comment", {{"Annotations", 1}, {"MarkupAnnots", 0}}},
      {"MarkupAnnots", 1, "Comment", {{"Annotations", 0}, {"MarkupAnnots", 1}}},
      // Another page: it becomes active, the comment page keeps its state.
      {"Pages", 1, "Pages", {{"Pages", 1}, {"MarkupAnnots", 1}}},
      // A group nobody registered still shows the pane, with no page recorded.
      {"Nothing", 1, "Pages", {{"Pages", 1}}},
  };
  // The steps build on each other: each one starts from the pane the step before left behind.
  // "MarkupAnnots" closes "Annotations" on the shared page, and is itself still open after the
  // change to "Pages", since groups on a page that is left are not touched.
  for (const Step& step : steps) {
    EXPECT_EQ(Modes()->SwitchEditMode(step.group), step.result) << step.group;
    EXPECT_EQ(pane_.active, CFX_ByteString(step.activePage)) << step.group;
    EXPECT_EQ(pane_.visible, 1) << step.group;
    for (const auto& [group, expanded] : step.expanded)
      EXPECT_EQ(pane_.Group(group.c_str())->expanded, expanded) << step.group << " " << group;
  }
  // The pane still shows "Pages" from the step before, but the last choice had no page to record.
  // What is shown and what is recorded can differ.
  EXPECT_EQ(Modes()->GetEditModePage(), CFX_ByteString());
}

TEST_F(EditModes, HidingThePaneKeepsTheRecordedModeAndTheNextChoiceClearsIt) {
  Frame()->OnCommand(CPE_EditModes::ID_MODE_PAGES);
  ASSERT_EQ(pane_.visible, 1);
  Frame()->OnCommand(CPE_EditModes::ID_TOGGLE_TASK_PANE);
  EXPECT_EQ(pane_.visible, 0);
  EXPECT_EQ(Modes()->GetEditModePage(), CFX_ByteString("Pages"));
  // "Pages" again: the record goes, the pane stays hidden, the tool is Hand.
  Frame()->OnCommand(CPE_EditModes::ID_MODE_PAGES);
  EXPECT_EQ(pane_.visible, 0);
  EXPECT_EQ(Modes()->HasEditMode(), 0);
  EXPECT_EQ(CurrentTool(), CFX_ByteString("Hand"));
  // The record is gone after the previous command, so the same command now starts the mode afresh.
  // From a pane hidden by the toggle it thus takes two choices to see the page again.
  Frame()->OnCommand(CPE_EditModes::ID_MODE_PAGES);
  EXPECT_EQ(pane_.visible, 1);
}

TEST_F(EditModes, ReadModeHidesAVisiblePaneAndBringsItBack) {
  Frame()->OnCommand(CPE_EditModes::ID_SHOW_COMMENTS);
  EXPECT_EQ(pane_.active, CFX_ByteString("Comment"));
  // Showing the comments opens the page without recording an edit mode. Read mode therefore has to
  // go by whether the pane was visible, not by whether a mode is on.
  EXPECT_EQ(Modes()->HasEditMode(), 0);
  Frame()->EnterReadMode();
  EXPECT_EQ(pane_.visible, 0);
  Frame()->ExitReadMode();
  EXPECT_EQ(pane_.visible, 1);
  // Entering with the pane hidden leaves it hidden afterwards.
  pane_.visible = 0;
  Frame()->EnterReadMode();
  Frame()->ExitReadMode();
  EXPECT_EQ(pane_.visible, 0);
}

TEST_F(EditModes, TheHostReadsAndChangesWhetherThePaneComesBack) {
  CPE_AppImpl* pHost = app_->GetHost();
  Frame()->OnCommand(CPE_EditModes::ID_SHOW_COMMENTS);
  ASSERT_EQ(pane_.visible, 1);
  EXPECT_EQ(pHost->GetMainFrameData(), 0);
  Frame()->EnterReadMode();
  // Entering read mode raises the flag because it hid a visible pane. The flag is what leaving
  // looks at, so changing it in between changes whether the pane returns.
  EXPECT_EQ(pHost->GetMainFrameData(), 1);
  // A module that keeps the pane away clears the flag.
  pHost->SetMainFrameData(0);
  Frame()->ExitReadMode();
  EXPECT_EQ(pane_.visible, 0);
  // Set while nothing was hidden, the pane comes when full screen ends.
  Frame()->EnterFullScreen();
  pHost->SetMainFrameData(1);
  Frame()->LeaveFullScreen();
  EXPECT_EQ(pane_.visible, 1);
  EXPECT_EQ(pHost->GetMainFrameData(), 0);
}

TEST_F(EditModes, TaskPaneToolsInTheViewMenuAndTheirCommands) {
  IReader_UIMgr* pUIMgr = app_->GetHost()->GetUIMgr();
  for (auto* pTool : std::vector<IReader_TaskPaneToolHandler*>{new CTaskPaneAnnotHandler(),
                                                               new CPE_TaskPanePagesHandler(),
                                                               new CPE_TaskPaneOCRHandler()})
    pUIMgr->RegisterTaskPaneTool(pTool);
  // The menu is filled from the tools registered so far, so the call comes after the
  // registrations.
  Frame()->InitTaskPanesMenu();
  QMenu* pTaskPanes = nullptr;
  for (QMenu* pMenu : BarMenus(Frame()->menuBar()))
    if (pMenu->title() == QStringLiteral("Task Pa&nes"))
      pTaskPanes = pMenu;
  ASSERT_NE(pTaskPanes, nullptr);
  std::vector<int> ids;
  for (QAction* pAction : pTaskPanes->actions())
    ids.push_back(pAction->data().toInt());
  // Ids are given from 45701 upwards in the order of registration: comments 45701, pages 45702,
  // OCR 45703. The menu lists them the other way round, so the tool registered last is on top.
  EXPECT_EQ(ids, (std::vector<int>{45703, 45702, 45701}));
  EXPECT_EQ(pTaskPanes->actions().front()->text(), QStringLiteral("OCR Tools"));
  // A page command shows its page; again on the active page hides the pane.
  Frame()->OnCommand(45702);
  EXPECT_EQ(pane_.active, CFX_ByteString("Pages"));
  EXPECT_EQ(pane_.visible, 1);
  CPE_ActionCmdUI check(pTaskPanes->actions()[1]);
  // Only a checkable QAction can carry a check mark, so the entry is made checkable before the
  // frame is asked to update it.
  pTaskPanes->actions()[1]->setCheckable(true);
  Frame()->OnUpdateCommandUI(&check);
  EXPECT_TRUE(pTaskPanes->actions()[1]->isChecked());
  Frame()->OnCommand(45702);
  EXPECT_EQ(pane_.visible, 0);
  Frame()->OnCommand(45799);  // not registered: nothing
  EXPECT_EQ(pane_.visible, 0);
}

// A language file translates the menu titles; the View menu's task-pane
// entries and the read-mode image find their places by key name.
TEST_F(EditModes, TaskPanesAndReadModeFindTheirItemsAfterTheTitlesAreTranslated) {
  for (QMenu* pMenu : BarMenus(Frame()->menuBar())) {
    if (pMenu->title() == QStringLiteral("Task Pa&nes"))
      pMenu->setTitle(QStringLiteral("Aufgabenbereiche"));
  }
  for (QAction* pEntry : Frame()->menuBar()->actions()) {
    if (pEntry->text() == QStringLiteral("&View") && pEntry->menu()) {
      // The text of the bar's entry and the title of its menu are both replaced, so a search by
      // either would no longer find the View menu.
      pEntry->setText(QStringLiteral("&Ansicht"));
      pEntry->menu()->setTitle(QStringLiteral("&Ansicht"));
    }
  }
  // Goes by the key name in the bar's model, which the new titles above have not touched. The same
  // holds for "TaskPanes" and "ReadMode" below.
  CReader_MenuItem* pView = Frame()->GetMenuBar()->FindItemByName("View", 0);
  ASSERT_NE(pView, nullptr);
  CReader_MenuItem* pTaskPanes = pView->GetSubMenu()->FindItemByName("TaskPanes", 0);
  ASSERT_NE(pTaskPanes, nullptr);
  // One tool: the item is hidden.
  IReader_UIMgr* pUIMgr = app_->GetHost()->GetUIMgr();
  pUIMgr->RegisterTaskPaneTool(new CTaskPaneAnnotHandler());
  Frame()->InitTaskPanesMenu();
  // A submenu with a single choice is not offered. The item is hidden and not removed, since the
  // same pointer serves again when there are three tools.
  EXPECT_EQ(pTaskPanes->IsVisible(), 0);
  // Three tools: last registered first, each a named item of the model.
  pUIMgr->RegisterTaskPaneTool(new CPE_TaskPanePagesHandler());
  pUIMgr->RegisterTaskPaneTool(new CPE_TaskPaneOCRHandler());
  Frame()->InitTaskPanesMenu();
  CReader_Menu* pSub = pTaskPanes->GetSubMenu();
  ASSERT_EQ(pSub->GetItemCount(), 3);
  EXPECT_EQ(pSub->GetItem(0)->GetCommandId(), 45703);
  EXPECT_EQ(pSub->GetItem(2)->GetCommandId(), 45701);
  EXPECT_EQ(pSub->GetItem(0)->GetTitle(), CFX_WideString(u"OCR Tools"));
  CFX_ByteString name;
  // The frame turns a command id back into a name, here the name of the handler that was
  // registered second. The entries have to be in the model for this, not just in the Qt menu.
  Frame()->GetCommandName(45702, name);
  EXPECT_EQ(name, CPE_TaskPanePagesHandler().GetName());
  // Run again, the entries are not added twice.
  Frame()->InitTaskPanesMenu();
  EXPECT_EQ(pSub->GetItemCount(), 3);
  Frame()->SetReadModeMenuImage();
  // The cast reaches the item's Qt action, through which the image can be checked. The item is
  // looked up in the model, so it must carry the read-mode command and the image even though its
  // menu has a new title.
  auto* pReadMode = dynamic_cast<CPE_MenuItemImpl*>(pView->GetSubMenu()->FindItemByName("ReadMode", 0));
  ASSERT_NE(pReadMode, nullptr);
  ASSERT_NE(pReadMode->GetBarButton(), nullptr);
  EXPECT_EQ(pReadMode->GetCommandId(), static_cast<int>(CMainFrame::ID_VIEW_READ_MODE));
  EXPECT_FALSE(pReadMode->GetBarButton()->icon().isNull());
}

TEST_F(EditModes, TheEditModeStripShowsTheActivePageAndSwitchesModes) {
  CPE_ToolPane* pStrip = Frame()->GetToolReBar()->GetToolPane();
  std::vector<std::string> names;
  // GetButton() gives null behind the last button, which ends the loop. The order of the names is
  // the order on the strip.
  for (int i = 0; pStrip->GetButton(i); ++i)
    names.push_back(pStrip->GetButton(i)->m_Name.c_str());
  EXPECT_EQ(names, (std::vector<std::string>{"CreatPDFs", "ConvertTo", "EidtContent", "Pages", "Protect",
                                             "SignPDF", "Comments"}));
  EXPECT_EQ(U8(pStrip->FindButtonByName("ConvertTo")->m_Tooltip), "Convert PDF to other format");
  Frame()->show();
  QTest::mouseClick(pStrip, Qt::LeftButton, {}, pStrip->FindButtonByName("Pages")->m_Rect.center());
  EXPECT_EQ(pane_.active, CFX_ByteString("Pages"));
  // A click changes the pane but not yet the strip. The buttons take their checked state from the
  // frame in this update pass, so the test runs it by hand after each change and before it reads a
  // state.
  pStrip->OnIdleUpdateCmdUI();
  EXPECT_EQ(pStrip->FindButtonByName("Pages")->m_nState, CPE_ToolPaneBtn::kChecked);
  EXPECT_EQ(pStrip->FindButtonByName("Comments")->m_nState, CPE_ToolPaneBtn::kNormal);
  Frame()->OnCommand(CPE_EditModes::ID_SHOW_COMMENTS);
  pStrip->OnIdleUpdateCmdUI();
  EXPECT_EQ(pStrip->FindButtonByName("Pages")->m_nState, CPE_ToolPaneBtn::kNormal);
  EXPECT_EQ(pStrip->FindButtonByName("Comments")->m_nState, CPE_ToolPaneBtn::kChecked);
  // Comments starts the annotations mode, on the Comment page.
  Frame()->OnCommand(3263);
  ASSERT_EQ(pane_.active, CFX_ByteString("Protection"));
  QTest::mouseClick(pStrip, Qt::LeftButton, {}, pStrip->FindButtonByName("Comments")->m_Rect.center());
  EXPECT_EQ(pane_.active, CFX_ByteString("Comment"));
  pStrip->OnIdleUpdateCmdUI();
  EXPECT_EQ(pStrip->FindButtonByName("Comments")->m_nState, CPE_ToolPaneBtn::kChecked);
  // The pane closed: its page stays the active one, the button goes out.
  pane_.ShowPane(0, 0, 0);
  pStrip->OnIdleUpdateCmdUI();
  EXPECT_EQ(pane_.active, CFX_ByteString("Comment"));
  EXPECT_EQ(pStrip->FindButtonByName("Comments")->m_nState, CPE_ToolPaneBtn::kNormal);
}

TEST_F(FrameModes, TheEditModeBarStateRoundTripsThroughItsSection) {
  Start();
  IReader_RegistryManager* pStore = app_->GetHost()->GetRegistryManager();
  // Frames of earlier tests of this process saved the bar on closing.
  pStore->DeleteSection(u"PEToolBar");
  CPE_ToolReBar fresh(nullptr);
  EXPECT_EQ(fresh.LoadState(pStore, CFX_WideString()), 0);  // no section: left alone
  EXPECT_EQ(fresh.IsRestoredFromRegistry(), 0);
  Frame()->show();
  fvtest::RunEvents(20);
  // Hidden before saving, so the stored 0 differs from the default 1 passed to GetInt() below. A
  // value that was not written could not pass for a saved one.
  Frame()->GetToolReBar()->hide();
  EXPECT_EQ(Frame()->GetToolReBar()->SaveState(pStore, CFX_WideString()), 1);
  EXPECT_EQ(pStore->GetInt(u"PEToolBar", u"ID", 0), CPE_ToolReBar::kBarId);
  EXPECT_EQ(pStore->GetInt(u"PEToolBar", u"IsVisible", 1), 0);
  EXPECT_EQ(pStore->GetInt(u"PEToolBar", u"IsFloating", 1), 0);
  BYTE* pData = nullptr;
  int count = 0;
  // The store allocates the buffer and the caller frees it, with delete[] to match an array. A
  // failed read leaves the pointer null, as set above, and deleting that does no harm.
  EXPECT_EQ(pStore->GetBinary(u"PEToolBar", u"RectRecentDocked", &pData, &count), 1);
  EXPECT_EQ(count, 16);
  delete[] pData;
  // A new frame's bar reads what the first saved.
  QMainWindow window;
  auto* pBar = new CPE_ToolReBar(&window);
  // The bar is up after window.show(), because it belongs to the window. That it is hidden after
  // LoadState() can thus only come from the stored state.
  window.addToolBar(pBar);
  window.show();
  EXPECT_EQ(pBar->LoadState(pStore, CFX_WideString()), 1);
  EXPECT_EQ(pBar->IsRestoredFromRegistry(), 1);
  EXPECT_FALSE(pBar->isVisible());
  EXPECT_EQ(pBar->GetMRUWidth(), pStore->GetInt(u"PEToolBar", u"MRUWidth", -1));
}

// The toolkit's warnings while it lives.
class ToolkitWarnings {
 public:
  // qInstallMessageHandler() takes a plain function, so the lambda cannot capture the object and
  // writes to a shared static list. The list is cleared here because it outlives the objects. Use
  // one object at a time: a second would empty the first one's list.
  ToolkitWarnings() {
    Texts().clear();
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtWarningMsg)
        Texts().push_back(text.toStdString());
    });
  }
  // Puts back the handler found on construction. In between, messages go to the lambda alone:
  // warnings are kept and other kinds are dropped, neither reaching the earlier handler.
  ~ToolkitWarnings() { qInstallMessageHandler(previous_); }
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }
  // The warnings that hold the piece of text.
  std::vector<std::string> With(const std::string& piece) const {
    std::vector<std::string> found;
    for (const std::string& t : Texts())
      if (t.find(piece) != std::string::npos)
        found.push_back(t);
    return found;
  }

 private:
  QtMessageHandler previous_ = nullptr;
};

// With the add-on's files in place, Document > Recognize Text (OCR) opens
// the task pane in the mode "OCR" with the Hand tool; asked again it stays
// open. No install dialog is made.
TEST_F(FrameModes, OcrCommandOpensTheOcrModeOfTheTaskPane) {
  Start();
  Frame()->show();
  CMainFrame::OCRAdapterCheck saved = CMainFrame::GetOCRAdapterCheck();
  // The check is reached by reference, so assigning replaces it for the whole process, not just
  // for this frame. The old one is saved above and put back at the end for the tests that follow.
  CMainFrame::GetOCRAdapterCheck() = [] { return 1; };
  // The second round separates this command from the mode commands, where choosing the same mode
  // again hides the pane.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    Frame()->OnCommand(CMainFrame::ID_OCR_ADDON);
    // No pane was set on the frame in this test, so the edit modes work on the real docked one.
    // The cast confirms that and gives null for another kind of pane.
    auto* pDocked = dynamic_cast<CPE_DockedTaskPane*>(Frame()->GetEditModes()->GetPaneObject());
    ASSERT_NE(pDocked, nullptr);
    CTaskPane* pPane = pDocked->GetPane();
    ASSERT_NE(pPane, nullptr);
    EXPECT_TRUE(pPane->isVisible());
    EXPECT_EQ(pPane->GetActivePageName(), CFX_ByteString("OCRTools"));
    auto* pPage = dynamic_cast<CPDE_ToolPanePage*>(pPane->GetPageWidget(pPane->FindPage("OCRTools")));
    ASSERT_NE(pPage, nullptr);
    ASSERT_NE(pPage->FindGroup("OCR"), nullptr);
    EXPECT_TRUE(pPage->FindGroup("OCR")->IsExpanded());
  }
  EXPECT_EQ(Frame()->GetOCRInstallDialog(), nullptr);
  CMainFrame::GetOCRAdapterCheck() = saved;
}

TEST_F(FrameModes, EditModesOnTheDockedTaskPane) {
  // Made before Start(), so that warnings given while the frame and its pane are built are caught
  // too.
  ToolkitWarnings warnings;
  Start();
  Frame()->show();
  static int released = 0;
  // A static keeps its value when the test is repeated in the same process, so the count starts at
  // 0 by hand. It is static so that the release callback can count without capturing.
  released = 0;
  PDE_ToolPaneButtonInfo info;
  info.name = "Rotate";
  info.title = u"Rotate";
  info.release = [](PDE_Value) { ++released; };
  // Registered while there is no pane yet. The mode command below creates the pane and has to
  // place the button, which the count of 1 in the group confirms.
  app_->GetHost()->GetUIMgr()->AddTaskPanelPageGroupButton("Pages", "Pages", &info);
  Frame()->OnCommand(CPE_EditModes::ID_MODE_PAGES);
  auto* pDocked = dynamic_cast<CPE_DockedTaskPane*>(Frame()->GetEditModes()->GetPaneObject());
  ASSERT_NE(pDocked, nullptr);
  CTaskPane* pPane = pDocked->GetPane();
  ASSERT_NE(pPane, nullptr);
  EXPECT_TRUE(pPane->isVisible());
  EXPECT_EQ(Frame()->dockWidgetArea(pPane), Qt::RightDockWidgetArea);
  EXPECT_EQ(pPane->GetActivePageName(), CFX_ByteString("Pages"));
  auto* pPage = dynamic_cast<CPDE_ToolPanePage*>(pPane->GetPageWidget(pPane->FindPage("Pages")));
  ASSERT_NE(pPage, nullptr);
  ASSERT_NE(pPage->FindGroup("Pages"), nullptr);
  EXPECT_TRUE(pPage->FindGroup("Pages")->IsExpanded());
  EXPECT_EQ(pPage->FindGroup("Pages")->CountButtons(), 1);
  // The comment page starts with its two groups, the OCR page is keyed "OCRTools".
  Frame()->OnCommand(CPE_EditModes::ID_MODE_MARKUPS);
  EXPECT_EQ(pPane->GetActivePageName(), CFX_ByteString("Comment"));
  // FindPage() gives an index from 0 up, or a negative number for a name that is not there. The
  // page goes by its own name, "OCRTools", although the group on it is named "OCR".
  EXPECT_GE(pPane->FindPage("OCRTools"), 0);
  EXPECT_LT(pPane->FindPage("OCR"), 0);
  Frame()->OnCommand(CPE_EditModes::ID_MODE_MARKUPS);
  EXPECT_FALSE(pPane->isVisible());
  // Showing and hiding the pane asks for no impossible size.
  EXPECT_EQ(warnings.With("Negative sizes"), std::vector<std::string>());
  // The placed button's user data is released once, not by the pane too.
  app_.reset();
  // Destroying the application may leave deletions queued in Qt. One short event run carries them
  // out before the count is read, so a second release from a late destructor would be seen.
  fvtest::RunEvents(1);
  EXPECT_EQ(released, 1);
}

TEST(TaskPanePages, IdentitiesAndChecksWithoutAFrame) {
  // Built in a lambda that is called at once, because a braced list copies its elements and a
  // unique_ptr cannot be copied. The vector itself can still be const.
  const std::vector<std::pair<std::unique_ptr<IReader_TaskPaneToolHandler>, const char*>> handlers = [] {
    std::vector<std::pair<std::unique_ptr<IReader_TaskPaneToolHandler>, const char*>> v;
    v.emplace_back(std::make_unique<CPE_TaskPaneEditToolHandler>(), "EditingTools|Tool|Tool Pane");
    v.emplace_back(std::make_unique<CTaskPaneAnnotHandler>(), "Comment|Comment|Comments Tools");
    v.emplace_back(std::make_unique<CTaskPaneSignHandler>(), "Sign|Signature|Sign Tools");
    v.emplace_back(std::make_unique<CPE_TaskPaneProtectHandler>(), "Protection|Protection|Protection Tools");
    v.emplace_back(std::make_unique<CPE_TaskPanePagesHandler>(), "Pages|Pages|Pages Tools");
    v.emplace_back(std::make_unique<CPE_TaskPaneOCRHandler>(), "OCRTools|OCR|OCR Tools");
    return v;
  }();
  for (const auto& [pHandler, identity] : handlers) {
    const std::string joined = std::string(pHandler->GetName().c_str()) + "|" +
                               fvtest::U8(pHandler->GetShortTitle()) + "|" + fvtest::U8(pHandler->GetTitle());
    EXPECT_EQ(joined, identity);
    EXPECT_EQ(pHandler->IsListedInMenu(), 1);
  }
  // There is no frame in this test, so the checks must cope without one and answer 0.
  for (auto check : {IsEditingToolsPageActive, IsSignPageActive, IsCommentPageActive, IsPagesPageActive,
                     IsProtectionPageActive})
    EXPECT_EQ(check(0), 0);
}

TEST(TaskPanePages, PagesAreMadeOnceWithTheirGroupsWindowTextsAndIds) {
  struct Row {
    // One pointer type holds the six handlers, since the others convert to
    // CPE_TaskPaneEditToolHandler. The checks below thus go through the same calls for each page.
    std::unique_ptr<CPE_TaskPaneEditToolHandler> handler;
    const char* windowText;
    int id;
    std::vector<const char*> groups;
  };
  std::vector<Row> rows;
  rows.push_back({std::make_unique<CPE_TaskPaneEditToolHandler>(), "Tool Pane", 196, {"ContentEditing", "Link"}});
  rows.push_back({std::make_unique<CTaskPaneAnnotHandler>(), "Comment Pane", 197, {"Annotations", "MarkupAnnots"}});
  rows.push_back({std::make_unique<CTaskPaneSignHandler>(), "Sign Pane", 198, {"Sign"}});
  rows.push_back({std::make_unique<CPE_TaskPaneProtectHandler>(), "Protection Pane", 199, {"Protection"}});
  rows.push_back({std::make_unique<CPE_TaskPanePagesHandler>(), "Pages Pane", 200, {"Pages"}});
  // Shares the id 200 with the Pages row, so a page cannot be told apart by its control id alone;
  // the name and the window text are what differ.
  rows.push_back({std::make_unique<CPE_TaskPaneOCRHandler>(), "OCR Pane", 200, {"OCR"}});
  for (Row& row : rows) {
    SCOPED_TRACE(row.windowText);
    // Nothing is built by the constructor. The page exists from the first CreatePage() on, and
    // GetPage() is null until then.
    EXPECT_EQ(row.handler->GetPage(), nullptr);
    const HWND hPage = row.handler->CreatePage(nullptr);
    ASSERT_NE(hPage, nullptr);
    // A second call gives the same window and no second set of groups.
    EXPECT_EQ(row.handler->CreatePage(nullptr), hPage);
    CPDE_ToolPanePage* pPage = row.handler->GetPage();
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(pPage->GetSafeHwnd(), hPage);
    EXPECT_EQ(pPage->GetName(), row.handler->GetName());
    EXPECT_EQ(fvtest::U8(platform::GetWindowTextW(hPage)), row.windowText);
    EXPECT_EQ(platform::GetDlgCtrlID(hPage), row.id);
    // Fatal on purpose: the loop below asks for a group at every expected index, so the counts
    // have to agree first.
    ASSERT_EQ(pPage->GetGroupCount(), static_cast<int>(row.groups.size()));
    for (size_t i = 0; i < row.groups.size(); ++i)
      EXPECT_EQ(pPage->GetGroupAt(static_cast<int>(i))->GetName(), CFX_ByteString(row.groups[i]));
  }
  // Group look-ups ignore the case of ASCII letters.
  CPDE_ToolPanePage* pEditing = rows[0].handler->GetPage();
  EXPECT_EQ(pEditing->FindGroup("link"), pEditing->GetGroupAt(1));
  // Ignoring case does not mean matching a part: "Lin" is the start of "Link" and still finds
  // nothing.
  EXPECT_EQ(pEditing->FindGroup("Lin"), nullptr);
  // Buttons go only into a group the page has.
  PDE_ToolPaneButtonInfo info;
  info.name = "b";
  // "pages" reaches the group "Pages" because the look-up ignores case. "Elsewhere" has no group:
  // that button is dropped and no group is made for it, so the page ends with one group holding
  // one button.
  rows[4].handler->AddGroupButton("pages", &info);
  rows[4].handler->AddGroupButton("Elsewhere", &info);
  EXPECT_EQ(rows[4].handler->GetPage()->GetGroupAt(0)->CountButtons(), 1);
  EXPECT_EQ(rows[4].handler->GetPage()->GetGroupCount(), 1);
  // Destroying the page window leaves the handler without a page.
  rows[5].handler->DestroyPage();
  // Carries out deletions that Qt has put off, which would otherwise wait for an event loop that
  // does not run here. GetPage() must then give null and not a pointer to the destroyed window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(rows[5].handler->GetPage(), nullptr);
}

}  // namespace

TEST_F(FrameModes, SinglePageFullScreenShowsOnePageAtFitPageWithoutBarsAndGivesTheLayoutBack) {
  Start();
  Frame()->show();
  OpenSample();
  CPE_Preferences& prefs = CPE_Preferences::Get();
  const int kept = prefs.m_nFullScreenDisplayMode;
  // Set before full screen starts, as the layout is chosen on entering. The preference is shared
  // by the whole process, so the former value is kept and put back at the end.
  prefs.m_nFullScreenDisplayMode = 1;
  CPE_View* pView = Frame()->GetActiveView();
  CPE_Preview* pPreview = pView->GetPreview();
  ASSERT_NE(pPreview->GetViewer(), nullptr);
  // Two pages continuous at fit width.
  pPreview->SetPageLayoutMode(3);
  // Zoom mode 4 and layout 3 are deliberately different from what full screen uses, zoom mode 3
  // and layout 0. Getting 3 and 4 back at the end proves that they were restored and not just left
  // alone.
  pView->SetZoom(4, 1.0);
  fvtest::RunEvents(20);
  pView->EnterFullScreen();
  ASSERT_EQ(Frame()->IsFullScreen(), 1);
  fvtest::RunEvents(20);
  EXPECT_EQ(pPreview->GetViewer()->GetPageLayoutMode(), 0);
  EXPECT_EQ(pPreview->GetViewer()->GetZoomMode(), 3);
  EXPECT_FALSE(pView->GetVerticalBar()->isEnabled());
  pView->LeaveFullScreen();
  fvtest::RunEvents(20);
  EXPECT_EQ(pPreview->GetViewer()->GetPageLayoutMode(), 3);
  EXPECT_EQ(pPreview->GetViewer()->GetZoomMode(), 4);
  prefs.m_nFullScreenDisplayMode = kept;
}

TEST_F(FrameModes, AWindowOpenedInReadModeHidesItsPanelsAndTheStartWindow) {
  Start();
  Frame()->show();
  OpenSample();
  Frame()->EnterReadMode();
  CPE_Document* pDoc = nullptr;
  ASSERT_EQ(Frame()->OpenFileByExtension(W(CopySample("b.pdf")), &pDoc, 0, 1, 0, 1), 1);
  fvtest::RunEvents(50);
  CPE_ChildFrame* pChild = Frame()->GetActiveChildFrame();
  ASSERT_NE(pChild, nullptr);
  // Makes sure that the active child is the window of the new file. Without this the checks below
  // could be looking at the first window, which read mode had already changed.
  ASSERT_EQ(pChild->GetView()->GetDocument(), pDoc);
  EXPECT_EQ(pChild->GetDisplayState(), 2);
  EXPECT_EQ(pChild->GetNavPanelMgrImpl()->ArePanelsShown(), 0);
  EXPECT_FALSE(Frame()->GetStartWindow()->isVisible());
  Frame()->ExitReadMode();
}

TEST_F(FrameModes, OpenParameterNavpanesPutsThePanelsAwayAndOnlyItsOwnViewBringsThemBack) {
  struct Case {
    std::vector<std::string> params;
    int panelsShown;  // the view's flag afterwards
    int barShown;     // the panel group is up
  } cases[] = {
      {{"navpanes=0"}, 0, 0},
      // Honoured only while the panels are put away: nothing happens.
      {{"navpanes=1"}, 1, 1},
      {{"navpanes=0", "navpanes=1"}, 1, 1},
  };
  for (const Case& c : cases) {
    // The parameters go between "-A" and the file and are applied in the order given: with
    // navpanes=0 and then navpanes=1 the panels are put away and brought back, so both flags end
    // at 1.
    std::vector<std::string> args = {"-A"};
    args.insert(args.end(), c.params.begin(), c.params.end());
    args.push_back(CopySample("a.pdf"));
    Start(args);
    fvtest::RunEvents(50);
    CPE_ChildFrame* pChild = Frame()->GetActiveChildFrame();
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(pChild->GetView()->GetPanelsShown(), c.panelsShown) << c.params.back();
    EXPECT_EQ(pChild->GetNavPanelMgrImpl()->IsBarShown(), c.barShown) << c.params.back();
    // Each case needs an application of its own, since the arguments are read at start. The old
    // one is taken down and its queued deletions run before the next Start().
    app_.reset();
    fvtest::RunEvents(1);
  }
}

TEST_F(FrameModes, ThePanelCommandsBringThePanelsBackOutOfReadMode) {
  Start();
  Frame()->show();
  OpenSample();
  CPE_View* pView = Frame()->GetActiveView();
  CPE_NavPanelMgr* pPanels = Frame()->GetActiveChildFrame()->GetNavPanelMgrImpl();
  ASSERT_EQ(pPanels->AreAllPanelsHidden(), 0);
  Frame()->EnterReadMode();
  ASSERT_EQ(pPanels->AreAllPanelsHidden(), 1);
  // Show Navigation Panels leaves read mode and shows them.
  pView->OnCommand(CPE_NavPanelMgr::kCmdTogglePanels);
  EXPECT_EQ(Frame()->IsReadMode(), 0);
  EXPECT_EQ(pPanels->AreAllPanelsHidden(), 0);
  EXPECT_EQ(pView->GetPanelsShown(), 1);
  // Hide Navigation Panels.
  pView->OnCommand(CPE_NavPanelMgr::kCmdTogglePanels);
  EXPECT_EQ(pPanels->AreAllPanelsHidden(), 1);
  EXPECT_EQ(pView->GetPanelsShown(), 0);
  // A panel's own button leaves read mode too.
  pView->OnCommand(CPE_NavPanelMgr::kCmdTogglePanels);
  Frame()->EnterReadMode();
  pView->OnCommand(CPE_NavPanelMgr::kFirstPanelCmd);
  EXPECT_EQ(Frame()->IsReadMode(), 0);
}

TEST_F(FrameModes, ReadModeReachesTheOtherDocumentsWhenTheirTabsAreChosen) {
  Start();
  Frame()->show();
  OpenSample();
  CPE_ChildFrame* pFirst = Frame()->GetActiveChildFrame();
  CPE_Document* pDoc = nullptr;
  ASSERT_EQ(Frame()->OpenFileByExtension(W(CopySample("b.pdf")), &pDoc, 0, 1, 0, 1), 1);
  fvtest::RunEvents(50);
  CPE_ChildFrame* pSecond = Frame()->GetActiveChildFrame();
  ASSERT_NE(pFirst, pSecond);
  Frame()->EnterReadMode();
  // Only the active window is checked here. The other document takes over read mode when its tab
  // is chosen, so a change of the active window has to bring that window in line with the frame.
  ASSERT_EQ(pSecond->GetDisplayState(), 2);
  // Reports whether the window really became the active one, so the test can assert it. The event
  // run gives the change of tab time to reach the window before its state is read.
  auto activate = [&](CPE_ChildFrame* pChild) {
    Frame()->ActivateFrame(pChild);
    fvtest::RunEvents(20);
    return Frame()->GetActiveChildFrame() == pChild;
  };
  ASSERT_TRUE(activate(pFirst));
  EXPECT_EQ(pFirst->GetDisplayState(), 2);
  EXPECT_EQ(pFirst->GetNavPanelMgrImpl()->AreAllPanelsHidden(), 1);
  Frame()->ExitReadMode();
  EXPECT_EQ(pFirst->GetDisplayState(), 0);
  ASSERT_TRUE(activate(pSecond));
  // This window was in state 2 and in the background when read mode ended. Choosing it has to undo
  // the state and bring its panels back, just as choosing the first window applied it.
  EXPECT_EQ(pSecond->GetDisplayState(), 0);
  EXPECT_EQ(pSecond->GetNavPanelMgrImpl()->AreAllPanelsHidden(), 0);
}
