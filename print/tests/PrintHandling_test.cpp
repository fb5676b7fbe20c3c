// The Print dialog's page handling: the Size, Poster, Multiple and Booklet
// panels and what they do to the printer and the record, the live sheet
// preview against the engine's own rendering, and sheets printed into the
// test printer where the layout puts each page, checked with outside tools.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "api/IReader_PrintEventHandler.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_routines.h"
#include "app/core/localisation.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "platform/ui/ResourceModule.h"
#include "print/CPDE_PrinterBookletDlg.h"
#include "print/CPDE_PrinterMultipleDlg.h"
#include "print/CPDE_PrinterPageRangeEdit.h"
#include "print/CPDE_PrinterPreview.h"
#include "print/CPDE_PrinterScaleDlg.h"
#include "print/CPDE_PrinterSilderCtrl.h"
#include "print/CPDE_PrinterTileLargeDlg.h"
#include "print_dialog_fixture.h"
#include "testing/ScopedEnv.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using printtest::Choose;
using printtest::Click;
using printtest::JobPtr;
using printtest::Pages;
using printtest::Text;
using printtest::U8;
using printtest::W;

// The colour of each page's patch (0xRRGGBB).
constexpr unsigned kPatch[] = {0xE00000, 0x00A000, 0x0000E0, 0xE0E000, 0xE000E0, 0x00E0E0, 0xF08000, 0x8000A0};

// `count` A4 pages, each with a patch of its colour in its middle (x 150
// to 445, y 300 to 600) and "Page N" at its top.
std::string PatchPagesPdf(int count) {
  // The object numbers in the strings below count this list from 1: catalog 1, page tree 2, font
  // 3, then for page i its page object at 4 + 2i and its content at 5 + 2i. A new object pushed in
  // between shifts these numbers and breaks the references.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>"};
  std::string kids;
  for (int i = 0; i < count; ++i)
    kids += std::to_string(4 + 2 * i) + " 0 R ";
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < count; ++i) {
    // The colours repeat after eight pages, so page 9 would look like page 1. The tests that tell
    // pages apart by patch use eight pages at most.
    const unsigned c = kPatch[i % 8];
    char colour[64];
    // The rg operator takes shares from 0 to 1, so 0xE0 is written as 224 / 255 = 0.878. Three
    // decimals bring it back to within one step of the colour in kPatch, far inside the tolerance
    // of Near.
    std::snprintf(colour, sizeof colour, "%.3f %.3f %.3f rg", ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                  (c & 0xFF) / 255.0);
    // The rectangle is x, y, width and height with y upwards, so it holds the page's centre
    // (297.5, 421). Tests rely on that when they sample the middle of a placed page. "0 g" sets
    // the fill back to black, or the title would take the patch's colour.
    const std::string content = std::string(colour) + " 150 300 295 300 re f 0 g BT /F1 36 Tf 72 760 Td (Page " +
                                std::to_string(i + 1) + ") Tj ET\n";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                     "/Contents " +
                     std::to_string(5 + 2 * i) + " 0 R >>");
    // The length counts the newline that ends the content, which also puts "endstream" on a line
    // of its own.
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }
  return fvtest::MakePdfBytes(bodies);
}

// The pixel of a bitmap at a share of its width and height.
unsigned PixelAt(const CFX_DIBitmap& bitmap, double x, double y) {
  // The shares must stay below 1, as 1.0 would give the index just past the last column or row. On
  // a sheet 234 pixels wide, 0.25 gives 58.5 and so column 58.
  const FX_ARGB p = bitmap.GetPixel(static_cast<int>(x * bitmap.GetWidth()), static_cast<int>(y * bitmap.GetHeight()));
  // Drops the alpha byte, so the result compares directly with the 0xRRGGBB values of kPatch.
  return p & 0xFFFFFF;
}

// Colours agree within what antialiasing and rounding leave.
bool Near(unsigned a, unsigned b) {
  for (int shift : {16, 8, 0}) {
    // Each channel is judged alone. The closest two patches, 0xE0E000 and 0xF08000, still differ
    // by 96 in green, so a limit of 40 can't take one page's patch for another's.
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40)
      return false;
  }
  return true;
}

// The mouse moved over a widget that is not on a screen.
void Hover(QWidget* pWidget, const QPoint& at) {
  // The event is built by hand and sent straight to the widget, so it is handled before the call
  // returns and needs neither a real cursor nor a running event loop. No button is held, which
  // makes it a hover and not a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(at), pWidget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(pWidget, &move);
}

std::string Hex(unsigned c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", c);
  return text;
}

