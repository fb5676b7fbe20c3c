// The Print dialog: what Print checks, the page text, the document's print
// range, the saved settings, what it takes from the printer's device mode
// and properties, the handling fall-back, sheet navigation, and real prints
// through it into the test printer checked with outside tools.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QThread>

#include <cstring>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/IPDE_AppPrinterSetup.h"
#include "api/IReader_PrintProvider.h"
#include "app/core/CReader_RegistryManager.h"
#include "app/core/app_host.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/ScriptedModalService.h"
#include "print/CPDE_PrinterDlg.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "print/CPDE_PrinterPageRangeEdit.h"
#include "print/CPDE_PrinterProgressCtrl.h"
#include "print/CPDE_PrinterScaleDlg.h"
#include "print/CPDE_PrinterTileLargeDlg.h"
#include "print/print_page_text.h"
#include "engine/pdf/CPDF_Stream.h"
#include "print/CPDE_PrinterSilderCtrl.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "print/job/print_registry.h"
#include "print_core_fixtures.h"
#include "print_dialog_fixture.h"
#include "testing/ScopedEnv.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace {

using printtest::Choose;
using printtest::Click;
using printtest::JobPtr;
using printtest::LabelWindow;
using printtest::Pages;
using printtest::PrintDialog;
using printtest::Text;
using printtest::U8;
using printtest::W;

// The rows whose text fails expect exactly this one message, compared whole, so a changed wording
// or a second message breaks them.
constexpr char kCopiesMessage[] = "The value of 'copies' cannot be empty. Please enter a value.";

}  // namespace

// Each case opens its own dialog on a new job and calls ValidateInput directly instead of pressing
// Print, so the checks run without a job being printed. The rows sit on both sides of the limits:
// 9 passes silently, 10 asks first, 10000 still asks and 10001 is refused.
TEST_F(PrintDialog, CopiesAreCheckedAtPrint) {
  struct Case {
    const char16_t* typed;
    // 0 means that no answer is queued, which works because IDYES and IDNO are both nonzero.
    int answer;  // to the question, when one is asked
    std::vector<std::string> messages;
    // The expected result of ValidateInput: 1 lets the print go on and 0 stops it. Answering No
    // gives 0 just as a bad number does.
    int valid;
    // A text that fails is replaced by "1", but a question answered with No leaves the typed
    // number standing: 10000 stays 10000 while 10001 becomes 1.
    const char* editAfter;
  } cases[] = {
      {u"9", 0, {}, 1, "9"},
      {u"10", IDYES, {"Do you really want to print 10 copies?"}, 1, "10"},
      {u"10000", IDNO, {"Do you really want to print 10000 copies?"}, 0, "10000"},
      {u"10001", 0, {kCopiesMessage}, 0, "1"},
      {u"0", 0, {kCopiesMessage}, 0, "1"},
      {u"-1", 0, {kCopiesMessage}, 0, "1"},
      {u"two", 0, {kCopiesMessage}, 0, "1"},
      {u" ", 0, {kCopiesMessage}, 0, "1"},
  };
  for (const Case& c : cases) {
    JobPtr job = NewJob();
    // Reading the messages also empties the list, so this call throws away what was collected
    // before and the comparison after Run sees this case alone.
    Messages();
    Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
      dialog.SetDlgItemText(CPDE_PrinterDlg::kCopies, c.typed);
      // The answer has to be queued before ValidateInput, because the question is asked inside
      // that call.
      if (c.answer)
        modal_.QueueMessageBoxAnswer(c.answer);
      // The result is taken before the edit is read, since ValidateInput itself may rewrite the
      // edit.
      EXPECT_EQ(dialog.ValidateInput(), c.valid) << U8(c.typed);
      EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kCopies).toStdString(), c.editAfter) << U8(c.typed);
      dialog.OnCancel();
      return IDCANCEL;
    });
    EXPECT_EQ(Messages(), c.messages) << U8(c.typed);
  }
}

// The page text is tested at three levels: the parser with plain numbers, the parser with a label
// resolver, and the dialog that feeds the parsed pages into its settings. Page numbers in the text
// and in the results count from 1.
TEST_F(PrintDialog, PageTextsGiveTheirPagesInOrder) {
  struct Case {
    const char16_t* text;
    std::vector<int> pages;  // empty: the text fails
  } cases[] = {
      {u"5-1", {5, 4, 3, 2, 1}},
      {u"1-3,7", {}},  // 7 is beyond the five pages
      {u"1-3,5", {1, 2, 3, 5}},
      {u"2, 4", {2, 4}},
      {u"1,,3", {}},
      {u"1--3", {}},
      {u",1", {}},
      {u"-1", {}},
      {u"3-", {}},
      {u"0", {}},
      {u"6", {}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    // A new vector for each case shows that a failed parse leaves no partial result: in "1-3,7"
    // the first three pages are good, yet the list must come back empty.
    std::vector<int> pages;
    // Without a resolver just numbers can match. The 5 is the page count, which makes "6" fail
    // while "5-1" is a valid range running backwards.
    EXPECT_EQ(ParsePageText(c.text, 5, nullptr, &pages), !c.pages.empty()) << U8(c.text);
    EXPECT_EQ(pages, c.pages) << U8(c.text);
  }
  // Labels stand for their pages, alone and as the ends of ranges.
  LabelWindow window(Doc());
  // The resolver holds the window by reference, so the window has to outlive the calls that use
  // it.
  const PageLabelResolver resolver = [&](const CFX_WideString& label) { return window.GetPageIndexFromLabel(label); };
  std::vector<int> pages;
  // The 5 is a plain number beside roman labels, so giving a resolver does not stop page numbers
  // from working. The list keeps the typed order: iii gives 3, i-ii gives 1 and 2, then 5.
  EXPECT_TRUE(ParsePageText(u"iii,i-ii,5", 5, resolver, &pages));
  EXPECT_EQ(pages, (std::vector<int>{3, 1, 2, 5}));
  EXPECT_FALSE(ParsePageText(u"vi", 5, resolver, &pages));

  // In the dialog: the text builds the items while it is typed; a text
  // that fails prints every page until it passes, and Print refuses it.
  JobPtr job = NewJob();
  Messages();
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    Click(dialog, CPDE_PrinterDlg::kRangePages);
    // Setting the text runs the dialog's change handling at once, which is why the items can be
    // read on the next line without another call.
    dialog.SetDlgItemText(CPDE_PrinterDlg::kPageText, u"5-1");
    EXPECT_EQ(Pages(*dialog.settings), (std::vector<int>{5, 4, 3, 2, 1}));
    dialog.SetDlgItemText(CPDE_PrinterDlg::kPageText, u"1,,3");
    EXPECT_EQ(Pages(*dialog.settings), (std::vector<int>{1, 2, 3, 4, 5}));
    // Falling back to all five pages does not make the text valid: ValidateInput still returns 0
    // and adds the one message compared after Run.
    EXPECT_EQ(dialog.ValidateInput(), 0);
    dialog.OnCancel();
    return IDCANCEL;
  });
  EXPECT_EQ(Messages(), std::vector<std::string>{"Please enter a valid range."});
  // Pages chosen before (the selected thumbnails) show as the page text.
  JobPtr selected = NewJob();
  // This list counts pages from 0 while the page text counts from 1, so 3 and 1 appear as "4,2".
  // The order of selection is kept and not sorted.
  CFX_ArrayTemplate<int> list;
  list.Add(3);
  list.Add(1);
  selected->SetPageList(list);
  Run(selected.get(), [&](CPDE_PrinterDlg& dialog) {
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_PrinterDlg::kRangePages), platform::BST_CHECKED);
    EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kPageText).toStdString(), "4,2");
    EXPECT_EQ(Pages(*dialog.settings), (std::vector<int>{4, 2}));
    dialog.OnCancel();
    return IDCANCEL;
  });
}

