// Print jobs: which pages a job prints, what the printer is asked, real
// prints into PDF files checked with outside tools, a print to a queue
// through a fake hand-over, and a cancel from the UI thread.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <functional>
#include <memory>

#include "api/IReader_PrintProvider.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "print/CPDE_PrinterDlg.h"
#include "print/CPDE_PrinterProgressCtrl.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "platform/print/print_system.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/ScriptedModalService.h"
#include "print_core_fixtures.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/pdf_bytes.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

// Jobs end through Release() instead of delete. The deleter takes the interface type, so the
// CPDE_PrinterMgrImpl pointer held by JobPtr converts to it. A unique_ptr does not call its
// deleter on null, so a factory result of null may be put into a JobPtr and then tested.
struct JobDeleter {
  void operator()(IReader_PrintMgr* p) const { p->Release(); }
};
using JobPtr = std::unique_ptr<CPDE_PrinterMgrImpl, JobDeleter>;

// Reads the count from pdfinfo's text: 6 is the length of "Pages:", and atoi skips the blanks
// behind it. Gives -1 when the tool fails or prints no such line, which no expected count equals.
int PageCount(const std::string& pdf) {
  const fvtest::ToolResult info = fvtest::PdfInfo(pdf);
  const size_t at = info.output.find("Pages:");
  return info.status == 0 && at != std::string::npos ? std::atoi(info.output.c_str() + at + 6) : -1;
}

// Without a corpus folder this returns an empty string instead of a path starting at "/pdfjs/", so
// the caller can tell that there is nothing to read and skip its test.
std::string CorpusFile(const char* name) {
  const std::string dir = fvtest::CorpusDir();
  return dir.empty() ? std::string() : dir + "/pdfjs/" + name;
}


// A document window: its document, current page 3 (index 2) and its
// answer to "may this print".
class WindowProvider : public IReader_PrintProvider {
 public:
  explicit WindowProvider(CPDF_Document* pDoc) : doc(pDoc) {}
  CPDF_Document* doc;
  int canPrint = 1;
  // Number of wrappers alive: the wrapper's constructor raises it and its destructor lowers it
  // through pCount. Anything but 0 after the jobs are gone means that a job kept or lost one.
  int wrappers = 0;
  IReader_DocumentWrapper* CreateDocumentWrapper() override {
    struct Wrapper : IReader_DocumentWrapper {
      Wrapper(CPDF_Document* d, int* count) : pDoc(d), pCount(count) { ++*pCount; }
      ~Wrapper() override { --*pCount; }
      CPDF_Document* GetPDFDocument() override { return pDoc; }
      CPDF_Document* pDoc;
      int* pCount;
    };
    // Ownership goes to the caller. The wrapper points back into this provider's counter, so the
    // provider has to outlive the wrappers it makes.
    return new Wrapper(doc, &wrappers);
  }
  int GetCurrentPageIndex() override { return 2; }
  int CanPrint() override { return canPrint; }
};

// Lists the pages of a job's entries in entry order, zero-based, so a comparison checks the order
// as well as the choice of pages.
std::vector<int> ItemPages(CPDE_PrinterMgrImpl* job) {
  std::vector<int> pages;
  for (int i = 0; i < job->GetSettings().CountEntries(); ++i)
    pages.push_back(job->GetSettings().GetEntry(i)->pageIndex);
  return pages;
}

// Returns void because the ASSERT macros need it. A failed assertion leaves just this helper, not
// the test that called it.
void AddPages(CPDF_Document& doc, int count) {
  ASSERT_TRUE(doc.CreateNewDoc());
  for (int i = 0; i < count; ++i)
    doc.CreateNewPage(i);
}

}  // namespace