// Fixture for these tests: it opens eight patch pages with no stored printer settings, and puts
// the shared unit preference and the string loader back afterwards. A test that needs another
// document opens it over this one.
class PrintHandling : public printtest::PrintDialog {
 protected:
  void SetUp() override {
    PrintDialog::SetUp();
    // The dialog reopens on the layout printed last, so settings left in this section would decide
    // which panel a test starts on.
    registry_->DeleteSection(u"printer");
    OpenBytes(PatchPagesPdf(8), "patches.pdf");
    // Kept for TearDown, because a test may switch the preference, as to 4 for millimetres, and
    // the value would otherwise carry over into the next test.
    unit_ = CPE_Preferences::Get().m_nUnitType;
    // The program's texts (unit names among them) from its resources.
    SetResourceStringLoader([](const CFX_ByteString& section, UINT id, CFX_WideString* text) -> BOOL {
      // The section name picks the module. An unknown module and an unknown id both come back as
      // FALSE, so the caller sees one kind of failure.
      const platform::ResourceModule* pModule = platform::ResourceModule::Find(section);
      return pModule && pModule->LoadString(id, text) ? TRUE : FALSE;
    });
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the loader and the unit first, the base fixture last.
    SetResourceStringLoader(nullptr);
    CPE_Preferences::Get().m_nUnitType = unit_;
    PrintDialog::TearDown();
  }
  // Types into a number edit as the user does.
  static void Type(CPDE_PrinterPageRangeEdit* pEdit, const char* text) {
    // Selecting all makes the first key replace the old number instead of adding to it. The keys
    // arrive one at a time, so typing "200" takes the edit through 2 and 20, and the dialog may
    // react to each of these.
    pEdit->selectAll();
    QTest::keyClicks(pEdit, text);
  }
  // The sheet `sheet` (from 1) of a printed file at 20 dpi.
  std::unique_ptr<CFX_DIBitmap> Sheet(const std::string& file, int sheet) {
    // The name depends on the sheet number alone, so rendering the same sheet of a later print
    // overwrites the earlier picture. With -singlefile the tool adds just ".png" to this name and
    // no page number, which is why the load below adds the same ending.
    const std::string png = QDir(dir_.path()).filePath(QString("sheet%1").arg(sheet)).toStdString();
    EXPECT_EQ(fvtest::RunTool({"pdftoppm", "-r", "20", "-f", std::to_string(sheet), "-l", std::to_string(sheet), "-png",
                               "-singlefile", file, png})
                  .status,
              0);
    // Loaded even when the tool has failed, since an EXPECT doesn't stop the function. Callers
    // therefore check the pointer before they sample pixels.
    return fvtest::LoadImageFile(png + ".png");
  }
  std::string SheetText(const std::string& file, int sheet) {
    // The final "-" sends the text to standard output, which is where the result's output is read
    // from.
    return fvtest::RunTool({"pdftotext", "-f", std::to_string(sheet), "-l", std::to_string(sheet), file, "-"}).output;
  }
  int unit_ = 1;
};

}  // namespace

TEST_F(PrintHandling, PagesPerSheetTurnTheFakePrinter) {
  JobPtr job = NewJob();
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    CPDE_PrinterSettings& s = *dialog.settings;
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmOrientation, DMORIENT_PORTRAIT);
    Click(dialog, CPDE_PrinterDlg::kTabMultiple);
    CPDE_PrinterMultipleDlg* pPanel = dialog.GetMultiplePanel();
    // An ASSERT returns void and can't stand in a callback that returns a dialog result, so a
    // fatal check is an EXPECT followed by an early return before the pointer is used.
    EXPECT_NE(pPanel, nullptr);
    if (!pPanel)
      return IDCANCEL;
    // Qt reports a child as not visible while its window isn't shown, so the panel's own
    // visibility counts only when the dialog itself is on view.
    EXPECT_TRUE(pPanel->isVisible() || !dialog.isVisible());
    struct Step {
      const char* choice;
      short orientation;
      int columns, rows;
      bool edits;
    } steps[] = {
        {"2", DMORIENT_LANDSCAPE, 2, 1, false},
        {"4", DMORIENT_PORTRAIT, 2, 2, false},
        {"6", DMORIENT_PORTRAIT, 2, 3, false},
        {"9", DMORIENT_PORTRAIT, 3, 3, false},
        // Custom keeps the last grid and lets it be typed.
        {"Custom Scale", DMORIENT_PORTRAIT, 3, 3, true},
    };
    // The steps depend on their order: the custom row expects 3 x 3 because the row for 9 pages
    // ran just before it.
    for (const Step& step : steps) {
      Choose(*pPanel, CPDE_PrinterMultipleDlg::kPagesPerSheet, step.choice);
      EXPECT_EQ(dialog.GetSelectedDevMode()->dmOrientation, step.orientation) << step.choice;
      // The paper's measures in the record have to turn together with the device mode; checking
      // the mode alone would miss a record still laid out for the old direction.
      EXPECT_EQ(s.physicalWidth > s.physicalHeight, step.orientation == DMORIENT_LANDSCAPE) << step.choice;
      EXPECT_EQ(s.columns, step.columns) << step.choice;
      EXPECT_EQ(s.rows, step.rows) << step.choice;
      EXPECT_EQ(pPanel->GetColumns(), step.columns) << step.choice;
      EXPECT_EQ(pPanel->IsDlgItemEnabled(CPDE_PrinterMultipleDlg::kColumns), step.edits) << step.choice;
      // The division rounds up so that a part-filled last sheet counts. Eight pages on a 2 x 3
      // grid give (8 + 6 - 1) / 6 = 2 sheets, and on 3 x 3 they give 16 / 9 = 1.
      EXPECT_EQ(s.sheetCount, (8 + step.columns * step.rows - 1) / (step.columns * step.rows)) << step.choice;
    }
    // A typed custom grid is what the sheets take, and what Print keeps.
    Type(pPanel->GetColumnsEdit(), "4");
    Type(pPanel->GetRowsEdit(), "1");
    EXPECT_EQ(s.columns, 4);
    EXPECT_EQ(s.rows, 1);
    EXPECT_EQ(s.sheetCount, 2);
    // Back to "Size": one page a sheet on the printer's own paper.
    Choose(*pPanel, CPDE_PrinterMultipleDlg::kPagesPerSheet, "2");
    Click(dialog, CPDE_PrinterDlg::kTabSize);
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(s.multiplePagesPerSheet, 0);
    EXPECT_EQ(s.sheetCount, 8);
    dialog.OnCancel();
    return IDCANCEL;
  });
  // "6" on a landscape printer: three columns by two rows.
  printers_->printers[0].globalDefaults.dmOrientation = DMORIENT_LANDSCAPE;
  // Created after the printer's default orientation has changed, so that this job begins on
  // landscape paper. The grid for 6 then swaps to 3 x 2 from the 2 x 3 it has on portrait.
  JobPtr landscape = NewJob();
  Run(landscape.get(), [&](CPDE_PrinterDlg& dialog) {
    Click(dialog, CPDE_PrinterDlg::kTabMultiple);
    Choose(*dialog.GetMultiplePanel(), CPDE_PrinterMultipleDlg::kPagesPerSheet, "6");
    EXPECT_EQ(dialog.settings->columns, 3);
    EXPECT_EQ(dialog.settings->rows, 2);
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
    dialog.OnCancel();
    return IDCANCEL;
  });
}