// The dialog's opening state is compared for several PrintPageRange arrays in the catalog. One
// valid pair is taken over; the others, out of bounds or not a pair, leave the whole document
// selected.
TEST_F(PrintDialog, TheDocumentsPrintRangeIsAPairOfItsPages) {
  struct Case {
    std::vector<float> range;
    // The range type expected in the settings: 3 when the pair is used as typed pages, 0 when all
    // pages are printed.
    int type;
    // The page text is filled in even when the range is not used: it then spans the whole
    // document, "1-5".
    const char* text;
    std::vector<int> pages;
  } cases[] = {
      {{2, 4}, 3, "2-4", {2, 3, 4}},
      {{0, 9999999}, 0, "1-5", {1, 2, 3, 4, 5}},
      {{1, 2, 3}, 0, "1-5", {1, 2, 3, 4, 5}},
      {{4, 9}, 0, "1-5", {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    // The document is opened again for each case so that the preferences written for the previous
    // one are gone.
    Open(5);
    // The objects are built bottom up and handed to their containers: the numbers to the array,
    // the array to the preferences and those to the catalog. Nothing here deletes them.
    auto* pPrefs = new CPDF_Dictionary;
    auto* pRange = new CPDF_Array;
    for (float n : c.range)
      pRange->Add(new CPDF_Number(n));
    pPrefs->SetAt("PrintPageRange", pRange);
    // The preferences must be in the catalog before the dialog runs, because the first thing the
    // callback checks is the range the dialog has already read.
    Doc()->GetRoot()->SetAt("ViewerPreferences", pPrefs);
    JobPtr job = NewJob();
    Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
      EXPECT_EQ(dialog.settings->pageRangeType, c.type);
      EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kPageText).toStdString(), c.text);
      EXPECT_EQ(Pages(*dialog.settings), c.pages);
      dialog.OnCancel();
      return IDCANCEL;
    });
  }
  // With page labels the text reads the first and the last label.
  Open(3);
  // Declared before the job that uses it, so it is destroyed after the job.
  LabelWindow window(Doc());
  JobPtr job(CPDE_PrinterMgrImpl::CreateForView(&window, CFX_WideString()));
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kPageText).toStdString(), "i-iii");
    Click(dialog, CPDE_PrinterDlg::kRangePages);
    // Labels are accepted in typed ranges as well: ii-iii gives pages 2 and 3, and the single i
    // adds page 1 after them.
    dialog.SetDlgItemText(CPDE_PrinterDlg::kPageText, u"ii-iii,i");
    EXPECT_EQ(Pages(*dialog.settings), (std::vector<int>{2, 3, 1}));
    dialog.OnCancel();
    return IDCANCEL;
  });
}

// The zoom limits are checked for the custom scale (mode 4) and the poster scale (mode 5). The
// upper limit itself is allowed: 800 passes and 800.5 does not, while 0 fails in both modes.
TEST_F(PrintDialog, ScalesAreCheckedAtPrint) {
  struct Case {
    int mode;
    double percent;
    bool valid;
  } cases[] = {{4, 0, false}, {4, 800, true}, {4, 800.5, false}, {5, 0, false}, {5, 100, true}};
  for (const Case& c : cases) {
    JobPtr job = NewJob();
    // The mode decides which panel the dialog opens with. The scale given here is a valid one, so
    // the outcome depends on the text typed later.
    job->SetScaling(c.mode, 1.0f);
    Messages();
    Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
      // What is typed in the panel's edit is checked.
      const CFX_WideString typed = W(QString::number(c.percent).toStdString());
      if (c.mode == 4) {
        // EXPECT with an if takes the place of ASSERT in these callbacks: ASSERT expands to a
        // plain return, which does not compile in a lambda that returns a value.
        EXPECT_NE(dialog.GetScalePanel(), nullptr);
        if (dialog.GetScalePanel())
          dialog.GetScalePanel()->SetDlgItemText(CPDE_PrinterScaleDlg::kCustomEdit, typed);
      } else {
        EXPECT_NE(dialog.GetPosterPanel(), nullptr);
        if (dialog.GetPosterPanel())
          dialog.GetPosterPanel()->SetDlgItemText(CPDE_PrinterTileLargeDlg::kTileScale, typed);
      }
      EXPECT_EQ(dialog.ValidateInput(), c.valid ? 1 : 0) << c.mode << " " << c.percent;
      dialog.OnCancel();
      return IDCANCEL;
    });
    const std::vector<std::string> messages = Messages();
    // Whether a message came must agree with the result of ValidateInput, so a silent refusal and
    // a warning on a valid scale both fail.
    EXPECT_EQ(messages.empty(), c.valid);
    if (!c.valid) {
      // The space at the end belongs to the message and is compared too.
      EXPECT_EQ(messages, std::vector<std::string>{"Page zoom must be between 0.1% and 800% "});
    }
  }
}