TEST(PrintJob, PageRangesAndListsMakeItemsOfPagesTheSourceHas) {
  CPDF_Document doc;
  AddPages(doc, 5);
  // Declared ahead of the jobs that use it, so that it is still there when they are released.
  WindowProvider window(&doc);
  struct Range {
    int type, first, last;
  };
  // Ranges are given with one-based pages, while list and items are zero-based: type 3 with 2 to 4
  // yields the items 1, 2, 3. The last three numbers are what GetPageRange reports afterwards:
  // one-based bounds for types 0, 1, 2 and 4, such as 1 to 5 for all pages, but 0 and 0 for type 3
  // and after a list.
  struct Case {
    const char* what;
    bool provider;
    std::vector<Range> ranges;
    std::vector<int> list;  // given to SetPageList after the ranges
    std::vector<int> items;
    int type, first, last;  // GetPageRange
  } cases[] = {
      {"all pages", false, {{0, 0, 0}}, {}, {0, 1, 2, 3, 4}, 0, 1, 5},
      {"type 4 ignores first and last", false, {{4, 5, 7}}, {}, {0, 1, 2, 3, 4}, 4, 1, 5},
      {"type 3 with 2..4", false, {{3, 2, 4}}, {}, {1, 2, 3}, 3, 0, 0},
      {"type 3 past the end keeps the pages there are", false, {{3, 4, 9}}, {}, {3, 4}, 3, 0, 0},
      {"type 3 wholly outside adds nothing", false, {{3, 0, 0}, {3, 7, 9}, {3, -3, -1}}, {}, {}, 3, 0, 0},
      {"ranges append", false, {{3, 1, 1}, {3, 5, 5}}, {}, {0, 4}, 3, 0, 0},
      {"types above 4 are ignored", false, {{5, 1, 2}, {-1, 1, 2}}, {}, {}, 0, 0, 0},
      {"current page without a window changes nothing", false, {{1, 0, 0}, {2, 0, 0}}, {}, {}, 0, 0, 0},
      {"current page of the window (type 1)", true, {{1, 0, 0}}, {}, {2}, 1, 3, 3},
      {"current page of the window (type 2)", true, {{2, 0, 0}}, {}, {2}, 2, 3, 3},
      {"list replaces, pages outside dropped", false, {{0, 0, 0}}, {4, 0, 7, -1, 5}, {4, 0}, 3, 0, 0},
      {"an empty list keeps the items", false, {{0, 0, 0}}, {-2}, {}, 3, 0, 0},
  };
  for (const Case& c : cases) {
    // A job made for a file has no window to ask for a current page, so range types 1 and 2 leave
    // it without items. The same types on a job made for the window find index 2.
    JobPtr job(c.provider ? CPDE_PrinterMgrImpl::CreateForView(&window, CFX_WideString())
                          : CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
    ASSERT_TRUE(job) << c.what;
    for (const Range& r : c.ranges)
      job->SetPageRange(r.type, r.first, r.last);
    // An empty list in the table means that SetPageList is not called at all, so the items left by
    // the ranges are what gets compared.
    if (!c.list.empty()) {
      CFX_ArrayTemplate<int> pages;
      for (int p : c.list)
        pages.Add(p);
      job->SetPageList(pages);
    }
    EXPECT_EQ(ItemPages(job.get()), c.items) << c.what;
    // No row expects -9, so an argument that GetPageRange leaves untouched shows up as a mismatch.
    int type = -9, first = -9, last = -9;
    job->GetPageRange(type, first, last);
    EXPECT_EQ(std::vector<int>({type, first, last}), std::vector<int>({c.type, c.first, c.last})) << c.what;
  }
  // The list's items print: GetPageList gives one-based numbers.
  JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
  // The list is in print order and not sorted: the indexes 3 and 1 come back as the page numbers 4
  // and 2.
  CFX_ArrayTemplate<int> list;
  list.Add(3);
  list.Add(1);
  job->SetPageList(list);
  CFX_ArrayTemplate<int> numbers;
  job->GetPageList(numbers);
  ASSERT_EQ(numbers.GetSize(), 2);
  EXPECT_EQ(numbers[0], 4);
  EXPECT_EQ(numbers[1], 2);
  // Without a document the factory makes no job and returns null, so callers have to test the
  // result.
  EXPECT_EQ(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", nullptr), nullptr);
  // The jobs of the loop have been released at its end, so the wrappers made for the window must
  // all have been deleted by now.
  EXPECT_EQ(window.wrappers, 0);
}

TEST(PrintJob, TheFactoriesTakeTheirListsAndQuietFlagInOrder) {
  CPDF_Document doc;
  AddPages(doc, 2);
  WindowProvider window(&doc);
  CPDE_PrintMgrFactory factory;
  // Both values are tried, so a factory that drops the flag, or passes another argument in its
  // place, fails in one of the two rounds.
  for (int quiet : {0, 1}) {
    // The factory returns the interface. The cast down is needed to reach IsQuiet and GetSettings
    // of the implementation.
    JobPtr view(static_cast<CPDE_PrinterMgrImpl*>(factory.CreateForView(&window, quiet, CFX_WideString())));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->IsQuiet(), quiet);
    JobPtr document(static_cast<CPDE_PrinterMgrImpl*>(factory.CreateForDocument(u"x.pdf", &doc, quiet)));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->IsQuiet(), quiet);
    EXPECT_EQ(document->GetSettings().pageCount, 2);
  }
  // Selected files first, then all files.
  JobPtr batch(static_cast<CPDE_PrinterMgrImpl*>(
      factory.CreateBatch({u"/tmp/b.pdf"}, {u"/tmp/a.pdf", u"/tmp/b.pdf", u"/tmp/c.pdf"}, 0)));
  ASSERT_TRUE(batch);
  // The two lists have different lengths, 1 and 3, so exchanging them on the way into the settings
  // would be noticed.
  EXPECT_EQ(batch->GetSettings().selectedFiles.size(), 1u);
  EXPECT_EQ(batch->GetSettings().allFiles.size(), 3u);
  EXPECT_EQ(batch->GetSettings().batchMode, 1);
}

