// The export's dialogs: the image settings family (typed resolutions, the
// shared typed value, the JPEG 2000 tile size), the page range, file types
// by extension, the Save-As dialog's page list, the conversion settings
// and the language choice.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include "platform/ui/owner_drawn_controls.h"
#include "print/export/CExportDocSettingDlg.h"
#include "print/export/CExportJPEGSettingDlg.h"
#include "print/export/CExportJPXSettingDlg.h"
#include "print/export/CExportPNGSettingDlg.h"
#include "print/export/CExport_LangSettingDlg.h"
#include "print/export/CPageSelectDlg.h"
#include "print/export/CSaveAsSettingDlg.h"
#include "print/export/export_formats.h"
#include "export_fixture.h"
#include "testing/ui/OnNextModal.h"

namespace {

using exporttest::ExportTest;
using exporttest::PageSpec;
using exporttest::U8;
using exporttest::W;

// The image setting dialogs load from and store into this section, so the tests seed it before a
// dialog opens and check it after OK.
constexpr const FX_WCHAR* kSection = u"ExportPDF\\PDFPage2Image";

// The cast gives null for a control of another class, and the callers use the result at once, so
// the id must be a combo box's.
QComboBox* Combo(platform::CDialog* pDialog, UINT id) { return qobject_cast<QComboBox*>(pDialog->GetDlgItem(id)); }

}  // namespace

