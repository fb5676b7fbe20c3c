// Closing the main frame: the open-document states, the settings it
// rewrites, and the restart.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CReader_RegistryManager.h"
#include "app/core/CPE_AccelMgr.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/shell_routines.h"
#include "app/shell/task_pane_pages.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/panes/CTaskPane.h"
#include "api/IReader_UIMgr.h"
#include "app/ui/panes/CPE_RestartDlg.h"
#include "testing/ScopedEnv.h"

using fvtest::U8;
using fvtest::W;

namespace {

class Closing : public fvtest::ShellTest {};

// Refuses every close while `refuse` is set.
class CloseGuard : public IReader_DocEventHandler {
 public:
  int OnDocQueryClose(IPDE_PEDocument*, int* pCancel) override {
    ++queries;
    if (!refuse)
      return 0;
    *pCancel = 1;
    return 1;
  }
  bool refuse = true;
  int queries = 0;
};

// The frames the handlers were told of, made and ended; the toolbar resets.
class FrameEvents : public IReader_DocEventHandler, public IReader_AppEventHandler {
 public:
  void Release() override {}
  void OnDocFrameCreated(IPDE_DocView*, HWND hFrame) override { made.push_back(hFrame); }
  void OnDocFrameDestroy(IPDE_DocView* pDocView, HWND hFrame) override {
    ended.push_back(hFrame);
    endedWithView += pDocView != nullptr;
  }
  void OnResetToolbars() override { ++resets; }
  std::vector<HWND> made;
  std::vector<HWND> ended;
  int endedWithView = 0;
  int resets = 0;
};

}  // namespace

TEST_F(Closing, AClosedFramesEndReachesTheHandlersToldOfItsMaking) {
  Start();
  FrameEvents events;
  app_->GetHost()->RegisterDocEventHandler(&events);
  app_->GetHost()->RegisterAppEventHandler(&events);
  CPE_Document* pDoc = app_->OpenDocumentFile(W(CopySample("a.pdf")));
  ASSERT_NE(pDoc, nullptr);
  fvtest::RunEvents(1);
  ASSERT_EQ(events.made.size(), 1u);
  EXPECT_TRUE(events.ended.empty());
  pDoc->GetFrames().front()->SendMessage(CPE_ChildFrame::kCloseRequestMessage, 0, 0);
  fvtest::RunEvents(1);
  EXPECT_EQ(events.ended, events.made);
  EXPECT_EQ(events.endedWithView, 1);
  // Reset Toolbars tells the modules before the bars are laid out again.
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_VIEW_RESET_TOOLBARS));
  EXPECT_EQ(events.resets, 1);
  app_->GetHost()->UnregisterDocEventHandler(&events);
  app_->GetHost()->UnregisterAppEventHandler(&events);
}

TEST_F(Closing, OpenDocumentStatesKeepOnlyRestorableDocumentsInTabOrder) {
  Start();
  app_->OpenDocumentFile(W(CopySample("first.pdf")));
  Template()->OpenNewDocument(0, 0, 0, 0);  // made in memory: not restorable
  app_->OpenDocumentFile(W(CopySample("third.pdf")));
  ASSERT_EQ(TabTitles().size(), 3u);
  Frame()->SaveOpenDocumentStates();
  const std::vector<OpenDocumentState>& states = CMainFrame::GetOpenDocumentStates();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].nTabNumber, 1);
  EXPECT_EQ(U8(states[0].wsPath), dir_.Child("first.pdf"));
  EXPECT_EQ(states[1].nTabNumber, 3);
  EXPECT_EQ(U8(states[1].wsPath), dir_.Child("third.pdf"));
  // The view's own zoom: fit width, the default zoom mode.
  EXPECT_EQ(states[1].nZoomMode, 4);
  EXPECT_FLOAT_EQ(states[1].fZoom, Frame()->GetActiveView()->GetZoom());
  EXPECT_EQ(U8(CMainFrame::GetActiveStatePath()), dir_.Child("third.pdf"));
  // A document saved under a new name is followed.
  Frame()->RenameOpenDocumentState(W(dir_.Child("third.pdf")), u"/elsewhere/renamed.pdf");
  EXPECT_EQ(U8(CMainFrame::GetOpenDocumentStates()[1].wsPath), "/elsewhere/renamed.pdf");
  EXPECT_EQ(U8(CMainFrame::GetActiveStatePath()), "/elsewhere/renamed.pdf");
}

