/*
 * Runs the real application inside the test process, with message boxes answered by a script and
 * all files kept in private folders. SetUp puts the modal service and the data folder in place,
 * Start then creates the application, and TearDown ends it before taking that surrounding away.
 * The lookups go through the main frame or the application, and give null or an empty list before
 * Start. Tests drive the event loop themselves through RunEvents and WaitFor.
 */
#include "app/shell/tests/shell_test_env.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <fstream>

#include "api/CReader_Toolbar.h"
#include "api/CReader_ToolbarButton.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_AppState.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/ui/panes/CBmkPanelHandler.h"
#include "app/ui/panes/CPagesPanelHandler.h"
#include "platform/ui/instance_arguments.h"
#include "app/ui/uimgr/CPE_ActionCmdUI.h"
#include "platform/ui/qt_string.h"
#include "testing/test_paths.h"

namespace fvtest {

CFX_WideString W(const std::string& utf8) { return CFX_WideString::FromUTF8(utf8); }

// The length is passed along, so a zero character inside the text does not cut the result short.
std::string U8(const CFX_WideString& text) {
  const CFX_ByteString bytes = text.UTF8Encode();
  return std::string(bytes.c_str(), bytes.GetLength());
}

void RunEvents(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    // processEvents returns at once when nothing is queued; the short sleep keeps the loop from
    // using a full core.
    QThread::msleep(2);
  }
}

bool WaitFor(const std::function<bool()>& pred, int ms) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a limit
  // of 0, and one met during the last round of events still counts.
  while (!pred()) {
    if (timer.elapsed() > ms)
      return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

// Needs a started application, since the frame is used without a null check.
long long ShellTest::SendSecondStart(const std::vector<std::string>& args) {
  std::vector<CFX_WideString> argv = {u"/usr/bin/folivane"};
  for (const std::string& arg : args)
    argv.push_back(W(arg));
  std::string record = platform::EncodeInstanceArguments(argv);
  COPYDATASTRUCT copy{};
  copy.cbData = static_cast<DWORD>(record.size());
  // Points into the local record, which therefore has to live until SendMessage has returned.
  copy.lpData = record.data();
  return Frame()->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

ShellTest::ShellTest() = default;
ShellTest::~ShellTest() = default;

void ShellTest::SetUp() {
  platform::SetModalService(&modal_);
  // Each test keeps its application data (form history, logs, ...) in its
  // own folder: a run of several tests in one process shares nothing.
  appData_ = std::make_unique<ScopedEnv>("FOLIVANE_APPDATA_DIR", appDataDir_.path());
  // This state outlasts a single test, so a folder remembered from an earlier one is dropped here
  // and cannot stand in for the one just set.
  CPE_AppState::Get().m_wsAppDataFolder.Empty();
}

void ShellTest::TearDown() {
  // The application goes first, while the modal service and the data folder are still in place for
  // whatever it shows or writes as it closes.
  app_.reset();
  RunEvents(1);  // deferred deletions
  platform::SetModalService(nullptr);
  appData_.reset();
  CPE_AppState::Get().m_wsAppDataFolder.Empty();
}

void ShellTest::Start(const std::vector<std::string>& args) {
  // Frames get their navigation panels as in the program.
  SetModuleFactory("Pages", &CPagesPanelController::Create);
  // Both factories are registered before InitInstance, because frames may be created while it
  // runs.
  SetModuleFactory("NavPanel_Bookmark", &CBmkPanelController::Create);
  app_ = std::make_unique<CPE_App>();
  std::vector<CFX_WideString> argv = {u"folivane"};
  for (const std::string& arg : args)
    argv.push_back(W(arg));
  // ASSERT_EQ leaves only this function: after a failed start the test body still runs on.
  ASSERT_EQ(app_->InitInstance(argv), 1);
}

CMainFrame* ShellTest::Frame() const { return app_ ? app_->GetMainFrame() : nullptr; }

CPE_MultiDocTemplate* ShellTest::Template() const {
  return app_ ? app_->GetPDFTemplate() : nullptr;
}

std::string ShellTest::CopySample(const std::string& name) {
  const std::string path = dir_.Child(name);
  // The name may contain subfolders; they are created as needed, and an earlier copy of the same
  // name is replaced.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::copy_file(SourceDir() + "/samples/welcome.pdf", path,
                             std::filesystem::copy_options::overwrite_existing);
  return path;
}

std::string ShellTest::WriteFile(const std::string& name, const std::string& content) {
  const std::string path = dir_.Child(name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when the path is returned. Binary mode keeps the bytes exactly as given.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::vector<std::string> ShellTest::Messages() const {
  std::vector<std::string> texts;
  for (const auto& call : modal_.MessageBoxCalls())
    texts.push_back(U8(call.text));
  return texts;
}

QAction* ShellTest::MenuItem(UINT nID) const {
  if (!Frame())
    return nullptr;
  // A queue of menus still to search: submenus join at the end, so items nearer the menu bar are
  // found first.
  QList<QMenu*> menus;
  for (QAction* pTop : Frame()->menuBar()->actions()) {
    if (pTop->menu())
      menus.push_back(pTop->menu());
  }
  while (!menus.isEmpty()) {
    QMenu* pMenu = menus.takeFirst();
    for (QAction* pAction : pMenu->actions()) {
      // An entry that opens a submenu is queued, never matched by its own id. Entries without data
      // are passed over, as they would otherwise read as id 0.
      if (pAction->menu()) {
        menus.push_back(pAction->menu());
      } else if (pAction->data().isValid() && pAction->data().toUInt() == nID) {
        CPE_ActionCmdUI cmdUI(pAction);
        // Only the matching item is updated, so the states of the others may be stale.
        Frame()->OnUpdateCommandUI(&cmdUI);
        return pAction;
      }
    }
  }
  return nullptr;
}

std::vector<std::string> ShellTest::TabTitles() const {
  std::vector<std::string> titles;
  if (!Frame())
    return titles;
  for (CPE_ChildFrame* pFrame : Frame()->GetChildFrames())
    titles.push_back(U8(pFrame->GetFrameText()));
  return titles;
}

QLineEdit* ShellTest::ToolbarPageBox() const {
  IReader_UIMgr* pUIMgr = app_ ? app_->GetHost()->GetUIMgr() : nullptr;
  CReader_Toolbar* pBar = pUIMgr ? pUIMgr->GetToolbarByName("Basic", Frame()->GetSafeHwnd(), 0) : nullptr;
  CReader_ToolbarButton* pButton = pBar ? pBar->FindButton("GoToPage") : nullptr;
  QWidget* pControl = pButton ? pButton->GetControlWnd() : nullptr;
  auto* pEdit = qobject_cast<QLineEdit*>(pControl);
  // The control may be the edit box itself or a widget that contains it; without a control the
  // result is null.
  return pEdit || !pControl ? pEdit : pControl->findChild<QLineEdit*>();
}

}  // namespace fvtest
