// The main frame's keyboard and its own commands: keys reach commands
// through the accelerator tables, Escape switches back to the hand tool,
// Close All and the document-tab commands, files changed on disk.

#include <gtest/gtest.h>

#include <array>


#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <sys/time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/CCmdUI.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_CmdMsgEventHandler.h"
#include "api/IReader_UIMgr.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/core/CPE_AccelMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CAdvWnd.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "platform/ui/key_codes.h"

using fvtest::RunEvents;
using fvtest::U8;
using fvtest::W;

namespace {

// Records the named commands that reach the frame and claims them, so that
// nothing (file dialogs, closing) runs.
class CommandSpy : public IReader_CmdMsgEventHandler {
 public:
  int OnCmdMsg(CFX_ByteString cmdName, int nCode, void*, void*) override {
    if (nCode != 0)
      return 0;
    names.push_back(cmdName.c_str());
    // What the UI manager says while the command runs.
    if (auto* pImpl = dynamic_cast<CPE_UIMgrImpl*>(pUIMgr)) {
      PDE_Point point;
      const int valid = pImpl->GetStoredPoint(&point);
      states.push_back({valid ? point.x : -1, valid ? point.y : -1, pImpl->IsInCommand()});
    }
    return 1;
  }
  std::vector<std::string> names;
  IReader_UIMgr* pUIMgr = nullptr;
  std::vector<std::array<int, 3>> states;
};

// The text-selection tool as its module registers it.
class TextTool : public IPDE_Tool {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = "Select Text";
    return name;
  }
  int IsEnabled() override { return 1; }
  int IsCapturing() override { return capturing; }
  int capturing = 0;
};

class FrameKeys : public fvtest::ShellTest {
 protected:
  void StartWithSpy() {
    Start();
    host_ = app_->GetHost();
    host_->GetUIMgr()->RegisterCmdMsgEventHandler(&spy_);
    spy_.pUIMgr = host_->GetUIMgr();
    Frame()->show();
  }
  void TearDown() override {
    if (host_ && host_->GetUIMgr())
      host_->GetUIMgr()->UnregisterCmdMsgEventHandler(&spy_);
    fvtest::ShellTest::TearDown();
  }
  // Sends one key press through the application (and so the frame's
  // pre-translation) and lets posted commands arrive.
  std::vector<std::string> Press(QWidget* pTarget, int key, Qt::KeyboardModifiers mods,
                                 const QString& text = QString()) {
    spy_.names.clear();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(pTarget, &press);
    RunEvents(20);
    return spy_.names;
  }
  CPE_Preview* OpenSample(const std::string& name) {
    if (!app_->OpenDocumentFile(W(CopySample(name))))
      return nullptr;
    CPE_View* pView = Frame()->GetActiveView();
    return pView ? pView->GetPreview() : nullptr;
  }
  std::string CurrentToolName() {
    CFX_ByteString name;
    if (IPDE_Tool* pTool = host_->GetCurrentTool())
      pTool->GetName(name);
    return name.c_str();
  }

  CommandSpy spy_;
  TextTool tool_;  // outlives the host that lists it
  CPE_AppImpl* host_ = nullptr;
};

using Names = std::vector<std::string>;


}  // namespace