TEST_F(PrintHandling, BookletsPrintTwoPagesASheetOnBothSides) {
  const std::string out = QDir(dir_.path()).filePath("booklet.pdf").toStdString();
  // The two subsets differ in the duplex mode: both sides need a turning edge, the front side
  // alone stays simplex before and after OK.
  for (const char* subset : {"Both sides", "Front side only"}) {
    const bool both = std::string(subset) == "Both sides";
    JobPtr job = NewJob();
    job->SetOutputFile(W(out));
    Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
      CPDE_PrinterSettings& s = *dialog.settings;
      // A page order chosen for several pages a sheet does not reach the
      // booklet.
      Click(dialog, CPDE_PrinterDlg::kTabMultiple);
      Choose(*dialog.GetMultiplePanel(), CPDE_PrinterMultipleDlg::kPageOrder, "Vertical");
      // Confirms that the order really left its default; without this the check for 0 after the
      // switch to Booklet would prove nothing.
      EXPECT_EQ(s.pageOrder, 2);
      Click(dialog, CPDE_PrinterDlg::kTabBooklet);
      CPDE_PrinterBookletDlg* pPanel = dialog.GetBookletPanel();
      EXPECT_NE(pPanel, nullptr);
      if (!pPanel)
        return IDCANCEL;
      Choose(*pPanel, CPDE_PrinterBookletDlg::kSubset, subset);
      EXPECT_EQ(s.columns, 2);
      EXPECT_EQ(s.rows, 1);
      EXPECT_EQ(s.pageOrder, 0);
      // The preview turns both sides on the long edge.
      EXPECT_EQ(dialog.GetSelectedDevMode()->dmDuplex, both ? DMDUP_VERTICAL : DMDUP_SIMPLEX);
      EXPECT_EQ(dialog.GetSelectedDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
      if (both) {
        // Entries are listed by sheet side, two at a time from left to right: 8|1, 2|7, 6|3, 4|5.
        // The two pages of a side add up to 9, one more than the page count, which is what makes
        // the folded leaves read in order.
        EXPECT_EQ(Pages(s), (std::vector<int>{8, 1, 2, 7, 6, 3, 4, 5}));
        // "Right" binding starts again from the first sheet.
        Click(dialog, CPDE_PrinterDlg::kNext);
        EXPECT_EQ(s.currentSheet, 1);
        Choose(*pPanel, CPDE_PrinterBookletDlg::kBinding, "Right");
        EXPECT_EQ(s.currentSheet, 0);
        EXPECT_EQ(s.firstShownEntry, 0);
        EXPECT_EQ(s.bookletBinding, 0);
        // Right binding swaps the two pages within each side, so 8|1 becomes 1|8 and 2|7 becomes
        // 7|2, while the order of the sides stays.
        EXPECT_EQ(Pages(s), (std::vector<int>{1, 8, 7, 2, 3, 6, 5, 4}));
        // Set back so that OK confirms the left-bound order and not the one just tried.
        Choose(*pPanel, CPDE_PrinterBookletDlg::kBinding, "Left");
      }
      // The duplex value is read on both sides of this call because confirming changes it: for
      // both sides it goes from DMDUP_VERTICAL to DMDUP_HORIZONTAL.
      dialog.OnOK();
      // And prints turned on the short edge.
      EXPECT_EQ(dialog.GetSelectedDevMode()->dmDuplex, both ? DMDUP_HORIZONTAL : DMDUP_SIMPLEX);
      return IDOK;
    });
  }
}

TEST_F(PrintHandling, LeavingABookletTurnsThePaperBack) {
  JobPtr job = NewJob();
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    // Fixes the starting point, so the portrait check at the end means a return and not paper that
    // was portrait through the booklet too.
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmOrientation, DMORIENT_PORTRAIT);
    Click(dialog, CPDE_PrinterDlg::kTabBooklet);
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
    // The record keeps its own orientation beside the device mode, with 1 for landscape here, and
    // both have to follow the panel.
    EXPECT_EQ(dialog.settings->orientation, 1);
    // Fitted single pages print on the printer's portrait paper again.
    Click(dialog, CPDE_PrinterDlg::kTabSize);
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmOrientation, DMORIENT_PORTRAIT);
    // Mode 1 goes with the Size panel, as 3 goes with Multiple in the test of single-page ranges.
    EXPECT_EQ(dialog.settings->requestedScaleMode, 1);
    dialog.OnCancel();
    return IDCANCEL;
  });
}

