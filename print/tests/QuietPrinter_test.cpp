// Quiet printing: poster tiles from the page, the paper and the marks; the
// print pause; copies and collation given or taken from the printer; and a
// quiet print into the test printer.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/ScriptedModalService.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "print/CPDE_QuietPrinter.h"
#include "print/job/CReader_Pause.h"
#include "print_core_fixtures.h"
#include "testing/ScopedEnv.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using printtest::kLetter;

// Checks quiet printing from its single calculations up to finished files. Poster tiling, the
// pause and the values taken from a device mode are tested on their own with plain settings, a
// clock held in a variable and a fake printer. The last test then runs whole jobs through
// CPDE_PrinterMgrImpl into PDF files, whose page counts and sizes are read back, while a scripted
// modal service records any message box that a quiet job should not show.
struct PosterCase {
  const char* what;
  std::pair<float, float> page;  // points
  double scale;
  int dpi;                       // printer
  // Taken off twice per direction: 150 pixels at 600 dpi leave 8 of the 8.5 inches of a Letter
  // sheet's width.
  int offset;                    // printer pixels on each side
  std::pair<int, int> paper;     // printer pixels
  double overlap;                // inches
  int marks;
  int onlyLarge;
  int autoRotate;
  // The expected result. fits does not say that one sheet is enough, as it is 1 for 3 x 3 tiles
  // too; in these rows it is 0 only where onlyLarge is set and the unscaled page is no larger than
  // the paper.
  int across, down, fits, turned;
};

}  // namespace

TEST(QuietPrinter, PosterTilesFromPagePaperMarksAndOverlap) {
  const PosterCase cases[] = {
      // Letter at 2.0 on Letter without margins: 2 x 2; turned it would
      // take 2 x 3, so the paper stays.
      {"letter at 200%", kLetter, 2.0, 300, 0, {2550, 3300}, 0, 0, 0, 1, 2, 2, 1, 0},
      {"letter at 100%", kLetter, 1.0, 300, 0, {2550, 3300}, 0, 0, 0, 0, 1, 1, 1, 0},
      // 0.25 inch offsets at 600 dpi are 48 screen pixels both sides.
      {"with printer margins", kLetter, 1.0, 600, 150, {5100, 6600}, 0, 0, 0, 0, 2, 2, 1, 0},
      {"marks take 0.4 inch", kLetter, 1.0, 300, 0, {2550, 3300}, 0, 1, 0, 0, 2, 2, 1, 0},
      {"overlap", kLetter, 2.0, 300, 0, {2550, 3300}, 0.5, 0, 0, 0, 3, 3, 1, 0},
      // A landscape poster turns the paper when that takes fewer sheets.
      {"turned paper", {1584, 612}, 1.0, 300, 0, {2550, 3300}, 0, 0, 0, 1, 2, 1, 1, 1},
      {"a small page only when large", kLetter, 3.0, 300, 0, {2550, 3300}, 0, 0, 1, 0, 1, 1, 0, 0},
      // No room left on the paper: one tile, never a division by zero.
      {"paper smaller than its margins", kLetter, 2.0, 300, 1700, {2550, 3300}, 0, 0, 0, 0, 1, 1, 1, 0},
      {"paper of no size", kLetter, 2.0, 300, 0, {0, 0}, 0, 0, 0, 0, 1, 1, 1, 0},
      {"overlap larger than the paper", kLetter, 2.0, 300, 0, {2550, 3300}, 12, 0, 0, 0, 1, 1, 1, 0},
  };
  for (const PosterCase& c : cases) {
    CPDE_PrinterSettings s;
    // Page and paper are compared in screen pixels. Letter is 816 x 1056 of them at 96 dpi, so at
    // 2.0 it is 1632 x 2112 and takes 2 x 2 sheets; an overlap of 0.5 inch costs 48 pixels per
    // sheet and makes it 3 x 3. The 1584 x 612 page is 2112 x 816: three upright sheets, but two
    // turned ones.
    s.screenDpiX = s.screenDpiY = 96;
    s.dpiX = s.dpiY = c.dpi;
    s.physicalWidth = c.paper.first;
    s.physicalHeight = c.paper.second;
    s.physicalOffsetX = s.physicalOffsetY = c.offset;
    s.customScale = c.scale;
    s.tileOverlap = c.overlap;
    s.unitType = 1;
    s.tileCutMarks = c.marks;
    s.tileOnlyLarge = c.onlyLarge;
    s.autoRotate = c.autoRotate;
    PrintPageItem item;
    item.width = c.page.first;
    item.height = c.page.second;
    const PDE_PosterTiles tiles = CPDE_QuietPrinter::ComputePosterTiles(item, s);
    // All four values are compared as one vector, so a failing row prints the complete result at
    // once.
    EXPECT_EQ(std::vector<int>({tiles.across, tiles.down, tiles.fits, tiles.turned}),
              std::vector<int>({c.across, c.down, c.fits, c.turned}))
        << c.what;
  }
}

