/*
 * Sends commands and command updates through the test frame and checks who answers them. A command
 * arrives as WM_COMMAND, is offered by name to the registered handlers and then goes to a visible
 * pool item; one that nobody takes ends in the frame's list of unhandled commands. Updates go
 * through OnFrameUpdateCommand instead, with a recording object that keeps what was set. The last
 * tests issue commands by name through the host, where some are sent at once and "Quit" is posted.
 */
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "api/CCmdUI.h"
#include "api/IReader_CmdMsgEventHandler.h"
#include "app/ui/tests/ui_test_support.h"
#include "app/ui/uimgr/CPE_MenuBarImpl.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "platform/ui/MessageWindow.h"

namespace fvtest {
namespace {

// What a command update decided.
class RecordingCmdUI : public CCmdUI {
 public:
  explicit RecordingCmdUI(UINT id) { m_nID = id; }
  void Enable(BOOL bOn) override { enabled = bOn; }
  void SetCheck(int nCheck) override { checked = nCheck; }
  void SetText(const CFX_WideString& value) override {
    text = value;
    ++texts;
  }
  // -1 is neither TRUE nor FALSE, so a test can tell an update that set nothing from one that
  // switched the command off.
  int enabled = -1;
  int checked = -1;
  CFX_WideString text;
  int texts = 0;
};

class RecordingHandler : public IReader_CmdMsgEventHandler {
 public:
  // Records the offer before deciding on it, so a refused command is listed too. The answer 1,
  // given for the name in consume, ends the walk over the handlers.
  int OnCmdMsg(CFX_ByteString cmdName, int nCode, void* pExtra, void*) override {
    names.push_back(cmdName);
    codes.push_back(nCode);
    extras.push_back(pExtra);
    return cmdName == consume ? 1 : 0;
  }
  CFX_ByteString consume;
  std::vector<CFX_ByteString> names;
  std::vector<int> codes;
  std::vector<void*> extras;
};

struct Counters {
  int executed = 0;
  int enabled = 1;
  int checked = 0;
};

class RoutingTest : public UITestBase {
 protected:
  // A module item in the File menu, its callbacks reading `counters_`.
  CPE_MenuItemImpl* AddModuleItem(const char* name) {
    PDE_MenuItemInfo info;
    info.name = name;
    info.title = CFX_WideString(u"Module command");
    auto* item = static_cast<CPE_MenuItemImpl*>(UIMgr()->CreateMenuItem(&info, nullptr, 0));
    // The callbacks below capture nothing and get their state through this pointer, cast back to
    // Counters. The target must outlive the item's use, hence the fixture member.
    item->SetUserData(reinterpret_cast<PDE_Value>(&counters_), nullptr);
    item->SetExecuteProc([](PDE_Value data) { ++reinterpret_cast<Counters*>(data)->executed; });
    item->SetEnableProc([](PDE_Value data) { return reinterpret_cast<Counters*>(data)->enabled; });
    item->SetCheckProc([](PDE_Value data) { return reinterpret_cast<Counters*>(data)->checked; });
    UIMgr()->GetMenuBar()->GetItem(0)->GetSubMenu()->InsertItem(item, -1, 1);
    return item;
  }
  void Command(int id) {
    // SendMessage returns after the command has been handled, so the counters can be read on the
    // next line. The id travels in the low 16 bits as an unsigned WORD, so 46000 and 57601 arrive
    // unchanged.
    platform::SendMessage(frame_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  }
  Counters counters_;
};

TEST_F(RoutingTest, AModuleCommandRunsTheFirstVisiblePoolItem) {
  CPE_MenuItemImpl* item = AddModuleItem("ModuleCommand");
  const int id = item->GetCommandId();
  ASSERT_EQ(id, 46000);
  Command(id);
  EXPECT_EQ(counters_.executed, 1);
  EXPECT_TRUE(frame_->UnhandledCommands().empty());
  // Hidden, the item no longer runs; the frame's toolbar buttons have none.
  item->SetVisible(0, 0);
  Command(id);
  EXPECT_EQ(counters_.executed, 1);
  ASSERT_EQ(frame_->UnhandledCommands().size(), 1u);
  // Ids outside the module ranges are the frame's own.
  Command(57601);
  EXPECT_EQ(frame_->UnhandledCommands().back(), 57601);
}

TEST_F(RoutingTest, CommandHandlersSeeCommandsByNameFirstUnlessTheFrameBlocks) {
  CPE_MenuItemImpl* item = AddModuleItem("ModuleCommand");
  RecordingHandler first;
  RecordingHandler second;
  first.consume = "ModuleCommand";
  UIMgr()->RegisterCmdMsgEventHandler(&first);
  UIMgr()->RegisterCmdMsgEventHandler(&second);
  Command(item->GetCommandId());
  EXPECT_EQ(counters_.executed, 0);  // the handler took it
  ASSERT_EQ(first.names.size(), 1u);
  EXPECT_EQ(first.names[0], "ModuleCommand");
  EXPECT_EQ(first.codes[0], 0);
  EXPECT_TRUE(second.names.empty());  // the walk ended at the first answer
  // FitPage is not the name that first consumes, so first answers 0 and the offer goes on to
  // second. That makes two names seen by first.
  Command(3230);
  EXPECT_EQ(second.names.back(), "FitPage");
  // Unnamed commands are not offered.
  Command(4242);
  EXPECT_EQ(first.names.size(), 2u);

  // While the frame blocks, even the handler that would have consumed the command is passed over:
  // the item runs, and first still has its two names.
  frame_->m_bBlocking = 1;
  Command(item->GetCommandId());
  EXPECT_EQ(counters_.executed, 1);
  EXPECT_EQ(first.names.size(), 2u);
  // The handlers are locals registered by address, so they are taken off before they go out of
  // scope.
  UIMgr()->UnregisterCmdMsgEventHandler(&first);
  UIMgr()->UnregisterCmdMsgEventHandler(&second);
}

TEST_F(RoutingTest, UpdatesTakeThePoolItemsCallbacksAndItsNewTitleOnce) {
  CPE_MenuItemImpl* item = AddModuleItem("ModuleCommand");
  counters_.enabled = 0;
  counters_.checked = 1;
  item->SetTitle(CFX_WideString(u"Renamed"));
  RecordingCmdUI ui(item->GetCommandId());
  EXPECT_EQ(UIMgr()->OnFrameUpdateCommand(frame_.get(), &ui), 1);
  EXPECT_EQ(ui.enabled, FALSE);
  EXPECT_EQ(ui.checked, 1);
  EXPECT_EQ(ui.text, u"Renamed");
  // The new title goes out with the first update and then counts as delivered, so the second
  // update sets no text.
  RecordingCmdUI again(item->GetCommandId());
  UIMgr()->OnFrameUpdateCommand(frame_.get(), &again);
  EXPECT_EQ(again.texts, 0);

  frame_->m_bBlocking = 1;
  counters_.enabled = 1;
  // The blocked update is still answered with 1, but the values of 1 that the callbacks would give
  // for enabled and checked do not come through.
  RecordingCmdUI blocked(item->GetCommandId());
  EXPECT_EQ(UIMgr()->OnFrameUpdateCommand(frame_.get(), &blocked), 1);
  EXPECT_EQ(blocked.enabled, FALSE);
  EXPECT_EQ(blocked.checked, 0);
}

TEST_F(RoutingTest, HookedMenuItemsDecideBeforeHandlersAndStatusButtonsOnlyWithoutAnItem) {
  // An item loaded from the menu resource with an enable callback decides.
  CReader_MenuItem* fitWidth = UIMgr()->GetMenuBar()->FindItemByName("FitWidth", 1);
  ASSERT_NE(fitWidth, nullptr);
  fitWidth->SetEnableProc([](PDE_Value) { return 0; });
  RecordingHandler handler;
  UIMgr()->RegisterCmdMsgEventHandler(&handler);
  RecordingCmdUI ui(3231);
  EXPECT_EQ(UIMgr()->OnFrameUpdateCommand(frame_.get(), &ui), 1);
  EXPECT_EQ(ui.enabled, FALSE);
  EXPECT_TRUE(handler.names.empty());
  fitWidth->SetEnableProc(nullptr);
  // With the callback gone, the update is offered to the handler. Code -1 marks an update, against
  // 0 for a command, and the extra pointer is the update object itself. The handler refuses, hence
  // the result 0.
  RecordingCmdUI offered(3231);
  EXPECT_EQ(UIMgr()->OnFrameUpdateCommand(frame_.get(), &offered), 0);
  ASSERT_EQ(handler.names.size(), 1u);
  EXPECT_EQ(handler.codes[0], -1);
  EXPECT_EQ(handler.extras[0], &offered);
  UIMgr()->UnregisterCmdMsgEventHandler(&handler);

  PDE_StatusBarBtnInfo info;
  info.nCmdId = 47000;
  CReader_StatusBarBtn* button = UIMgr()->AddStatusBarButton(frame_->GetSafeHwnd(), &info);
  ASSERT_NE(button, nullptr);
  button->SetEnableProc([](PDE_Value) { return 0; });
  button->SetCheckProc([](PDE_Value) { return 1; });
  RecordingCmdUI status(47000);
  EXPECT_EQ(UIMgr()->OnFrameUpdateCommand(frame_.get(), &status), 1);
  EXPECT_EQ(status.enabled, FALSE);
  EXPECT_EQ(status.checked, 1);
  // With a pool item of the same id the item decides.
  CPE_MenuItemImpl* item = AddModuleItem("Module");
  PDE_StatusBarBtnInfo sameId;
  sameId.nCmdId = item->GetCommandId();
  // This button says 0 while the item's callback returns counters_.enabled, still 1, so the TRUE
  // below shows that the item was asked.
  UIMgr()->AddStatusBarButton(nullptr, &sameId)->SetEnableProc([](PDE_Value) { return 0; });
  RecordingCmdUI byItem(item->GetCommandId());
  UIMgr()->OnFrameUpdateCommand(frame_.get(), &byItem);
  EXPECT_EQ(byItem.enabled, TRUE);
}

TEST_F(RoutingTest, AMenuAboutToShowTakesTheStatesOfItsCommands) {
  CPE_MenuItemImpl* item = AddModuleItem("ModuleCommand");
  counters_.enabled = 0;
  counters_.checked = 1;
  QAction* action = item->GetBarButton();
  ASSERT_NE(action, nullptr);
  // The item must be a plain entry whose action is a child of the menu that shows it. An action
  // with a submenu gives null here and stops the test.
  QMenu* file = action->menu() ? nullptr : qobject_cast<QMenu*>(action->parent());
  ASSERT_NE(file, nullptr);
  emit file->aboutToShow();
  EXPECT_FALSE(action->isEnabled());
  EXPECT_TRUE(action->isChecked());
  counters_.enabled = 1;
  emit file->aboutToShow();
  EXPECT_TRUE(action->isEnabled());
  // Choosing it runs the module's command through the frame.
  action->trigger();
  EXPECT_EQ(counters_.executed, 1);
  EXPECT_EQ(frame_->ReceivedCommands().back(), item->GetCommandId());
}

TEST_F(RoutingTest, PostFrameCommandRunsOnlyTheActionCommands) {
  // Sent: handled before the call returns.
  EXPECT_EQ(host_->GetUIMgrObject("FitPage"), 1);
  ASSERT_EQ(frame_->ReceivedCommands().size(), 1u);
  EXPECT_EQ(frame_->ReceivedCommands()[0], 3230);
  // "Quit" is posted: it arrives with the event loop.
  PDE_MenuItemInfo info;
  info.name = "Quit";
  info.title = CFX_WideString(u"E&xit");
  CReader_MenuItem* quit = UIMgr()->CreateMenuItem(&info, nullptr, 0);
  CReader_Menu* file = UIMgr()->GetMenuBar()->GetItem(0)->GetSubMenu();
  file->InsertItem(quit, -1, 1);
  EXPECT_EQ(host_->GetUIMgrObject("Quit"), 1);
  EXPECT_EQ(frame_->ReceivedCommands().size(), 1u);
  QCoreApplication::processEvents();
  ASSERT_EQ(frame_->ReceivedCommands().size(), 2u);
  EXPECT_EQ(frame_->ReceivedCommands()[1], quit->GetCommandId());
  // Refused: a menu command outside the action table, a name no item has,
  // a wrong case.
  for (const char* name : {"Open", "ExtractPages", "fitpage", ""})
    EXPECT_EQ(host_->GetUIMgrObject(name), 0) << name;
  // Runs the event loop so that a command posted in spite of the answer 0 would show up in the
  // list.
  QCoreApplication::processEvents();
  EXPECT_EQ(frame_->ReceivedCommands().size(), 2u);
}

TEST_F(RoutingTest, PostFrameCommandWithoutAMenuBarSendsNothing) {
  CTestFrameWnd bare(UIMgr());
  host_->SetMainHWnd(bare.GetSafeHwnd());
  EXPECT_EQ(host_->GetUIMgrObject("FitPage"), 0);
  EXPECT_TRUE(bare.ReceivedCommands().empty());
  // bare is destroyed at the end of this body, so the host gets the fixture's frame back before
  // the other handle goes stale.
  host_->SetMainHWnd(frame_->GetSafeHwnd());
}

}  // namespace
}  // namespace fvtest
