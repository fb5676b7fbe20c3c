// The print job loop against a recording printer: the calls each layout
// makes, settings the document asks for, paper by page, failures, cancel,
// batches and tile marks.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

#include "api/IReader_PrintProvider.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "platform/print/print_system.h"
#include "print/job/CPDE_PrinterProgressEventHandler.h"
#include "print/job/CPDE_PrinterInfo.h"
#include "print_core_fixtures.h"

using printtest::kLetter;
using printtest::Layout;
using printtest::PrintOn;
using printtest::RecordingDC;

namespace {

// The calls without the drawing positions.
std::vector<std::string> Shape(const std::vector<std::string>& calls) {
  // Cuts a call at " annots", so a page call keeps its "Page 1" and loses the rest. Calls without
  // that word stay whole, because find gives npos and substr then takes everything.
  std::vector<std::string> out;
  for (const std::string& call : calls)
    out.push_back(call.substr(0, call.find(" annots")));
  return out;
}

// Records what the job reports. Progress is stored as pairs of sheet and total, with the sheet
// counted from zero, and files holds the batch indexes in the order they were started.
struct ProgressLog : CPDE_PrinterProgressEventHandler {
  std::vector<std::pair<int, int>> progress;
  int finished = 0;
  std::vector<int> files;
  void OnPageProgress(int done, int total) override { progress.emplace_back(done, total); }
  void OnFinished() override { ++finished; }
  void OnFileStarted(int file, int) override { files.push_back(file); }
};

}  // namespace

TEST(PrintLoop, CallsPerLayout) {
  using V = std::vector<std::string>;
  // The set function alters the settings before the print. The call lists show the grouping: five
  // pages on 2 x 2 sheets make one full sheet and one with page 5 alone, and a booklet of four
  // puts 4 beside 1 and 2 beside 3.
  struct Case {
    const char* what;
    int pages;
    std::function<void(CPDE_PrinterSettings&)> set;
    V calls;
  } cases[] = {
      {"one page per sheet", 2, [](CPDE_PrinterSettings&) {},
       V{"StartDoc doc.pdf", "StartPage", "Page 1", "EndPage", "StartPage", "Page 2", "EndPage", "EndDoc"}},
      {"2 x 2 per sheet", 5, [](CPDE_PrinterSettings& s) { s.SetScaleMode(3); },
       V{"StartDoc doc.pdf", "StartPage", "Page 1", "Page 2", "Page 3", "Page 4", "EndPage", "StartPage", "Page 5",
         "EndPage", "EndDoc"}},
      {"booklet", 4, [](CPDE_PrinterSettings& s) { s.SetScaleMode(6); },
       V{"StartDoc doc.pdf", "StartPage", "Page 4", "Page 1", "EndPage", "StartPage", "Page 2", "Page 3", "EndPage",
         "EndDoc"}},
      {"tiles: one page on 2 x 2 sheets", 1,
       [](CPDE_PrinterSettings& s) {
         s.SetScaleMode(5);
         // A letter page at 1.5 measures 918 x 1188 points, one and a half sheets each way. That
         // needs two sheets across and two down, so page 1 is drawn four times.
         s.customScale = 1.5;
       },
       V{"StartDoc doc.pdf", "StartPage", "Page 1", "EndPage", "StartPage", "Page 1", "EndPage", "StartPage",
         "Page 1", "EndPage", "StartPage", "Page 1", "EndPage", "EndDoc"}},
  };
  for (const Case& c : cases) {
    Layout l(std::vector<std::pair<float, float>>(static_cast<size_t>(c.pages), kLetter));
    l.AddAllPages();
    // Paper changes would add ResetDC calls to the record, and the lists above do not contain
    // them.
    l.settings.paperSizeByPage = 0;
    c.set(l.settings);
    RecordingDC dc;
    ProgressLog log;
    l.printer.progress = &log;
    ASSERT_EQ(PrintOn(l, dc), 1) << c.what;
    EXPECT_EQ(Shape(dc.calls), c.calls) << c.what;
    EXPECT_EQ(log.finished, 1) << c.what;
    // Progress counts sheets and not pages: the five pages on 2 x 2 sheets give two reports.
    EXPECT_EQ(static_cast<int>(log.progress.size()), l.settings.sheetCount) << c.what;
  }
}