TEST_F(PrintHandling, SizeAndPosterPanelsSetTheScale) {
  // Has to be set before the dialog runs, since the overlap's value, its limit and its unit name
  // are all expected in this unit. TearDown restores the old one.
  CPE_Preferences::Get().m_nUnitType = 4;  // millimetres
  JobPtr job = NewJob();
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    CPDE_PrinterSettings& s = *dialog.settings;
    CPDE_PrinterScaleDlg* pScale = dialog.GetScalePanel();
    EXPECT_NE(pScale, nullptr);
    if (!pScale)
      return IDCANCEL;
    // Custom 50 %: the record's factor and the scale text.
    Click(*pScale, CPDE_PrinterScaleDlg::kCustom);
    EXPECT_FALSE(pScale->GetDlgItem(CPDE_PrinterScaleDlg::kCustomEdit)->isHidden());
    EXPECT_TRUE(pScale->GetDlgItem(CPDE_PrinterScaleDlg::kPaperByPage)->isHidden());
    Type(pScale->GetCustomEdit(), "50");
    // The edit holds a percentage and the record a factor, so 50 becomes 0.5.
    EXPECT_DOUBLE_EQ(s.customScale, 0.5);
    EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kScale).toStdString(), "50%");
    // "Fit" hides the edit and shows the paper check; custom again shows
    // the last percentage.
    Click(*pScale, CPDE_PrinterScaleDlg::kFit);
    EXPECT_TRUE(pScale->GetDlgItem(CPDE_PrinterScaleDlg::kCustomEdit)->isHidden());
    EXPECT_FALSE(pScale->GetDlgItem(CPDE_PrinterScaleDlg::kPaperByPage)->isHidden());
    // Goes through Fit and back to show that hiding the edit doesn't clear the number typed in it.
    Click(*pScale, CPDE_PrinterScaleDlg::kCustom);
    EXPECT_EQ(Text(*pScale, CPDE_PrinterScaleDlg::kCustomEdit).toStdString(), "50");
    // The poster's overlap in millimetres, named by its unit.
    Click(dialog, CPDE_PrinterDlg::kTabPoster);
    CPDE_PrinterTileLargeDlg* pPoster = dialog.GetPosterPanel();
    EXPECT_NE(pPoster, nullptr);
    if (!pPoster)
      return IDCANCEL;
    // These are round values in inches: 0.127 mm is 0.005 inch, and the maximum of 50.8 mm is 2
    // inches.
    EXPECT_NEAR(pPoster->GetOverlapEdit()->GetValue(), 0.127, 1e-9);
    EXPECT_NEAR(pPoster->GetOverlapMaximum(), 50.8, 1e-9);
    EXPECT_EQ(U8(pPoster->GetDlgItemText(CPDE_PrinterTileLargeDlg::kOverlapUnit)), U8(GetUnitNameText(4)));
    EXPECT_EQ(U8(GetUnitNameText(4)), "mm");
    EXPECT_EQ(s.unitType, 4);
    // The record holds the overlap in the chosen unit together with that unit's number, so neither
    // can be read without the other.
    EXPECT_NEAR(s.tileOverlap, 0.127, 1e-9);
    // Tile scale 200 %: a Letter-sized grid of 2 x 2 A4 sheets.
    Type(pPoster->GetTileScaleEdit(), "200");
    // The Size and Poster panels write the same factor: it was 0.5 after the custom percentage
    // above and is 2.0 now.
    EXPECT_DOUBLE_EQ(s.customScale, 2.0);
    EXPECT_EQ(s.tilesAcross, 2);
    EXPECT_EQ(s.tilesDown, 2);
    dialog.OnCancel();
    return IDCANCEL;
  });
  // The poster percentage is saved; the overlap starts afresh.
  EXPECT_EQ(U8(Saved(u"PageZoom")), "");
}

TEST_F(PrintHandling, PaperByPageFollowsThePageAndGoesBack) {
  Open(1);  // one Letter page; the printer has A4
  JobPtr job = NewJob();
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    CPDE_PrinterSettings& s = *dialog.settings;
    CPDE_PrinterScaleDlg* pScale = dialog.GetScalePanel();
    // The printer's own paper, checked first because the test ends by expecting it back.
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmPaperSize, DMPAPER_A4);
    Click(*pScale, CPDE_PrinterScaleDlg::kPaperByPage);
    EXPECT_EQ(s.paperSizeByPage, 1);
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(s.physicalWidth, 2550);  // 8.5 inches at 300 dpi
    // Cleared: the next refresh returns to the printer's own paper.
    Click(*pScale, CPDE_PrinterScaleDlg::kPaperByPage);
    EXPECT_EQ(s.paperSizeByPage, 0);
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmPaperSize, DMPAPER_A4);
    // Worked out from whole points: 595 / 72 * 300 = 2479.2, cut to 2479. Starting from 210 mm
    // would give 2480 instead.
    EXPECT_EQ(s.physicalWidth, 2479);  // 595 points
    dialog.OnCancel();
    return IDCANCEL;
  });
}

TEST_F(PrintHandling, PanelKeysCancelTheDialogOrDoNothing) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    JobPtr job = NewJob();
    // Starts at a value that neither outcome has, so a callback that never ran would fail the
    // check below.
    int result = -1;
    Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
      Click(dialog, CPDE_PrinterDlg::kTabBooklet);
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      // Sent to the panel and not to the dialog, because the test is about how the child window
      // passes on or swallows the key.
      QCoreApplication::sendEvent(dialog.GetBookletPanel(), &press);
      // Read before the test's own OnCancel, which would otherwise hide whether Enter had closed
      // the dialog.
      result = dialog.result();
      // Escape has already closed the dialog at this point, so only the Enter round still has to
      // be ended here.
      if (key == Qt::Key_Return)
        dialog.OnCancel();
      return IDCANCEL;
    });
    // Enter neither prints nor closes; Escape closes the Print dialog.
    EXPECT_EQ(result, key == Qt::Key_Escape ? IDCANCEL : 0) << key;
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(PrintHandling, SinglePageRangesLeaveMultipleForSizeAndReturn) {
  JobPtr job = NewJob();
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    CPDE_PrinterSettings& s = *dialog.settings;
    Click(dialog, CPDE_PrinterDlg::kTabMultiple);
    Choose(*dialog.GetMultiplePanel(), CPDE_PrinterMultipleDlg::kPagesPerSheet, "4");
    // A range of a single page moves the dialog to the Size panel without a click on its tab: the
    // mode, the tab button and the visible panel have to change together.
    Click(dialog, CPDE_PrinterDlg::kRangeCurrentPage);
    EXPECT_EQ(s.requestedScaleMode, 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_PrinterDlg::kTabSize), platform::BST_CHECKED);
    EXPECT_TRUE(dialog.GetMultiplePanel()->isHidden());
    EXPECT_FALSE(dialog.GetScalePanel()->isHidden());
    // A range of several pages brings Multiple back by itself, with the grid chosen before, so its
    // columns and rows still multiply to 4.
    Click(dialog, CPDE_PrinterDlg::kRangeAll);
    EXPECT_EQ(s.requestedScaleMode, 3);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_PrinterDlg::kTabMultiple), platform::BST_CHECKED);
    EXPECT_FALSE(dialog.GetMultiplePanel()->isHidden());
    EXPECT_EQ(s.columns * s.rows, 4);
    dialog.OnCancel();
    return IDCANCEL;
  });
}

