// Start-up: the idle gate, the document templates and their class entries,
// the services program, object-server starts, and the frame's texts.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/IReader_AppEventHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/log_file.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_OleTemplateServer.h"
#include "app/shell/shell_routines.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/menu_functions.h"
#include "testing/ScopedEnv.h"

using fvtest::U8;
using fvtest::W;

namespace {

// Drives application start and exit through the CPE_App that the fixture keeps in app_, and checks
// what comes out: return values, log text, recorded program starts, menu texts. Tests that need a
// frame call Start() and then look through Frame(). The object-server and exit tests build CPE_App
// themselves, because they follow a path without Start(), and the class-entry test needs no
// application at all. Environment overrides and the program starter have to be in place before the
// application starts, as the start is what uses them.
class Startup : public fvtest::ShellTest {};

}  // namespace

TEST_F(Startup, IdlePassesPauseFor100MillisecondsAfterTheDelayTimer) {
  Start();
  EXPECT_EQ(app_->OnIdle(0), 1);
  app_->GetHost()->StartStartupTimer(Frame()->GetSafeHwnd());
  EXPECT_EQ(app_->OnIdle(0), 0);
  fvtest::RunEvents(50);
  // Starting it again restarts the 100 ms.
  app_->StartIdleDelayTimer(Frame()->GetSafeHwnd());
  fvtest::RunEvents(40);
  EXPECT_EQ(app_->OnIdle(0), 0);
  // Polls, because the pause ends only once the event loop has run; the 1000 is just an upper
  // bound for slow machines.
  ASSERT_TRUE(fvtest::WaitFor([&] { return app_->OnIdle(0) == 1; }, 1000));
  EXPECT_EQ(app_->OnIdle(1), 0) << "one idle pass at a time";
}

TEST_F(Startup, ClassEntriesAreComputedAndRegisterNothing) {
  // The string is split at newlines, and the leading one leaves the first field empty. Counting
  // from 0, field 5 is the file-type id (Folivane.Document) and field 6 its description. noId
  // below stops after field 4, the extension.
  CPE_MultiDocTemplate pdf(6670, u"\nPDF\nPDF\nPDF Files(*.pdf)\n.pdf\nFolivane.Document\nCorvalis PDF Document");
  CPE_MultiDocTemplate other(6671, u"\nFDF\nFDF\nFDF Files(*.fdf)\n.fdf\nFolivane.FDFDoc\nCorvalis FDF Document");
  CPE_MultiDocTemplate noId(6670, u"\nX\nX\nX Files\n.x");
  CPE_OleTemplateServer server;
  server.ConnectTemplate(u"{24CC04C7-7C85-40DA-BC9F-E685FE5192AE}", &pdf, TRUE);
  // pdf, the connected template, stands second in this list, and the DefaultIcon value expected
  // below ends in 2.
  const auto entries = server.UpdateRegistry({&other, &pdf}, u"/opt/my apps/folivane");
  ASSERT_GE(entries.size(), 3u);
  const std::string clsid = "CLSID\\{24CC04C7-7C85-40DA-BC9F-E685FE5192AE}";
  // Looks entries up by key, so their order doesn't matter. The pointer leads into entries, and a
  // missing key gives null, hence an ASSERT_NE before each dereference.
  auto find = [&](const std::string& key) -> const CPE_RegistryEntry* {
    for (const auto& e : entries)
      if (U8(e.key) == key)
        return &e;
    return nullptr;
  };
  ASSERT_NE(find(clsid + "\\Verb\\0"), nullptr);
  // An entry can ask for its key to be deleted instead of carrying a value to write.
  EXPECT_TRUE(find(clsid + "\\Verb\\0")->bDelete);
  ASSERT_NE(find(clsid + "\\LocalServer32"), nullptr);
  // The path contains a space: the server command is quoted, the icon location is not.
  EXPECT_EQ(U8(find(clsid + "\\LocalServer32")->value), "\"/opt/my apps/folivane\"");
  ASSERT_NE(find(clsid + "\\DefaultIcon"), nullptr);
  EXPECT_EQ(U8(find(clsid + "\\DefaultIcon")->value), "/opt/my apps/folivane,2");
  ASSERT_NE(find("Folivane.Document"), nullptr);
  EXPECT_EQ(U8(find("Folivane.Document")->value), "Corvalis PDF Document");
  // Without a file-type id nothing is registered.
  CPE_OleTemplateServer bare;
  bare.ConnectTemplate(u"{00000000-0000-0000-0000-000000000001}", &noId, TRUE);
  EXPECT_TRUE(bare.UpdateRegistry({&noId}, u"/x").empty());
}