TEST(PrintJob, RotateScalingAndSheetResets) {
  CPDF_Document doc;
  AddPages(doc, 2);
  JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
  // Rotation: 1 turns clockwise, 2 counter-clockwise, 0 upright, others
  // keep it; the command is kept as given.
  struct Turn {
    // Rows build on each other, since they all act on one job: a row's rotation starts from the
    // result of the row before. Quarter turns wrap around at both ends, so command 2 takes 0 to 3
    // and command 1 takes 3 to 0. Inserting or moving a row changes what the later ones must
    // expect.
    int command, rotation;
  } turns[] = {{2, 3}, {2, 2}, {1, 3}, {1, 0}, {1, 1}, {7, 1}, {0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 0}};
  for (const Turn& t : turns) {
    job->Rotate(t.command);
    EXPECT_EQ(job->GetSettings().sheetRotation, t.rotation) << "after " << t.command;
    // The command is stored even when it turns nothing: after 7 the rotation stays 1, yet 7 is
    // reported back.
    EXPECT_EQ(job->GetRotateCommand(), t.command);
  }
  // Zoom mode 3: several pages a sheet, fitted.
  job->SetScaling(3, 1.0f);
  int scaleType = -1;
  float factor = 0;
  job->GetScaling(scaleType, factor);
  // The getter does not return the mode that was set: mode 3 reads back as scale type 1 plus the
  // separate multi-page flag, and the settings keep the 3. Mode 4 below comes back as 4 with its
  // own factor.
  EXPECT_EQ(scaleType, 1);
  EXPECT_EQ(factor, 1.0f);
  EXPECT_EQ(job->GetSettings().requestedScaleMode, 3);
  EXPECT_EQ(job->GetMultiPage(), 1);
  job->SetScaling(4, 1.5f);
  job->GetScaling(scaleType, factor);
  EXPECT_EQ(scaleType, 4);
  EXPECT_EQ(factor, 1.5f);
  // A grid (as the command line applies the saved one) keeps the zoom
  // mode: a fitted print stays one page a sheet.
  JobPtr fitted(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
  // The zoom mode goes in first, so the checks can show that the grid call after it stores its
  // mode and its 3 by 2 counts without switching the job to several pages a sheet.
  fitted->SetScaling(1, 1.0f);
  fitted->SetPagesPerSheet(1, 3, 2);
  EXPECT_EQ(fitted->GetSettings().requestedScaleMode, 1);
  EXPECT_EQ(fitted->GetMultiPage(), 0);
  EXPECT_EQ(fitted->GetSettings().pagesPerSheetMode, 1);
  int across = 0, down = 0;
  fitted->GetFacingCounts(across, down);
  EXPECT_EQ(across, 3);
  EXPECT_EQ(down, 2);
  // Range, subset and reverse changes start the preview over.
  for (const auto& change : std::vector<std::function<void()>>{[&] { job->SetPageRange(0, 0, 0); },
                                                                [&] { job->SetSubset(2); },
                                                                [&] { job->SetReversePages(1); }}) {
    // Set to non-zero values again before each change. Otherwise the reset done by the first
    // change would make the checks for the other two pass without their doing anything.
    job->GetSettings().currentSheet = 3;
    job->GetSettings().firstShownEntry = 4;
    change();
    EXPECT_EQ(job->GetSettings().currentSheet, 0);
    EXPECT_EQ(job->GetSettings().firstShownEntry, 0);
  }
  // The changes ran on one job in turn, so the subset and the reverse flag must both still be
  // there after the resets.
  EXPECT_EQ(job->GetSubset(), 2);
  EXPECT_EQ(job->GetReversePages(), 1);
  // Getters of a fresh job: the record's defaults.
  JobPtr fresh(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
  EXPECT_EQ(fresh->GetCopies(), 1);
  EXPECT_EQ(fresh->GetAutoCenter(), 1);
  EXPECT_EQ(fresh->GetAutoRotate(), 1);
  EXPECT_EQ(fresh->IsSummaryRequested(), 0);
  fresh->SetCopies(3);
  EXPECT_EQ(fresh->GetCopies(), 3);
  // Marks that the number of copies came from SetCopies, which a count alone cannot tell: a job
  // left alone also reports 1.
  EXPECT_EQ(fresh->GetSettings().copiesGiven, 1);
}


TEST(PrintJob, QueueOptionsCarryTheSettings) {
  // An A4 page: the paper follows it.
  CPDF_Document doc;
  AddPages(doc, 1);
  // 595 x 842 points is A4. The page size decides the media option in the cases below, even where
  // the queue's own default is Letter.
  doc.GetPage(0)->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 595, 842));
  // Puts a blank after each option, the last one too, which is why the expected strings end in a
  // blank. Since the options are joined as they arrive, their order is checked along with their
  // values.
  auto join = [](const std::vector<std::pair<std::string, std::string>>& options) {
    std::string text;
    for (const auto& option : options)
      text += option.first + "=" + option.second + " ";
    return text;
  };
  // The set function changes the job and the printer function changes the queue's defaults. A
  // value not set on the job falls back to the queue, as with its 4 uncollated copies, while a
  // value set on the job wins.
  struct Case {
    const char* what;
    std::function<void(CPDE_PrinterMgrImpl*)> set;
    std::function<void(DEVMODEW&)> printer;  // the queue's own defaults
    const char* expected;
  } cases[] = {
      {"defaults: the queue's one collated colour copy on A4", [](CPDE_PrinterMgrImpl*) {}, [](DEVMODEW&) {},
       "media=A4 copies=1 collate=true sides=one-sided print-color-mode=color orientation-requested=3 "},
      {"copies and collation taken from the queue", [](CPDE_PrinterMgrImpl*) {},
       [](DEVMODEW& mode) {
         // Copies and collation reach the options because the job sets neither. The paper size
         // does not, as the page's A4 takes its place.
         mode.dmCopies = 4;
         mode.dmCollate = DMCOLLATE_FALSE;
         mode.dmPaperSize = DMPAPER_LETTER;
       },
       "media=A4 copies=4 collate=false sides=one-sided print-color-mode=color orientation-requested=3 "},
      {"gray, three uncollated copies given",
       [](CPDE_PrinterMgrImpl* job) {
         // Gray turns the colour mode into monochrome. The 3 copies and the collation given here
         // replace the queue's own.
         job->SetGray(1);
         job->SetCollate(0);
         job->SetCopies(3);
       },
       [](DEVMODEW&) {},
       "media=A4 copies=3 collate=false sides=one-sided print-color-mode=monochrome orientation-requested=3 "},
      {"booklet: landscape, both sides", [](CPDE_PrinterMgrImpl* job) { job->SetScaling(6, 1.0f); },
       [](DEVMODEW&) {},
       "media=A4 copies=1 collate=true sides=two-sided-short-edge print-color-mode=color "
       "orientation-requested=4 "},
      {"copies the dialog takes all reach the printer", [](CPDE_PrinterMgrImpl* job) { job->SetCopies(5000); },
       [](DEVMODEW&) {}, "media=A4 copies=5000 collate=true sides=one-sided print-color-mode=color orientation-requested=3 "},
      {"copies beyond what the dialog takes", [](CPDE_PrinterMgrImpl* job) { job->SetCopies(20000); }, [](DEVMODEW&) {},
       "media=A4 copies=10000 collate=true sides=one-sided print-color-mode=color orientation-requested=3 "},
  };
  // Message boxes are recorded here instead of waiting for a user, so a print that fails shows its
  // text in the last check and does not block the run.
  platform::ScriptedModalService modal;
  platform::SetModalService(&modal);
  for (const Case& c : cases) {
    // Made anew for each case, so the defaults altered by one case do not reach the next. It has
    // to exist, with its defaults changed, before the job prints.
    printtest::FakePrinters fake({u"Queue"});
    c.printer(fake.printers[0].globalDefaults);
    std::string options;
    platform::SetCupsPrintFile([&](const std::string&, const std::string&, const std::string&,
                                   const std::vector<std::pair<std::string, std::string>>& given, std::string*) {
      options = join(given);
      // A number other than 0 counts as the id of a job that was taken, so Print succeeds. The
      // queue test further down returns 0 to refuse one.
      return 5;
    });
    JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
    c.set(job.get());
    EXPECT_EQ(job->Print(), 1) << c.what;
    // The hand-over function writes into options, a local of this round, so it is taken out before
    // that string goes away.
    platform::SetCupsPrintFile(nullptr);
    EXPECT_EQ(options, c.expected) << c.what;
  }
  // The service is a local object, so the global pointer is cleared before it is destroyed. Its
  // record of calls can still be read afterwards.
  platform::SetModalService(nullptr);
  EXPECT_TRUE(modal.MessageBoxCalls().empty())
      << (modal.MessageBoxCalls().empty() ? "" : modal.MessageBoxCalls()[0].text.UTF8Encode().c_str());
}