TEST_F(PrintHandling, ThePreviewDrawsTheSheetAsTheEngineDrawsItsPages) {
  JobPtr job = NewJob();
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    CPDE_PrinterSettings& s = *dialog.settings;
    CPDE_PrinterPreview* pPreview = dialog.GetPreview();
    EXPECT_NE(pPreview, nullptr);
    if (!pPreview)
      return IDCANCEL;
    Click(dialog, CPDE_PrinterDlg::kTabMultiple);
    Choose(*dialog.GetMultiplePanel(), CPDE_PrinterMultipleDlg::kPagesPerSheet, "4");
    Click(dialog, CPDE_PrinterDlg::kNext);
    // The sheet is rebuilt in slices; rendered to its end it holds pages 5
    // to 8, each where the preview puts it.
    EXPECT_EQ(pPreview->IsDirty(), 1);
    // Finishes the pending slices in one call. Without it the bitmap could be compared while pages
    // are still being drawn.
    pPreview->RenderNow();
    const CFX_DIBitmap* pSheet = pPreview->GetSheetBitmap();
    EXPECT_NE(pSheet, nullptr);
    if (!pSheet)
      return IDCANCEL;
    CFX_DIBitmap expected;
    expected.Create(pSheet->GetWidth(), pSheet->GetHeight(), FXDIB_Rgb32);
    // Opaque white stands for the paper. The pages draw just their own marks, so any other ground
    // would differ wherever a page is blank.
    expected.Clear(0xFFFFFFFF);
    CFX_FxgeDevice device;
    device.Attach(&expected);
    int pages = 0;
    for (int i = 0; i < s.CountEntries(); ++i) {
      const PrintPageItem* pItem = s.GetEntry(i);
      // The record lists the entries of all sheets, while the comparison needs just those on the
      // sheet now shown.
      if (!pItem->onPreviewSheet)
        continue;
      ++pages;
      // The rectangle is in pixels of the sheet bitmap, so the page can be drawn into the expected
      // picture at the same place with no further shift or scale.
      const PDE_DeviceRect r = pPreview->GetItemRect(i);
      CPDF_Page page;
      page.Load(Doc(), Doc()->GetPage(pItem->pageIndex), TRUE);
      CFX_Matrix matrix;
      page.GetDisplayMatrix(matrix, r.left, r.top, r.right - r.left, r.bottom - r.top, pItem->rotation);
      CPDF_RenderContext context(&page);
      context.AppendObjectList(&page, &matrix);
      CPDF_RenderOptions options;
      CPDF_ProgressiveRenderer renderer(&context, &device, &options);
      // No pause object is passed, so the page is drawn to its end within this call.
      renderer.Start(nullptr);
    }
    // Guards the comparison: with no entry marked for the sheet, a blank preview would agree with
    // a blank expected picture.
    EXPECT_EQ(pages, 4);
    EXPECT_TRUE(fvtest::ImagesAgree(*pSheet, expected));
    // The four patches lie in the four quarters, in page order.
    for (int k = 0; k < 4; ++k) {
      // Entries 4 to 7 are pages 5 to 8. With k from 0 to 3, the odd ones belong to the right
      // column and those from 2 up to the lower row.
      const PDE_DeviceRect r = pPreview->GetItemRect(4 + k);
      const double x = (r.left + r.right) / 2.0 / pSheet->GetWidth();
      const double y = (r.top + r.bottom) / 2.0 / pSheet->GetHeight();
      EXPECT_EQ(x > 0.5, k % 2 == 1);
      EXPECT_EQ(y > 0.5, k >= 2);
      EXPECT_TRUE(Near(PixelAt(*pSheet, x, y), kPatch[4 + k])) << k << " " << Hex(PixelAt(*pSheet, x, y));
    }
    // In gray nothing is coloured.
    Click(dialog, CPDE_PrinterDlg::kGray);
    pPreview->RenderNow();
    // Fetched again after the new rendering, so the test doesn't rely on the preview keeping the
    // same bitmap.
    pSheet = pPreview->GetSheetBitmap();
    bool coloured = false;
    for (int y = 0; y < pSheet->GetHeight(); ++y) {
      for (int x = 0; x < pSheet->GetWidth(); ++x) {
        const unsigned p = pSheet->GetPixel(x, y) & 0xFFFFFF;
        const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // A gray pixel has three equal channels; the margin of 2 allows for rounding. A red patch
        // left in colour would show a difference of 224.
        coloured = coloured || std::abs(r - g) > 2 || std::abs(g - b) > 2;
      }
    }
    EXPECT_FALSE(coloured);
    dialog.OnCancel();
    return IDCANCEL;
  });
}