TEST_F(Closing, ClosingTheWindowKeepsTheUsersKeys) {
  Start();
  IReader_RegistryManager* pStore = app_->GetHost()->GetRegistryManager();
  // Ctrl+Shift+O for Open, a binding of the user's own.
  Frame()->GetAccelMgr()->GetUserTable().Set(MakeAccelKeyCode('O', 0x01 | 0x08 | 0x04), 57601);
  EXPECT_EQ(pStore->CountValues(CPE_AccelTable::kSection), 0);
  EXPECT_TRUE(Frame()->OnClose());
  EXPECT_EQ(pStore->CountValues(CPE_AccelTable::kSection), 1);
}

// A module's task-pane page that notes when its page goes and when the
// program lets go of it.
class NotingPage : public CPE_TaskPanePagesHandler {
 public:
  explicit NotingPage(std::vector<std::string>* pLog) : m_pLog(pLog) {}
  CFX_ByteString GetName() override { return "NotingPage"; }
  void OnPageRemoved(HWND hTaskPane) override {
    m_pLog->push_back("page removed");
    CPE_TaskPanePagesHandler::OnPageRemoved(hTaskPane);
  }
  void Release() override {
    m_pLog->push_back("released");
    CPE_TaskPanePagesHandler::Release();
  }

 private:
  std::vector<std::string>* m_pLog;
};

TEST_F(Closing, TheTaskPaneLetsGoOfItsPagesBeforeTheModulesEnd) {
  Start();
  std::vector<std::string> log;
  IReader_UIMgr* pUIMgr = app_->GetHost()->GetUIMgr();
  pUIMgr->RegisterTaskPaneTool(new NotingPage(&log));
  // The View menu's entry of the page: it is added to the frame's pane.
  Frame()->OnCommand(45701);
  auto* pPane = Frame()->findChild<CTaskPane*>();
  ASSERT_NE(pPane, nullptr);
  ASSERT_EQ(pPane->GetActivePageName(), CFX_ByteString("NotingPage"));
  ASSERT_TRUE(Frame()->OnClose());
  app_.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"page removed", "released"}));
}

TEST_F(Closing, TheWindowComesBackWhereItWasLeftWhenThatPlaceIsOnAScreen) {
  Start();
  Frame()->show();
  IReader_RegistryManager* pStore = app_->GetHost()->GetRegistryManager();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect left(area.x() + 30, area.y() + 20, 700, 500);
  Frame()->setGeometry(left);
  fvtest::RunEvents(20);
  const QRect kept = Frame()->geometry();
  ASSERT_TRUE(Frame()->OnClose());
  CFX_WideString value;
  int x = 0, y = 0, width = 0, height = 0, maximized = -1;
  ASSERT_EQ(std::sscanf(pStore->GetString(value, u"Windows\\MainFrame", u"Placement", u"").UTF8Encode().c_str(),
                        "%d %d %d %d %d", &x, &y, &width, &height, &maximized),
            5)
      << U8(value);
  EXPECT_EQ(QRect(x, y, width, height), kept);
  EXPECT_EQ(maximized, 0);

  // The next start puts the window there; a place off every screen, a
  // damaged value or a size too small to use leave it where it is.
  const QRect elsewhere(area.x() + 60, area.y() + 40, 650, 450);
  const struct {
    const char16_t* text;
    bool restored;
  } cases[] = {
      {nullptr, true},
      {u"50000 50000 700 500 0", false},
      {u"30 20 seven 500 0", false},
      {u"30 20 40 30 0", false},
  };
  for (const auto& c : cases) {
    if (c.text)
      pStore->WriteString(u"Windows\\MainFrame", u"Placement", c.text);
    Frame()->setGeometry(elsewhere);
    fvtest::RunEvents(20);
    const QRect before = Frame()->geometry();
    Frame()->InitAfterLoad();
    fvtest::RunEvents(20);
    EXPECT_EQ(Frame()->geometry(), c.restored ? kept : before) << (c.text ? U8(CFX_WideString(c.text)) : "saved");
  }
  // A window left maximised comes back maximised.
  CFX_WideString text;
  text.Format(u"%d %d %d %d 1", kept.x(), kept.y(), kept.width(), kept.height());
  pStore->WriteString(u"Windows\\MainFrame", u"Placement", text.c_str());
  Frame()->InitAfterLoad();
  EXPECT_TRUE(Frame()->windowState() & Qt::WindowMaximized);
}

