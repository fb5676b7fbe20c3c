// The Pages task pane's buttons with the program's modules: their states
// follow the active document as it is when the pane shows them, whether it
// came by a click, a second start or an open.

#include <gtest/gtest.h>

#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"
#include "app/main/program_modules.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_DockedTaskPane.h"
#include "app/shell/CPE_EditModes.h"
#include "app/ui/panes/CTaskPane.h"
#include "app/shell/tests/shell_test_env.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

using fvtest::W;
using fvtest::WaitFor;

namespace {

class PagesPaneStates : public fvtest::ShellTest {
 protected:
  CPDE_ToolPanePage* PagesPage() {
    auto* pDocked = dynamic_cast<CPE_DockedTaskPane*>(Frame()->GetEditModes()->GetPaneObject());
    CTaskPane* pPane = pDocked ? pDocked->GetPane() : nullptr;
    return pPane ? dynamic_cast<CPDE_ToolPanePage*>(pPane->GetPageWidget(pPane->FindPage("Pages"))) : nullptr;
  }
  // Whether the named button of the "Pages" group can be clicked; -1 when
  // there is no such button.
  int Enabled(const char* name) {
    CPDE_ToolPanePage* pPage = PagesPage();
    CPDE_ToolPaneGroup* pGroup = pPage ? pPage->FindGroup("Pages") : nullptr;
    for (int i = 0; pGroup && i < pGroup->CountButtons(); ++i) {
      if (pGroup->GetButton(i)->name == CFX_ByteString(name))
        return pGroup->GetButton(i)->nState != CPDE_ToolPaneButton::kDisabled ? 1 : 0;
    }
    return -1;
  }
};

}  // namespace

// A one-page document shows Delete greyed (a document keeps one page at
// least); a 14-page one a second start brings forward lets it be clicked,
// with no click or tab switch in between.
TEST_F(PagesPaneStates, ASecondStartsDocumentShowsItsOwnStates) {
  RegisterProgramModules();
  Start();
  Frame()->show();
  ASSERT_TRUE(app_->OpenDocumentFile(W(WriteFile("one.pdf", fvtest::MakeBlankPagesPdfBytes(1)))));
  Frame()->OnCommand(CPE_EditModes::ID_MODE_PAGES);
  ASSERT_NE(PagesPage(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return Enabled("InsertBlank") == 1; }, 2000));
  EXPECT_EQ(Enabled("DeletePage"), 0);
  SendSecondStart({WriteFile("fourteen.pdf", fvtest::MakeBlankPagesPdfBytes(14))});
  ASSERT_TRUE(WaitFor([&] { return TabTitles().size() == 2; }));
  EXPECT_TRUE(WaitFor([&] { return Enabled("DeletePage") == 1; }, 2000));
}

// A document that forbids changes: the buttons that change pages are greyed
// from the first look on.
TEST_F(PagesPaneStates, ADocumentThatForbidsChangesShowsThemGreyedFirst) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  RegisterProgramModules();
  Start();
  Frame()->show();
  const std::string plain = WriteFile("plain.pdf", fvtest::MakeBlankPagesPdfBytes(3));
  const std::string locked = plain.substr(0, plain.rfind('/')) + "/locked.pdf";
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--encrypt", "", "owner", "256", "--modify=none", "--extract=n",
                             "--assemble=n", "--", plain, locked})
                .status,
            0);
  ASSERT_TRUE(app_->OpenDocumentFile(W(plain)));
  Frame()->OnCommand(CPE_EditModes::ID_MODE_PAGES);
  ASSERT_NE(PagesPage(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return Enabled("DeletePage") == 1; }, 2000));
  ASSERT_EQ(Enabled("Watermark"), 1);
  ASSERT_TRUE(app_->OpenDocumentFile(W(locked)));
  ASSERT_EQ(TabTitles().size(), 2u);
  // What the pane shows right after the open, before any input.
  fvtest::RunEvents(300);
  for (const char* name : {"DeletePage", "ExtractPage", "Watermark", "Header and Footer", "Background"})
    EXPECT_EQ(Enabled(name), 0) << name;
}