// The poster's cut marks and labels are kept with its scale: the next
// dialog shows them checked and prints with them.
TEST_F(PrintDialog, PosterCutMarksAndLabelsAreRememberedWithItsScale) {
  JobPtr job = NewJob();
  // A real print to a file is needed here, because the settings are written to the registry when
  // printing and not when a box is clicked.
  PrintToFile(job.get(), [&](CPDE_PrinterDlg& dialog) {
    Click(dialog, CPDE_PrinterDlg::kTabPoster);
    // ASSERT works here because this callback returns nothing, unlike those given to Run.
    ASSERT_NE(dialog.GetPosterPanel(), nullptr);
    Click(*dialog.GetPosterPanel(), CPDE_PrinterTileLargeDlg::kCutMarks);
    Click(*dialog.GetPosterPanel(), CPDE_PrinterTileLargeDlg::kLabels);
    EXPECT_EQ(dialog.settings->tileCutMarks, 1);
  });
  Messages();
  EXPECT_EQ(U8(Saved(u"PosterCutMarks")), "1");
  EXPECT_EQ(U8(Saved(u"PosterLabels")), "1");
  // The new job shares nothing with the first but the registry, so the checked boxes below can
  // come from the saved values alone.
  JobPtr next = NewJob();
  Run(next.get(), [&](CPDE_PrinterDlg& dialog) {
    // The poster tab is selected before the panel is fetched, as in the first dialog, so that the
    // panel is there to be read.
    Click(dialog, CPDE_PrinterDlg::kTabPoster);
    CPDE_PrinterTileLargeDlg* pPoster = dialog.GetPosterPanel();
    EXPECT_NE(pPoster, nullptr);
    if (pPoster) {
      EXPECT_EQ(pPoster->IsDlgButtonChecked(CPDE_PrinterTileLargeDlg::kCutMarks), platform::BST_CHECKED);
      EXPECT_EQ(pPoster->IsDlgButtonChecked(CPDE_PrinterTileLargeDlg::kLabels), platform::BST_CHECKED);
    }
    EXPECT_EQ(dialog.settings->tileCutMarks, 1);
    EXPECT_EQ(dialog.settings->tileLabels, 1);
    dialog.OnCancel();
    return IDCANCEL;
  });
}

// The settings make a round trip through the registry: changed and printed in one dialog, read
// back in the next. After that, hand-written registry values show how the dialog limits or ignores
// what it reads.
TEST_F(PrintDialog, SettingsAreSavedAtPrintAndReadAtTheNextOpening) {
  // Saved at Print, in a fresh registry.
  JobPtr job = NewJob();
  Messages();
  const std::string printed = PrintToFile(job.get(), [&](CPDE_PrinterDlg& dialog) {
    // A click toggles the box. Centring starts checked and is therefore saved as 0, while gray and
    // reverse start unchecked and are saved as 1.
    Click(dialog, CPDE_PrinterDlg::kAutoCenter);
    Click(dialog, CPDE_PrinterDlg::kGray);
    Click(dialog, CPDE_PrinterDlg::kReverse);
    Choose(dialog, CPDE_PrinterDlg::kPrintWhat, "Form field only");
  });
  // A print to a file that went well writes it and says nothing.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(printed)));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(U8(Saved(u"ZoomMode")), "1");
  EXPECT_EQ(U8(Saved(u"AutoCenter")), "0");
  EXPECT_EQ(U8(Saved(u"Gray")), "1");
  EXPECT_EQ(U8(Saved(u"ReversePages")), "1");
  // The choice is saved as a number and not by its text: "Form field only" is 3, which the next
  // dialog reads back into printWhat.
  EXPECT_EQ(U8(Saved(u"PrintWhat")), "3");
  EXPECT_EQ(U8(Saved(u"PrinterName")), "Save as PDF file...");
  EXPECT_EQ(U8(Saved(u"PrintAsImage")), "0");
  EXPECT_EQ(U8(Saved(u"PageScale")), "1");
  // Read when the next dialog opens.
  JobPtr next = NewJob();
  Run(next.get(), [&](CPDE_PrinterDlg& dialog) {
    EXPECT_EQ(dialog.settings->autoCenter, 0);
    EXPECT_EQ(dialog.settings->gray, 1);
    EXPECT_EQ(dialog.settings->reversePages, 1);
    EXPECT_EQ(dialog.settings->printWhat, 3);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_PrinterDlg::kGray), platform::BST_CHECKED);
    dialog.OnCancel();
    return IDCANCEL;
  });

  // Values read with their rules.
  struct Case {
    // Names and values written to the printer section before the dialog opens. Values are text, as
    // the registry keeps them.
    std::vector<std::pair<const char16_t*, const char16_t*>> saved;
    std::function<void(CPDE_PrinterDlg&)> check;
  } cases[] = {
      {{{u"ZoomMode", u"4"}, {u"CustomScale", u"1000"}},
       [](CPDE_PrinterDlg& dialog) {
         // A saved 1000 percent is cut to the limit of 800. The dialog keeps it in percent and the
         // settings keep it as a factor, hence 800.0 here and 8.0 below.
         EXPECT_EQ(dialog.GetCustomScale(), 800.0);
         EXPECT_EQ(dialog.settings->requestedScaleMode, 4);
         EXPECT_DOUBLE_EQ(dialog.settings->customScale, 8.0);
       }},
      {{{u"PrintAsImage", u"150"}},
       [](CPDE_PrinterDlg& dialog) {
         // 150 is one of the offered resolutions, so one saved number gives both the switch and
         // the resolution.
         EXPECT_EQ(dialog.IsPrintAsImage(), 1);
         EXPECT_EQ(dialog.GetImageResolution(), 150);
         EXPECT_EQ(dialog.settings->printAsImage, 1);
       }},
      {{{u"PrintAsImage", u"200"}},
       [](CPDE_PrinterDlg& dialog) {
         // 200 is not offered, and such a value turns printing as an image off instead of picking
         // a near resolution.
         EXPECT_EQ(dialog.IsPrintAsImage(), 0);
         EXPECT_EQ(dialog.settings->printAsImage, 0);
       }},
      {{{u"ZoomMode", u"6"}, {u"BookletMargins", u"0.5"}, {u"Margins", u"0.3"}, {u"PageOrder", u"2"}},
       [](CPDE_PrinterDlg& dialog) {
         // The booklet's space between pages has no control: 0.2 whatever
         // was saved.
         EXPECT_FLOAT_EQ(dialog.settings->pageGap, 0.2f);
         // The saved order is remembered by the dialog but not applied to a booklet, so the memory
         // holds 2 while the settings hold 0. The case with several pages a sheet applies the same
         // saved 2.
         EXPECT_EQ(dialog.GetPageOrderMemory(), 2);
         EXPECT_EQ(dialog.settings->pageOrder, 0);
         EXPECT_EQ(dialog.settings->requestedScaleMode, 6);
         EXPECT_EQ(dialog.bookletCurrent, 1);
       }},
      {{{u"ZoomMode", u"3"}, {u"Margins", u"0.3"}, {u"PageOrder", u"2"}, {u"HorzFacingCount", u"3"},
        {u"VertFacingCount", u"1"}},
       [](CPDE_PrinterDlg& dialog) {
         EXPECT_FLOAT_EQ(dialog.settings->pageGap, 0.2f);
         EXPECT_EQ(dialog.settings->pageOrder, 2);
         // The two saved counts give 3 by 1, three pages a sheet.
         EXPECT_EQ(dialog.settings->columns * dialog.settings->rows, 3);
         EXPECT_EQ(dialog.settings->sheetCount, 2);  // five pages, three a sheet
       }},
  };
  for (const Case& c : cases) {
    // The section is emptied first, otherwise values saved by the prints above or by the previous
    // case would mix with this one's.
    registry_->DeleteSection(u"printer");
    for (const auto& [name, value] : c.saved)
      registry_->WriteString(u"printer", name, value);
    JobPtr read = NewJob();
    Run(read.get(), [&](CPDE_PrinterDlg& dialog) {
      c.check(dialog);
      dialog.OnCancel();
      return IDCANCEL;
    });
  }
  // A resolution that is not one of the dialog's is saved as 0.
  registry_->WriteString(u"printer", u"PrintAsImage", u"200");
  JobPtr off = NewJob();
  // No callback is needed: the dialog prints as it opened, and printing is what writes the
  // corrected value over the 200.
  PrintToFile(off.get(), nullptr);
  EXPECT_EQ(U8(Saved(u"PrintAsImage")), "0");
}

