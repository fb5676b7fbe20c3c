// Opening addresses and files, path parts, and the hyperlink control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

#include "app/core/app_host.h"
#include "app/dialogs/controls/CFXHyperLink.h"
#include "app/dialogs/controls/shell_functions.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/qt_string.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/ui/CTestHost.h"

namespace {

// Records what OpenWithShell would start, and starts nothing.
class FakeLauncher {
 public:
  // The copy is taken in the initialiser list, before the body replaces both callbacks in the
  // launcher that GetShellLauncher() shares with the code under test. The lambdas capture this, so
  // the object has to stay in place for as long as they are installed.
  FakeLauncher() : saved_(GetShellLauncher()) {
    GetShellLauncher().startProgram = [this](const std::vector<std::string>& argv) {
      programs.push_back(argv);
      // Read at the time of each call, so a test can change the outcome between two opens.
      return started;
    };
    GetShellLauncher().openFile = [this](const std::string& path) {
      files.push_back(path);
      return TRUE;
    };
  }
  // Without this the shared launcher would keep callbacks that point to a destroyed object, and
  // later tests would call them.
  ~FakeLauncher() { GetShellLauncher() = saved_; }

  std::vector<std::vector<std::string>> programs;
  std::vector<std::string> files;
  BOOL started = TRUE;