TEST(PrintJob, PrintsCorpusPagesToAPdfFile) {
  const std::string source = CorpusFile("issue15367.pdf");
  if (source.empty() || !QFileInfo::exists(QString::fromStdString(source)))
    GTEST_SKIP() << "corpus not present";
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  // The job works on the document that this parser gives out. The parser is declared first and is
  // therefore destroyed after the job.
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(source.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  QTemporaryDir dir;
  const std::string out = QDir(dir.path()).filePath("printed.pdf").toStdString();

  JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(CFX_WideString::FromUTF8(source.c_str()), parser.GetDocument()));
  CFX_ArrayTemplate<int> pages;
  // Zero-based and out of order on purpose: the output must start with the source's page 3 and go
  // on with page 1, which the text checks below confirm sheet by sheet.
  pages.Add(2);
  pages.Add(0);
  job->SetPageList(pages);
  // With an output file set the job composes its PDF there and needs no queue, so no fake printers
  // are set up in this test.
  job->SetOutputFile(CFX_WideString::FromUTF8(out.c_str()));
  ASSERT_EQ(job->Print(), 1);

  EXPECT_EQ(fvtest::QpdfCheck(out).status, 0) << fvtest::QpdfCheck(out).output;
  EXPECT_EQ(PageCount(out), 2);
  // The source's A4 pages choose A4 paper.
  EXPECT_NE(fvtest::PdfInfo(out).output.find("595 x 842 pts (A4)"), std::string::npos)
      << fvtest::PdfInfo(out).output;
  const fvtest::ToolResult first = fvtest::RunTool({"pdftotext", "-f", "1", "-l", "1", out, "-"});
  EXPECT_NE(first.output.find("Page 3"), std::string::npos) << first.output;
  const fvtest::ToolResult second = fvtest::RunTool({"pdftotext", "-f", "2", "-l", "2", out, "-"});
  EXPECT_NE(second.output.find("Page 1"), std::string::npos) << second.output;
  // Also rules out that both pages were drawn on each sheet, which the two searches before this
  // would not notice.
  EXPECT_EQ(second.output.find("Page 3"), std::string::npos) << second.output;
  // Nothing with the ending .part may stay behind next to the finished file.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out + ".part")));

  // Drawn like the source placed by fit: the source page drawn at the
  // placed scale, pasted at the placed corner.
  if (!fvtest::IsToolAvailable("mutool") || !fvtest::IsToolAvailable("pdftoppm"))
    return;
  // A second printer object is pointed at the job's settings to ask for the placement that was
  // used. Entry 1 is the second one in the list, so it stands for source page index 0.
  CPDE_PrinterBasePrinter layout;
  layout.settings = &job->GetSettings();
  const PDE_DeviceRect placed = layout.GetPlacementRect(1, -1);
  const double scale = job->GetSettings().GetEntry(1)->scale;
  // The fitted page must be slightly smaller than the source. At a scale of 1 or above, the
  // comparison below would no longer test the shrinking.
  ASSERT_GT(scale, 0.98);
  ASSERT_LT(scale, 1.0);
  const std::string printedPng = QDir(dir.path()).filePath("printed").toStdString();
  // With -singlefile pdftoppm adds just ".png" to the given name and no page number, which is why
  // the picture is loaded from printedPng + ".png".
  ASSERT_EQ(fvtest::RunTool({"pdftoppm", "-r", "150", "-f", "2", "-l", "2", "-png", "-singlefile", out, printedPng})
                .status,
            0);
  const std::string sourcePng = QDir(dir.path()).filePath("source.png").toStdString();
  // Scaling the resolution scales the picture: a scale of 0.99, for example, draws the page at
  // 148.5 dpi, the size it should have on the sheet rendered at 150. Page "1" is the source page
  // behind the second printed sheet.
  ASSERT_EQ(fvtest::RunTool({"mutool", "draw", "-q", "-r", std::to_string(150 * scale), "-o", sourcePng, source, "1"})
                .status,
            0);
  std::unique_ptr<CFX_DIBitmap> printed = fvtest::LoadImageFile(printedPng + ".png");
  std::unique_ptr<CFX_DIBitmap> drawn = fvtest::LoadImageFile(sourcePng);
  ASSERT_TRUE(printed && drawn);
  CFX_DIBitmap expected;
  ASSERT_TRUE(expected.Create(printed->GetWidth(), printed->GetHeight(), FXDIB_Rgb32));
  // The canvas has to start white, as the drawn page is smaller than the sheet and the margin
  // around it is compared too.
  expected.Clear(0xFFFFFFFF);
  // The placement is in device units twice as fine as the 150 dpi picture, so a left edge of 100
  // units, for example, falls on pixel 50.
  const int dx = placed.left / 2;
  const int dy = placed.top / 2;
  for (int y = 0; y < drawn->GetHeight(); ++y) {
    for (int x = 0; x < drawn->GetWidth(); ++x) {
      // Skips pixels that the offset pushes past the right or bottom edge of the sheet.
      if (x + dx < expected.GetWidth() && y + dy < expected.GetHeight())
        expected.SetPixel(x + dx, y + dy, drawn->GetPixel(x, y));
    }
  }
  EXPECT_TRUE(fvtest::ImagesAgree(*printed, expected));
  EXPECT_TRUE(fvtest::InkAgrees(*printed, expected, 0.1));
}