// The default device mode of one printer is altered, the printer is chosen in the dialog, and the
// effects are compared in three places: the controls, the settings and the dialog's own copy of
// the mode.
TEST_F(PrintDialog, WhatTheDialogTakesFromThePrintersDeviceMode) {
  // A reference into the fixture's printer list, so a change made here is what the dialog gets
  // when it selects "Office".
  DEVMODEW& office = printers_->printers[1].globalDefaults;
  struct Case {
    const char* what;
    // Changes one aspect of the default mode; everything else stays as in the plain copy taken
    // below.
    std::function<void(DEVMODEW&)> mode;
    int booklet;
    const char* copies;
    int monochrome;
    int duplex;      // the record's, after the change
    int modeDuplex;  // the device mode's
  } cases[] = {
      {"copies 3", [](DEVMODEW& m) { m.dmCopies = 3; }, 0, "3", 0, 1, 1},
      {"no copies declared",
       [](DEVMODEW& m) {
         m.dmCopies = 3;
         // With the flag cleared the dmCopies value does not count, although it is still 3, and
         // the copies edit shows 1.
         m.dmFields &= ~DM_COPIES;
       },
       0, "1", 0, 1, 1},
      {"monochrome", [](DEVMODEW& m) { m.dmColor = DMCOLOR_MONOCHROME; }, 0, "1", 1, 1, 1},
      {"colour", [](DEVMODEW& m) { m.dmColor = DMCOLOR_COLOR; }, 0, "1", 0, 1, 1},
      {"long-edge duplex", [](DEVMODEW& m) { m.dmDuplex = DMDUP_VERTICAL; }, 0, "1", 0, 2, 2},
      {"no duplex declared",
       [](DEVMODEW& m) {
         // The settings and the mode differ in this case. Without the flag the settings stay at 1
         // (one-sided), while the mode keeps the 2 it was given, because the dialog does not clean
         // up the unused field.
         m.dmDuplex = DMDUP_VERTICAL;
         m.dmFields &= ~DM_DUPLEX;
       },
       0, "1", 0, 1, 2},
      {"a booklet turns on the long edge", [](DEVMODEW& m) { m.dmDuplex = DMDUP_HORIZONTAL; }, 1, "1", 0, 2, 2},
  };
  const DEVMODEW plain = office;
  for (const Case& c : cases) {
    // The unaltered mode is put back first, so the changes do not add up from case to case.
    office = plain;
    c.mode(office);
    JobPtr job = NewJob();
    if (c.booklet)
      job->SetScaling(6, 1.0f);
    Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
      // The printer is chosen after the dialog has opened, so these values come through the change
      // of printer and not through the opening. For the booklet this replaces short-edge duplex
      // (3) with long-edge (2) in both the settings and the mode.
      Choose(dialog, CPDE_PrinterDlg::kPrinterList, "Office");
      EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kCopies).toStdString(), c.copies) << c.what;
      EXPECT_EQ(dialog.IsMonochrome(), c.monochrome) << c.what;
      EXPECT_EQ(dialog.settings->duplex, c.duplex) << c.what;
      EXPECT_EQ(dialog.GetSelectedDevMode()->dmDuplex, c.modeDuplex) << c.what;
      EXPECT_EQ(dialog.settings->collate, 0) << c.what;
      dialog.OnCancel();
      return IDCANCEL;
    });
  }
}