 private:
  ShellLauncher saved_;
};

TEST(OpenWithShell, WebAndMailAddressesStayOneArgument) {
  FakeLauncher launcher;
  // Spaces, both kinds of quote and an ampersand would split or change the address if it went
  // through a command line. Comparing the whole argument vector below shows that it arrives as one
  // element.
  const CFX_WideString url = u"https://example.org/a b?q=\"x y\"&r='1'";
  // As with ShellExecute, a result above 32 means success and lower values are error codes.
  EXPECT_GT(OpenWithShell(nullptr, url, 5, FALSE), 32);
  EXPECT_GT(OpenWithShell(nullptr, u"HTTP://example.org/", 5, TRUE), 32);
  EXPECT_GT(OpenWithShell(nullptr, u"mailto:ann@example.org?subject=Hi there", 5, FALSE), 32);
  // A soft hyphen becomes a hyphen.
  EXPECT_GT(OpenWithShell(nullptr, u"http://ex\u00ADample.org", 5, FALSE), 32);
  // ASSERT stops the test here, because the lines below index into the list.
  ASSERT_EQ(launcher.programs.size(), 4u);
  EXPECT_EQ(launcher.programs[0], std::vector<std::string>({"xdg-open", url.UTF8Encode().c_str()}));
  EXPECT_EQ(launcher.programs[2], std::vector<std::string>({"xdg-open", "mailto:ann@example.org?subject=Hi there"}));
  EXPECT_EQ(launcher.programs[3][1], "http://ex-ample.org");
  // A start that fails answers 0.
  launcher.started = FALSE;
  EXPECT_EQ(OpenWithShell(nullptr, u"http://example.org", 5, FALSE), 0);
}

TEST(OpenWithShell, OtherSchemesAreRefusedAndFilesGoToTheirApplication) {
  FakeLauncher launcher;
  fvtest::ScopedTempDir dir;
  const std::string file = dir.Child("notes.txt");
  FILE* f = std::fopen(file.c_str(), "w");
  std::fclose(f);
  // Each target has a scheme outside the accepted ones. The file address is refused for naming a
  // host, while one with an empty host opens further down. The last one shows that dots and
  // hyphens still count as part of a scheme.
  for (const char16_t* target :
       {u"javascript:alert(1)", u"ftp://example.org/x", u"file://remote.host/x", u"smb://share/x",
        u"vnd.ms-excel:thing"}) {
    EXPECT_EQ(OpenWithShell(nullptr, target, 5, FALSE), kShellAccessDenied)
        << CFX_WideString(target).UTF8Encode().c_str();
  }
  EXPECT_EQ(OpenWithShell(nullptr, u"", 5, FALSE), kShellFileNotFound);
  // No scheme (it starts with no letter): a file name, and there is none.
  EXPECT_EQ(OpenWithShell(nullptr, u"--help:x", 5, FALSE), kShellFileNotFound);
  EXPECT_EQ(OpenWithShell(nullptr, CFX_WideString::FromUTF8(dir.Child("missing.pdf")), 5, FALSE),
            kShellFileNotFound);
  // Checked before the two successful opens, so it covers the refused and the missing targets
  // together.
  EXPECT_TRUE(launcher.programs.empty());
  EXPECT_GT(OpenWithShell(nullptr, CFX_WideString::FromUTF8(file), 5, FALSE), 32);
  // The path begins with a slash, so the address has three in a row and its host is empty. The
  // launcher receives the bare path, the same string as for the plain file name.
  EXPECT_GT(OpenWithShell(nullptr, CFX_WideString::FromUTF8("file://" + file), 5, FALSE), 32);
  EXPECT_EQ(launcher.files, std::vector<std::string>({file, file}));
}

TEST(ShellFunctions, PathPartsWithBothSeparators) {
  // In each row folder plus name gives back the path, and title plus extension gives the name. The
  // drive is repeated inside the folder, as "C:file.pdf" shows. Only the last dot after the last
  // separator starts an extension, so the dot in "/dir.d/noext" does not count.
  struct Case {
    const char16_t* path;
    const char16_t* drive;
    const char16_t* folder;
    const char16_t* title;
    const char16_t* extension;
    const char16_t* name;
  } cases[] = {
      {u"C:\\dir\\sub/report.pdf", u"C:", u"C:\\dir\\sub/", u"report", u".pdf", u"report.pdf"},
      {u"/home/ann/a.b.c", u"", u"/home/ann/", u"a.b", u".c", u"a.b.c"},
      {u"C:file.pdf", u"C:", u"C:", u"file", u".pdf", u"file.pdf"},
      {u"/dir.d/noext", u"", u"/dir.d/", u"noext", u"", u"noext"},
      {u"plain", u"", u"", u"plain", u"", u"plain"},
  };
  for (const Case& c : cases) {
    const CFX_WideString path(c.path);
    EXPECT_EQ(GetPathDrive(path), c.drive);
    EXPECT_EQ(GetPathFolder(path), c.folder);
    EXPECT_EQ(GetPathFileTitle(path), c.title);
    EXPECT_EQ(GetPathExtension(path), c.extension);
    EXPECT_EQ(GetPathFileName(path), c.name);
  }
  // A question mark ends the title, so "b?c" gives "b" and not "b_c".
  EXPECT_EQ(GetSafeFileTitle(u"C:\\a\\b?c.pdf"), u"b");
  // The colon, the quotes and the angle brackets each become one underscore, while spaces stay.
  EXPECT_EQ(GetSafeFileTitle(u"/x/Q1: \"sales\" <draft>.pdf"), u"Q1_ _sales_ _draft_");
  // Leading dots are dropped.
  EXPECT_EQ(GetSafeFileTitle(u"/x/..hidden.pdf"), u"hidden");
}

TEST(ShellFunctions, EnsureExtension) {
  CFX_WideString report = u"report";
  EXPECT_TRUE(EnsureExtension(&report, u".pdf", TRUE));
  EXPECT_EQ(report, u"report.pdf");
  CFX_WideString upper = u"report.PDF";
  // The extension is compared without regard to case, otherwise the result would be
  // "report.PDF.pdf".
  EXPECT_TRUE(EnsureExtension(&upper, u".pdf", TRUE));
  EXPECT_EQ(upper, u"report.PDF");
  CFX_WideString other = u"report.txt";
  // A different extension is reported with FALSE, and the name is left as it was.
  EXPECT_FALSE(EnsureExtension(&other, u".pdf", FALSE));
  EXPECT_EQ(other, u"report.txt");
}

TEST(ShellFunctions, ReadRegistryDefault) {
  fvtest::ScopedTempDir dir;
  // Declared after dir, so it is destroyed first and the variable is restored before the directory
  // goes away.
  fvtest::ScopedEnv registry("FOLIVANE_REGISTRY_DIR", dir.path());
  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CLASSES_ROOT, u".htm", 0, nullptr, 0, 0, nullptr, &key,
                                     nullptr),
            ERROR_SUCCESS);
  // A null value name addresses the default value of the key, which is what ReadRegistryDefault
  // reads.
  ASSERT_EQ(platform::RegSetString(key, nullptr, platform::REG_SZ, u"htmlfile"), ERROR_SUCCESS);
  std::u16string longValue(200, u'x');
  platform::HKEY longKey = nullptr;
  platform::RegCreateKeyEx(platform::HKEY_CLASSES_ROOT, u"long", 0, nullptr, 0, 0, nullptr, &longKey, nullptr);
  platform::RegSetString(longKey, nullptr, platform::REG_SZ, longValue);
  platform::RegCloseKey(key);
  platform::RegCloseKey(longKey);
  CFX_WideString value;
  EXPECT_EQ(ReadRegistryDefault(platform::HKEY_CLASSES_ROOT, u".htm", value), ERROR_SUCCESS);
  EXPECT_EQ(value, u"htmlfile");
  CFX_WideString untouched = u"same";
  EXPECT_EQ(ReadRegistryDefault(platform::HKEY_CLASSES_ROOT, u".missing", untouched), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(untouched, u"same");
  // 200 characters need 402 bytes: more than the 260 the call reads.
  EXPECT_EQ(ReadRegistryDefault(platform::HKEY_CLASSES_ROOT, u"long", untouched), ERROR_MORE_DATA);
  // Runs while the directory and the variable are still in place, since both last until the end of
  // the scope.
  platform::RegCloseHives();
}

