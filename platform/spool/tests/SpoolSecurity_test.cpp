// A recorded job printed with security chosen on the Security page: the
// PDF comes out encrypted, and a job whose settings ask for encryption that
// cannot be applied fails without leaving a file.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ddi/driver_ui.h"
#include "platform/spool/driver_sinks.h"
#include "platform/spool/recorded_job.h"
#include "platform/spool/spool_commands.h"
#include "platform/spool/qt/qt_property_sheets.h"
#include "platform/ui/ComPropSheetHost.h"
#include "platform/ui/window_functions.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Prepares one plain job in SetUp and prints it with different options, so any encryption comes
// from the sheet or the saved settings and not from the recorded calls.
class SpoolSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(library_.Load(FV_SPOOLIX_UI_LIBRARY, &error)) << error;
    InstallQtPropertySheets();
    ddi::SetDriverUiSink(&sink_);
    RecordedJobWriter w;
    w.Call("StartDoc").Text("name", "Secret").Field("job", 1);
    w.Call("StartPage");
    w.Call("FillPath").Field("path", "0x3:1600,1600;16000,1600;16000,16000;1600,16000")
        .Field("brush", "0x0000FF");
    w.Call("SendPage");
    w.Call("EndDoc");
    job_ = dir_.Child("secret.spxj");
    ASSERT_TRUE(w.WriteTo(job_, &error)) << error;
  }
  void TearDown() override { ddi::SetDriverUiSink(nullptr); }

  int Print(const SpoolOptions& options, const SheetRunner& run = SheetRunner()) {
    return PrintRecordedJob(library_, job_, options, out_, err_, run, FV_SPOOLIX_DRV_LIBRARY);
  }

  PrinterInterfaceLibrary library_;
  fvtest::ScopedTempDir dir_;
  std::string job_;
  std::ostringstream out_;
  std::ostringstream err_;
  // Follows err_ because it is built on that stream and members are initialised in declaration
  // order.
  ConsoleDriverSink sink_{err_, false};
};

// A control of a page or of a dialog inside it, by its id.
template <typename W>
W* Control(HWND page, int id) {
  // Searches all nested children, so controls of a dialog inside the page are found too. The first
  // widget with the id decides: if it is of another type, qobject_cast gives null, as does an id
  // that is not there. The callers use the result directly, so id and type must match the page.
  for (QWidget* widget : WidgetFromWindow(page)->findChildren<QWidget*>()) {
    if (GetDlgCtrlID(WindowFromWidget(widget)) == id) return qobject_cast<W*>(widget);
  }
  return nullptr;
}

TEST_F(SpoolSecurityTest, PasswordChosenInThePropertySheetEncryptsThePdf) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  SpoolOptions options;
  options.properties = true;
  options.outputPath = dir_.Child("secured.pdf");
  const int result = Print(options, [](ComPropSheetHost& host) {
    host.Start();
    // Pages count from 0, so Security, the seventh, has index 6. The title check below catches a
    // change in the page order before the wrong controls are used.
    host.SetActivePage(6);
    EXPECT_EQ(host.GetPageTitle(6), u"Security");
    HWND page = host.GetPageWindow(6);
    QComboBox* types = Control<QComboBox>(page, 1302);
    types->setCurrentIndex(1);
    // Qt sends activated only when a user picks an entry, not after setCurrentIndex. It is emitted
    // by hand so that the page reacts as it would to a real choice.
    emit types->activated(1);
    // click() toggles the box and sends its signals, as a mouse would. It comes before the text is
    // entered, since the two fields below belong to the password choice.
    Control<QCheckBox>(page, 1202)->click();
    Control<QLineEdit>(page, 1204)->setText(QStringLiteral("spool secret"));
    // The same password goes into a second field.
    Control<QLineEdit>(page, 1206)->setText(QStringLiteral("spool secret"));
    host.PressOk();
    return host.GetOutcome();
  });
  ASSERT_EQ(result, 0) << err_.str();
  EXPECT_NE(out_.str().find("Written: "), std::string::npos);
  EXPECT_NE(fvtest::QpdfCheck(options.outputPath).status, 0);  // needs the password
  // The same file opens once the password is given, so the failure just above comes from
  // encryption and not from a damaged PDF.
  const fvtest::ToolResult shown = fvtest::RunTool(
      {"qpdf", "--show-encryption", "--password=spool secret", options.outputPath});
  EXPECT_EQ(shown.status, 0) << shown.output;
  EXPECT_NE(shown.output.find("stream encryption method: AESv2"), std::string::npos)
      << shown.output;
}

TEST_F(SpoolSecurityTest, EncryptionThatCannotBeAppliedFailsTheJob) {
  // Saved settings that ask for passwords but hold none.
  const std::string settings = dir_.Child("saved.ini");
  {
    // The block closes the file before the job reads it. The bytes are written low byte first,
    // after the matching byte order mark.
    std::ofstream file(settings, std::ios::binary);
    const std::u16string text = u"[StringTable]\r\n[Security]\r\nEncryptType=1\r\n";
    file << "\xFF\xFE";
    for (char16_t c : text) file.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
  }
  SpoolOptions options;
  options.outputPath = dir_.Child("open.pdf");
  options.jobSettings = settings;
  // The job must fail rather than fall back to a readable PDF. The missing file is checked as well
  // as the status, since a status of 1 alone would not show that nothing was left behind.
  EXPECT_EQ(Print(options), 1);
  EXPECT_FALSE(fs::exists(options.outputPath));
  EXPECT_NE(err_.str().find("could not be encrypted"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace platform