TEST(PrintJob, SeveralPagesPerSheetAndImagePrintingIntoAFile) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("pdfimages"));
  QTemporaryDir dir;
  const std::string sourcePath = QDir(dir.path()).filePath("four.pdf").toStdString();
  {
    const std::string bytes = fvtest::MakeTreeLastPdfBytes(4, 0);
    // The inner block ends the life of the file object and so closes it, which puts all bytes on
    // disk before the parser opens the same path.
    QFile file(QString::fromStdString(sourcePath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(sourcePath.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));

  // Four pages on one 2 x 2 sheet.
  const std::string nup = QDir(dir.path()).filePath("nup.pdf").toStdString();
  JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(u"four.pdf", parser.GetDocument()));
  job->SetScaling(3, 1.0f);
  // Two across and two down take all four pages on one sheet, so the output has a single page that
  // holds all four texts.
  job->SetPagesPerSheet(0, 2, 2);
  job->SetOutputFile(CFX_WideString::FromUTF8(nup.c_str()));
  ASSERT_EQ(job->Print(), 1);
  EXPECT_EQ(fvtest::QpdfCheck(nup).status, 0);
  EXPECT_EQ(PageCount(nup), 1);
  const std::string text = fvtest::PdfToText(nup).output;
  for (const char* page : {"Page 1", "Page 2", "Page 3", "Page 4"})
    EXPECT_NE(text.find(page), std::string::npos) << page << " in " << text;

  // Print as image: bands of pictures, no text.
  const std::string image = QDir(dir.path()).filePath("image.pdf").toStdString();
  JobPtr imageJob(CPDE_PrinterMgrImpl::CreateForFile(u"four.pdf", parser.GetDocument()));
  imageJob->SetPrintAsImage(1);
  // Type 3 from 1 to 1 prints just the first page, so the pictures counted below all belong to one
  // sheet.
  imageJob->SetPageRange(3, 1, 1);
  imageJob->SetOutputFile(CFX_WideString::FromUTF8(image.c_str()));
  ASSERT_EQ(imageJob->Print(), 1);
  EXPECT_EQ(fvtest::QpdfCheck(image).status, 0);
  const std::string list = fvtest::RunTool({"pdfimages", "-list", image}).output;
  int bands = 0;
  // Counts the rows that pdfimages lists with the type image. Each search starts one character
  // after the last hit, so no hit is counted twice and the loop comes to an end.
  for (size_t at = list.find(" image "); at != std::string::npos; at = list.find(" image ", at + 1))
    ++bands;
  // One picture for the whole sheet would give 1. At least three rows show that the sheet was sent
  // in bands.
  EXPECT_GE(bands, 3) << list;
  // The words are part of the pictures now, so pdftotext must not find them.
  EXPECT_EQ(fvtest::PdfToText(image).output.find("Page 1"), std::string::npos);
}