TEST(PrintLoop, TheDocumentsOwnPrintSettings) {
  struct Case {
    const char* what;
    const char* scaling;  // PrintScaling name, null for none
    int numCopies;        // -1 for none
    int scaleMode, copies;
  } cases[] = {
      {"PrintScaling None prints at actual size", "None", -1, 0, 1},
      {"PrintScaling AppDefault keeps fitting", "AppDefault", -1, 1, 1},
      {"NumCopies 3", nullptr, 3, 1, 3},
      {"NumCopies 0 is ignored", nullptr, 0, 1, 1},
      {"NumCopies 6 is ignored", nullptr, 6, 1, 1},
  };
  for (const Case& c : cases) {
    Layout l({kLetter});
    // Handed over to the document's root dictionary below, which then owns it, so it is not
    // deleted here.
    auto* pPrefs = new CPDF_Dictionary;
    if (c.scaling)
      pPrefs->SetAtName("PrintScaling", c.scaling);
    if (c.numCopies >= 0)
      pPrefs->SetAtInteger("NumCopies", c.numCopies);
    l.doc.GetRoot()->SetAt("ViewerPreferences", pPrefs);
    // Init is where the document's wishes enter the settings, so the preferences have to be in the
    // root dictionary before it is called.
    l.printer.Init(&l.settings, l.processor.get(), nullptr, nullptr);
    // Mode 1 is the fitted default and remains unless the document says None, which gives 0.
    EXPECT_EQ(l.settings.requestedScaleMode, c.scaleMode) << c.what;
    // A count of 3 is taken over. 0 and 6 leave the single copy as it was.
    EXPECT_EQ(l.settings.copies, c.copies) << c.what;
  }
}

TEST(PrintLoop, PaperFollowsThePages) {
  // A printer with A5 (11), A4 (9) and Letter (1).
  platform::SetPrinterPapersSource([](const CFX_WideString&) {
    // Each entry holds the paper's number, width and height in tenths of a millimetre: 2100 x 2970
    // is A4 with 210 x 297 mm.
    return std::vector<platform::PrinterPaper>{{11, 1480, 2100}, {9, 2100, 2970}, {1, 2159, 2794}};
  });
  // Sizes are in points and the expected call names the paper's number. A landscape page gets the
  // same paper as a portrait one. In modes 3, 5 and 6 a page is not a sheet of its own, so its
  // size must not change the paper.
  struct Case {
    const char* what;
    std::pair<float, float> size;
    int mode;
    std::string reset;  // the ResetDC call, empty for none
  } cases[] = {
      {"A4 portrait: A4 exactly", {595, 842}, 1, "ResetDC 9"},
      {"A4 landscape: A4 exactly", {842, 595}, 1, "ResetDC 9"},
      {"Letter: Letter", {612, 792}, 1, "ResetDC 1"},
      {"larger than every paper: the nearest, A4", {1000, 1300}, 1, "ResetDC 9"},
      {"several per sheet keep the paper", {612, 792}, 3, ""},
      {"tiles keep the paper", {612, 792}, 5, ""},
      {"booklets keep the paper", {612, 792}, 6, ""},
  };
  for (const Case& c : cases) {
    Layout l({c.size});
    printtest::FakePrinters fake({u"Fake"});
    CPDE_PrinterInfo printers;
    printers.EnumeratePrinters();
    // The name is found without regard to case, as the queue is called "Fake".
    printers.SetCurrentPrinterName(u"fake");
    l.printer.Init(&l.settings, l.processor.get(), &printers, nullptr);
    l.AddAllPages();
    l.settings.SetScaleMode(c.mode);
    l.processor->ResetPaperTable();
    RecordingDC dc;
    // The printer starts on A3 (8), which no page asks for.
    DEVMODEW mode = dc.GetDevMode();
    mode.dmPaperSize = 8;
    // Calls the base class version on purpose: the paper is changed without the recording, so a
    // ResetDC found later can come just from the job.
    dc.platform::PrinterDC::ResetDC(mode);
    ASSERT_EQ(PrintOn(l, dc), 1) << c.what;
    std::string reset;
    for (const std::string& call : dc.calls) {
      // rfind with position 0 tests for a prefix. If there were several such calls, the last would
      // be kept.
      if (call.rfind("ResetDC", 0) == 0)
        reset = call;
    }
    EXPECT_EQ(reset, c.reset) << c.what;
  }
  // The source is global, so it is removed for the tests that follow.
  platform::SetPrinterPapersSource(nullptr);
}

TEST(PrintLoop, AFailedSheetFailsTheJobButLaterSheetsPrint) {
  Layout l({kLetter, kLetter, kLetter});
  l.AddAllPages();
  l.settings.paperSizeByPage = 0;
  RecordingDC dc;
  // Counted from zero, so it is the second sheet that fails. That sheet gets no EndPage, the third
  // still prints, and the job as a whole returns 0.
  dc.failStartPage = 1;
  EXPECT_EQ(PrintOn(l, dc), 0);
  EXPECT_EQ(Shape(dc.calls), (std::vector<std::string>{"StartDoc doc.pdf", "StartPage", "Page 1", "EndPage",
                                                        "StartPage failed", "StartPage", "Page 3", "EndPage",
                                                        "EndDoc"}));
}