TEST_F(PrintHandling, PosterTilesAreHoveredPickedAndZoomed) {
  JobPtr job = NewJob();
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    CPDE_PrinterSettings& s = *dialog.settings;
    CPDE_PrinterPreview* pPreview = dialog.GetPreview();
    Click(dialog, CPDE_PrinterDlg::kTabPoster);
    // One tile: no grid, the mouse changes nothing.
    EXPECT_EQ(s.tilesAcross * s.tilesDown, 1);
    QTest::mouseClick(pPreview, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // -1 means that no tile is selected.
    EXPECT_EQ(s.selectedTileColumn, -1);
    // 2 x 2 tiles: the whole poster less its overlaps is shown.
    Type(dialog.GetPosterPanel()->GetTileScaleEdit(), "200");
    EXPECT_EQ(s.tilesAcross, 2);
    EXPECT_EQ(s.tilesDown, 2);
    const QRect whole = pPreview->GetSheetRect();
    const double wholeScale = s.previewScale;
    EXPECT_NEAR(static_cast<double>(whole.width()) / whole.height(), 595.0 / 842.0, 0.02);
    // Three quarters along both sides lies well inside the second column and second row of the 2 x
    // 2 grid, away from the lines between tiles.
    const QPoint lowerRight = whole.topLeft() + QPoint(whole.width() * 3 / 4, whole.height() * 3 / 4);
    Hover(pPreview, lowerRight);
    EXPECT_EQ(s.hoveredTileColumn, 1);
    EXPECT_EQ(s.hoveredTileRow, 1);
    // A quarter across and three pixels down is still tile 0, 0, so picking works close to the
    // poster's edge too.
    QTest::mouseClick(pPreview, Qt::LeftButton, Qt::NoModifier, whole.topLeft() + QPoint(whole.width() / 4, 3));
    EXPECT_EQ(s.selectedTileColumn, 0);
    EXPECT_EQ(s.selectedTileRow, 0);
    // A double click zooms into that tile: one sheet at twice the scale.
    QTest::mouseDClick(pPreview, Qt::LeftButton, Qt::NoModifier, lowerRight);
    EXPECT_EQ(pPreview->IsTileZoom(), 1);
    EXPECT_EQ(s.selectedTileColumn, 1);
    // One tile is half the poster each way, so fitting it to the same space doubles the scale. The
    // margin takes up the overlap and whole-pixel rounding.
    EXPECT_NEAR(s.previewScale / wholeScale, 2.0, 0.05);
    // Hovering changes nothing now; a second double click returns.
    Hover(pPreview, whole.topLeft() + QPoint(5, 5));
    EXPECT_EQ(s.hoveredTileColumn, 1);
    QTest::mouseDClick(pPreview, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(pPreview->IsTileZoom(), 0);
    // The tight limit asks for the whole view's own scale again, not one that is merely close.
    EXPECT_NEAR(s.previewScale, wholeScale, 1e-9);
    dialog.OnCancel();
    return IDCANCEL;
  });
}