TEST_F(FrameKeys, KeysReachTheCommandsOfTheAcceleratorTable) {
  StartWithSpy();
  CPE_Preview* pPage = OpenSample("a.pdf");
  ASSERT_NE(pPage, nullptr);
  CMainFrame* pFrame = Frame();
  // A user binding of Ctrl+5 to Actual Size, to see numeric-pad 5 without
  // Num Lock arrive as Ctrl+5.
  pFrame->GetAccelMgr()->GetActiveTable().Set(MakeAccelKeyCode('5', FVIRTKEY | FCONTROL), 3229);

  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers mods;
    Names expected;
  } cases[] = {
      {"Ctrl+O opens", Qt::Key_O, Qt::ControlModifier, {"Open"}},
      {"a plain letter is never a command", Qt::Key_O, Qt::NoModifier, {}},
      {"Ctrl with the main plus finds the numeric-pad binding", Qt::Key_Equal, Qt::ControlModifier,
       {"ZoomIn"}},
      {"Ctrl+numeric-pad minus", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier,
       {"ZoomOut"}},
      {"numeric-pad 5 without Num Lock looks up 5", Qt::Key_Clear,
       Qt::ControlModifier | Qt::KeypadModifier, {"ActualSize"}},
      {"Ctrl++ typed as Ctrl+Shift+= zooms in", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier,
       {"ZoomIn"}},
      {"Ctrl+Shift+numeric-pad plus rotates", Qt::Key_Plus,
       Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier, {"RotateRight"}},
      {"Ctrl+Shift+minus rotates back", Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier,
       {"RotateLeft"}},
      {"Ctrl+C on the page window copies", Qt::Key_C, Qt::ControlModifier, {"Copy"}},
      {"Ctrl+Z reaches the module's Undo item", Qt::Key_Z, Qt::ControlModifier, {"Undo"}},
      {"Shift+F8 has no binding", Qt::Key_F8, Qt::ShiftModifier, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Press(pPage, c.key, c.mods), c.expected) << c.what;

  // Ctrl+C typed into an edit box of a toolbar is left to the box.
  QLineEdit* pEdit = pFrame->findChild<QLineEdit*>();
  ASSERT_NE(pEdit, nullptr);
  EXPECT_EQ(Press(pEdit, Qt::Key_C, Qt::ControlModifier), Names{});

  // A function key alone is translated (Hide Toolbars has no menu name, so
  // the translation itself is asked).
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  EXPECT_EQ(pFrame->TranslateShortcutKey(f4, pPage), 1);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
  EXPECT_EQ(pFrame->TranslateShortcutKey(letter, pPage), 0);
  RunEvents(20);
}