TEST(PrintJob, AQueueGetsTheComposedFileWithItsOptions) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  platform::ScriptedModalService modal;
  platform::SetModalService(&modal);
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  for (int i = 0; i < 2; ++i)
    doc.CreateNewPage(i)->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 612, 792));
  QTemporaryDir dir;
  const QString kept = QDir(dir.path()).filePath("queued.pdf");
  std::string printerSeen;
  std::string titleSeen;
  std::vector<std::pair<std::string, std::string>> optionsSeen;
  platform::SetCupsPrintFile([&](const std::string& printer, const std::string& file, const std::string& title,
                                 const std::vector<std::pair<std::string, std::string>>& options, std::string*) {
    // Results are copied into locals of the test, since the arguments are references that need not
    // outlast the call.
    printerSeen = printer;
    titleSeen = title;
    optionsSeen = options;
    // The file is copied while the call is still running, so the later checks do not depend on how
    // long the job keeps its own file. QFile::copy does not overwrite, which is no trouble in a
    // fresh folder.
    QFile::copy(QString::fromStdString(file), kept);
    return 42;
  });
  JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(u"/docs/report.pdf", &doc));
  printtest::FakePrinters fakejob({u"Office", u"Lab"});
  // Queue names are matched without regard to case: "lab" must reach the hand-over as "Lab", the
  // queue's own spelling.
  job->SetPrinterName(u"lab");
  job->SetCopies(2);
  job->SetGray(1);
  EXPECT_EQ(job->Print(), 1);
  platform::SetCupsPrintFile(nullptr);
  EXPECT_TRUE(modal.MessageBoxCalls().empty()) << (modal.MessageBoxCalls().empty() ? "" : modal.MessageBoxCalls()[0].text.UTF8Encode().c_str());
  EXPECT_EQ(printerSeen, "Lab");
  // The title is the file name without its folder.
  EXPECT_EQ(titleSeen, "report.pdf");
  ASSERT_FALSE(optionsSeen.empty());
  // Options have fixed places: media comes first, then copies, collate, sides, colour mode and
  // orientation. That puts copies at index 1 and the colour mode at 4.
  EXPECT_EQ(optionsSeen[1], std::make_pair(std::string("copies"), std::string("2")));
  EXPECT_EQ(optionsSeen[4], std::make_pair(std::string("print-color-mode"), std::string("monochrome")));
  EXPECT_EQ(fvtest::QpdfCheck(kept.toStdString()).status, 0);
  EXPECT_EQ(PageCount(kept.toStdString()), 2);

  // A queue that refuses the job makes the print fail with its message.
  platform::SetCupsPrintFile([](const std::string&, const std::string&, const std::string&,
                                const std::vector<std::pair<std::string, std::string>>&, std::string* pError) {
    *pError = "queue stopped";
    // Zero means that the queue took no job. The text put into *pError then appears at the end of
    // the message shown to the user.
    return 0;
  });
  JobPtr refused(CPDE_PrinterMgrImpl::CreateForFile(u"/docs/report.pdf", &doc));
  printtest::FakePrinters fakerefused({u"Office"});
  EXPECT_EQ(refused->Print(), 0);
  platform::SetCupsPrintFile(nullptr);
  platform::SetModalService(nullptr);
  // The service has recorded both prints. The first was seen to show nothing, so the one box here
  // belongs to the refused job.
  ASSERT_EQ(modal.MessageBoxCalls().size(), 1u);
  EXPECT_EQ(modal.MessageBoxCalls()[0].text, CFX_WideString(u"The printer did not take the job: queue stopped"));
}

