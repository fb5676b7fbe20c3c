#include <gtest/gtest.h>

#include "api/IReader_UIMgr.h"
#include "app/main/program_modules.h"
#include "app/shell/CMainFrame.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CPE_App.h"
#include "app/shell/tests/shell_test_env.h"

namespace {

class NamedActionCommands : public fvtest::ShellTest {};

// Documents' named actions use their own names for the frame's commands; the
// frame finds each under the name its menus or task pane give it, and a
// command this program lacks finds nothing.
TEST_F(NamedActionCommands, DocumentActionNamesFindTheFramesCommands) {
  RegisterProgramModules();
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(fvtest::W(CopySample("x.pdf"))));
  fvtest::RunEvents(200);
  IReader_UIMgr* pUIMgr = app_->GetHost()->GetUIMgr();
  ASSERT_NE(pUIMgr, nullptr);
  for (const char* name : {"GoBack", "GoForward", "PrevPage", "NextPage", "FirstPage", "Print", "GeneralInfo",
                           "GeneralPrefs", "GoToPage", "ZoomViewIn", "ZoomViewOut", "FullScreen",
                           "ShowHideBookmarks", "ShowHideThumbnails", "DeletePages", "RotatePages", "Quit"})
    EXPECT_EQ(pUIMgr->IsFrameCommandName(name), 1) << name;
  for (const char* name : {"Custom Scan", "FindSearch", "ShowHideOptCont", "NoSuchCommand"})
    EXPECT_EQ(pUIMgr->IsFrameCommandName(name), 0) << name;
}

}  // namespace