TEST(PrintLoop, AnExceptionWhilePrintingASheetFailsTheJob) {
  Layout l({kLetter, kLetter});
  l.AddAllPages();
  l.settings.paperSizeByPage = 0;
  RecordingDC dc;
  // The exception must not leave the print loop: it turns into a result of 0 and an error text,
  // and the document is still closed with EndDoc.
  dc.onDrawPage = [] { throw std::runtime_error("device lost"); };
  ProgressLog log;
  l.printer.progress = &log;
  EXPECT_EQ(PrintOn(l, dc), 0);
  EXPECT_EQ(dc.calls.back(), "EndDoc");
  // Calling back() on an empty vector is undefined, so the test stops here if nothing was
  // reported.
  ASSERT_FALSE(log.progress.empty());
  // The pair (1, 2) is the second of two sheets, counted from zero, so the loop went on after the
  // first sheet threw.
  EXPECT_EQ(log.progress.back(), std::make_pair(1, 2));
  EXPECT_FALSE(l.printer.GetLastError().IsEmpty());
}

namespace {

// Writes a document of blank pages, letter size unless told otherwise. An empty string stands for
// a failed write, so callers assert on the result before using the path.
std::string WritePdf(const QString& folder, const char* name, int pages, float width = 612, float height = 792) {
  CPDF_Document doc;
  doc.CreateNewDoc();
  for (int i = 0; i < pages; ++i)
    doc.CreateNewPage(i)->SetAtRect("MediaBox", CFX_FloatRect(0, 0, width, height));
  const std::string path = QDir(folder).filePath(name).toStdString();
  CPDF_Creator creator(&doc);
  return creator.Create(path.c_str()) ? path : std::string();
}

}  // namespace

TEST(PrintLoop, BatchFilesAndCancelBetweenThem) {
  QTemporaryDir dir;
  const std::string a = WritePdf(dir.path(), "a.pdf", 3);
  const std::string b = WritePdf(dir.path(), "b.pdf", 2);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  CPDE_PrinterSettings settings;
  settings.batchMode = 1;
  settings.paperSizeByPage = 0;
  // The keys 0 and 1 are the file indexes that OnFileStarted reports, and the settings own the
  // entries.
  settings.allFiles[0] = std::make_unique<BatchFileEntry>(CFX_WideString::FromUTF8(a.c_str()));
  settings.allFiles[1] = std::make_unique<BatchFileEntry>(CFX_WideString::FromUTF8(b.c_str()));
  CPDE_PrinterBasePrinter printer;
  printer.Init(&settings, nullptr, nullptr, nullptr);
  RecordingDC dc;
  // Cancelled while drawing the first page of the first file.
  bool once = true;
  // Cancels on the first page drawn and not again, so the first file ends after one of its three
  // pages. The second prints both of its pages, which shows that the cancel does not carry over to
  // it.
  dc.onDrawPage = [&] {
    if (once)
      printer.cancelled = 1;
    once = false;
  };
  ProgressLog log;
  printer.progress = &log;
  EXPECT_EQ(printer.PrintFiles(&dc, 1, 1), 1);
  EXPECT_EQ(Shape(dc.calls), (std::vector<std::string>{"StartDoc a.pdf", "StartPage", "Page 1", "EndPage", "EndDoc",
                                                        "StartDoc b.pdf", "StartPage", "Page 1", "EndPage",
                                                        "StartPage", "Page 2", "EndPage", "EndDoc"}));
  EXPECT_EQ(log.files, (std::vector<int>{0, 1}));
  // The end is reported once for the whole batch, not once per file.
  EXPECT_EQ(log.finished, 1);

  // An empty batch runs no job.
  CPDE_PrinterSettings empty;
  empty.batchMode = 1;
  CPDE_PrinterBasePrinter idle;
  idle.Init(&empty, nullptr, nullptr, nullptr);
  RecordingDC none;
  // With no file the result is 0 and the device is not touched, not even by a StartDoc.
  EXPECT_EQ(idle.PrintFiles(&none, 1, 1), 0);
  EXPECT_TRUE(none.calls.empty());
}

