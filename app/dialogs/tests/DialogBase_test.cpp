/*
 * Builds the dialog base classes over one shared template and checks which set-up steps run, how
 * the template is named and which window decides mirroring. Most tests pass in a recording host
 * and compare its list of steps, which keeps growing for as long as the host lives. The mirroring
 * tests instead set a window's layout direction before creating a dialog and read the result back
 * from the dialog.
 */
#include <gtest/gtest.h>

#include <QMainWindow>

#include "app/dialogs/controls/CPDE_Dialog.h"
#include "app/dialogs/controls/CPDE_DialogEx.h"
#include "app/dialogs/controls/CPDE_PageDialog.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "api/IReader_Theme.h"
#include "app/ui/skin/skin_colors.h"
#include "platform/ui/MessageWindow.h"
#include "testing/ui/CTestHost.h"

namespace {

using fvtest::RecordingHost;
using Steps = std::vector<std::string>;

// The URL dialog's template serves as any program dialog here.
constexpr UINT kTemplate = 2193;

TEST(DialogBase, StepsRunInOrderAndOnlyWhenAsked) {
  struct Case {
    BOOL theme, scrollBars, language;
    Steps steps;
  } cases[] = {
      {TRUE, TRUE, TRUE, {"scrollbars", "theme", "translate Quillon 2193"}},
      {TRUE, FALSE, TRUE, {"theme", "translate Quillon 2193"}},
      {FALSE, TRUE, FALSE, {"scrollbars"}},
      {FALSE, FALSE, FALSE, {}},
  };
  for (const Case& c : cases) {
    // A new host for each row, since its steps add up and a shared one would carry the earlier
    // rows' entries along.
    RecordingHost host;
    CPDE_Dialog dialog(kTemplate, nullptr, &host, nullptr, "Quillon", c.theme, c.scrollBars,
                       c.language);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(host.steps, c.steps);
    EXPECT_FALSE(dialog.IsLayoutRtl());
  }
  RecordingHost host;
  CPDE_DialogEx ex(kTemplate, nullptr, &host, nullptr, "Quillon", TRUE, TRUE, TRUE);
  ASSERT_TRUE(ex.Create());
  EXPECT_EQ(host.steps, (Steps{"scrollbars", "theme", "translate Quillon 2193"}));
}

TEST(DialogBase, PagesReapplyTheirTextsOnDemand) {
  RecordingHost host;
  QWidget sheet;
  CPDE_PageDialog page(kTemplate, &sheet, &host, nullptr, "", TRUE, FALSE, FALSE);
  ASSERT_TRUE(page.CreateAsChild(&sheet));
  EXPECT_EQ(host.steps, (Steps{"theme"}));
  page.ApplyLanguage();
  // ApplyLanguage works although the page was built with its language flag off: the flag only
  // governs what creation does. The theme entry is still there because the list is never cleared.
  EXPECT_EQ(host.steps, (Steps{"theme", "translate  2193"}));
}

TEST(DialogBase, PagesWithoutAHostUseTheProgramsHost) {
  fvtest::CTestHost host;
  QWidget sheet;
  CPDE_PageDialog page(kTemplate, &sheet, nullptr, nullptr, "", TRUE, FALSE, FALSE);
  ASSERT_TRUE(page.CreateAsChild(&sheet));
  // The page was given no host, so its handle has a background here only if it found the program's
  // host by itself.
  EXPECT_EQ(host.GetUIMgr()->GetTheme()->GetBackground(page.GetSafeHwnd()), skin::kDialogBackground);
}

TEST(DialogBase, NameConstructorTakesIntegerNamesAsIds) {
  RecordingHost host;
  CPDE_Dialog byId(MAKEINTRESOURCE(kTemplate), nullptr, &host, nullptr, "Quillon", FALSE, FALSE,
                   FALSE);
  EXPECT_EQ(byId.GetTemplateIdValue(), kTemplate);
  EXPECT_TRUE(byId.HasTemplate());
  CPDE_Dialog byText(u"URLEDIT", nullptr, &host, nullptr, "Quillon", FALSE, FALSE, FALSE);
  EXPECT_EQ(byText.GetTemplateIdValue(), 0u);
  EXPECT_FALSE(byText.HasTemplate());
}

TEST(DialogBase, FollowsAMirroredTopLevelWindow) {
  RecordingHost host;
  QMainWindow frame;
  frame.setLayoutDirection(Qt::RightToLeft);
  CPDE_Dialog owned(kTemplate, &frame, &host, nullptr, "Quillon", FALSE, FALSE, FALSE);
  ASSERT_TRUE(owned.Create());
  EXPECT_TRUE(owned.IsLayoutRtl());
  // A combo box at the left edge of the template ends at the right edge.
  const QRect combo = owned.GetDlgItemRect(2195);
  // The combo box starts 10 dialog units from the left, which MapDialogRect turns into pixels. The
  // extra 1 is there because QRect::right() is the last pixel inside: with a width of 300 and a
  // margin of 15 it is 284, leaving pixels 285 to 299 free.
  EXPECT_EQ(combo.right(), owned.width() - owned.MapDialogRect(QRect(10, 0, 1, 1)).left() - 1);

  // Without an owner the main window decides.
  struct MainWindow : QMainWindow, platform::MessageWindow {} mainWindow;
  mainWindow.setLayoutDirection(Qt::RightToLeft);
  host.mainWnd = mainWindow.GetSafeHwnd();
  CPDE_Dialog unowned(kTemplate, nullptr, &host, nullptr, "Quillon", FALSE, FALSE, FALSE);
  ASSERT_TRUE(unowned.Create());
  EXPECT_TRUE(unowned.IsLayoutRtl());

  mainWindow.setLayoutDirection(Qt::LeftToRight);
  CPDE_Dialog plain(kTemplate, nullptr, &host, nullptr, "Quillon", FALSE, FALSE, FALSE);
  ASSERT_TRUE(plain.Create());
  EXPECT_FALSE(plain.IsLayoutRtl());
}

}  // namespace