// A printer name is matched without regard to case and by its beginning, so "off" selects
// "Office". The same dialog runs on a screen too short for it, which gives it a scroll bar; the
// second dialog, on the normal screen, has none.
TEST_F(PrintDialog, APrinterNameFindsItsPrinterByItsBeginningOnASmallScreen) {
  // A screen whose work area is shorter than the dialog.
  struct SmallScreen : platform::DpiProvider {
    int GetLogicalDpi() const override { return 96; }
    QRect GetWorkArea() const override { return QRect(0, 0, 1024, 300); }
  } screen;
  // The provider is a local object that is registered by pointer, so it has to be taken out again
  // before the test ends. Doing so before the second dialog also brings the normal screen back.
  platform::SetDpiProvider(&screen);
  JobPtr job = NewJob();
  job->SetPrinterName(u"off");
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kPrinterList).toStdString(), "Office");
    EXPECT_EQ(dialog.settings->screenDpiX, 96);
    EXPECT_NE(dialog.GetScrollBar(), nullptr);
    if (dialog.GetScrollBar()) {
      // The dialog is cut to the height of the work area and the rest is reached by scrolling. The
      // page step is that height plus one, 301.
      EXPECT_EQ(dialog.height(), 300);
      EXPECT_EQ(dialog.GetScrollBar()->pageStep(), 301);
      EXPECT_GT(dialog.GetScrollBar()->maximum(), 0);
    }
    dialog.OnCancel();
    return IDCANCEL;
  });
  platform::SetDpiProvider(nullptr);
  // A name nothing begins with: the first printer.
  JobPtr other = NewJob();
  other->SetPrinterName(u"Garage");
  Run(other.get(), [&](CPDE_PrinterDlg& dialog) {
    EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kPrinterList).toStdString(), "Desk");
    EXPECT_EQ(dialog.GetScrollBar(), nullptr);
    dialog.OnCancel();
    return IDCANCEL;
  });
}

// The printer's property sheet is played by queued answers. An accepted sheet must reach the
// controls, the settings and the selected mode; a cancelled one must change nothing, apart from
// the booklet's orientation rule checked last.
TEST_F(PrintDialog, PropertiesEditThePrintersDeviceMode) {
  JobPtr job = NewJob();
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kPrinterList).toStdString(), "Desk");
    // OK: the printer's device mode is the one the properties returned.
    modal_.QueuePrinterProperties([](DEVMODEW& mode) {
      mode.dmCopies = 5;
      mode.dmColor = DMCOLOR_MONOCHROME;
      mode.dmPaperSize = DMPAPER_LETTER;
      mode.dmOrientation = DMORIENT_LANDSCAPE;
    });
    // The sheet runs inside this click and uses up the queued answer, so the answer has to be in
    // place before it.
    Click(dialog, CPDE_PrinterDlg::kProperties);
    EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kCopies).toStdString(), "5");
    EXPECT_EQ(dialog.IsMonochrome(), 1);
    EXPECT_EQ(dialog.settings->paperSize, DMPAPER_LETTER);
    EXPECT_EQ(dialog.settings->orientation, 2);
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmPaperSize, DMPAPER_LETTER);
    // Letter is 11 inches on its long side, which lies across when turned: 11 x 300 = 3300.
    EXPECT_EQ(dialog.settings->physicalWidth, 3300);  // Letter turned, at 300 dpi
    // Cancel: nothing changes.
    modal_.QueuePrinterPropertiesCancel();
    Click(dialog, CPDE_PrinterDlg::kProperties);
    EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kCopies).toStdString(), "5");
    dialog.OnCancel();
    return IDCANCEL;
  });
  // A cancelled sheet was opened too, so two calls are recorded, both for the selected printer.
  EXPECT_EQ(modal_.PrinterPropertiesCalls(), (std::vector<CFX_WideString>{u"Desk", u"Desk"}));
  // In poster mode a cancelled sheet leaves the orientation as it was.
  JobPtr poster = NewJob();
  poster->SetScaling(5, 1.0f);
  Run(poster.get(), [&](CPDE_PrinterDlg& dialog) {
    const short before = dialog.GetSelectedDevMode()->dmOrientation;
    // The settings are set to the opposite of the mode's orientation on purpose. If both were
    // equal, the check could not tell which of the two is kept after the cancel.
    dialog.settings->orientation = before == DMORIENT_PORTRAIT ? 2 : 1;
    modal_.QueuePrinterPropertiesCancel();
    Click(dialog, CPDE_PrinterDlg::kProperties);
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmOrientation, before);
    dialog.OnCancel();
    return IDCANCEL;
  });
  // A booklet keeps the record's orientation when the sheet is cancelled.
  JobPtr booklet = NewJob();
  booklet->SetScaling(6, 1.0f);
  Run(booklet.get(), [&](CPDE_PrinterDlg& dialog) {
    const short before = dialog.GetSelectedDevMode()->dmOrientation;
    const short other = before == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dialog.settings->orientation = other;
    modal_.QueuePrinterPropertiesCancel();
    Click(dialog, CPDE_PrinterDlg::kProperties);
    // The reverse of the poster case: here the mode takes over the orientation from the settings.
    EXPECT_EQ(dialog.GetSelectedDevMode()->dmOrientation, other);
    dialog.OnCancel();
    return IDCANCEL;
  });
}

// A range of one page cannot fill several places on a sheet, so the dialog leaves the multiple
// mode for the fitted one (3 becomes 1). It remembers the earlier mode and returns to it when all
// pages are chosen again.
TEST_F(PrintDialog, SinglePageRangesFallBackToFittedSizeAndBack) {
  JobPtr job = NewJob();
  job->SetScaling(3, 1.0f);
  // A grid of two by two holds four pages, so the five pages need two sheets.
  job->SetPagesPerSheet(1, 2, 2);
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    // A reference to the live settings, so the values read after each click are the current ones.
    CPDE_PrinterSettings& s = *dialog.settings;
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_PrinterDlg::kTabMultiple), platform::BST_CHECKED);
    EXPECT_EQ(s.requestedScaleMode, 3);
    EXPECT_EQ(s.sheetCount, 2);
    // The current page alone: fitted, one page a sheet.
    Click(dialog, CPDE_PrinterDlg::kRangeCurrentPage);
    EXPECT_EQ(s.requestedScaleMode, 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_PrinterDlg::kTabSize), platform::BST_CHECKED);
    // Both layouts that combine pages are switched off while a single page is selected, and the
    // multiple tab comes back with the full range.
    EXPECT_FALSE(dialog.IsDlgItemEnabled(CPDE_PrinterDlg::kTabMultiple));
    EXPECT_FALSE(dialog.IsDlgItemEnabled(CPDE_PrinterDlg::kTabBooklet));
    // All pages again: several a sheet again.
    Click(dialog, CPDE_PrinterDlg::kRangeAll);
    EXPECT_EQ(s.requestedScaleMode, 3);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_PrinterDlg::kTabMultiple), platform::BST_CHECKED);
    EXPECT_TRUE(dialog.IsDlgItemEnabled(CPDE_PrinterDlg::kTabMultiple));
    dialog.OnCancel();
    return IDCANCEL;
  });
}