TEST(PrintJob, CancelFromTheUiThreadEndsTheJobAfterOneStep) {
  printtest::Layout l(std::vector<std::pair<float, float>>(3, {612, 792}));
  l.AddAllPages();
  // Keeps paper changes out of the recorded calls, so that the exact count of five below holds.
  l.settings.paperSizeByPage = 0;
  printtest::RecordingDC dc;
  // The order matters: the device's measures are read before the sheets are laid out, and the
  // device is set on the printer before Run starts the print thread that draws on it.
  l.printer.ReadDeviceCaps(&dc, -1);
  l.printer.LayOut();
  l.printer.printDC = &dc;
  // Both flags are written on the print thread and read on the UI thread, hence atomic.
  std::atomic<bool> onWorker{false};
  std::atomic<bool> inPage{false};
  const std::thread::id ui = std::this_thread::get_id();
  // The first page waits on the print thread until the UI thread cancels.
  dc.onDrawPage = [&] {
    onWorker = std::this_thread::get_id() != ui;
    inPage = true;
    // Waits at most 1000 times 10 ms, about ten seconds, so a cancel that never arrives makes the
    // test fail instead of hanging it.
    for (int i = 0; i < 1000 && !l.printer.cancelled; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  CPDE_PrinterProgressCtrl window(&l.printer);
  // The UI thread cancels once the job is inside the page.
  QTimer poll;
  poll.setInterval(5);
  // The timer belongs to the UI thread and fires from the event loop that runs inside Run. The
  // cancel therefore comes from that thread while the print thread is still held inside the page.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (inPage) {
      window.OnCancel();
      // Stopped after the first cancel, so OnCancel is not called again on later ticks.
      poll.stop();
    }
  });
  poll.start();
  std::vector<std::pair<UINT, WPARAM>> messages;
  CPDE_PrinterProgressCtrl::SetMessageObserver(
      [&](CPDE_PrinterProgressCtrl*, UINT message, WPARAM wParam, LPARAM) { messages.emplace_back(message, wParam); });
  // A cancelled job still returns 1 here; the cut shows in the recorded calls and not in the
  // result.
  EXPECT_EQ(window.Run(), 1);
  CPDE_PrinterProgressCtrl::SetMessageObserver(nullptr);
  EXPECT_TRUE(onWorker);
  // The sheet in progress is completed and the document closed, while pages 2 and 3 never start:
  // five calls instead of eleven. The size is asserted first because the next line reads calls[2].
  ASSERT_EQ(dc.calls.size(), 5u);
  EXPECT_EQ(dc.calls, (std::vector<std::string>{"StartDoc doc.pdf", "StartPage", dc.calls[2], "EndPage", "EndDoc"}));
  // Finished from the job (0), which closes the dialog; its thread's own
  // report (1) follows, and is seen only when it comes before the close.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), std::make_pair(1029u, WPARAM{0})), 1);
  EXPECT_LE(std::count(messages.begin(), messages.end(), std::make_pair(1029u, WPARAM{1})), 1);
}