TEST(QuietPrinter, ThePauseAsksAfterItsBudget) {
  uint64_t now = 1000;
  // The clock is passed in and reads now by reference, so the test moves time without waiting.
  // With a budget of 70 started at 1000, 1070 is still within it and 1071 is the first moment to
  // pause.
  CReader_Pause pause([&] { return now; });
  pause.Start(70);
  now += 70;
  EXPECT_FALSE(pause.NeedToPauseNow());
  now += 1;
  EXPECT_TRUE(pause.NeedToPauseNow());
}

TEST(QuietPrinter, CopiesAndCollationGivenOrFromThePrinter) {
  printtest::FakePrinters fake({u"Desk"});
  // A reference into the fake printer, so the changes made through it are what the printer
  // reports.
  DEVMODEW& mode = fake.printers[0].globalDefaults;
  mode.dmCopies = 4;
  mode.dmCollate = DMCOLLATE_FALSE;
  struct Case {
    const char* what;
    DWORD fields;  // removed from the printer's device mode
    int givenCopies, givenCollate;
    int copies, collate;
  } cases[] = {
      {"from the printer", 0, 0, -1, 4, 0},
      {"copies not declared: 1; collation not declared: off", DM_COPIES | DM_COLLATE, 0, -1, 1, 0},
      {"given copies stay", 0, 2, -1, 2, 0},
      {"given collation stays", 0, 0, 1, 4, 1},
  };
  const DEVMODEW plain = mode;
  for (const Case& c : cases) {
    // Restored for each row, as the bits cleared for one row would otherwise stay cleared in the
    // next.
    mode = plain;
    // Only the bit that declares a member is cleared; dmCopies still holds 4. The expected 1 shows
    // that an undeclared value is ignored.
    mode.dmFields &= ~c.fields;
    printtest::Layout l({kLetter});
    CPDE_PrinterInfo printers;
    printers.EnumeratePrinters();
    CPDE_QuietPrinter quiet;
    quiet.Init(&l.settings, l.processor.get(), &printers, nullptr);
    // Starts at 1, the opposite of what the printer gives, so that a 0 afterwards proves the value
    // was written.
    l.settings.collate = 1;
    if (c.givenCopies) {
      l.settings.copies = c.givenCopies;
      l.settings.copiesGiven = 1;
    }
    // Not given is -1 here but 0 for copies, because 0 is a real choice for collation.
    if (c.givenCollate >= 0) {
      l.settings.collate = c.givenCollate;
      l.settings.collateGiven = 1;
    }
    // A given value is kept by not asking the device mode for it. In the third row copies stays 2
    // while collation still comes from the printer.
    if (!l.settings.copiesGiven)
      quiet.CopiesFromDevMode(u"Desk");
    if (!l.settings.collateGiven)
      quiet.CollateFromDevMode(u"Desk");
    EXPECT_EQ(l.settings.copies, c.copies) << c.what;
    EXPECT_EQ(l.settings.collate, c.collate) << c.what;
  }
  // Without a printer: one uncollated copy.
  printtest::Layout l({kLetter});
  CPDE_QuietPrinter quiet;
  quiet.Init(&l.settings, l.processor.get(), nullptr, nullptr);
  quiet.CopiesFromDevMode(CFX_WideString());
  quiet.CollateFromDevMode(CFX_WideString());
  EXPECT_EQ(l.settings.copies, 1);
  EXPECT_EQ(l.settings.collate, 0);
}