TEST(ShellFunctions, ErrorTexts) {
  EXPECT_EQ(GetShellErrorText(2), u"Unable to open hyperlink:\n\nThe specified file was not found.");
  // The comparison is exact, including the space after the full stop.
  EXPECT_EQ(GetShellErrorText(26), u"Unable to open hyperlink:\n\nA sharing violation occurred. ");
  // A code without a text of its own is shown by its number.
  EXPECT_EQ(GetShellErrorText(77), u"Unable to open hyperlink:\n\nUnknown Error (77) occurred.");
}

class HyperLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetModalService(&modal_); }
  // Runs before the members are destroyed, so the global service pointer never refers to a dead
  // modal_.
  void TearDown() override { platform::SetModalService(nullptr); }
  platform::ScriptedModalService modal_;
  fvtest::CTestHost host_;
  FakeLauncher launcher_;
};

TEST_F(HyperLinkTest, TextAndAddressFillEachOtherAndAClickOpens) {
  CFXHyperLink link;
  link.setText(QStringLiteral("https://example.org/help"));
  // Attach fills whichever of text and address is missing from the other, so one of them has to be
  // set before it. The second link below goes the opposite way.
  link.Attach();
  EXPECT_EQ(link.GetURL(), u"https://example.org/help");
  EXPECT_EQ(link.toolTip(), QStringLiteral("https://example.org/help"));
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(link.font().underline());
  EXPECT_EQ(link.GetTextColour(), 0x00EE0000u);
  link.OnClicked();
  ASSERT_EQ(launcher_.programs.size(), 1u);
  EXPECT_EQ(launcher_.programs[0][1], "https://example.org/help");
  // The link counts as visited only after an open that succeeded; the next test covers the
  // failure.
  EXPECT_TRUE(link.GetVisited());
  EXPECT_EQ(link.GetTextColour(), 0x008B1A55u);

  CFXHyperLink empty;
  empty.SetURL(u"https://example.org/");
  empty.Attach();
  EXPECT_EQ(empty.text(), QStringLiteral("https://example.org/"));
}

TEST_F(HyperLinkTest, AMissingFileReportsTheShellErrorAndStaysUnvisited) {
  CFXHyperLink link;
  // There is no scheme, so this is taken as a file name. The lookup fails and the box shows the
  // same text as GetShellErrorText(2).
  link.SetURL(u"/no/such/file.pdf");
  link.Attach();
  link.OnClicked();
  EXPECT_FALSE(link.GetVisited());
  ASSERT_EQ(modal_.MessageBoxCalls().size(), 1u);
  EXPECT_EQ(modal_.MessageBoxCalls()[0].text, u"Unable to open hyperlink:\n\nThe specified file was not found.");
}