TEST_F(Closing, RefusedCloseLosesNothingAndAnAgreedOneRewritesTheSettings) {
  Start();
  app_->OpenDocumentFile(W(CopySample("a.pdf")));
  IReader_RegistryManager* pStore = app_->GetHost()->GetRegistryManager();
  pStore->WriteString(u"Settings\\Scratch", u"Kept", u"yes");
  pStore->WriteString(u"Windows\\ControlBars-Summary", u"Bars", u"1");
  CloseGuard guard;
  app_->GetHost()->RegisterDocEventHandler(&guard);

  EXPECT_FALSE(Frame()->OnClose());
  CFX_WideString value;
  EXPECT_EQ(U8(pStore->GetString(value, u"Settings\\Scratch", u"Kept", u"")), "yes");
  EXPECT_EQ(U8(pStore->GetString(value, u"Windows\\ControlBars-Summary", u"Bars", u"")), "1");
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf"}));

  guard.refuse = false;
  EXPECT_TRUE(Frame()->OnClose());
  EXPECT_EQ(U8(pStore->GetString(value, u"Settings\\Scratch", u"Kept", u"")), "");
  EXPECT_EQ(U8(pStore->GetString(value, u"Windows\\ControlBars-Summary", u"Bars", u"")), "");
  // The preference save wrote the settings afresh.
  EXPECT_GT(pStore->CountSubKeys(u"Settings"), 0);
  EXPECT_TRUE(Template()->GetDocuments().empty());
  app_->GetHost()->UnregisterDocEventHandler(&guard);
}

TEST_F(Closing, TabCloseAsksTheHandlersAndMessage1055CanSkipThem) {
  Start();
  CPE_Document* pDoc = app_->OpenDocumentFile(W(CopySample("a.pdf")));
  ASSERT_NE(pDoc, nullptr);
  CloseGuard guard;
  app_->GetHost()->RegisterDocEventHandler(&guard);
  CPE_ChildFrame* pFrame = pDoc->GetFrames().front();
  EXPECT_EQ(pFrame->CloseFrame(), 0);
  EXPECT_EQ(guard.queries, 1);
  // The close request without asking closes at once.
  pFrame->SendMessage(CPE_ChildFrame::kCloseRequestMessage, 0, 0);
  fvtest::RunEvents(1);
  EXPECT_EQ(guard.queries, 1);
  EXPECT_TRUE(TabTitles().empty());
  app_->GetHost()->UnregisterDocEventHandler(&guard);
}

// Answers every close query (handled) without cancelling it.
class CloseAnswerer : public IReader_DocEventHandler {
 public:
  int OnDocQueryClose(IPDE_PEDocument*, int*) override { return handles; }
  int handles = 1;
};