TEST_F(FrameKeys, PageNavigationKeysBelongToThePageWindowAndAltGrIsText) {
  StartWithSpy();
  CPE_Preview* pPage = OpenSample("a.pdf");
  ASSERT_NE(pPage, nullptr);
  CMainFrame* pFrame = Frame();
  // The frame never posts the page and view navigation commands...
  QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
  EXPECT_EQ(pFrame->TranslateShortcutKey(home, pPage), 0);
  QKeyEvent next(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(pFrame->TranslateShortcutKey(next, pPage), 0);
  // ...the page window does, modifiers and all; elsewhere they do nothing.
  EXPECT_EQ(Press(pPage, Qt::Key_End, Qt::NoModifier), Names{"LastPage"});
  EXPECT_EQ(Press(pPage, Qt::Key_Left, Qt::AltModifier), Names{"PreviousView"});
  QLineEdit* pEdit = pFrame->findChild<QLineEdit*>();
  ASSERT_NE(pEdit, nullptr);
  EXPECT_EQ(Press(pEdit, Qt::Key_End, Qt::NoModifier), Names{});

  // Ctrl+Alt giving a character (AltGr on many layouts) is text.
  pFrame->GetAccelMgr()->GetActiveTable().Set(MakeAccelKeyCode('Q', FVIRTKEY | FCONTROL | FALT), 57601);
  EXPECT_EQ(Press(pPage, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@")),
            Names{});
  EXPECT_EQ(Press(pPage, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier), Names{"Open"});
  EXPECT_EQ(Press(pPage, Qt::Key_Q, Qt::GroupSwitchModifier | Qt::ControlModifier | Qt::AltModifier),
            Names{});
}

TEST_F(FrameKeys, EscapeBringsBackTheHandTool) {
  StartWithSpy();
  CPE_Preview* pPage = OpenSample("a.pdf");
  ASSERT_NE(pPage, nullptr);
  TextTool& tool = tool_;
  host_->RegisterTool(&tool);
  host_->SetCurrentToolByName("Hand", 1);
  Press(pPage, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(CurrentToolName(), "Hand");
  host_->SetCurrentToolByName("Select Text", 1);
  ASSERT_EQ(CurrentToolName(), "Select Text");
  // A capturing tool keeps its capture, and its keys: Ctrl+O is not taken.
  tool.capturing = 1;
  EXPECT_EQ(Press(pPage, Qt::Key_Escape, Qt::NoModifier), Names{});
  EXPECT_EQ(CurrentToolName(), "Select Text");
  EXPECT_EQ(Press(pPage, Qt::Key_O, Qt::ControlModifier), Names{});
  tool.capturing = 0;
  Press(pPage, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(CurrentToolName(), "Hand");
}

TEST_F(FrameKeys, TheStartToolIsOnlyHandOrSelectText) {
  Start();
  host_ = app_->GetHost();
  TextTool& tool = tool_;
  host_->RegisterTool(&tool);
  struct Case {
    const char16_t* stored;
    const char* expected;
  } cases[] = {{u"Select Text", "Select Text"}, {u"Zoom", "Hand"}, {u"Marquee Zoom", "Hand"}};
  for (const Case& c : cases) {
    host_->SetCurrentToolByName("Hand", 1);
    host_->GetRegistryManager()->WriteString(u"CmnSettings\\General", u"CurrentTool", c.stored);
    Frame()->InitAfterLoad();
    EXPECT_EQ(CurrentToolName(), c.expected) << U8(CFX_WideString(c.stored));
  }
  host_->SetCurrentToolByName("Hand", 1);
}

TEST_F(FrameKeys, CloseAllStopsAtACancelledSavePromptAndKeepsTheSettings) {
  Start();
  host_ = app_->GetHost();
  for (const char* name : {"one.pdf", "two.pdf", "three.pdf"})
    ASSERT_TRUE(app_->OpenDocumentFile(W(CopySample(name))));
  ASSERT_EQ(TabTitles().size(), 3u);
  CPE_Document* pSecond = Frame()->GetChildFrames()[1]->GetActiveDocument();
  pSecond->GetDocumentImpl()->SetModified();
  IReader_RegistryManager* pStore = host_->GetRegistryManager();
  pStore->WriteString(u"Settings\\Scratch", u"Kept", u"yes");
  pStore->WriteString(u"Windows\\ControlBars-Summary", u"Bars", u"1");

  modal_.QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(Frame()->CloseAllDocumentFrames(), 0);
  RunEvents(50);
  const std::vector<std::string> titles = TabTitles();
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_NE(titles[0].find("one.pdf"), std::string::npos);
  EXPECT_NE(titles[1].find("two.pdf"), std::string::npos);
  CFX_WideString kept;
  EXPECT_EQ(U8(pStore->GetString(kept, u"Settings\\Scratch", u"Kept", u"")), "yes");
  EXPECT_EQ(pStore->CountValues(u"Windows\\ControlBars-Summary"), 1);

  // Answering No this time: everything closes and the groups are rewritten.
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Frame()->CloseAllDocumentFrames(), 1);
  RunEvents(50);
  EXPECT_TRUE(TabTitles().empty());
  EXPECT_EQ(U8(pStore->GetString(kept, u"Settings\\Scratch", u"Kept", u"")), "");
  EXPECT_EQ(pStore->CountValues(u"Windows\\ControlBars-Summary"), 0);
}

TEST_F(FrameKeys, TabCommandsCloseAroundTheActiveTabAndTheirMenuRunsThem) {
  Start();
  auto openThree = [this]() {
    for (const char* name : {"one.pdf", "two.pdf", "three.pdf"})
      app_->OpenDocumentFile(W(CopySample(name)));
    Frame()->ActivateFrame(Frame()->GetChildFrames()[1]);
  };
  auto state = [this](UINT nID) {
    struct UI : CCmdUI {
      int enabled = -1;
      void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
      void SetCheck(int) override {}
      void SetText(const CFX_WideString&) override {}
    } ui;
    ui.m_nID = nID;
    Frame()->OnUpdateCommandUI(&ui);
    return ui.enabled;
  };
  openThree();
  EXPECT_EQ(state(3289), 1);
  EXPECT_EQ(state(3290), 1);
  EXPECT_EQ(state(3291), 1);
  EXPECT_EQ(state(3293), 1);
  EXPECT_EQ(state(3303), 0);

  // Close Right with the second active: the third goes, the second stays active.
  EXPECT_TRUE(Frame()->OnCommand(3291));
  RunEvents(50);
  ASSERT_EQ(TabTitles().size(), 2u);
  EXPECT_EQ(Frame()->GetActiveChildFrame(), Frame()->GetChildFrames()[1]);
  EXPECT_EQ(state(3291), 0);
  // Close Left: the first goes and tab 0 (the former second) is active.
  EXPECT_TRUE(Frame()->OnCommand(3290));
  RunEvents(50);
  ASSERT_EQ(TabTitles().size(), 1u);
  EXPECT_NE(TabTitles()[0].find("two.pdf"), std::string::npos);
  EXPECT_EQ(state(3290), 0);
  EXPECT_EQ(state(3289), 0);
  EXPECT_EQ(state(3293), 0);

  // The tab bar's menu (3286) runs the chosen command: Close Others.
  openThree();
  ASSERT_EQ(TabTitles().size(), 3u);
  modal_.QueueMenuCommand(3289);
  QTabBar* pTabs = Frame()->GetTabArea()->findChild<QTabBar*>();
  ASSERT_NE(pTabs, nullptr);
  const int calls = modal_.MenuCalls();
  Frame()->ShowTabBarMenu(pTabs->mapToGlobal(QPoint(5, 5)));
  EXPECT_EQ(modal_.MenuCalls(), calls + 1);
  RunEvents(50);
  ASSERT_EQ(TabTitles().size(), 1u);

  // A right click on a tab brings it forward and opens the menu: Close Tab
  // closes the clicked one.
  app_->OpenDocumentFile(W(CopySample("four.pdf")));
  ASSERT_EQ(TabTitles().size(), 2u);
  modal_.QueueMenuCommand(3287);
  // Closed windows leave the tab row when their deletion runs.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(pTabs->count(), 2);
  const QPoint onFirst = pTabs->tabRect(0).center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, onFirst, pTabs->mapToGlobal(onFirst));
  QApplication::sendEvent(pTabs, &click);
  EXPECT_EQ(modal_.MenuCalls(), calls + 2);
  RunEvents(50);
  ASSERT_EQ(TabTitles().size(), 1u);
  EXPECT_NE(TabTitles()[0].find("four.pdf"), std::string::npos);
}

TEST_F(FrameKeys, AFileChangedOnDiskAsksUntilTheUserAgreesAndThenReloads) {
  Start();
  host_ = app_->GetHost();
  const std::string path = CopySample("changed.pdf");
  ASSERT_TRUE(app_->OpenDocumentFile(W(path)));
  CPE_DocumentImpl* pDoc = Frame()->GetChildFrames()[0]->GetActiveDocument()->GetDocumentImpl();
  int prompts = 0;
  auto answerNext = [&prompts](bool bYes) {
    QTimer::singleShot(0, [&prompts, bYes]() {
      if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ++prompts;
        bYes ? pDialog->accept() : pDialog->reject();
      }
    });
  };
  // Unchanged: no prompt.
  answerNext(false);
  Frame()->CheckFilesChangedOnDisk();
  RunEvents(20);
  EXPECT_EQ(prompts, 0);

  // Another program writes the file a minute later.
  struct timeval later[2];
  gettimeofday(&later[0], nullptr);
  later[0].tv_sec += 60;
  later[1] = later[0];
  ASSERT_EQ(utimes(path.c_str(), later), 0);
  const CFX_ByteString before = pDoc->GetFileTime();
  answerNext(false);
  Frame()->CheckFilesChangedOnDisk();
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(pDoc->GetFileTime(), before);  // No keeps the old time: asked again
  answerNext(true);
  Frame()->CheckFilesChangedOnDisk();
  EXPECT_EQ(prompts, 2);
  EXPECT_TRUE(fvtest::WaitFor([&]() {
    CPE_View* pView = Frame()->GetActiveView();
    CPE_Document* pNow = pView ? Frame()->GetActiveChildFrame()->GetActiveDocument() : nullptr;
    return pNow && pNow->GetDocumentImpl() && !pNow->GetDocumentImpl()->IsReloadPending();
  }));
  answerNext(false);
  Frame()->CheckFilesChangedOnDisk();
  RunEvents(20);
  EXPECT_EQ(prompts, 2);
}

// "Remember my choice" holds for the open document, across its reloads,
// and is forgotten when the document is closed.
TEST_F(FrameKeys, ARememberedReloadAnswerLastsWhileTheDocumentIsOpen) {
  Start();
  const std::string path = CopySample("remembered.pdf");
  ASSERT_TRUE(app_->OpenDocumentFile(W(path)));
  int prompts = 0;
  auto answerNext = [&prompts](bool bYes) {
    QTimer::singleShot(0, [&prompts, bYes]() {
      if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ++prompts;
        if (auto* pBox = pDialog->findChild<QCheckBox*>())
          pBox->setChecked(true);
        bYes ? pDialog->accept() : pDialog->reject();
      }
    });
  };
  int minutes = 0;
  auto writtenLater = [&]() {
    struct timeval later[2];
    gettimeofday(&later[0], nullptr);
    later[0].tv_sec += 60 * ++minutes;
    later[1] = later[0];
    ASSERT_EQ(utimes(path.c_str(), later), 0);
  };
  auto document = [&]() -> CPE_Document* {
    CPE_ChildFrame* pChild = Frame()->GetActiveChildFrame();
    return pChild ? pChild->GetActiveDocument() : nullptr;
  };

  // "No", remembered: no further prompt, no reload.
  writtenLater();
  answerNext(false);
  Frame()->CheckFilesChangedOnDisk();
  ASSERT_EQ(prompts, 1);
  CPE_Document* pFirst = document();
  answerNext(false);
  Frame()->CheckFilesChangedOnDisk();
  RunEvents(20);
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(document(), pFirst);

  // Closed and opened again: the prompt asks again. "Yes", remembered.
  ASSERT_EQ(Frame()->CloseAllDocumentFrames(), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(app_->OpenDocumentFile(W(path)));
  writtenLater();
  answerNext(true);
  Frame()->CheckFilesChangedOnDisk();
  EXPECT_EQ(prompts, 2);
  auto reloaded = [&]() {
    CPE_Document* pNow = document();
    return pNow && pNow->GetDocumentImpl() && !pNow->GetDocumentImpl()->IsReloadPending() &&
           !(pNow->GetDocumentImpl()->GetFileTime() < pNow->GetDocumentImpl()->FormatFileTime());
  };
  ASSERT_TRUE(fvtest::WaitFor(reloaded));

  // The reloaded document keeps the answer: the next change reloads it
  // without asking.
  writtenLater();
  answerNext(false);
  Frame()->CheckFilesChangedOnDisk();
  ASSERT_NE(document(), nullptr);
  EXPECT_TRUE(document()->GetDocumentImpl()->IsReloadPending());
  EXPECT_TRUE(fvtest::WaitFor(reloaded));
  RunEvents(20);
  EXPECT_EQ(prompts, 2);
}

TEST_F(FrameKeys, TheFrameCannotBeMadeSmallerThan400By200) {
  Start();
  EXPECT_EQ(Frame()->minimumSize(), QSize(400, 200));
  // The tab area's utility window keeps its one value.
  ASSERT_NE(Frame()->GetAdvWnd(), nullptr);
  Frame()->GetAdvWnd()->SetValue(7);
  EXPECT_EQ(Frame()->GetAdvWnd()->GetValue(), 7u);
}

TEST_F(FrameKeys, EndingTheSessionNeverDropsModifiedDocuments) {
  Start();
  host_ = app_->GetHost();
  ASSERT_TRUE(app_->OpenDocumentFile(W(CopySample("a.pdf"))));
  Frame()->show();
  Frame()->GetChildFrames()[0]->GetActiveDocument()->GetDocumentImpl()->SetModified();
  // No chance to ask: the log-out is held, the document stays.
  EXPECT_FALSE(Frame()->OnEndSession(false));
  EXPECT_EQ(TabTitles().size(), 1u);
  // With interaction the normal close asks; Cancel keeps everything.
  modal_.QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_FALSE(Frame()->OnEndSession(true));
  EXPECT_TRUE(Frame()->isVisible());
  EXPECT_EQ(TabTitles().size(), 1u);
}

TEST_F(FrameKeys, PostedToolSwitchesArriveThroughTheFrame) {
  Start();
  host_ = app_->GetHost();
  host_->RegisterTool(&tool_);
  host_->SetCurrentToolByName("Hand", 1);
  host_->SetCurrentTool(&tool_, 1, 1);
  EXPECT_EQ(CurrentToolName(), "Hand");  // posted: not yet
  RunEvents(20);
  EXPECT_EQ(CurrentToolName(), "Select Text");
  // A tool the host does not list is never switched to.
  TextTool stranger;
  Frame()->OnFrameMessage(CMainFrame::kToolSwitchMessage, reinterpret_cast<WPARAM>(&stranger), 1);
  EXPECT_EQ(host_->GetCurrentTool(), &tool_);
  host_->SetCurrentToolByName("Hand", 1);
  // A posted string is the receiver's to free (the leak checker watches).
  Frame()->PostMessage(CMainFrame::kFreeStringMessage, 0,
                       reinterpret_cast<LPARAM>(new CFX_WideString(u"/some/path.pdf")));
  RunEvents(20);
  EXPECT_FALSE(CMainFrame::IsRemovableDrive("/no/such/file"));
}

// A device removal closes the frame only while the program runs from a
// removable drive; otherwise it changes nothing.
TEST_F(FrameKeys, DeviceRemovalClosesTheFrameOnlyFromARemovableDrive) {
  Start();
  Frame()->show();
  Frame()->OnDeviceRemovalComplete();
  EXPECT_TRUE(Frame()->isVisible());
  Frame()->SetRunFromRemovableDrive(1);
  EXPECT_EQ(Frame()->IsRunFromRemovableDrive(), 1);
  Frame()->OnDeviceRemovalComplete();
  EXPECT_FALSE(Frame()->isVisible());
}

TEST_F(FrameKeys, TheFramesOwnItemsShowTheirStates) {
  Start();
  struct UI : CCmdUI {
    int enabled = -1;
    int checked = -1;
    void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
    void SetCheck(int nCheck) override { checked = nCheck; }
    void SetText(const CFX_WideString&) override {}
  };
  auto update = [this](UINT nID) {
    UI ui;
    ui.m_nID = nID;
    Frame()->OnUpdateCommandUI(&ui);
    return std::make_pair(ui.enabled, ui.checked);
  };
  // English is the program's language: its item is the checked one.
  EXPECT_EQ(update(21583).second, 1);
  EXPECT_EQ(update(21584).second, 0);
  EXPECT_EQ(update(33392).second, 0);
  EXPECT_EQ(update(3186).first, 1);
  EXPECT_EQ(update(3206).first, 0);  // no floating toolbar
  // Feedback, View Message and My Account are offered before the service
  // program has announced itself (choosing one then does nothing).
  ASSERT_EQ(Frame()->GetServicesWindow(), static_cast<PDE_Value>(0));
  for (UINT nID : {3269u, 33378u, 33379u})
    EXPECT_EQ(update(nID).first, 1) << nID;
  // Without a view the zoom and tool items are unchecked and greyed.
  for (UINT nID : {3229u, 3230u, 3231u, 3232u, 3362u, 3266u, 6112u})
    EXPECT_EQ(update(nID), std::make_pair(0, 0)) << nID;
  // Content editing needs a document that may be changed.
  EXPECT_EQ(update(33353).first, 0);
  ASSERT_TRUE(app_->OpenDocumentFile(W(CopySample("a.pdf"))));
  EXPECT_EQ(update(33353).first, 1);
  EXPECT_EQ(update(33355).first, 1);
  // Reset Toolbars is always offered, in read mode too; the toolbar list's
  // entries are not in full screen.
  EXPECT_EQ(update(45051).first, 1);
  Frame()->EnterReadMode();
  EXPECT_EQ(update(3203), std::make_pair(1, 0));
  Frame()->ExitReadMode();
  Frame()->EnterFullScreen();
  EXPECT_EQ(update(45051).first, 0);
  Frame()->LeaveFullScreen();
}

TEST_F(FrameKeys, ThePageMenuRunsItsChoiceAndShowsOnlyAllowedCommands) {
  StartWithSpy();
  ASSERT_NE(OpenSample("a.pdf"), nullptr);
  auto commandsShown = [this]() {
    std::vector<UINT> ids;
    for (const platform::MenuItemTemplate& item : modal_.LastMenu().items) {
      if (!item.separator)
        ids.push_back(item.id);
    }
    return ids;
  };
  modal_.QueueMenuCommand(3237);
  const int calls = modal_.MenuCalls();
  EXPECT_EQ(Frame()->ShowPageContextMenu(120, 80), 1);
  EXPECT_EQ(modal_.MenuCalls(), calls + 1);
  EXPECT_EQ(spy_.names, Names{"ZoomIn"});
  // The command ran with the menu's point stored and the in-command flag
  // set; both are gone once the menu is.
  EXPECT_EQ(spy_.states, (std::vector<std::array<int, 3>>{{120, 80, 1}}));
  PDE_Point after;
  EXPECT_EQ(host_->GetUIMgr()->GetStoredPoint(&after), 0);
  EXPECT_EQ(dynamic_cast<CPE_UIMgrImpl*>(host_->GetUIMgr())->IsInCommand(), 0);
  const std::vector<UINT> all = commandsShown();
  EXPECT_EQ(all.front(), 57637u);
  EXPECT_NE(std::find(all.begin(), all.end(), 3204u), all.end());  // the frame has toolbars
  EXPECT_EQ(Frame()->IsContextMenuActive(), 0);

  // Only Paste allowed: the menu holds Paste alone.
  Frame()->SetAllowedContextCommands({57637});
  modal_.QueueMenuCommand(0);
  Frame()->ShowPageContextMenu(120, 80);
  EXPECT_EQ(commandsShown(), std::vector<UINT>{57637u});
  // Nothing of the menu allowed: no menu at all.
  Frame()->SetAllowedContextCommands({1});
  const int before = modal_.MenuCalls();
  EXPECT_EQ(Frame()->ShowPageContextMenu(120, 80), 0);
  EXPECT_EQ(modal_.MenuCalls(), before);
  Frame()->SetAllowedContextCommands({});
}

TEST_F(FrameKeys, TheViewPostsWhatTheAcceleratorTableNamesForKeysThePageWindowLeaves) {
  StartWithSpy();
  CPE_Preview* pPage = OpenSample("a.pdf");
  ASSERT_NE(pPage, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  CPE_AccelTable& table = Frame()->GetAccelMgr()->GetActiveTable();
  // One binding per command: the zoom commands are ordinary ones, Next Page
  // one that only the page window posts.
  table.Set(MakeAccelKeyCode('J', FVIRTKEY), 3229);
  table.Set(MakeAccelKeyCode('J', FVIRTKEY | FCONTROL), 3230);
  table.Set(MakeAccelKeyCode('K', FVIRTKEY | FALT), 3254);
  table.Set(MakeAccelKeyCode('7', FVIRTKEY | FSHIFT), 3231);
  int mods = 0;
  platform::SetModifierSource([&mods] { return mods; });
  struct Case {
    const char* what;
    UINT vk;
    int mods;
    int result;
    Names posted;
  } cases[] = {
      {"a plain key's binding is posted", 'J', 0, 1, {"ActualSize"}},
      {"an ordinary command with Ctrl is the frame's", 'J', Qt::ControlModifier, 0, {}},
      {"a page command is posted with Alt", 'K', Qt::AltModifier, 1, {"NextPage"}},
      {"the numeric pad finds the main keyboard's digit", platform::VK_NUMPAD0 + 7, Qt::ShiftModifier, 1,
       {"FitWidth"}},
      {"Right without a binding goes to the next page", platform::VK_RIGHT, 0, 1, {"NextPage"}},
      {"Left without a binding goes to the previous page", platform::VK_LEFT, 0, 1, {"PreviousPage"}},
      {"Shift+Right posts nothing", platform::VK_RIGHT, Qt::ShiftModifier, 0, {}},
      {"minus without auto scrolling does nothing", platform::VK_SUBTRACT, 0, 0, {}},
      {"an unbound letter does nothing", 'Q', 0, 0, {}},
  };
  for (const Case& c : cases) {
    spy_.names.clear();
    mods = c.mods;
    EXPECT_EQ(pView->ProcessShortcutKey(c.vk), c.result) << c.what;
    RunEvents(20);
    EXPECT_EQ(spy_.names, c.posted) << c.what;
  }
  platform::SetModifierSource(nullptr);
}

// A key written in a menu item's text is bound when no table has one for
// the command; the zoom items carry no key text, so they get no key.
TEST_F(FrameKeys, KeysWrittenInMenuTextsAreBound) {
  StartWithSpy();
  CPE_AccelMgr* pAccel = Frame()->GetAccelMgr();
  const struct {
    UINT vk;
    int command;
  } rotations[] = {{platform::VK_RIGHT, 3404}, {platform::VK_LEFT, 3405}};
  for (const auto& r : rotations)
    EXPECT_EQ(pAccel->GetActiveTable().FindCommand(MakeAccelKeyCode(r.vk, FVIRTKEY | FCONTROL | FALT)), r.command)
        << r.command;
  for (int command : {3229, 3230, 3231, 3232}) {
    EXPECT_EQ(pAccel->GetDefaultTable().GetRecord(command), nullptr) << command;
    EXPECT_EQ(pAccel->GetActiveTable().GetRecord(command), nullptr) << command;
  }
  for (char digit : {'0', '1', '2', '3'})
    EXPECT_EQ(pAccel->GetActiveTable().FindCommand(MakeAccelKeyCode(digit, FVIRTKEY | FCONTROL)), 0) << digit;
}

TEST_F(FrameKeys, AShortcutTheUserTookAwayStaysAwayWhenAMenuItemBringsItLater) {
  StartWithSpy();
  CMainFrame* pFrame = Frame();
  CPE_AccelMgr* pAccel = pFrame->GetAccelMgr();
  const uint32_t ctrlZ = MakeAccelKeyCode('Z', FVIRTKEY | FCONTROL);
  const int nUndo = pAccel->GetActiveTable().FindCommand(ctrlZ);
  ASSERT_GT(nUndo, 0);
  // Four zero bytes under the item's name take the default key away.
  const BYTE removal[4] = {0, 0, 0, 0};
  host_->GetRegistryManager()->WriteBinary(CPE_AccelTable::kSection, u"Undo", removal, 4);
  pAccel->ReloadAccelerators();
  EXPECT_EQ(pAccel->GetActiveTable().FindCommand(ctrlZ), 0);

  // A module inserts an item for the command with Ctrl+Z after start-up,
  // and another item with a key nobody binds.
  PDE_Accel undo;
  undo.fVirt = FVIRTKEY | FCONTROL;
  undo.key = 'Z';
  undo.cmd = static_cast<uint16_t>(nUndo);
  PDE_Accel fresh;
  fresh.fVirt = FVIRTKEY | FCONTROL | FALT;
  fresh.key = 'J';
  fresh.cmd = 46998;
  EXPECT_EQ(pFrame->AddAccelerator(undo), 1);
  EXPECT_EQ(pFrame->AddAccelerator(fresh), 1);
  EXPECT_EQ(pAccel->GetActiveTable().FindCommand(ctrlZ), 0);
  EXPECT_NE(pAccel->GetDefaultTable().GetRecord(nUndo), nullptr);
  // Both wait in the default table for the next rebuild, which keeps the
  // user's removal and brings the new key.
  EXPECT_EQ(pAccel->GetActiveTable().GetRecord(46998), nullptr);
  pAccel->ReloadAccelerators();
  EXPECT_EQ(pAccel->GetActiveTable().FindCommand(ctrlZ), 0);
  EXPECT_EQ(pAccel->GetActiveTable().FindCommand(MakeAccelKeyCode('J', FVIRTKEY | FCONTROL | FALT)), 46998);
}