TEST_F(PrintHandling, TheTestPrinterGetsTheSheetsAsLaidOut) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("pdftoppm"));
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string out = QDir(dir_.path()).filePath("test-printer.pdf").toStdString();
  // Names the file the test printer writes. The variable is set for the length of this test, and
  // each print below replaces the file, so its checks must run before the next print.
  fvtest::ScopedEnv testPrinter("FOLIVANE_TEST_PRINTER_PDF", out);
  // Prints once through a fresh job: the caller's steps set up the dialog, OK confirms it, Run has
  // to report 1, and the file has to pass qpdf's check before any test looks inside.
  auto print = [&](std::function<void(CPDE_PrinterDlg&)> steps) {
    JobPtr job = NewJob();
    job->SetPrinterName(u"Folivane Test PDF");
    EXPECT_EQ(Run(job.get(),
                  [&](CPDE_PrinterDlg& dialog) {
                    steps(dialog);
                    dialog.OnOK();
                    return IDOK;
                  }),
              1);
    EXPECT_EQ(fvtest::QpdfCheck(out).status, 0) << fvtest::QpdfCheck(out).output;
  };
  // Two pages a sheet in each order: landscape A4 sheets, the patches of
  // the sheet's pages left and right.
  struct Order {
    const char* name;
    // With a single row, Vertical fills its first column with one page and moves on, so it gives
    // 1, 2 just as Horizontal does. Only the reversed order swaps the halves.
    int left, right;  // pages of the first sheet
  } orders[] = {{"Horizontal", 1, 2}, {"Horizontal Reversed", 2, 1}, {"Vertical", 1, 2}};
  for (const Order& order : orders) {
    print([&](CPDE_PrinterDlg& dialog) {
      Click(dialog, CPDE_PrinterDlg::kTabMultiple);
      Choose(*dialog.GetMultiplePanel(), CPDE_PrinterMultipleDlg::kPagesPerSheet, "2");
      Choose(*dialog.GetMultiplePanel(), CPDE_PrinterMultipleDlg::kPageOrder, order.name);
    });
    const std::string info = fvtest::PdfInfo(out).output;
    // The spaces belong to the column layout of pdfinfo's output and have to match exactly. Eight
    // pages at two a sheet make the 4.
    EXPECT_NE(info.find("Pages:           4"), std::string::npos) << order.name << info;
    EXPECT_NE(info.find("842 x 595 pts"), std::string::npos) << order.name << info;
    const std::string text = SheetText(out, 1);
    EXPECT_NE(text.find("Page 1"), std::string::npos) << order.name << text;
    EXPECT_NE(text.find("Page 2"), std::string::npos) << order.name << text;
    // Page 3 belongs to the second sheet; finding it here would mean that more than two pages were
    // placed.
    EXPECT_EQ(text.find("Page 3"), std::string::npos) << order.name << text;
    std::unique_ptr<CFX_DIBitmap> sheet = Sheet(out, 1);
    ASSERT_TRUE(sheet);
    // A quarter across and half down is the middle of the left page, and that point lies inside
    // its patch at any scale.
    EXPECT_TRUE(Near(PixelAt(*sheet, 0.25, 0.5), kPatch[order.left - 1])) << order.name << Hex(PixelAt(*sheet, 0.25, 0.5));
    EXPECT_TRUE(Near(PixelAt(*sheet, 0.75, 0.5), kPatch[order.right - 1])) << order.name << Hex(PixelAt(*sheet, 0.75, 0.5));
  }
  // A booklet of the 8 pages: four sheets of page pairs from both ends.
  print([&](CPDE_PrinterDlg& dialog) { Click(dialog, CPDE_PrinterDlg::kTabBooklet); });
  EXPECT_NE(fvtest::PdfInfo(out).output.find("Pages:           4"), std::string::npos);
  // Left and right page of each printed side, in the order the preview lists them for left
  // binding.
  const int pairs[4][2] = {{8, 1}, {2, 7}, {6, 3}, {4, 5}};
  for (int sheet = 0; sheet < 4; ++sheet) {
    const std::string text = SheetText(out, sheet + 1);
    for (int page : pairs[sheet])
      EXPECT_NE(text.find("Page " + std::to_string(page)), std::string::npos) << sheet << ": " << text;
    std::unique_ptr<CFX_DIBitmap> bitmap = Sheet(out, sheet + 1);
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(Near(PixelAt(*bitmap, 0.25, 0.5), kPatch[pairs[sheet][0] - 1])) << sheet;
    EXPECT_TRUE(Near(PixelAt(*bitmap, 0.75, 0.5), kPatch[pairs[sheet][1] - 1])) << sheet;
  }
  // A poster of page 1 at 200 %: 2 x 2 A4 sheets, the patch meeting at
  // their inner corners and the page's title on the first.
  print([&](CPDE_PrinterDlg& dialog) {
    // Limits the job to page 1, so the four sheets counted below are the four tiles of that one
    // page.
    Click(dialog, CPDE_PrinterDlg::kRangePages);
    dialog.SetDlgItemText(CPDE_PrinterDlg::kPageText, u"1");
    Click(dialog, CPDE_PrinterDlg::kTabPoster);
    Type(dialog.GetPosterPanel()->GetTileScaleEdit(), "200");
  });
  const std::string info = fvtest::PdfInfo(out).output;
  EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
  EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
  // At 200 % the title starts 144 points from the left and 164 from the top, inside the first 595
  // by 842 tile, so the last tile must not hold it.
  EXPECT_NE(SheetText(out, 1).find("Page 1"), std::string::npos);
  EXPECT_EQ(SheetText(out, 4).find("Page 1"), std::string::npos);
  // Tiles come row by row from the upper left, and each point lies near the corner where the four
  // meet. The doubled patch spans 300 to 890 across and 484 to 1084 down; the first tile's point
  // is at about 506, 716.
  const double inner[4][2] = {{0.85, 0.85}, {0.15, 0.85}, {0.85, 0.15}, {0.15, 0.15}};
  for (int tile = 0; tile < 4; ++tile) {
    std::unique_ptr<CFX_DIBitmap> bitmap = Sheet(out, tile + 1);
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(Near(PixelAt(*bitmap, inner[tile][0], inner[tile][1]), kPatch[0]))
        << tile << " " << Hex(PixelAt(*bitmap, inner[tile][0], inner[tile][1]));
    // The mirrored point lies near the poster's outer corner, beyond the patch. It shows that the
    // tiles are neither turned nor swapped, and that the patch doesn't fill the whole sheet.
    EXPECT_TRUE(Near(PixelAt(*bitmap, 1 - inner[tile][0], 1 - inner[tile][1]), 0xFFFFFF)) << tile;
  }
}

// The dialog reopens on the pages-per-sheet layout printed last; a booklet
// chosen then prints the sheets it previews, not the earlier grid.
TEST_F(PrintHandling, ABookletChosenAfterPagesPerSheetPrintsAsPreviewed) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("pdftoppm"));
  // This first print leaves the layout with four pages a sheet in the saved settings, which is the
  // state the second dialog has to start from.
  JobPtr first = NewJob();
  PrintToFile(first.get(), [&](CPDE_PrinterDlg& dialog) {
    Click(dialog, CPDE_PrinterDlg::kTabMultiple);
    Choose(*dialog.GetMultiplePanel(), CPDE_PrinterMultipleDlg::kPagesPerSheet, "4");
  });
  JobPtr second = NewJob();
  const std::string out = PrintToFile(second.get(), [&](CPDE_PrinterDlg& dialog) {
    // Confirms that the saved layout was really taken up; otherwise the booklet would be chosen
    // from a plain start and the test would show nothing.
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_PrinterDlg::kTabMultiple), platform::BST_CHECKED);
    Click(dialog, CPDE_PrinterDlg::kTabBooklet);
    EXPECT_EQ(dialog.settings->columns, 2);
    EXPECT_EQ(dialog.settings->rows, 1);
    EXPECT_EQ(dialog.settings->sheetCount, 4);
  });
  const std::string info = fvtest::PdfInfo(out).output;
  // Tells the two layouts apart: a booklet of eight pages needs four landscape sides, while the
  // earlier grid of four would fill two sheets.
  EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
  EXPECT_NE(info.find("842 x 595 pts"), std::string::npos) << info;
  const int pairs[4][2] = {{8, 1}, {2, 7}, {6, 3}, {4, 5}};
  for (int sheet = 0; sheet < 4; ++sheet) {
    const std::string text = SheetText(out, sheet + 1);
    int pages = 0;
    // Counts the titles on the sheet, so extra pages are noticed as well as absent ones. The
    // search is unambiguous only up to page 9, since "Page 1" would also be found in "Page 10".
    for (int page = 1; page <= 8; ++page)
      pages += text.find("Page " + std::to_string(page)) != std::string::npos ? 1 : 0;
    EXPECT_EQ(pages, 2) << sheet << ": " << text;
    std::unique_ptr<CFX_DIBitmap> bitmap = Sheet(out, sheet + 1);
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(Near(PixelAt(*bitmap, 0.25, 0.5), kPatch[pairs[sheet][0] - 1])) << sheet;
    EXPECT_TRUE(Near(PixelAt(*bitmap, 0.75, 0.5), kPatch[pairs[sheet][1] - 1])) << sheet;
  }
}