// Each pass opens a fresh dialog, types a text and reads back what OK stored. The shared text
// outlives the loop, and the JPEG part depends on the last case.
TEST_F(ExportTest, TypedResolutionsAreKeptWithinTheirRangeAndShared) {
  struct Case {
    const char* typed;
    // The two long numbers would look valid if cut to 32 bits: 4294967368 is 2^32 + 72 and would
    // become 72, and -4294967000 would become 296. The limits must therefore be applied before any
    // narrowing.
    const char* stored;
  } cases[] = {{"5000", "2400 pixels/inch"}, {"no digits", "72 pixels/inch"},
               // Beyond the range of int: still too many, or too few.
               {"4294967368", "2400 pixels/inch"}, {"-4294967000", "72 pixels/inch"},
               // The last one stays for the JPEG dialog below.
               {"  300 dpi", "300 pixels/inch"}};
  for (const Case& c : cases) {
    CExportPNGSettingDlg dialog(&host_, nullptr);
    // The handler has to exist before DoModal, which returns only once the dialog is closed; the
    // handler works the open dialog and ends it with OnOK.
    fvtest::OnNextModal answer([&c](QWidget* pWidget) {
      auto* pDialog = dynamic_cast<CExportPNGSettingDlg*>(pWidget);
      Combo(pDialog, CExportImageSettingBase::kResolution)->setEditText(c.typed);
      pDialog->OnOK();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // -1 stands for "typed, not from the list"; the number itself is kept as text in
    // UserResolution. Reading with a default of 0 makes a missing entry fail here.
    EXPECT_EQ(registry_->GetInt(kSection, u"Png_Resolution", 0), -1) << c.typed;
    CFX_WideString user;
    registry_->GetString(user, kSection, u"UserResolution", u"");
    EXPECT_EQ(U8(user), c.stored);
  }
  // Index -1 takes the number from the text. Other indexes ignore it: 3 gives 150 even beside
  // "2400 pixels/inch". Index 0 gives 0, which the page export renders at the screen's resolution.
  EXPECT_EQ(ResolutionFromIndex(-1, u"2400 pixels/inch"), 2400);
  EXPECT_EQ(ResolutionFromIndex(3, u"2400 pixels/inch"), 150);
  EXPECT_EQ(ResolutionFromIndex(0, u""), 0);
  // The JPEG dialog with a typed resolution of its own shows the shared
  // value; an entry chosen from the list stores its index.
  registry_->WriteInt(kSection, u"Jpeg_Resolution", -1);
  CExportJPEGSettingDlg jpeg(&host_, nullptr);
  QString shown;
  fvtest::OnNextModal answer([&shown](QWidget* pWidget) {
    auto* pDialog = dynamic_cast<CExportJPEGSettingDlg*>(pWidget);
    // The text has to be read before the next line selects entry 3, which replaces it.
    shown = Combo(pDialog, CExportImageSettingBase::kResolution)->currentText();
    Combo(pDialog, CExportImageSettingBase::kResolution)->setCurrentIndex(3);
    Combo(pDialog, CExportJPEGSettingDlg::kGrayQuality)->setCurrentIndex(4);
    pDialog->OnOK();
  });
  ASSERT_EQ(jpeg.DoModal(), IDOK);
  EXPECT_EQ(shown.toStdString(), "300 pixels/inch");
  EXPECT_EQ(registry_->GetInt(kSection, u"Jpeg_Resolution", 0), 3);
  EXPECT_EQ(registry_->GetInt(kSection, u"Jpeg_Quality_GRAY", 0), 4);
}

TEST_F(ExportTest, TheJpeg2000TileSizeStaysBetween128And2048) {
  CExportJPXSettingDlg dialog(&host_, nullptr);
  std::vector<std::string> seen;
  fvtest::OnNextModal answer([&seen](QWidget* pWidget) {
    auto* pDialog = dynamic_cast<CExportJPXSettingDlg*>(pWidget);
    auto* pEdit = qobject_cast<QLineEdit*>(pDialog->GetDlgItem(CExportJPXSettingDlg::kTileSize));
    seen.push_back(pEdit->text().toStdString());
    auto* pSpin = dynamic_cast<platform::UpDownControl*>(pDialog->GetDlgItem(CExportJPXSettingDlg::kTileSpin));
    // This test stores no size beforehand, so 256 is what the dialog starts with.
    EXPECT_EQ(pSpin->GetPos(), 256);
    EXPECT_EQ(pSpin->GetRangeLower(), 128);
    EXPECT_EQ(pSpin->GetRangeUpper(), 2048);
    // The two limits behave differently: 100, below the range, ends as 256 and not as 128, while
    // 9999 is cut to 2048.
    for (const char* typed : {"100", "9999"}) {
      pEdit->setText(typed);
      // setText moves no focus, so the handler for leaving the field is called by hand; the
      // correction happens there.
      pDialog->OnTileSizeLeft();
      seen.push_back(pEdit->text().toStdString());
    }
    // Up at 2048 wraps to 128.
    dynamic_cast<platform::UpDownControl*>(pDialog->GetDlgItem(CExportJPXSettingDlg::kTileSpin))->Step(true);
    seen.push_back(pEdit->text().toStdString());
    pDialog->OnOK();
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"256", "256", "2048", "128"}));
  EXPECT_EQ(registry_->GetInt(kSection, u"Jpx_TileSize", 0), 128);
  // The requested edge is a wish that a large image can override. At 16, an image of 10000 by
  // 10000 would need 625 by 625 tiles, 390625 in all, and the edge is raised to 39; 256 is kept as
  // it is.
  EXPECT_EQ(JpxTileEdge(256, 10000, 10000), 256);
  EXPECT_EQ(JpxTileEdge(16, 10000, 10000), 39);
}

TEST_F(ExportTest, PageRangesAreCorrectedOnOk) {
  struct Case {
    int from, to;
    int first, last;
    // With 10 pages, 12 to 3 becomes 3 to 10: the 12 is cut to 10 and the ends change places. A
    // negative start does not count as page 1: -2 to 5 gives 5 to 10. The flag is false only for
    // the range that was already in order and within the document.
    bool changed;
  } cases[] = {{0, 0, 1, 1, true}, {12, 3, 3, 10, true}, {4, 7, 4, 7, false}, {-2, 5, 5, 10, true}};
  for (const Case& c : cases) {
    // NormalizeRange corrects its arguments in place, so it gets copies and the case keeps its
    // input for the failure messages.
    int from = c.from;
    int to = c.to;
    EXPECT_EQ(CPageSelectDlg::NormalizeRange(&from, &to, 10), c.changed) << c.from << "-" << c.to;
    EXPECT_EQ(from, c.first) << c.from << "-" << c.to;
    EXPECT_EQ(to, c.last) << c.from << "-" << c.to;
  }
  // In the dialog the corrected numbers are shown and read back.
  CPageSelectDlg dialog(&host_, nullptr);
  // No document is opened here; the count must be set before DoModal, because the dialog shows it
  // and limits the range by it.
  dialog.m_nPageCount = 10;
  fvtest::OnNextModal answer([](QWidget* pWidget) {
    auto* pDialog = dynamic_cast<CPageSelectDlg*>(pWidget);
    EXPECT_EQ(pDialog->GetDlgItemText(CPageSelectDlg::kOf), CFX_WideString(u"of (10)"));
    pDialog->CheckRadioButton(CPageSelectDlg::kCurrentPage, CPageSelectDlg::kRange, CPageSelectDlg::kRange);
    // The mark was set from code, so the command that a user's click would bring is sent by hand
    // before the fields are filled in.
    pDialog->OnCommand(CPageSelectDlg::kRange, 0);
    Combo(pDialog, CPageSelectDlg::kFrom)->setEditText("12");
    Combo(pDialog, CPageSelectDlg::kTo)->setEditText("3");
    pDialog->OnOK();
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetFromPage(), 3);
  EXPECT_EQ(dialog.GetToPage(), 10);
}

TEST_F(ExportTest, ImageFormatsByExtension) {
  struct Case {
    const char16_t* extension;
    // The lookup is case-sensitive: "JPG" gives -1 although "jpg" gives 2, so a caller has to
    // lower the case first. -1 also answers unknown and empty extensions.
    int format;
  } cases[] = {{u"JPG", -1}, {u"jpg", 2},  {u"jpe", 2}, {u"jif", 2}, {u"png", 1}, {u"tif", 3}, {u"tiff", 3},
               {u"j2c", 5},  {u"jp2", 5},  {u"dib", 4}, {u"rle", 4}, {u"gif", -1}, {u"", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(CSaveAsSettingDlg::FormatFromExtension(c.extension), c.format) << U8(c.extension);
  // The filter names the given format first, PNG in its place.
  EXPECT_EQ(U8(ExportImageFilter(kExportBmp)).rfind("BMP (*.bmp,*.dib,*.rle)|*.bmp;*.dib;*.rle|JPEG", 0), 0u);
  // 9 is none of the formats 1 to 5 above; the filter then starts with JPEG.
  EXPECT_EQ(U8(ExportImageFilter(9)).rfind("JPEG (", 0), 0u);
  // 96 / 0.0254 is 3779.5; with 19.68505 added and the fraction dropped this gives 3799, not the
  // plain 3780.
  EXPECT_EQ(PixelsPerMetre(96), 3799);
}

TEST_F(ExportTest, TheSaveAsPageListLeavesTheChoiceAsItWas) {
  Open({{}, {}, {}, {}, {}});
  CSaveAsSettingDlg dialog(&host_, 0, 0, u"txt", u"x.txt", 0x406, u"TXT (*.txt)|*txt||", nullptr, 0, 0);
  dialog.m_bAllPages = 0;
  dialog.m_nFirstPage = 2;
  dialog.m_nLastPage = 4;
  // The list is asked for twice because the fields count pages from 1 and the list from 0.
  // Converting the fields themselves would turn 2 to 4 into 1 to 3, and the second call would give
  // other pages.
  for (int call = 0; call < 2; ++call) {
    CFX_ArrayTemplate<int> pages;
    dialog.GetPageList(pages);
    ASSERT_EQ(pages.GetSize(), 3) << call;
    EXPECT_EQ(pages[0], 1);
    EXPECT_EQ(pages[2], 3);
  }
  // The current page wins over the range still set above. The view's index already counts from 0,
  // so 4 comes out unchanged.
  dialog.m_bCurrentPage = 1;
  doc_.view.pageView.page.index = 4;
  CFX_ArrayTemplate<int> current;
  dialog.GetPageList(current);
  ASSERT_EQ(current.GetSize(), 1);
  EXPECT_EQ(current[0], 4);
}

TEST_F(ExportTest, ConversionSettingsFollowTheFileType) {
  Open({{}, {}, {}, {}, {}, {}, {}, {}, {}, {}});
  int heights[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const CFX_WideString extension = i == 0 ? u"docx" : u"xls";
    CExportDocSettingDlg dialog(&host_, extension, nullptr);
    dialog.m_bAllPages = 0;
    dialog.m_nFirstPage = 1;
    dialog.m_nLastPage = 1;
    // The dialog does not decide this alone: whoever opens it sets the flag from the extension
    // before DoModal. Here docx shows the layout group and xls hides it.
    dialog.m_bHideLayout = CExportDocSettingDlg::ShowsLayoutFor(extension) ? 0 : 1;
    fvtest::OnNextModal answer([&](QWidget* pWidget) {
      auto* pDialog = dynamic_cast<CExportDocSettingDlg*>(pWidget);
      heights[i] = pDialog->height();
      EXPECT_EQ(pDialog->GetDlgItem(CExportDocSettingDlg::kLayoutGroup)->isHidden(), i == 1);
      // Entry 6 is page 7 and entry 2 is page 3, a range given backwards; GetPageChoice must
      // return it in order, as 3 to 7.
      Combo(pDialog, CExportDocSettingDlg::kFrom)->setCurrentIndex(6);
      Combo(pDialog, CExportDocSettingDlg::kTo)->setCurrentIndex(2);
      pDialog->OnOK();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    int current = 0, all = 0, first = 0, last = 0;
    dialog.GetPageChoice(&current, &all, &first, &last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 7);
  }
  // Hiding the layout group must also shorten the dialog, not leave a gap.
  EXPECT_LT(heights[1], heights[0]);
  EXPECT_FALSE(CExportDocSettingDlg::ShowsLanguageFor(u"TXT"));
  // Upper case is accepted here, unlike in FormatFromExtension.
  EXPECT_TRUE(CExportDocSettingDlg::ShowsLayoutFor(u"RTF"));
}

TEST_F(ExportTest, AClickOnALanguageTicksItOnceWhereverItHitsTheRow) {
  exporttest::RecordingConverter converter;
  host_.converter = &converter;
  registry_->WriteString(u"ConvertToOther", u"CurrentLanguage", u"en");
  CExport_LangSettingDlg dialog(&host_, nullptr, 3);
  std::vector<Qt::CheckState> states;
  fvtest::OnNextModal answer([&](QWidget* pWidget) {
    auto* pDialog = dynamic_cast<CExport_LangSettingDlg*>(pWidget);
    QTreeWidget* pList = pDialog->GetList();
    // The list must be shown and its events handled first, or the rows have no final geometry to
    // aim the clicks at.
    pDialog->show();
    QApplication::processEvents();
    // The row's check box, or a point on its text.
    auto point = [pList](int row, bool onBox) {
      const QRect rect = pList->visualItemRect(pList->topLevelItem(row));
      QStyleOptionViewItem option;
      option.initFrom(pList);
      option.rect = rect;
      // Without this feature the style reserves no room for a check box, and the point meant for
      // the box would miss it.
      option.features |= QStyleOptionViewItem::HasCheckIndicator;
      return onBox ? pList->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, pList).center()
                   : QPoint(rect.right() - 4, rect.center().y());
    };
    // Item views take mouse input on their viewport, and visualItemRect uses its coordinates.
    QWidget* pView = pList->viewport();
    for (int row = 0; row < pList->topLevelItemCount(); ++row) {
      // Row 0 is hit on the box, the others on the text. The view toggles a box by itself, so if
      // the dialog's own click handling toggled it too, the state would end where it began.
      QTest::mouseClick(pView, Qt::LeftButton, Qt::NoModifier, point(row, row == 0));
      states.push_back(pList->topLevelItem(row)->checkState(0));
    }
    // A double click as the system delivers it (a click, the second press as
    // a double click, its release): the first click toggles, the second only
    // on the box.
    for (int row = 0; row < 2; ++row) {
      const QPoint at = point(row, row == 0);
      QTest::mouseClick(pView, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseDClick(pView, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(pView, Qt::LeftButton, Qt::NoModifier, at);
      // English goes from unticked to ticked and back, since both presses hit the box. French goes
      // from ticked to unticked with the first click and stays so.
      states.push_back(pList->topLevelItem(row)->checkState(0));
    }
    // The space bar on the current item (French, the last one clicked).
    QTest::keyClick(pList, Qt::Key_Space);
    states.push_back(pList->topLevelItem(1)->checkState(0));
    pDialog->OnOK();
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // English (ticked) comes first by name: box, text, text; then the double
  // clicks on English's box and French's text, and the space bar on French.
  EXPECT_EQ(states, (std::vector<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Checked, Qt::Unchecked,
                                                 Qt::Unchecked, Qt::Checked}));
}

TEST_F(ExportTest, TheLanguageChoiceTicksSavedCodesOrTheInterfacesLanguages) {
  exporttest::RecordingConverter converter;
  host_.converter = &converter;
  // Collects the codes in row order, which is by language name and not the order in which they
  // were saved.
  auto ticked = [](CExport_LangSettingDlg* pDialog) {
    std::vector<std::string> codes;
    QTreeWidget* pList = pDialog->GetList();
    for (int row = 0; row < pList->topLevelItemCount(); ++row) {
      if (pList->topLevelItem(row)->checkState(0) == Qt::Checked)
        codes.push_back(pList->topLevelItem(row)->data(0, Qt::UserRole).toString().toStdString());
    }
    return codes;
  };
  // Saved "en" and "fr" apart by a space: exactly those; OK saves them.
  registry_->WriteString(u"ConvertToOther", u"CurrentLanguage", u"en fr");
  {
    CExport_LangSettingDlg dialog(&host_, nullptr, 3);
    std::vector<std::string> seen;
    int rows = 0;
    fvtest::OnNextModal answer([&](QWidget* pWidget) {
      auto* pDialog = dynamic_cast<CExport_LangSettingDlg*>(pWidget);
      seen = ticked(pDialog);
      rows = pDialog->GetList()->topLevelItemCount();
      pDialog->OnOK();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(rows, 3);  // the uninstalled language is not offered
    EXPECT_EQ(seen, (std::vector<std::string>{"en", "fr"}));
    CFX_WideString saved;
    registry_->GetString(saved, u"ConvertToOther", u"CurrentLanguage", u"");
    // The saved form is rewritten on OK: whatever separated the codes before, each is now followed
    // by a comma, the last one too.
    EXPECT_EQ(U8(saved), "en,fr,");
    // The dialog's third argument reaches the converter as the layout mode, and the converter is
    // asked just once.
    EXPECT_EQ(converter.layoutModes, std::vector<int>{3});
  }
  // Nothing saved and the German interface (id 15): the converter's
  // languages for "de", saved at once.
  registry_->DeleteValue(u"ConvertToOther", u"CurrentLanguage");
  // The interface language counts only while no choice is stored, so the value is deleted, and
  // both steps come before the dialog is built.
  host_.languageId = 15;
  CExport_LangSettingDlg dialog(&host_, nullptr, 4);
  std::vector<std::string> seen;
  fvtest::OnNextModal answer([&](QWidget* pWidget) {
    auto* pDialog = dynamic_cast<CExport_LangSettingDlg*>(pWidget);
    seen = ticked(pDialog);
    // Nothing ticked at OK saves an empty choice.
    for (int row = 0; row < pDialog->GetList()->topLevelItemCount(); ++row) {
      if (pDialog->GetList()->topLevelItem(row)->checkState(0) == Qt::Checked)
        pDialog->ToggleItem(row);
    }
    pDialog->OnOK();
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"en", "de"}));  // sorted by name: English, German
  CFX_WideString saved;
  // The default "x" tells a stored empty choice from a missing value, which would bring the
  // interface's languages back next time.
  registry_->GetString(saved, u"ConvertToOther", u"CurrentLanguage", u"x");
  EXPECT_EQ(U8(saved), "");
  // Comma, tab and line breaks all separate codes, and only whole codes match: "e" is not found
  // inside "de" or "en".
  EXPECT_TRUE(CExport_LangSettingDlg::IsCodeInList(u"de,\ten\r\nfr", u"en"));
  EXPECT_FALSE(CExport_LangSettingDlg::IsCodeInList(u"de,en", u"e"));
}