// The range type 4 is handled as "Current View" when the subset changes.
TEST_F(PrintDialog, ASubsetChangeRunsTheRangeHandlerAgain) {
  JobPtr job = NewJob();
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    CPDE_PrinterSettings& s = *dialog.settings;
    Choose(dialog, CPDE_PrinterDlg::kSubset, QStringLiteral("Odd pages only"));
    EXPECT_EQ(s.subset, 1);
    EXPECT_EQ(s.pageRangeType, 0);
    EXPECT_EQ(s.sheetCount, 3);  // pages 1, 3 and 5
    // The type is written straight into the settings, behind the controls' back, so the next
    // change of subset finds a 4 there.
    s.pageRangeType = 4;
    Choose(dialog, CPDE_PrinterDlg::kSubset, QStringLiteral("All pages in range"));
    // The handler turns the 4 into 1 and rebuilds the items, which leaves one entry: the current
    // page.
    EXPECT_EQ(s.pageRangeType, 1);
    EXPECT_EQ(s.CountEntries(), 1);
    dialog.OnCancel();
    return IDCANCEL;
  });
}

TEST_F(PrintDialog, SummarizeCommentsAsksAndLeavesTheDialogForTheCaller) {
  LabelWindow window(Doc());
  // Each answer gets its own job, so the request flag read after the dialog cannot come from the
  // other run.
  for (int answer : {IDNO, IDYES}) {
    JobPtr job(CPDE_PrinterMgrImpl::CreateForView(&window, CFX_WideString()));
    Messages();
    modal_.QueueMessageBoxAnswer(answer);
    Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
      EXPECT_TRUE(dialog.IsDlgItemEnabled(CPDE_PrinterDlg::kSummarize));
      Click(dialog, CPDE_PrinterDlg::kSummarize);
      // Cancelling is needed after No because the dialog goes on. After Yes the click itself is
      // left to end it.
      if (answer == IDNO)
        dialog.OnCancel();
      return IDCANCEL;
    });
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Do you want to print the summarized comments in the current document?"});
    // The dialog does not print the summary. It leaves a flag on the job, which the caller reads
    // once the dialog has closed.
    EXPECT_EQ(job->IsSummaryRequested(), answer == IDYES ? 1 : 0);
  }
  // A file the job opened itself offers no summary.
  JobPtr file(CPDE_PrinterMgrImpl::CreateForView(&window, W(path_)));
  Run(file.get(), [&](CPDE_PrinterDlg& dialog) {
    EXPECT_FALSE(dialog.IsDlgItemEnabled(CPDE_PrinterDlg::kSummarize));
    // The current page is not offered either, although the job was given a window, because the
    // file printed is not the one the window shows.
    EXPECT_FALSE(dialog.IsDlgItemEnabled(CPDE_PrinterDlg::kRangeCurrentPage));
    dialog.OnCancel();
    return IDCANCEL;
  });
}

// The current sheet is moved in four ways: arrow buttons, keys sent to the dialog, the slider, and
// keys sent to a focused control. After each, the sheet number in the settings must follow.
TEST_F(PrintDialog, SheetsAreBrowsedByArrowsKeysAndSlider) {
  JobPtr job = NewJob();
  job->SetScaling(3, 1.0f);
  job->SetPagesPerSheet(1, 2, 2);
  Run(job.get(), [&](CPDE_PrinterDlg& dialog) {
    CPDE_PrinterSettings& s = *dialog.settings;
    // Five items, four a sheet: two sheets.
    EXPECT_EQ(s.sheetCount, 2);
    EXPECT_FALSE(dialog.IsDlgItemEnabled(CPDE_PrinterDlg::kPrevious));
    EXPECT_TRUE(dialog.IsDlgItemEnabled(CPDE_PrinterDlg::kNext));
    Click(dialog, CPDE_PrinterDlg::kNext);
    EXPECT_EQ(s.currentSheet, 1);
    // Entries count from 0, so the second sheet begins at 1 x 4 = 4 and holds the fifth page
    // alone.
    EXPECT_EQ(s.firstShownEntry, 4);
    EXPECT_FALSE(dialog.IsDlgItemEnabled(CPDE_PrinterDlg::kNext));
    // Page Down on the last sheet changes nothing; Page Up goes back.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the sheet can be checked straight away.
    QCoreApplication::sendEvent(&dialog, &down);
    EXPECT_EQ(s.currentSheet, 1);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &up);
    EXPECT_EQ(s.currentSheet, 0);
    // The slider shows the sheet it was moved to.
    EXPECT_NE(dialog.GetSlider(), nullptr);
    if (!dialog.GetSlider())
      return IDCANCEL;
    // The slider counts sheets from 0, so its highest value is one less than the two sheets.
    EXPECT_EQ(dialog.GetSlider()->maximum(), 1);
    // The value is set first and the mouse-released message sent after it, in the order of a real
    // drag. The sheet is checked once both are done.
    dialog.GetSlider()->setValue(1);
    dialog.SendMessage(CPDE_PrinterSilderCtrl::kMouseReleased, 0, 0);
    EXPECT_EQ(s.currentSheet, 1);
    EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kScale).toStdString().back(), '%');
    // The dialog takes the keys first: the focused printer list or slider
    // keep their value while the sheet changes.
    const std::string printer = Text(dialog, CPDE_PrinterDlg::kPrinterList).toStdString();
    for (QWidget* focused : {dialog.GetDlgItem(CPDE_PrinterDlg::kPrinterList),
                             static_cast<QWidget*>(dialog.GetSlider())}) {
      EXPECT_NE(focused, nullptr);
      if (!focused) continue;
      const int sheet = s.currentSheet;
      // The key is chosen so that there is a sheet to move to. The loop starts on sheet 1, so the
      // list gets Page Up (to 0) and the slider then gets Page Down (back to 1).
      QKeyEvent key(QEvent::KeyPress, sheet ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
      // The key goes to the control and not to the dialog, as it would with the focus there. A
      // list or slider handling it itself would change its own value.
      QCoreApplication::sendEvent(focused, &key);
      EXPECT_EQ(s.currentSheet, 1 - sheet) << focused->metaObject()->className();
      EXPECT_EQ(dialog.GetSlider()->value(), s.currentSheet);
      EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kPrinterList).toStdString(), printer);
    }
    dialog.OnCancel();
    return IDCANCEL;
  });
}