namespace {

// A print event handler that puts a blue square and a red word on every
// page, as an add-on's stamp would.
class StampingHandler : public IReader_PrintEventHandler {
 public:
  StampingHandler() {
    // A few pixels of one opaque colour are enough, because the item below asks for 100 by 100 and
    // the picture is stretched to that.
    square.Create(4, 4, FXDIB_Rgb32);
    square.Clear(0xFF0000FF);
  }
  int ClaimDocument(IReader_DocumentWrapper*) override { return 1; }
  int CountImageItems(IReader_DocumentWrapper*, int) override { return 1; }
  int GetImageItem(IReader_DocumentWrapper*, int, int, int, int, int, int, PDE_PrintOverlayItem* pItem) override {
    // Lends the address of a member, so the handler has to outlive any drawing that uses the item.
    pItem->pImage = &square;
    pItem->x = 20;
    pItem->y = 20;
    pItem->width = 100;
    pItem->height = 100;
    return 1;
  }
  int CountTextItems(IReader_DocumentWrapper*, int) override { return 1; }
  int GetTextItem(IReader_DocumentWrapper*, int, int, int, int, int, int, PDE_PrintOverlayItem* pItem) override {
    pItem->text = u"MMMM";
    pItem->fontFace = u"Arial";
    pItem->fontSize = 60;
    // Red sits in the low byte here, unlike the bitmaps' 0xAARRGGBB, where 0x0000FF is the blue of
    // the square.
    pItem->color = 0x0000FF;  // red
    pItem->x = 200;
    pItem->y = 120;
    return 1;
  }
  CFX_DIBitmap square;
};

class StampingWindow : public printtest::DocumentWindow {
 public:
  using DocumentWindow::DocumentWindow;
  int CountHostObjects() override { return 1; }
  // The window keeps ownership of the handler and hands out just its address.
  void* GetHostObject(int) override { return &handler; }
  StampingHandler handler;
};

}  // namespace

TEST_F(PrintHandling, ThePreviewShowsWhatPrintEventHandlersPutOnThePage) {
  // Declared before the job, so it is destroyed after it: the job works with this window and the
  // handler inside it.
  StampingWindow window(Doc());
  JobPtr job(CPDE_PrinterMgrImpl::CreateForView(&window, CFX_WideString()));
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    CPDE_PrinterPreview* pPreview = dialog.GetPreview();
    EXPECT_NE(pPreview, nullptr);
    if (!pPreview)
      return IDCANCEL;
    pPreview->RenderNow();
    const CFX_DIBitmap* pSheet = pPreview->GetSheetBitmap();
    EXPECT_NE(pSheet, nullptr);
    if (!pSheet)
      return IDCANCEL;
    const PDE_DeviceRect r = pPreview->GetItemRect(0);
    CPDF_Page page;
    page.Load(Doc(), Doc()->GetPage(0), FALSE);
    CFX_Matrix matrix;
    page.GetDisplayMatrix(matrix, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
    auto pixel = [&](float x, float y) {
      // Turns page points, with y upwards, into pixels of the sheet. The parameters are copies
      // that the call overwrites, so callers can pass plain page coordinates.
      matrix.TransformPoint(x, y);
      return pSheet->GetPixel(static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF;
    };
    // The square fills its place; the page around it stays white.
    EXPECT_TRUE(Near(pixel(70, 70), 0x0000FF)) << Hex(pixel(70, 70));
    EXPECT_TRUE(Near(pixel(140, 70), 0xFFFFFF)) << Hex(pixel(140, 70));
    // The word leaves red on its line and nothing below it.
    bool red = false;
    bool below = false;
    for (float x = 200; x < 360; x += 1) {
      // Scans an area above the line at y 120 instead of one point, because where the strokes fall
      // depends on the font in use. Capital M has no part below the line, so red at y 110 would
      // mean that the word sits too low or upside down.
      for (float y = 122; y < 160; y += 1)
        red = red || Near(pixel(x, y), 0xFF0000);
      below = below || Near(pixel(x, 110), 0xFF0000);
    }
    EXPECT_TRUE(red);
    EXPECT_FALSE(below);
    // Round the sheet's frame the control is white.
    const QImage shown = pPreview->grab().toImage();
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() / 2) & 0xFFFFFF, 0xFFFFFFu);
    dialog.OnCancel();
    return IDCANCEL;
  });
}

TEST_F(PrintHandling, AnEmptyPageListShowsNoSheet) {
  Open(1);
  JobPtr job = NewJob();
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    // The even pages of a one-page document: nothing to show.
    Choose(dialog, CPDE_PrinterDlg::kSubset, "Even pages only");
    EXPECT_EQ(dialog.settings->CountEntries(), 0);
    // With no sheets the slider's range shrinks to the single value 0, which leaves nothing to
    // drag to.
    EXPECT_EQ(dialog.GetSlider()->maximum(), 0);
    EXPECT_EQ(dialog.GetSlider()->value(), 0);
    EXPECT_FALSE(dialog.IsDlgItemEnabled(CPDE_PrinterDlg::kNext));
    EXPECT_FALSE(dialog.IsDlgItemEnabled(CPDE_PrinterDlg::kPrevious));
    // Rendering is asked for although there is no sheet; the call has to return without leaving
    // any job behind.
    dialog.GetPreview()->RenderNow();
    EXPECT_EQ(dialog.GetPreview()->CountRenderJobs(), 0);
    dialog.OnCancel();
    return IDCANCEL;
  });
}