TEST(PrintJob, DialogChoicesAndCancel) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  for (int i = 0; i < 4; ++i)
    doc.CreateNewPage(i);
  QTemporaryDir dir;
  const QString out = QDir(dir.path()).filePath("chosen.pdf");
  platform::ScriptedModalService modal;
  platform::SetModalService(&modal);
  printtest::FakePrinters fake({u"Desk"});
  // Cancel prints nothing.
  CPDE_PrinterDlg::SetRunner([](CPDE_PrinterDlg& dialog) {
    // The runner stands in for showing the dialog. It calls the handler a button would trigger and
    // returns the matching result code.
    dialog.OnCancel();
    return IDCANCEL;
  });
  JobPtr cancelled(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
  // These jobs have to ask, so the quiet flag is cleared before Print; otherwise the runner would
  // have no part in the print.
  cancelled->SetQuiet(0);
  EXPECT_EQ(cancelled->Print(), 0);
  // A range chosen in the dialog, printed to a PDF file named at Print.
  modal.QueueSaveFile(CFX_WideString::FromUTF8(out.toUtf8().constData()));
  CPDE_PrinterDlg::SetRunner([&](CPDE_PrinterDlg& dialog) {
    auto* pList = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPDE_PrinterDlg::kPrinterList));
    EXPECT_EQ(pList->currentText(), QString("Desk"));
    // Changing the combo box from code is not a user's choice, so the dialog is told of it by the
    // selection message on the next line.
    pList->setCurrentText(QString::fromUtf16(CPDE_PrinterDlg::kSaveAsPdf));
    dialog.OnCommand(CPDE_PrinterDlg::kPrinterList, platform::CBN_SELCHANGE);
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CPDE_PrinterDlg::kRangePages))->click();
    // A range written backwards is accepted: "3-2" stands for two of the four pages, which the
    // page count at the end confirms.
    dialog.SetDlgItemText(CPDE_PrinterDlg::kPageText, u"3-2");
    // OnOK comes before the return, while the controls still hold the choices made above.
    dialog.OnOK();
    return IDOK;
  });
  JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
  job->SetQuiet(0);
  EXPECT_EQ(job->Print(), 1);
  // The runner refers to locals of this test and is a global setting, so it is removed before they
  // go away and before another test prints.
  CPDE_PrinterDlg::SetRunner(nullptr);
  platform::SetModalService(nullptr);
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  EXPECT_EQ(PageCount(out.toStdString()), 2);
}