namespace {

// The sheet as our engine draws the page placed on it, at 150 dpi.
std::unique_ptr<CFX_DIBitmap> RenderPlaced(CPDF_Document* pDoc, int pageIndex, const PDE_DeviceRect& placed,
                                           int width, int height) {
  auto pBitmap = std::make_unique<CFX_DIBitmap>();
  pBitmap->Create(width, height, FXDIB_Rgb32);
  // The page draws just its own marks, so the bitmap has to start as white paper to be comparable
  // with the printed sheet.
  pBitmap->Clear(0xFFFFFFFF);
  CPDF_Page page;
  page.Load(pDoc, pDoc->GetPage(pageIndex), TRUE);
  CFX_Matrix matrix;
  // The placement is in printer units of 300 to the inch and the bitmap has 150, hence the halving
  // of the position and the size.
  page.GetDisplayMatrix(matrix, placed.left / 2, placed.top / 2, (placed.right - placed.left) / 2,
                        (placed.bottom - placed.top) / 2, 0);
  CFX_FxgeDevice device;
  device.Attach(pBitmap.get());
  CPDF_RenderContext context(&page);
  context.AppendObjectList(&page, &matrix);
  CPDF_RenderOptions options;
  CPDF_ProgressiveRenderer renderer(&context, &device, &options);
  // No further call follows, so the drawing has to be complete when Start returns.
  renderer.Start(nullptr);
  return pBitmap;
}

}  // namespace

// Three prints go through the test printer: one at once without answers, one with the pages
// reversed, and one in gray. Outside tools read the resulting PDF, so the checks do not rest on
// the code that wrote it.
TEST_F(PrintDialog, PrintsIntoTheTestPrinterAsVectorSheets) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("pdftoppm"));
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string out = QDir(dir_.path()).filePath("test-printer.pdf").toStdString();
  // The variable tells the test printer where to write, and it is set for the length of this test.
  // The prints share the one file, so each must be checked before the next replaces it.
  fvtest::ScopedEnv testPrinter("FOLIVANE_TEST_PRINTER_PDF", out);
  // Print at once: the dialog prints without being answered.
  {
    JobPtr job = NewJob();
    job->SetPrinterName(u"Folivane Test PDF");
    job->SetPrintAtOnce(1);
    // Print is called directly and not through the fixture's Run, as there is no callback to
    // answer the dialog.
    EXPECT_EQ(job->Print(), 1);
    const std::string info = fvtest::PdfInfo(out).output;
    EXPECT_NE(info.find("Pages:           5"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
  }
  // Pages 5-1 chosen and printed: one A4 sheet each, their text in that
  // order, each drawn as our engine draws the page placed on it.
  JobPtr job = NewJob();
  job->SetPrinterName(u"Folivane Test PDF");
  // Filled inside the callback because the placements belong to the dialog, and used later to draw
  // the pages for comparison.
  std::vector<PDE_DeviceRect> placed;
  EXPECT_EQ(Run(job.get(),
                [&](CPDE_PrinterDlg& dialog) {
                  EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kPrinterList).toStdString(), "Folivane Test PDF");
                  Click(dialog, CPDE_PrinterDlg::kRangePages);
                  dialog.SetDlgItemText(CPDE_PrinterDlg::kPageText, u"5-1");
                  dialog.OnOK();
                  // Read after OnOK, so these are the placements of the finished print. With one
                  // page a sheet, entry i lies on sheet i + 1.
                  for (int i = 0; i < dialog.settings->CountEntries(); ++i)
                    placed.push_back(dialog.GetPlacementRect(i, -1));
                  return IDOK;
                }),
            1);
  EXPECT_EQ(fvtest::QpdfCheck(out).status, 0);
  for (int sheet = 1; sheet <= 5; ++sheet) {
    const std::string text =
        fvtest::RunTool({"pdftotext", "-f", std::to_string(sheet), "-l", std::to_string(sheet), out, "-"}).output;
    // The pages run backwards, so sheet 1 must hold "Page 5" and sheet 5 must hold "Page 1": 6
    // minus the sheet number.
    EXPECT_NE(text.find("Page " + std::to_string(6 - sheet)), std::string::npos) << sheet << ": " << text;
    const std::string info =
        fvtest::RunTool({"pdfinfo", "-f", std::to_string(sheet), "-l", std::to_string(sheet), out}).output;
    EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
  }
  // An ASSERT, because the loop below indexes the vector and must not run on a short one.
  ASSERT_EQ(placed.size(), 5u);
  // The step of 4 takes the first and the last sheet, which is enough to catch a wrong order or
  // placement without rendering all five.
  for (int sheet = 1; sheet <= 5; sheet += 4) {
    const std::string png = QDir(dir_.path()).filePath(QString("sheet%1").arg(sheet)).toStdString();
    // With -singlefile the tool adds just ".png" to the given name and no page number, which is
    // why the image is loaded from that path.
    ASSERT_EQ(fvtest::RunTool({"pdftoppm", "-r", "150", "-f", std::to_string(sheet), "-l", std::to_string(sheet),
                               "-png", "-singlefile", out, png})
                  .status,
              0);
    std::unique_ptr<CFX_DIBitmap> printed = fvtest::LoadImageFile(png + ".png");
    ASSERT_TRUE(printed);
    // Page indexes count from 0, so sheet 1 shows index 4, the fifth page, at the first recorded
    // placement. The bitmap takes the printed image's size so that the two can be compared pixel
    // by pixel.
    std::unique_ptr<CFX_DIBitmap> drawn =
        RenderPlaced(Doc(), 5 - sheet, placed[static_cast<size_t>(sheet - 1)], printed->GetWidth(), printed->GetHeight());
    EXPECT_TRUE(fvtest::ImagesAgree(*printed, *drawn)) << sheet;
  }
  // Gray: no coloured pixel.
  Open(1);
  CPDF_Dictionary* pPage = Doc()->GetPage(0);
  // A filled square in pure red, the plainest case for the gray option: printed in colour its red
  // and green would differ by 255.
  const std::string red = "1 0 0 rg 100 100 300 300 re f";
  auto* pContent = new CPDF_Stream(reinterpret_cast<const BYTE*>(red.data()), static_cast<DWORD>(red.size()),
                                   new CPDF_Dictionary);
  // A PDF stream has to be an indirect object, so it is added to the document first and the page
  // gets a reference to it.
  pPage->SetAtReference("Contents", Doc(), Doc()->AddIndirectObject(pContent));
  JobPtr gray = NewJob();
  gray->SetPrinterName(u"Folivane Test PDF");
  Run(gray.get(), [&](CPDE_PrinterDlg& dialog) {
    Click(dialog, CPDE_PrinterDlg::kGray);
    dialog.OnOK();
    return IDOK;
  });
  const std::string grayPng = QDir(dir_.path()).filePath("gray").toStdString();
  // A low resolution keeps the pixel loop short. The 300 point square is still 125 pixels wide at
  // 30 dpi.
  ASSERT_EQ(fvtest::RunTool({"pdftoppm", "-r", "30", "-png", "-singlefile", out, grayPng}).status, 0);
  std::unique_ptr<CFX_DIBitmap> grayBitmap = fvtest::LoadImageFile(grayPng + ".png");
  ASSERT_TRUE(grayBitmap);
  bool coloured = false;
  bool dark = false;
  for (int y = 0; y < grayBitmap->GetHeight(); ++y) {
    for (int x = 0; x < grayBitmap->GetWidth(); ++x) {
      const FX_ARGB p = grayBitmap->GetPixel(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Gray means equal channels; a difference of up to 2 is allowed for rounding.
      coloured = coloured || std::abs(r - g) > 2 || std::abs(g - b) > 2;
      // Guards against an empty sheet, which would pass the colour check without showing that the
      // square was printed.
      dark = dark || r < 200;
    }
  }
  EXPECT_FALSE(coloured);
  EXPECT_TRUE(dark);
}

