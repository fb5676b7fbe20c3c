/*
 * Runs the spool commands against a loaded printer interface library and checks their return
 * codes, printed text and saved settings. The fixture loads the library and installs the Qt sheets
 * before each of its tests, and collects results and error text in two string streams. No person
 * is needed for the sheets: the command hands a callback the sheet host, and the callback starts
 * it, presses a button and returns the outcome. In these tests that outcome becomes status 0 for
 * OK and 1 for Cancel, while 2 means the printer or the sheet could not be opened.
 */
#include "platform/spool/spool_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/spool/qt/qt_property_sheets.h"
#include "platform/ui/ComPropSheetHost.h"
#include "platform/ui/qt_string.h"
#include "testing/ScopedTempDir.h"

namespace platform {
namespace {

// A file that cannot be opened reads as an empty string, which lets the cancel test treat a
// missing file and an empty one alike.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Widens by adding a zero high byte after each character, so "[G" becomes 5B 00 47 00. That is
// right for ASCII only.
std::string Utf16Le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// Both streams live as long as one test, so text from several commands in a test accumulates
// unless it is cleared.
class SpoolCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(library_.Load(FV_SPOOLIX_UI_LIBRARY, &error)) << error;
    InstallQtPropertySheets();
  }
  PrinterInterfaceLibrary library_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(SpoolCommandsTest, CapabilitiesListEveryAnswerAndTheForms) {
  EXPECT_EQ(PrintCapabilities(library_, SpoolOptions(), out_, err_), 0);
  const std::string text = out_.str();
  // The same value in both notations: 0x0781 * 65536 + 0xFF5F = 125894656 + 65375 = 125960031.
  EXPECT_NE(text.find("DC_FIELDS (1): 125960031 (0x0781FF5F)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("DC_EXTRA (9): 520\n"), std::string::npos);
  EXPECT_NE(text.find("DC_BINNAMES (12): 1 \"Virtual Bin\"\n"), std::string::npos);
  EXPECT_NE(text.find("DC_NUP (33): 0\n"), std::string::npos);
  EXPECT_NE(text.find("  9  A4  2100 x 2970\n"), std::string::npos);
  // The driver's default device mode, its public part alone: no job's
  // settings file is named.
  EXPECT_NE(text.find("Default device mode:\nDevice name: Quillon Printer\n"), std::string::npos)
      << text;
  // Sizes are in tenths of a millimetre: Letter is 215.9 mm by 279.4 mm, and the A4 form above is
  // 210 mm by 297 mm.
  EXPECT_NE(text.find("Paper: 1 \"Letter\", 2159 x 2794"), std::string::npos);
  EXPECT_EQ(text.find("Job settings file:"), std::string::npos);

  // An empty printer name must give status 2 and a reason on the error stream. The checks above
  // used a copy of the output, so this second call cannot disturb them.
  SpoolOptions nameless;
  nameless.printer.clear();
  EXPECT_EQ(PrintCapabilities(library_, nameless, out_, err_), 2);
  EXPECT_NE(err_.str().find("Cannot open the printer"), std::string::npos);
}

TEST_F(SpoolCommandsTest, PropertiesOkPrintsTheDevModeAndSavesTheJobSettings) {
  fvtest::ScopedTempDir dir;
  SpoolOptions options;
  options.saveJobSettings = dir.Child("job.ini");
  int pages = 0;
  // The callback runs inside the call, so the captured page count is set by the time the command
  // returns.
  const int result = ShowDocumentProperties(library_, options, out_, err_,
                                            [&pages](ComPropSheetHost& host) {
                                              pages = host.GetPageCount();
                                              host.Start();
                                              host.PressOk();
                                              return host.GetOutcome();
                                            });
  EXPECT_EQ(result, 0) << err_.str();
  // General, Layout, Fonts, DocumentInfo, Watermarks, Headers/Footers, Security, About.
  EXPECT_EQ(pages, 8);
  const std::string text = out_.str();
  EXPECT_NE(text.find("Paper: 1 \"Letter\", 2159 x 2794"), std::string::npos) << text;
  EXPECT_NE(text.find("Resolution: 300 dpi"), std::string::npos);
  EXPECT_NE(text.find("Job settings file: "), std::string::npos);
  const std::string saved = ReadBytes(options.saveJobSettings);
  ASSERT_GE(saved.size(), 2u);
  // The saved file starts with the UTF-16 little-endian byte order mark, which is why the searches
  // below use widened text.
  EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
  EXPECT_NE(saved.find(Utf16Le("[General]")), std::string::npos);
  EXPECT_NE(saved.find(Utf16Le("UseDefaultFile=1")), std::string::npos);
}

TEST_F(SpoolCommandsTest, PropertiesCancelWritesNothing) {
  fvtest::ScopedTempDir dir;
  SpoolOptions options;
  options.saveJobSettings = dir.Child("job.ini");
  const int result =
      ShowDocumentProperties(library_, options, out_, err_, [](ComPropSheetHost& host) {
        host.Start();
        host.PressCancel();
        return host.GetOutcome();
      });
  EXPECT_EQ(result, 1);
  // Cancel comes back as status 1, and the settings path named in the options must hold no bytes.
  EXPECT_TRUE(ReadBytes(options.saveJobSettings).empty());
  EXPECT_NE(out_.str().find("Cancelled"), std::string::npos);
}

// Every page of the library's sheet is shown and painted, owner-drawn
// controls included: what the library draws with must be its own platform's
// objects, whichever other platform library the process loaded first.
TEST_F(SpoolCommandsTest, EveryPageOfTheSheetPaints) {
  std::vector<QString> painted;
  const int result =
      ShowDocumentProperties(library_, SpoolOptions(), out_, err_, [&painted](ComPropSheetHost& host) {
        host.Start();
        for (int i = 0; i < host.GetPageCount(); ++i) {
          host.SetActivePage(i);
          // A page that yields no image is left out of the list, so the comparison below fails and
          // shows which title is missing.
          if (host.grab().isNull()) continue;
          painted.push_back(ToQString(host.GetPageTitle(i)));
        }
        host.PressCancel();
        return host.GetOutcome();
      });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(painted, (std::vector<QString>{"General", "Layout", "Fonts", "DocumentInfo",
                                           "Watermarks", "Headers/Footers", "Security", "About"}));
}

TEST_F(SpoolCommandsTest, DevicePropertiesShowTheAboutPage) {
  QString title;
  const int result = ShowDeviceProperties(library_, SpoolOptions(), out_, err_,
                                          [&title](ComPropSheetHost& host) {
                                            title = ToQString(host.GetPageTitle(0));
                                            host.Start();
                                            host.PressOk();
                                            return host.GetOutcome();
                                          });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(title, QStringLiteral("About"));
}

// Without a sheet maker installed (a program with no windows) the sheets
// fail with a reason before any is run, and no device mode is printed.
TEST_F(SpoolCommandsTest, SheetsWithoutWindowsFailWithAReason) {
  // SetUp installs the Qt sheets again before the next fixture test, so removing the factory here
  // does not carry over.
  SetPropertySheetFactory(nullptr);
  bool ran = false;
  // Returns IDOK so that a sheet run by mistake would look like a success and not like the
  // expected failure.
  const SheetRunner run = [&ran](ComPropSheetHost&) {
    ran = true;
    return IDOK;
  };
  EXPECT_EQ(ShowDeviceProperties(library_, SpoolOptions(), out_, err_, run), 2);
  EXPECT_EQ(ShowDocumentProperties(library_, SpoolOptions(), out_, err_, run), 2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "No property sheet can be shown here.\nNo property sheet can be shown here.\n");
}

// Does without the fixture, whose SetUp would already have loaded a library. A failed load must
// give a reason and leave the object unloaded.
TEST(PrinterInterfaceLibrary, ReportsWhatCannotBeLoaded) {
  PrinterInterfaceLibrary library;
  std::string error;
  EXPECT_FALSE(library.Load("/nonexistent/libspoolix_ui.so", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(library.IsLoaded());
}

}  // namespace
}  // namespace platform