TEST_F(Startup, ServicesProgramIsStartedWithTheFrameAndItsLanguage) {
  const std::string folder = dir_.Child("program");
  std::filesystem::create_directories(folder);
  const std::string services = folder + "/FolivaneCoreServices.exe";
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // permissions change.
  std::ofstream(services) << "#!/bin/sh\n";
  std::filesystem::permissions(services, std::filesystem::perms::owner_all);
  fvtest::ScopedEnv programDir("FOLIVANE_PROGRAM_DIR", folder);
  std::vector<std::vector<std::string>> started;
  // Records the arguments and reports success, so no process is launched.
  GetProgramStarter() = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TRUE;
  };
  Start();
  ASSERT_EQ(started.size(), 1u);
  std::ostringstream expected;
  // Built after Start(), since the window handle doesn't exist earlier. The handle is written as a
  // decimal integer, and the whole text is one single argument.
  expected << "PDFArgs=pptr=" << reinterpret_cast<intptr_t>(Frame()->GetSafeHwnd())
           << "&pid=" << ::getpid() << "&plang=0";
  EXPECT_EQ(started[0], std::vector<std::string>({services, expected.str()}));
}

TEST_F(Startup, ObjectServerStartsEndAtOnceWithALogLine) {
  const std::string logFolder = dir_.Child("appdata/Corvalis/Folivane/log");
  std::filesystem::create_directories(logFolder);
  fvtest::ScopedEnv appData("FOLIVANE_APPDATA_DIR", dir_.Child("appdata"));
  app_ = std::make_unique<CPE_App>();
  // 0 means the application should not go on to run; ExitInstance is still called.
  EXPECT_EQ(app_->InitInstance({u"folivane", u"-Embedding"}), 0);
  EXPECT_EQ(app_->ExitInstance(), 0);
  std::ifstream in(GetLogFilePath());
  std::stringstream log;
  // If the log file is missing, this leaves the text empty and the search below fails the test.
  log << in.rdbuf();
  EXPECT_NE(log.str().find("serving embedded documents does not exist"), std::string::npos)
      << log.str();
}

TEST_F(Startup, MenuItemsCarryTheirPromptAndTooltip) {
  Start();
  CFX_WideString text;
  EXPECT_TRUE(Frame()->GetMessageString(CMainFrame::ID_FILE_OPEN, text));
  EXPECT_EQ(U8(text), "Click to open a PDF file");
  EXPECT_TRUE(Frame()->GetToolTipText(CMainFrame::ID_FILE_OPEN, text));
  EXPECT_EQ(U8(text), "Open");
  EXPECT_FALSE(Frame()->GetToolTipText(0, text));
  QAction* pOpen = nullptr;
  // Top-level entries without a menu are skipped, and the first match is kept.
  for (QAction* pAction : Frame()->menuBar()->actions())
    if (!pOpen && pAction->menu())
      pOpen = platform::FindMenuCommand(pAction->menu(), CMainFrame::ID_FILE_OPEN);
  ASSERT_NE(pOpen, nullptr);
  EXPECT_EQ(pOpen->statusTip().toStdString(), "Click to open a PDF file");
  EXPECT_EQ(pOpen->toolTip().toStdString(), "Open");
  EXPECT_EQ(pOpen->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(Frame()->objectName().toStdString(), "classQuillon");
  EXPECT_EQ(Frame()->windowTitle().toStdString(), "Folivane");
}

TEST_F(Startup, ExitReleasesHandlersOfModulesLoadedWithoutAFrame) {
  struct Counting : IReader_AppEventHandler {
    int* pReleased;
    explicit Counting(int* p) : pReleased(p) {}
    bool bExiting = false;
    void Release() override {
      ++*pReleased;
      // Sampled inside the call, because the scope is over again by the time ExitInstance returns.
      bExiting = CPDF_Document::ExitScope::IsActive();
    }
  };
  int released = 0;
  // Lives on the stack and is registered by address, so Release must not delete it. The exit has
  // to happen within this test, as app_ outlives the handler.
  Counting handler(&released);
  app_ = std::make_unique<CPE_App>();
  CPE_AppImpl* pHost = app_->GetHost();
  // Loads the modules directly, without InitInstance, so no frame is there to do the releasing.
  pHost->LoadModules();
  pHost->RegisterAppEventHandler(&handler);
  app_->ExitInstance();
  EXPECT_EQ(released, 1);
  // Documents closed by the exit leave their objects to the process's end;
  // those closed after it free them again.
  EXPECT_TRUE(handler.bExiting);
  EXPECT_FALSE(CPDF_Document::ExitScope::IsActive());
  // A second exit does nothing more.
  app_->ExitInstance();
  EXPECT_EQ(released, 1);
}
