// Document Properties reached as a user reaches it: the File menu's command
// on the active document, and a module asking for a page by its title.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/dialogs/shell/CPDF_DlgProperties.h"
#include "app/dialogs/shell/CReader_DlgDocumentProperties.h"
#include "app/dialogs/shell/CTabSheet.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/tests/shell_test_env.h"

using fvtest::U8;
using fvtest::W;

namespace {

// Lets a test look inside a modal dialog whose opening call returns only after the dialog closes.
// A test hands its checks to OnDialog first, then opens the dialog; Poll runs from the dialog's
// own event loop, and seen_ tells the test afterwards whether the checks ran.
class DocumentProperties : public fvtest::ShellTest {
 protected:
  // Runs `look` on the Document Properties dialog once it shows, then closes it.
  void OnDialog(std::function<void(CReader_DlgDocumentProperties*)> look) {
    look_ = std::move(look);
    seen_ = false;
    // Queued rather than called, because the dialog does not exist until the test goes on to open
    // it.
    QTimer::singleShot(0, [this] { Poll(); });
  }
  void Poll() {
    auto* dialog = dynamic_cast<CReader_DlgDocumentProperties*>(QApplication::activeModalWidget());
    // The cast gives null both when no modal widget is up and when it is some other dialog; either
    // way the poll tries again 5 ms later.
    if (!dialog || !dialog->isVisible()) {
      QTimer::singleShot(5, [this] { Poll(); });
      return;
    }
    seen_ = true;
    look_(dialog);
    // Ends the modal loop, so that the call that opened the dialog can return to the test.
    dialog->OnCancel();
  }

  std::function<void(CReader_DlgDocumentProperties*)> look_;
  bool seen_ = false;
};

TEST_F(DocumentProperties, TheFileMenuShowsTheActiveDocument) {
  Start();
  const std::string path = CopySample("report.pdf");
  app_->OpenDocumentFile(W(path));
  std::string file, pages, selected;
  // Capturing locals by reference works because the callback runs while the command below is still
  // on the stack.
  OnDialog([&](CReader_DlgDocumentProperties* dialog) {
    file = U8(dialog->GetDescriptionPage()->GetDlgItemText(1862));
    pages = U8(dialog->GetDescriptionPage()->GetDlgItemText(1883));
    CTabSheet* sheet = dialog->GetTabSheet();
    selected = U8(sheet->GetTitle(sheet->GetCurrentIndex()));
  });
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_VIEW_DOC_PROPERTIES));
  // Stops here if the dialog never showed, since the strings would still be empty.
  ASSERT_TRUE(seen_);
  EXPECT_EQ(file, path);
  EXPECT_EQ(pages, "3");
  // The menu command names no page, so this is the one selected by default.
  EXPECT_EQ(selected, "Description");
}

TEST_F(DocumentProperties, AModuleOpensItAtAPageByItsTitle) {
  Start();
  app_->OpenDocumentFile(W(CopySample("report.pdf")));
  std::string selected;
  OnDialog([&](CReader_DlgDocumentProperties* dialog) {
    CTabSheet* sheet = dialog->GetTabSheet();
    selected = U8(sheet->GetTitle(sheet->GetCurrentIndex()));
  });
  // Asks for a page other than the default, so a title that was ignored would fail the check.
  app_->GetHost()->GetUIMgr()->ShowDocProperties("Fonts");
  ASSERT_TRUE(seen_);
  EXPECT_EQ(selected, "Fonts");
}

}  // namespace
