// Requests that reach the main frame from other processes: second starts,
// the services program and the updater.

#include <gtest/gtest.h>

#include <QDialog>

#include <filesystem>

#include "app/core/CPE_AppImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_CommandLine.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "platform/ui/instance_arguments.h"

using fvtest::U8;
using fvtest::W;

namespace {

LRESULT SendText(CMainFrame* pFrame, const CFX_WideString& text) {
  std::u16string data = text.ToU16String();
  data.push_back(0);
  COPYDATASTRUCT copy;
  copy.cbData = static_cast<DWORD>(data.size() * 2);
  copy.lpData = data.data();
  return pFrame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

LRESULT SendBytes(CMainFrame* pFrame, const std::string& text) {
  std::string data = text;
  data.push_back(0);
  COPYDATASTRUCT copy;
  copy.cbData = static_cast<DWORD>(data.size());
  copy.lpData = data.data();
  return pFrame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

class FrameRequests : public fvtest::ShellTest {};

}  // namespace

TEST_F(FrameRequests, SecondStartOpensItsFirstFileFromTheTimer) {
  Start();
  const std::string b = CopySample("b.pdf");
  const std::string c = CopySample("c.pdf");
  EXPECT_EQ(SendSecondStart({b, c}), 0);
  // Nothing opens inside the sender's call; the timer opens the first file.
  EXPECT_TRUE(TabTitles().empty());
  ASSERT_TRUE(fvtest::WaitFor([&] { return !TabTitles().empty(); }));
  fvtest::RunEvents(400);
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"b.pdf"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FrameRequests, OpenParametersOfASecondStartReachAnAlreadyOpenFile) {
  Start();
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  ASSERT_NE(app_->OpenDocumentFile(W(a)), nullptr);
  ASSERT_NE(app_->OpenDocumentFile(W(b)), nullptr);
  fvtest::RunEvents(20);
  ASSERT_EQ(Frame()->GetActiveView()->GetCurrentPage(), 0);
  // a.pdf comes forward at its third page; the parameters are used up
  // there, not left for the next document that opens.
  SendSecondStart({"-A", "page=3", a});
  ASSERT_TRUE(fvtest::WaitFor([&] {
    CPE_View* pView = Frame()->GetActiveView();
    return pView && U8(pView->GetDocument()->GetOwnPath()) == a && pView->GetCurrentPage() == 2;
  }));
  EXPECT_FALSE(app_->GetCommandLine()->HasSwitch(u"A"));
  const std::string c = CopySample("c.pdf");
  ASSERT_NE(app_->OpenDocumentFile(W(c)), nullptr);
  fvtest::RunEvents(50);
  EXPECT_EQ(Frame()->GetActiveView()->GetCurrentPage(), 0);
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf", "b.pdf", "c.pdf"}));
}

TEST_F(FrameRequests, BarTextsAndMalformedArgumentRecordsOpenNothing) {
  Start();
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  // The joined text of earlier releases: "|" would cut names into switches.
  EXPECT_EQ(SendText(Frame(), W("/usr/bin/folivane|" + a + "|-p|" + b + "|")), 0);
  // A record whose argument hides a zero character (the last one's "f").
  std::string record = platform::EncodeInstanceArguments({u"/usr/bin/folivane", W(a)});
  record[record.size() - 4] = 0;
  record[record.size() - 3] = 0;
  COPYDATASTRUCT copy{};
  copy.cbData = static_cast<DWORD>(record.size());
  copy.lpData = record.data();
  EXPECT_EQ(Frame()->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 0);
  fvtest::RunEvents(500);
  EXPECT_TRUE(TabTitles().empty());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FrameRequests, UnsupportedFileFromASecondStartIsReported) {
  Start();
  const std::string doc = WriteFile("letter.doc", "not a document we open");
  SendSecondStart({doc});
  ASSERT_TRUE(fvtest::WaitFor([&] { return !Messages().empty(); }));
  EXPECT_EQ(Messages(), std::vector<std::string>({"Cannot open file:\"" + doc + "\"."}));
  EXPECT_TRUE(TabTitles().empty());
}

TEST_F(FrameRequests, ModalDialogDropsFileRequestsAndHoldsQueuedOnes) {
  Start();
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  const std::string c = CopySample("c.pdf");
  SendSecondStart({a});
  QDialog dialog(Frame());
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  ASSERT_FALSE(Frame()->IsFrameEnabled());
  // While the dialog is open: a file request is dropped, a print request
  // is queued, and the queued file waits however often the timer fires.
  SendSecondStart({b});
  SendSecondStart({"-p", c});
  fvtest::RunEvents(700);
  EXPECT_TRUE(TabTitles().empty());
  dialog.close();
  ASSERT_TRUE(fvtest::WaitFor([&] { return TabTitles().size() == 2; }));
  fvtest::RunEvents(300);
  // The queued file, then the print request (which opens its file until
  // printing exists); the dropped request never comes.
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf", "c.pdf"}));
}

TEST_F(FrameRequests, ServicesProgramAnnouncesItsWindowAsADecimalNumber) {
  Start();
  struct Case {
    std::string text;
    PDE_Value expected;
  } cases[] = {
      {"folvane:handle:65794", 65794},
      {"folvane:handle", 65794},            // no second colon: no change
      {"folvane:size:12", 65794},           // another key: no change
      {"folvane:handle:12ab", 65794},       // not all digits
      {"folvane:handle:-5", 65794},
      {"folvane:handle:4294967296", 65794}, // out of range
      {"folvane:handle:", 65794},
      {"folvane:handle:4294967295", 4294967295u},
      {"Folvane:handle:7", 4294967295u},    // the prefix is exact
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendBytes(Frame(), c.text), 0);
    EXPECT_EQ(Frame()->GetServicesWindow(), c.expected) << c.text;
  }
  EXPECT_TRUE(TabTitles().empty());
}

static void CountAddonCall(void* pData) { ++*static_cast<int*>(pData); }

TEST_F(FrameRequests, ADownloadedAddonRunsTheCallbackItsRequestRecorded) {
  Start();
  CPE_AppImpl* pHost = app_->GetHost();
  int ocr = 0, later = 0;
  pHost->RequestAddon("OCR", CountAddonCall, &ocr);
  pHost->RequestAddon("OCR", CountAddonCall, &later);
  for (const char* text : {"folvane:addon:OCR", "folvane:addon:", "folvane:addon:Unknown",
                           "folvane:addon", "folvane:Addon:OCR"})
    EXPECT_EQ(SendBytes(Frame(), text), 0) << text;
  EXPECT_EQ(ocr, 1);    // once, for the one report that named it
  EXPECT_EQ(later, 0);  // the first request of the name answers
  EXPECT_EQ(Frame()->GetServicesWindow(), 0);
}

TEST_F(FrameRequests, UpdaterNoticesCallTheNamedHandlers) {
  Start();
  std::vector<std::string> called;
  CPE_AppImpl* pHost = app_->GetHost();
  pHost->RegisterUpdateHandler("Eastern Asian Language Support", [&] { called.push_back("east"); });
  pHost->RegisterUpdateHandler("Spell", [&] { called.push_back("spell"); });
  pHost->RegisterUpdateHandler("Empty", nullptr);
  // Without an active view only the language support hears the notice.
  SendText(Frame(), u"TessalUpdaterData:Spell:Eastern Asian Language Support:Unknown:Empty:tail");
  EXPECT_EQ(called, std::vector<std::string>({"east"}));
  called.clear();
  // With "mts_lang" every named handler that is registered is called.
  SendText(Frame(), u"tessalupdaterdata:mts_lang:Spell:Empty:Unknown:");
  EXPECT_EQ(called, std::vector<std::string>({"spell"}));
  called.clear();
  app_->OpenDocumentFile(W(CopySample("a.pdf")));
  SendText(Frame(), u"TessalUpdaterData:Spell:");
  EXPECT_EQ(called, std::vector<std::string>({"spell"}));
}

TEST_F(FrameRequests, PasswordOfASecondStartIsKeptForTheNextOpenOnly) {
  Start();
  const std::string a = CopySample("a.pdf");
  SendSecondStart({a, "-pwd", "s3cret"});
  EXPECT_EQ(app_->GetHost()->HasPendingOpenPassword(), 1);
  EXPECT_EQ(app_->GetCommandLine()->GetSwitchValueCount(u"pwd"), 0);
  ASSERT_TRUE(fvtest::WaitFor([&] { return !TabTitles().empty(); }));
  EXPECT_EQ(app_->GetHost()->HasPendingOpenPassword(), 0);
}

TEST_F(FrameRequests, SecondStartWithAFolderForADataFileReportsItAndKeepsRunning) {
  Start();
  const std::string b = CopySample("b.pdf");
  ASSERT_EQ(SendSecondStart({b}), 0);
  ASSERT_TRUE(fvtest::WaitFor([&] { return TabTitles().size() == 1; }));
  // A folder named like a form-data file: its error alone; the running
  // program and its documents stay.
  const std::string folder = dir_.Child("x.fdf");
  std::filesystem::create_directory(folder);
  EXPECT_EQ(SendSecondStart({folder}), 0);
  ASSERT_TRUE(fvtest::WaitFor([&] { return !Messages().empty(); }));
  EXPECT_EQ(Messages(), std::vector<std::string>({folder + "\nFailed to open document."}));
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"b.pdf"}));
}