// Two files are printed as one batch, with a recorder standing in for the application's printer
// setup and an observer on the progress dialog. The test then checks how often, from which thread
// and with which data the application was called.
TEST_F(PrintDialog, ABatchHandsThePrinterToTheApplicationOnTheUiThread) {
  const std::string out = QDir(dir_.path()).filePath("test-printer.pdf").toStdString();
  fvtest::ScopedEnv testPrinter("FOLIVANE_TEST_PRINTER_PDF", out);
  struct Setup : IPDE_AppPrinterSetup {
    // The thread of every call, in order; its length also serves as the number of calls.
    std::vector<Qt::HANDLE> threads;
    CFX_WideString printer;
    void SelectAppPrinter(std::vector<BYTE> devNames, std::vector<BYTE> devMode) override {
      threads.push_back(QThread::currentThreadId());
      printer = DevNamesText(devNames, 1);
      EXPECT_GE(devMode.size(), sizeof(DEVMODEW));
      // The driver name starts at character 4, the default flag is 0.
      DEVNAMES names{};
      // Checked before the copy below, which reads a whole DEVNAMES from the front of the bytes.
      ASSERT_GE(devNames.size(), sizeof(names));
      // Copied instead of cast, since a byte vector does not promise the alignment of the
      // structure.
      std::memcpy(&names, devNames.data(), sizeof(names));
      // DEVNAMES is four 16-bit fields, 8 bytes or 4 characters, so the first text begins right
      // behind it.
      EXPECT_EQ(names.wDriverOffset, 4);
      EXPECT_EQ(names.wDefault, 0);
      EXPECT_EQ(DevNamesText(devNames, 0), CFX_WideString(u"Folivane Test PDF"));
    }
  } setup;
  // The recorder is a local object registered by pointer, so it has to be removed before the test
  // returns.
  SetAppPrinterSetup(&setup);
  Open(2);
  // Open replaces path_, so the first path is copied before the second document is opened.
  const std::string a = path_;
  Open(3);
  const std::string b = path_;
  JobPtr job(CPDE_PrinterMgrImpl::CreateBatch({W(a), W(b)}, {}, 0));
  // The files are loaded before the dialog runs, and a failure ends the test here because the
  // checks below count on both files.
  ASSERT_EQ(job->LoadFiles({}, {}), 1);
  job->SetPrinterName(u"Folivane Test PDF");
  std::vector<std::string> captions;
  // The observer writes to a local vector through a reference and is cleared again after the
  // print. It keeps the progress messages and ignores the others.
  CPDE_PrinterProgressCtrl::SetMessageObserver([&](CPDE_PrinterProgressCtrl* pDialog, UINT message, WPARAM, LPARAM) {
    if (message == CPDE_PrinterProgressCtrl::kMsgProgress)
      captions.push_back(U8(pDialog->GetWindowText()));
  });
  EXPECT_EQ(Run(job.get(),
                [&](CPDE_PrinterDlg& dialog) {
                  EXPECT_EQ(Text(dialog, CPDE_PrinterDlg::kRangeAll).toStdString(), "All PDF files");
                  dialog.OnOK();
                  return IDOK;
                }),
            1);
  CPDE_PrinterProgressCtrl::SetMessageObserver(nullptr);
  SetAppPrinterSetup(nullptr);
  // Once per file and once at the end, always on the UI thread.
  ASSERT_EQ(setup.threads.size(), 3u);
  // The test body itself runs on the UI thread, so its own id is the one to compare with.
  for (Qt::HANDLE thread : setup.threads)
    EXPECT_EQ(thread, QThread::currentThreadId());
  EXPECT_EQ(setup.printer, CFX_WideString(u"Folivane Test PDF"));
  // The caption names the file that prints.
  ASSERT_FALSE(captions.empty());
  // The first and last captions are compared and not the number of them, since progress may be
  // reported many times for one file.
  EXPECT_EQ(captions.front(), "Progress - 'doc2.pdf'");
  EXPECT_EQ(captions.back(), "Progress - 'doc3.pdf'");
  // The last file is what the test printer kept.
  EXPECT_NE(fvtest::PdfInfo(out).output.find("Pages:           3"), std::string::npos);
}