TEST(QuietPrinter, BookletsAndPostersPrintQuietly) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  QTemporaryDir dir;
  const std::string out = QDir(dir.path()).filePath("quiet.pdf").toStdString();
  platform::ScriptedModalService modal;
  platform::SetModalService(&modal);
  struct Case {
    const char* what;
    int mode;
    std::pair<float, float> page;
    int pages;
    const char* size;  // of the printed sheets
    int sheets;
  } cases[] = {
      {"booklet of five pages: four landscape sides", 6, {595, 842}, 5, "842 x 595 pts", 4},
      {"poster of a page almost twice the paper", 5, {1180, 1670}, 1, "595 x 842 pts", 4},
  };
  for (const Case& c : cases) {
    printtest::Layout l(std::vector<std::pair<float, float>>(static_cast<size_t>(c.pages), c.page));
    // The job is freed through Release rather than delete, hence the custom deleter.
    std::unique_ptr<CPDE_PrinterMgrImpl, void (*)(CPDE_PrinterMgrImpl*)> job(
        CPDE_PrinterMgrImpl::CreateForFile(u"book.pdf", &l.doc), [](CPDE_PrinterMgrImpl* p) { p->Release(); });
    job->SetScaling(c.mode, 1.0f);
    job->SetAutoRotate(0);
    job->SetOutputFile(CFX_WideString::FromUTF8(out.c_str()));
    ASSERT_EQ(job->Print(), 1) << c.what;
    // Read inside the loop because both jobs write to the same path. The booklet pads 5 pages to
    // 8, two to a side, which gives 4; the poster needs 2 x 2 sheets, since 1180 is just under 2 x
    // 595 and 1670 just under 2 x 842.
    const std::string info = fvtest::PdfInfo(out).output;
    EXPECT_NE(info.find("Pages:           " + std::to_string(c.sheets)), std::string::npos) << c.what << info;
    EXPECT_NE(info.find(c.size), std::string::npos) << c.what << info;
  }
  // A batch into one file name: every file kept, the later ones numbered.
  CPDF_Document a;
  CPDF_Document b;
  auto write = [&](CPDF_Document& doc, const char* name, int pages) {
    doc.CreateNewDoc();
    for (int i = 0; i < pages; ++i)
      doc.CreateNewPage(i);
    const std::string path = QDir(dir.path()).filePath(name).toStdString();
    CPDF_Creator creator(&doc);
    EXPECT_TRUE(creator.Create(path.c_str()));
    return CFX_WideString::FromUTF8(path.c_str());
  };
  // The page counts differ, 2 and 3, so that each output file can be matched to its source.
  const CFX_WideString first = write(a, "a.pdf", 2);
  const CFX_WideString second = write(b, "b.pdf", 3);
  std::unique_ptr<CPDE_PrinterMgrImpl, void (*)(CPDE_PrinterMgrImpl*)> batch(
      CPDE_PrinterMgrImpl::CreateBatch({first, second}, {}, 1), [](CPDE_PrinterMgrImpl* p) { p->Release(); });
  ASSERT_EQ(batch->LoadFiles({}, {}), 1);
  batch->SetOutputFile(CFX_WideString::FromUTF8(out.c_str()));
  ASSERT_EQ(batch->Print(), 1);
  EXPECT_NE(fvtest::PdfInfo(out).output.find("Pages:           2"), std::string::npos);
  // The first file keeps the given name and the second gets -2 before the extension.
  const std::string numbered = QDir(dir.path()).filePath("quiet-2.pdf").toStdString();
  EXPECT_NE(fvtest::PdfInfo(numbered).output.find("Pages:           3"), std::string::npos);
  // The service is a local object, so it is taken out before it goes out of scope; its recorded
  // calls can still be read.
  platform::SetModalService(nullptr);
  EXPECT_TRUE(modal.MessageBoxCalls().empty());
}