TEST(PrintLoop, ATiledBatchCountsItsProgressInSheets) {
  QTemporaryDir dir;
  // Four letter sheets wide and high for the first file, one for the second.
  const std::string a = WritePdf(dir.path(), "a.pdf", 1, 1224, 1584);
  const std::string b = WritePdf(dir.path(), "b.pdf", 1);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  CPDE_PrinterSettings settings;
  settings.batchMode = 1;
  settings.paperSizeByPage = 0;
  settings.SetScaleMode(5);
  settings.tileOverlap = 0;
  settings.allFiles[0] = std::make_unique<BatchFileEntry>(CFX_WideString::FromUTF8(a.c_str()));
  settings.allFiles[1] = std::make_unique<BatchFileEntry>(CFX_WideString::FromUTF8(b.c_str()));
  CPDE_PrinterBasePrinter printer;
  printer.Init(&settings, nullptr, nullptr, nullptr);
  RecordingDC dc;
  ProgressLog log;
  printer.progress = &log;
  EXPECT_EQ(printer.PrintFiles(&dc, 1, 1), 1);
  // Counts the sheets actually started. The exact number is left open; what matters is that it
  // exceeds the number of files and that the reports agree with it.
  const int sheets = static_cast<int>(std::count(dc.calls.begin(), dc.calls.end(), std::string("StartPage")));
  ASSERT_GT(sheets, 2);
  ASSERT_EQ(static_cast<int>(log.progress.size()), sheets);
  // Every report is against the job's sheets, and the last one is the last sheet.
  for (const auto& report : log.progress)
    EXPECT_EQ(report.second, sheets);
  // Sheets are reported from zero, so the last of them is one less than the total.
  EXPECT_EQ(log.progress.back().first, sheets - 1);
}

TEST(PrintLoop, TileLabelsAndMarks) {
  CPDE_PrinterBasePrinter::SetScreenSizeSource([](int* cx, int* cy) {
    *cx = 1920;
    *cy = 1080;
  });
  // A fixed clock makes the label text predictable. Its parts are printed without leading zeros,
  // hence 10:5:7.
  CPDE_PrinterBasePrinter::SetLabelClock([](int* y, int* mo, int* d, int* h, int* mi, int* s) {
    *y = 2026, *mo = 12, *d = 18, *h = 10, *mi = 5, *s = 7;
  });
  struct Case {
    int dpi;
    std::string label;
  } cases[] = {
      // fx = fy = (300 / 96 * 2) / 3 = 2: x = (60 + 0) / 2, y = 6 / 2.
      {300, "Text 30,3 (2,1) -4- doc.pdf 2026-12-18 10:5:7"},
      // Below 144 dpi the factors stay 1 instead of 0.
      {72, "Text 14,1 (2,1) -4- doc.pdf 2026-12-18 10:5:7"},
  };
  for (const Case& c : cases) {
    Layout l({kLetter});
    // At 300 dpi the offsets are 60 and 6 units. At 72 dpi they shrink to 14.4 and 1.44, which
    // leaves the whole numbers 14 and 1.
    l.settings.dpiX = l.settings.dpiY = c.dpi;
    l.settings.tileLabels = 1;
    l.settings.tileOverlap = 0;
    RecordingDC dc;
    // Column 1, row 0 and page index 3 appear on the label counted from one, as (2,1) and -4-. Of
    // the path, the file name alone is printed.
    l.printer.DrawTileLabel(&dc, 1, 0, 3, u"/some/folder/doc.pdf");
    ASSERT_EQ(dc.calls.size(), 1u) << c.dpi;
    EXPECT_EQ(dc.calls[0], c.label);
  }
  // Cut marks without overlap: the four corner marks only (two lines each).
  Layout l({kLetter});
  l.settings.tileCutMarks = 1;
  l.settings.tileOverlap = 0;
  RecordingDC dc;
  l.printer.DrawTileMarks(&dc, 0, 0);
  EXPECT_EQ(dc.lines, 8);
  // With an overlap, inner tile edges get their marks as well.
  Layout o({{1000, 1400}});
  // Inner edges exist only once pages have been added and laid out as tiles. This page is larger
  // than letter paper both ways, so the first tile has neighbours to the right and below.
  o.AddAllPages();
  o.settings.SetScaleMode(5);
  o.settings.tileCutMarks = 1;
  o.settings.tileOverlap = 0.25;  // inches
  o.printer.LayOut();
  RecordingDC marked;
  o.printer.DrawTileMarks(&marked, 0, 0);
  EXPECT_GT(marked.lines, 8);
  // An empty path gives a prompt in place of a file name.
  EXPECT_EQ(CPDE_PrinterBasePrinter::GetFileNameForLabel(u""), CFX_WideString(u"Select a file first!"));
  // The screen size and clock sources are shared by all printers, so both are put back for later
  // tests.
  CPDE_PrinterBasePrinter::SetScreenSizeSource(nullptr);
  CPDE_PrinterBasePrinter::SetLabelClock(nullptr);
}