TEST_F(Closing, AHandlerThatAnswersTheCloseQueryTakesThePlaceOfTheSavePrompt) {
  Start();
  CloseAnswerer answerer;
  app_->GetHost()->RegisterDocEventHandler(&answerer);
  struct Case {
    int handles;
    size_t prompts;
  } cases[] = {{1, 0}, {0, 1}};
  for (const Case& c : cases) {
    CPE_Document* pDoc = app_->OpenDocumentFile(W(CopySample("modified.pdf")));
    ASSERT_NE(pDoc, nullptr);
    pDoc->GetDocumentImpl()->SetModified();
    answerer.handles = c.handles;
    const size_t before = Messages().size();
    if (c.prompts)
      modal_.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(pDoc->GetFrames().front()->CloseFrame(), 1) << "handles " << c.handles;
    fvtest::RunEvents(1);
    EXPECT_EQ(Messages().size() - before, c.prompts) << "handles " << c.handles;
    EXPECT_TRUE(TabTitles().empty());
  }
  app_->GetHost()->UnregisterDocEventHandler(&answerer);
}

TEST_F(Closing, ACloseRequestWithoutCancelOffersOnlyYesAndNo) {
  Start();
  struct Case {
    bool request;  // message 1055 asking without Cancel, else a plain close
    UINT buttons;
  } cases[] = {{true, MB_YESNO}, {false, MB_YESNOCANCEL}};
  for (const Case& c : cases) {
    CPE_Document* pDoc = app_->OpenDocumentFile(W(CopySample("modified.pdf")));
    ASSERT_NE(pDoc, nullptr);
    pDoc->GetDocumentImpl()->SetModified();
    CPE_ChildFrame* pFrame = pDoc->GetFrames().front();
    modal_.QueueMessageBoxAnswer(IDNO);
    if (c.request)
      pFrame->SendMessage(CPE_ChildFrame::kCloseRequestMessage, 1, 0);
    else
      pFrame->CloseFrame();
    fvtest::RunEvents(1);
    ASSERT_FALSE(modal_.MessageBoxCalls().empty());
    EXPECT_EQ(modal_.MessageBoxCalls().back().type & 0xF, c.buttons) << "request " << c.request;
    EXPECT_TRUE(TabTitles().empty());
  }
}

TEST_F(Closing, RestartStartsTheProgramFromAnArgumentVector) {
  // A program folder with blanks: no shell ever splits it.
  const std::string folder = dir_.Child("my programs");
  std::filesystem::create_directories(folder);
  fvtest::ScopedEnv programDir("FOLIVANE_PROGRAM_DIR", folder);
  std::vector<std::vector<std::string>> started;
  GetProgramStarter() = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TRUE;
  };
  Start();
  app_->OpenDocumentFile(W(CopySample("a.pdf")));
  // English as language: "Restart Now" restarts and reopens the files.
  std::function<void()> answer = [&answer] {
    auto* prompt = dynamic_cast<CPE_RestartDlg*>(QApplication::activeModalWidget());
    if (prompt && prompt->isVisible())
      prompt->EndDialog(IDOK);
    else
      QTimer::singleShot(5, answer);
  };
  QTimer::singleShot(0, answer);
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_LANGUAGE_ENGLISH));
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], std::vector<std::string>({folder + "/" + self, "/restart", "/openlastfile"}));
  EXPECT_TRUE(CPE_App::IsRestartPending());
  EXPECT_FALSE(Frame()->isVisible());
  // The states were saved for the new process.
  ASSERT_EQ(CMainFrame::GetOpenDocumentStates().size(), 1u);
  EXPECT_EQ(U8(CMainFrame::GetOpenDocumentStates()[0].wsPath), dir_.Child("a.pdf"));
}

TEST_F(Closing, RefusedCloseStartsNoRestart) {
  std::vector<std::vector<std::string>> started;
  GetProgramStarter() = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TRUE;
  };
  Start();
  app_->OpenDocumentFile(W(CopySample("a.pdf")));
  CloseGuard guard;
  app_->GetHost()->RegisterDocEventHandler(&guard);
  Frame()->SendMessage(CMainFrame::kRestartMessage, 0, 0);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(Frame()->isVisible());
  app_->GetHost()->UnregisterDocEventHandler(&guard);
}