TEST_F(HyperLinkTest, MailModeAddressesANewMessage) {
  CFXHyperLink link;
  link.setText(QStringLiteral("Write to us"));
  // TRUE selects mail mode: the click puts "mailto:" in front of the address, and the visible text
  // plays no part in it.
  link.SetURL(u"support@example.org", TRUE);
  link.Attach();
  link.OnClicked();
  ASSERT_EQ(launcher_.programs.size(), 1u);
  EXPECT_EQ(launcher_.programs[0], std::vector<std::string>({"xdg-open", "mailto:support@example.org"}));
  // The start now fails, and mail mode answers with a message of its own instead of the general
  // hyperlink text.
  launcher_.started = FALSE;
  link.OnClicked();
  ASSERT_EQ(modal_.MessageBoxCalls().size(), 1u);
  EXPECT_EQ(modal_.MessageBoxCalls()[0].text, u"Unable to load mail system support.");
  // The mask keeps just the icon bits, so the button flags do not affect the check.
  EXPECT_EQ(modal_.MessageBoxCalls()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
}

TEST_F(HyperLinkTest, AutoSizeKeepsTheEdgeItsAlignmentNames) {
  QWidget parent;
  // Declared after its parent so that it is destroyed first; a parent destroyed earlier would try
  // to delete this stack object.
  CFXHyperLink link(&parent);
  link.setAlignment(Qt::AlignRight | Qt::AlignTop);
  link.setGeometry(100, 10, 300, 40);
  link.setText(QStringLiteral("short"));
  link.Attach();
  // QRect::right() is left + width - 1, here 100 + 300 - 1 = 399. The link shrinks to its text by
  // moving its left edge.
  EXPECT_EQ(link.geometry().right(), 399);
  const int shortWidth = link.width();
  // Changing the text after Attach sizes the link again, and it grows to the left.
  link.SetWindowText(u"a much longer text");
  EXPECT_EQ(link.geometry().right(), 399);
  EXPECT_GT(link.width(), shortWidth);
  EXPECT_EQ(link.height(), QFontMetrics(link.font()).height());
  // A link without alignment of its own keeps its top left corner.
  CFXHyperLink plain(&parent);
  plain.setGeometry(100, 60, 300, 40);
  plain.setText(QStringLiteral("short"));
  plain.Attach();
  EXPECT_EQ(plain.geometry().topLeft(), QPoint(100, 60));
  EXPECT_EQ(plain.height(), QFontMetrics(plain.font()).height());
  // Hovering shows the hover colour.
  link.SetColours(0x0000FF, 0x00FF00, 0xFF0000);
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  // sendEvent delivers at once, so the colour can be read on the next line. The third colour is
  // used while hovering; leaving brings back the first, as this link was never clicked.
  QApplication::sendEvent(&link, &enter);
  EXPECT_EQ(link.GetTextColour(), 0xFF0000u);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&link, &leave);
  EXPECT_EQ(link.GetTextColour(), 0x0000FFu);
}

TEST_F(HyperLinkTest, TheLinkStandsOnWhiteInAGreyDialog) {
  QWidget dialog;
  QPalette grey = dialog.palette();
  grey.setColor(QPalette::Window, QColor(212, 208, 200));
  dialog.setPalette(grey);
  dialog.setAutoFillBackground(true);
  CFXHyperLink link(&dialog);
  // With auto size on, the link would shrink around "x" and the point sampled below would lie
  // outside it.
  link.SetAutoSize(FALSE);
  link.setGeometry(0, 0, 200, 30);
  link.setText(QStringLiteral("x"));
  link.Attach();
  dialog.resize(220, 40);
  const QImage image = dialog.grab().toImage();
  // (190, 25) is inside the 200 by 30 link and away from its text; (210, 35) is outside the link
  // but within the 220 by 40 dialog.
  EXPECT_EQ(image.pixelColor(190, 25), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(210, 35), QColor(212, 208, 200));
}

}  // namespace
