#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/localisation.h"
#include "app/dialogs/controls/shell_functions.h"
#include "app/shell/CAboutDlg.h"
#include "app/shell/CPDE_LinkBtnEx.h"
#include "app/shell/CPE_App.h"
#include "app/shell/tests/shell_test_env.h"

TEST(AboutBox, HitTestTable) {
  const QRect window(0, 0, 400, 300);
  struct Case {
    QPoint point;
    int expected;
  } cases[] = {
      {{1, 1}, kHitTopLeft},       {{200, 1}, kHitTop},         {{200, 10}, kHitCaption},
      {{398, 10}, kHitTopRight},   {{1, 150}, kHitLeft},        {{200, 150}, kHitNowhere},
      {{399, 150}, kHitRight},     {{200, 299}, kHitBottom},    {{1, 299}, kHitLeft},
      {{399, 299}, kHitRight},     {{500, 10}, kHitNowhere},    {{2, 24}, kHitTopLeft},
      {{2, 25}, kHitLeft},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AboutFrameHitTest(window, c.point, 3, 25, 4), c.expected) << c.point.x() << "," << c.point.y();
}

TEST(AboutBox, VersionLineOrder) {
  EXPECT_EQ(AboutVersionLine(u"Current version: ", u"2.1", 0), CFX_WideString(u"Current version: 2.1"));
  EXPECT_EQ(AboutVersionLine(u"Current version: ", u"2.1", 1), CFX_WideString(u"2.1 Current version:"));
}

TEST(AboutBox, ShowsPictureVersionAndLinkAndClosesFromItsGlyph) {
  QWidget owner;
  CAboutDlg dialog(&owner, nullptr);
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
  auto* version = qobject_cast<QLabel*>(dialog.GetDlgItem(2793));
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(version->text().startsWith(QStringLiteral("Current version:"))) << version->text().toStdString();
  EXPECT_GT(version->text().size(), QStringLiteral("Current version: ").size());

  // The link is fitted to its text and keeps its bottom.
  CPDE_LinkBtnEx* link = dialog.GetLinkButton();
  ASSERT_NE(link, nullptr);
  EXPECT_FALSE(dialog.GetLinkAddress().IsEmpty());
  const QRect before = link->geometry();
  const QRect fitted = link->SetLink(u"https://a.example/", TRUE);
  EXPECT_EQ(fitted.bottom(), before.bottom());
  EXPECT_EQ(fitted.left(), before.left());
  EXPECT_EQ(fitted.width(), QFontMetrics(link->font())
                                  .boundingRect(QRect(0, 0, 1000, 50), Qt::TextSingleLine, QStringLiteral("https://a.example/"))
                                  .width() +
                              2);

  // The picture is loaded once and still there on the next paint.
  dialog.GetImageFrame()->repaint();
  EXPECT_FALSE(dialog.GetImageFrame()->GetImage().isNull());
  dialog.GetImageFrame()->repaint();
  EXPECT_FALSE(dialog.GetImageFrame()->GetImage().isNull());

  // A press elsewhere does not close; a click on the close glyph does.
  QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(dialog.width() / 2, dialog.height() / 2));
  EXPECT_TRUE(dialog.isVisible());
  QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.GetCloseRect().center());
  EXPECT_FALSE(dialog.isVisible());
}

// The link's text ends 4 pixels above the bottom; the hover line fills that
// row, which stays background while the pointer is away.
TEST(AboutBox, LinkUnderlineRunsFourPixelsAboveTheBottomOnHoverOnly) {
  CPDE_LinkBtnEx link;
  link.SetColors(Qt::white, Qt::red);
  link.SetLinkFont(QStringLiteral("Arial"), 110, 500);
  link.setGeometry(0, 0, 160, 30);
  link.SetLink(u"https://a.example/", FALSE);
  auto redInRow = [&link](int y) {
    const QImage image = link.grab().toImage();
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
      count += image.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
    return count;
  };
  const int row = link.height() - 4;
  EXPECT_EQ(redInRow(row), 0);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&link, &enter);
  EXPECT_EQ(redInRow(row), link.width());
  EXPECT_EQ(redInRow(row + 1), 0);
}

TEST(AboutBox, DraggingTheCaptionMovesTheBox) {
  CAboutDlg dialog(nullptr, nullptr);
  ASSERT_TRUE(dialog.Create());
  dialog.move(100, 100);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QPoint start = dialog.pos();
  const QPoint grip(dialog.width() / 2, 12);
  QTest::mousePress(&dialog, Qt::LeftButton, {}, grip);
  QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30, 20)), QPointF(dialog.mapToGlobal(grip + QPoint(30, 20))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &move);
  QTest::mouseRelease(&dialog, Qt::LeftButton, {}, grip + QPoint(30, 20));
  EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
}

class AboutCommand : public fvtest::ShellTest {};

TEST_F(AboutCommand, HelpAboutShowsTheAboutBox) {
  Start();
  bool seen = false;
  QTimer::singleShot(50, [&seen] {
    if (auto* dialog = dynamic_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
      seen = true;
      dialog->close();
    }
  });
  EXPECT_TRUE(app_->OnCommand(CPE_App::ID_APP_ABOUT));
  EXPECT_TRUE(seen);
}

// The link opens the maker's site of the interface language through the
// links' opening routine: xdg-open with the address as its one argument.
TEST_F(AboutCommand, TheLinkOpensTheSiteOfTheInterfaceLanguage) {
  Start();
  IReader_RegistryManager* pRegistry = app_->GetHost()->GetRegistryManager();
  pRegistry->WriteString(u"CmnSettings\\Links", u"HomePage", u"https://corvalis.example/");
  pRegistry->WriteString(u"CmnSettings\\Links", u"HomePage15", u"https://corvalis.example/de/?a=1&b='x y'");
  std::vector<std::vector<std::string>> started;
  const ShellLauncher saved = GetShellLauncher();
  GetShellLauncher().startProgram = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TRUE;
  };
  struct Case {
    int language;
    const char* address;
  } cases[] = {{15, "https://corvalis.example/de/?a=1&b='x y'"},  // German has its own
               {13, "https://corvalis.example/"}};               // French has none: the general one
  for (const Case& c : cases) {
    SetLanguageId(c.language);
    started.clear();
    CAboutDlg dialog(nullptr, app_->GetHost());
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    CPDE_LinkBtnEx* link = dialog.GetLinkButton();
    ASSERT_EQ(link, dialog.GetDlgItem(CAboutDlg::kLinkButton));
    EXPECT_EQ(fvtest::U8(link->GetLink()), c.address);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", c.address}})) << c.language;
  }
  SetLanguageId(0);
  GetShellLauncher() = saved;
}
