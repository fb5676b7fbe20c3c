/*
 * Opens the printer's property sheet in a host object and works its pages as a user would, then
 * compares what is stored with what was entered. Controls are addressed by page constant and
 * numeric id and changed with helpers such as Click, Choose and Type. The changes count once
 * PressOk runs, while PressCancel drops them. Results are read back from the job file, the output
 * DevMode, the per-user values and the printer's driver data. Pointers to controls belong to one
 * opening of the sheet, so a test that reopens it looks them up again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ddi/printer_spooler.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/ui/ComPropSheetHost.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"
#include "printer/core/CFXC_FontSettings.h"
#include "printer/core/FXC_DEVMODE.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"
#include "printer/ui/tests/property_sheet_fixture.h"
#include "printer/ui/spoolix_ui_entry.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace {

using namespace printer_ui_test;

TEST_F(PropertySheetTest, PagesComeInOrderWithAboutLast) {
  ASSERT_EQ(m_pHost->GetPageCount(), 8);
  const char16_t* titles[] = {u"General",    u"Layout",          u"Fonts",    u"DocumentInfo",
                              u"Watermarks", u"Headers/Footers", u"Security", u"About"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m_pHost->GetPageTitle(i), titles[i]) << i;
  // Opening the sheet resets the output device mode to the defaults.
  EXPECT_EQ(DevMode().dmSize, 220);
  EXPECT_EQ(DevMode().dmFields, 0x0781FF5Fu);
  EXPECT_EQ(DevMode().dmPaperSize, 1);
  EXPECT_EQ(std::u16string(DevMode().dmSettingsFilePath), Job()->GetFilePath());
  // The About page shows the product line and the icon.
  EXPECT_EQ(Item<QLabel>(kAbout, 1001)->text(), QStringLiteral("Quillon Printer, Version 1.0.0.0725"));
  EXPECT_EQ(Item<QLabel>(kGeneral, 1714)->text().isEmpty(), false);
}

TEST_F(PropertySheetTest, OkWritesJobFileDevModeAndDefaults) {
  fvtest::ScopedTempDir out;
  Click(kGeneral, 1706);  // do not open the file
  // The version list runs downwards from 1.7, so index 3 is 17 - 3 = 14.
  Choose(Item<QComboBox>(kGeneral, 1717), 3);  // 1.4
  Choose(Item<QComboBox>(kGeneral, 1710), 1);  // 200 dpi
  Item<QLineEdit>(kGeneral, 1702)->setText(QString::fromStdString(out.path()));
  Click(kDocInfo, 1514);
  Type(Item<QLineEdit>(kDocInfo, 1508), "Quarterly report");
  Type(Item<QLineEdit>(kDocInfo, 1510), "Ada");
  Click(kFonts, 1605);  // no fonts
  Click(kFonts, 1606);  // no warning
  m_pHost->PressOk();
  ASSERT_EQ(m_pHost->GetOutcome(), IDOK);
  EXPECT_EQ(m_pHost->GetResult(), CPSUI_OK);

  EXPECT_EQ(JobInt(u"General", u"OpenFile"), 0);
  EXPECT_EQ(JobInt(u"General", u"PDFVersion"), 14);
  EXPECT_EQ(JobInt(u"General", u"UseDefaultFile"), 1);
  // The folder was entered without a final slash; the stored value has one.
  EXPECT_EQ(JobText(u"General", u"Folder"), platform::Utf8ToUtf16(out.path() + "/"));
  EXPECT_EQ(JobInt(u"Font", u"Embed"), 0);
  EXPECT_EQ(JobInt(u"Font", u"FontWarnMsg"), 0);
  EXPECT_EQ(JobInt(u"Font", u"BitmapFontSize"), 100);
  EXPECT_EQ(JobInt(u"DocumentInfo", u"IsAddDocInfo"), 1);
  EXPECT_EQ(JobText(u"DocumentInfo", u"Title"), u"Quarterly report");
  EXPECT_EQ(JobText(u"DocumentInfo", u"Author"), u"Ada");
  EXPECT_EQ(DevMode().dmPrintQuality, 200);
  EXPECT_EQ(DevMode().dmOrientation, 1);
  EXPECT_EQ(std::u16string(DevMode().dmFormName), u"Letter");
  // "Save As Default" stayed ticked: the per-user values follow.
  EXPECT_EQ(UserDword(FXC_USER_OPEN_FILE), 0u);
  EXPECT_EQ(UserDword(FXC_USER_PDF_VERSION), 14u);
  EXPECT_EQ(UserDword(FXC_USER_DPI), 200u);
  EXPECT_EQ(UserDword(FXC_USER_FONT_EMBED), 0u);
  EXPECT_EQ(UserDword(FXC_USER_ADD_DOC_INFO), 1u);
  FX_WCHAR title[64] = {};
  ReadUserString(FXC_USER_DOC_TITLE, title, 64, u"");
  EXPECT_EQ(std::u16string(title), u"Quarterly report");
  // Mode 0 leaves the printer a face list without names.
  std::vector<BYTE> faces;
  ASSERT_TRUE(GetPrinterDriverData(m_hPrinter, FXC_PRINTER_FONT_FACES, &faces));
  EXPECT_EQ(faces, (std::vector<BYTE>{4, 0, 0, 0}));

  // A second opening shows what was applied.
  Reopen();
  EXPECT_FALSE(Item<QCheckBox>(kGeneral, 1706)->isChecked());
  EXPECT_EQ(Item<QComboBox>(kGeneral, 1717)->currentIndex(), 3);
  EXPECT_TRUE(Item<QRadioButton>(kFonts, 1605)->isChecked());
  EXPECT_EQ(Item<QLineEdit>(kDocInfo, 1508)->text(), QStringLiteral("Quarterly report"));
}

TEST_F(PropertySheetTest, WithoutSaveAsDefaultOkLeavesTheUserDefaults) {
  Click(kGeneral, 1706);
  Click(kGeneral, 1713);  // untick "Save As Default"
  m_pHost->PressOk();
  EXPECT_EQ(JobInt(u"General", u"OpenFile"), 0);
  // 12345 is what UserDword gives here for values the sheet did not store. In
  // OkWritesJobFileDevModeAndDefaults, with the box ticked, the same two read 0 and 200.
  EXPECT_EQ(UserDword(FXC_USER_OPEN_FILE), 12345u);
  EXPECT_EQ(UserDword(FXC_USER_DPI), 12345u);
}

TEST_F(PropertySheetTest, CancelStoresNothing) {
  Click(kGeneral, 1706);
  Choose(Item<QComboBox>(kGeneral, 1717), 4);
  Click(kDocInfo, 1514);
  Type(Item<QLineEdit>(kDocInfo, 1508), "Draft");
  Choose(Item<QComboBox>(kLayout, 1807), 2);
  m_pHost->PressCancel();
  EXPECT_EQ(m_pHost->GetOutcome(), IDCANCEL);
  EXPECT_EQ(m_pHost->GetResult(), CPSUI_CANCEL);
  EXPECT_EQ(JobInt(u"General", u"OpenFile"), 1);
  // Index 4 would have stored 13; 17 is the value from before the sheet was changed.
  EXPECT_EQ(JobInt(u"General", u"PDFVersion"), 17);
  EXPECT_EQ(JobInt(u"DocumentInfo", u"IsAddDocInfo"), 0);
  EXPECT_EQ(UserDword(FXC_USER_OPEN_FILE), 12345u);
  EXPECT_EQ(UserDword(FXC_USER_UOM), 12345u);
  EXPECT_EQ(DevMode().dmPrintQuality, 300);
}

TEST_F(PropertySheetTest, ResolutionFieldFilter) {
  QComboBox* combo = Item<QComboBox>(kGeneral, 1710);
  QLineEdit* edit = combo->lineEdit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(combo->count(), 5);  // transparent imaging model: 300 down to 72
  Type(edit, "5000");
  EXPECT_EQ(edit->text(), QStringLiteral("300"));
  // The letters are dropped, which leaves 40. That is below the minimum of 72 but stays while
  // typing, because a small number may be the start of a larger one, as 1 is of 150. Leaving the
  // field applies the minimum.
  Type(edit, "4a0b");
  EXPECT_EQ(edit->text(), QStringLiteral("40"));
  LeaveField(edit);
  EXPECT_EQ(edit->text(), QStringLiteral("72"));

  // The box starts ticked, so this click clears it and the list grows from five entries to eight,
  // with 2400 as the new maximum.
  Click(kGeneral, 1711);  // without the transparent imaging model
  EXPECT_EQ(combo->count(), 8);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("2400"));
  Type(edit, "5000");
  EXPECT_EQ(edit->text(), QStringLiteral("2400"));
  // Ticking the box again brings a larger value down to 300.
  Click(kGeneral, 1711);
  EXPECT_EQ(combo->count(), 5);
  EXPECT_EQ(edit->text(), QStringLiteral("300"));

  // There is no LeaveField call here, so OK has to deal with the empty field itself and stores the
  // minimum, 72.
  edit->clear();
  m_pHost->PressOk();
  EXPECT_EQ(DevMode().dmPrintQuality, 72);
}

TEST_F(PropertySheetTest, PdfA1bForcesEmbeddingAllFonts) {
  // Chosen before the Fonts page was opened: the page opens with all fonts.
  Click(kFonts, 1604);
  Click(kGeneral, 1712);
  QTreeWidget* list = Item<QTreeWidget>(kFonts, 1608);
  EXPECT_TRUE(Item<QRadioButton>(kFonts, 1602)->isChecked());
  EXPECT_FALSE(list->isEnabled());
  EXPECT_FALSE(Item<QPushButton>(kFonts, 1609)->isEnabled());
  // An empty list would let the loop below pass without checking anything.
  ASSERT_GT(list->topLevelItemCount(), 0);
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Checked) << i;

  // Choosing the list leaves PDF/A-1b on the General page.
  Click(kFonts, 1604);
  // The link works in both directions: PDF/A-1b needs all fonts embedded, so picking single
  // families has to give it up.
  EXPECT_FALSE(Item<QCheckBox>(kGeneral, 1712)->isChecked());
  EXPECT_TRUE(list->isEnabled());
  // Ticking it again while the Fonts page is open embeds all fonts at once.
  Click(kGeneral, 1712);
  EXPECT_TRUE(Item<QRadioButton>(kFonts, 1602)->isChecked());
  EXPECT_FALSE(list->isEnabled());
}

TEST_F(PropertySheetTest, FontListStoresTheTickedFamilies) {
  QTreeWidget* list = Item<QTreeWidget>(kFonts, 1608);
  ASSERT_GE(list->topLevelItemCount(), 2);
  // Families are listed once, without vertical faces.
  QStringList names;
  for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
  EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size());
  for (const QString& name : names) EXPECT_FALSE(name.startsWith(u'@'));

  Click(kFonts, 1604);
  Click(kFonts, 1610);  // clear all
  list->topLevelItem(0)->setCheckState(0, Qt::Checked);
  list->topLevelItem(1)->setCheckState(0, Qt::Checked);
  m_pHost->PressOk();
  std::vector<BYTE> faces;
  ASSERT_TRUE(GetPrinterDriverData(m_hPrinter, FXC_PRINTER_FONT_FACES, &faces));
  // The names go in list order. The expected bytes come from the core's own builder, so this
  // checks which families are stored and not the byte layout.
  EXPECT_EQ(faces, CFXC_FontSettings::BuildFacesValue(
                       {platform::FromQString(names[0]), platform::FromQString(names[1])}));
  EXPECT_EQ(JobInt(u"Font", u"Embed"), 1);

  // The next opening ticks the stored families only.
  Reopen();
  list = Item<QTreeWidget>(kFonts, 1608);
  EXPECT_TRUE(list->isEnabled());
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
  if (list->topLevelItemCount() > 2) {
    EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Unchecked);
  }
}

TEST_F(PropertySheetTest, LayoutCustomSizesByUnit) {
  QListWidget* forms = Item<QListWidget>(kLayout, 1802);
  QComboBox* unit = Item<QComboBox>(kLayout, 1807);
  QLineEdit* height = Item<QLineEdit>(kLayout, 1814);
  QLineEdit* width = Item<QLineEdit>(kLayout, 1815);
  EXPECT_EQ(forms->item(0)->text(), QStringLiteral("Custom-size Form"));
  EXPECT_EQ(forms->currentItem()->text(), QStringLiteral("Letter"));
  EXPECT_FALSE(height->isEnabled());
  EXPECT_EQ(unit->currentIndex(), 0);  // inch in the C locale
  EXPECT_EQ(height->text(), QStringLiteral("11.00"));
  EXPECT_EQ(Item<QLabel>(kLayout, 1812)->text(), QStringLiteral("Inch"));

  forms->setCurrentRow(0);
  EXPECT_TRUE(height->isEnabled());
  // The field's limits in inches; numbers only, one decimal point.
  width->selectAll();
  // selectAll makes the keys replace the old text. The 5 is accepted, but the 0 would make 50,
  // above the limit of 44, so the field changes to 44.00.
  QTest::keyClicks(width, "50");
  EXPECT_EQ(width->text(), QStringLiteral("44.00"));
  width->clear();
  // Emptying the field gives the minimum at once: 10 mm / 25.4 = 0.39 inch.
  EXPECT_EQ(width->text(), QStringLiteral("0.39"));
  width->selectAll();
  // The x and the second point are ignored, so 8, a point, 5 and 0 remain.
  QTest::keyClicks(width, "8x.5.0");
  EXPECT_EQ(width->text(), QStringLiteral("8.50"));
  height->selectAll();
  QTest::keyClicks(height, "11");
  EXPECT_EQ(height->text(), QStringLiteral("11"));
  // Another unit rewrites the fields.
  Choose(unit, 2);
  // 8.50 x 25.4 = 215.90 and 11 x 25.4 = 279.40; the 11 typed without decimals is converted as
  // well.
  EXPECT_EQ(width->text(), QStringLiteral("215.90"));
  EXPECT_EQ(height->text(), QStringLiteral("279.40"));
  EXPECT_EQ(Item<QLabel>(kLayout, 1813)->text(), QStringLiteral("Millimeter"));
  Choose(unit, 0);
  EXPECT_EQ(width->text(), QStringLiteral("8.50"));
  Click(kLayout, 1817);  // landscape

  m_pHost->PressOk();
  // The device mode counts in tenths of a millimetre, so 215.9 mm is 2159 whatever unit the page
  // shows.
  EXPECT_EQ(DevMode().dmPaperWidth, 2159);
  EXPECT_EQ(DevMode().dmPaperLength, 2794);
  EXPECT_EQ(DevMode().dmPaperSize, 256);
  EXPECT_EQ(std::u16string(DevMode().dmFormName), u"Custom-size Form");
  EXPECT_EQ(DevMode().dmOrientation, 2);
  EXPECT_EQ(UserDword(FXC_USER_PAPER_SIZE), 256u);
  EXPECT_EQ(UserDword(FXC_USER_PAPER_WIDTH), 2159u);
  EXPECT_EQ(UserDword(FXC_USER_UOM), 0u);
}

TEST_F(PropertySheetTest, LayoutRefusesAWidthBelowTenMillimetres) {
  Item<QListWidget>(kLayout, 1802)->setCurrentRow(0);
  Choose(Item<QComboBox>(kLayout, 1807), 2);
  QLineEdit* width = Item<QLineEdit>(kLayout, 1815);
  width->selectAll();
  // A single 5 is below the limit but could still become 50, so it stays in the field.
  QTest::keyClicks(width, "5");
  EXPECT_EQ(width->text(), QStringLiteral("5"));
  // OK does not refuse the small width: the sheet closes and just the size is left out.
  m_pHost->PressOk();
  EXPECT_EQ(m_pHost->GetOutcome(), IDOK);
  // The size stays the default Letter's; the orientation still applies.
  EXPECT_EQ(DevMode().dmPaperWidth, 2159);
  EXPECT_EQ(DevMode().dmPaperSize, 1);
  EXPECT_EQ(DevMode().dmOrientation, 1);
}

TEST_F(PropertySheetTest, LayoutFormChoiceGoesIntoTheDevMode) {
  QListWidget* forms = Item<QListWidget>(kLayout, 1802);
  const QList<QListWidgetItem*> a5 = forms->findItems(QStringLiteral("A5"), Qt::MatchExactly);
  ASSERT_EQ(a5.size(), 1);
  forms->setCurrentItem(a5[0]);
  EXPECT_FALSE(Item<QLineEdit>(kLayout, 1814)->isEnabled());
  // A5 is 148 mm wide, and 148 / 25.4 = 5.83 inches.
  EXPECT_EQ(Item<QLineEdit>(kLayout, 1815)->text(), QStringLiteral("5.83"));
  m_pHost->PressOk();
  EXPECT_EQ(DevMode().dmPaperSize, 11);
  EXPECT_EQ(DevMode().dmPaperWidth, 1480);
  EXPECT_EQ(DevMode().dmPaperLength, 2100);
  EXPECT_EQ(std::u16string(DevMode().dmFormName), u"A5");
}

TEST_F(PropertySheetTest, DocumentInformationComesBackWhenTickedAgain) {
  Click(kDocInfo, 1514);
  Type(Item<QLineEdit>(kDocInfo, 1509), "Budget");
  // Unticking empties the field on screen, but the page keeps the text, and the third click brings
  // it back.
  Click(kDocInfo, 1514);
  EXPECT_TRUE(Item<QLineEdit>(kDocInfo, 1509)->text().isEmpty());
  EXPECT_FALSE(Item<QLineEdit>(kDocInfo, 1509)->isEnabled());
  Click(kDocInfo, 1514);
  EXPECT_EQ(Item<QLineEdit>(kDocInfo, 1509)->text(), QStringLiteral("Budget"));
  EXPECT_EQ(Item<QLineEdit>(kDocInfo, 1513)->text(),
            QStringLiteral("Quillon Creator Version 1.0.0.1"));
  // The creator text is fixed: its field stays disabled even while the box is ticked.
  EXPECT_FALSE(Item<QLineEdit>(kDocInfo, 1513)->isEnabled());
}

TEST_F(PropertySheetTest, BrowseFillsTheFolder) {
  fvtest::ScopedTempDir chosen;
  // The answer is queued first, because the scripted service has to have it ready when the click
  // asks for a folder.
  m_Modal.QueueFolder(CFX_WideString::FromUTF8(chosen.path()));
  Click(kGeneral, 1703);
  EXPECT_EQ(Item<QLineEdit>(kGeneral, 1702)->text(), QString::fromStdString(chosen.path()));
}

}  // namespace

namespace {

// A language file beside the library relabels the pages and names them.
class TranslatedSheetTest : public PropertySheetTest {
 protected:
  static std::string WriteLanguageFile(const fvtest::ScopedTempDir& dir) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is returned. The literals are split after \xBC because the next
    // letters, c and b, are hexadecimal digits and would be read as part of the escape.
    std::ofstream(dir.Child("creator_language_deutsch.xml"))
        << "<Language><Dialogs>"
           "<Dialog id=\"1700\" text=\"Allgemein\">"
           "<Control id=\"1704\" text=\"Vorhandene PDF-Datei ohne R\xC3\xBC" "ckfrage \xC3\xBC" "berschreiben\"/>"
           "</Dialog></Dialogs></Language>";
    return dir.path();
  }
  // Must stay above m_Component: members are initialised in this order, and the folder has to
  // exist when the language file is written into it. On destruction the folder goes last.
  fvtest::ScopedTempDir m_Folder;
  fvtest::ScopedEnv m_Component{"FOLIVANE_COMPONENT_DIR", WriteLanguageFile(m_Folder)};
};

TEST_F(TranslatedSheetTest, PagesTakeTheirTextsFromTheLanguageFile) {
  EXPECT_EQ(m_pHost->GetPageTitle(kGeneral), u"Allgemein");
  // The language file has no entry for this page, so its built-in title stays.
  EXPECT_EQ(m_pHost->GetPageTitle(kLayout), u"Layout");
  EXPECT_EQ(Item<QCheckBox>(kGeneral, 1704)->text(),
            QStringLiteral("Vorhandene PDF-Datei ohne R\u00FCckfrage \u00FCberschreiben"));
  // Missing entries are handled per control: 1705 is on the translated page but not in the file,
  // so it keeps its English text.
  EXPECT_EQ(Item<QCheckBox>(kGeneral, 1705)->text(),
            QStringLiteral("Use default filename and save to default folder"));
}

}  // namespace

namespace {

// An output buffer too small for the printer's device mode counts as none:
// nothing is written into it and the pages change nothing.
TEST_F(PropertySheetTest, TooSmallOutputDevModeIsLeftAlone) {
  Close();
  // The buffer really has 740 bytes and it is the stated size that is too small, so a stray write
  // shows up as a changed byte instead of running past the end.
  m_DevMode.assign(740, 0xEE);
  m_Header.cbOut = 220;
  Open();
  EXPECT_EQ(m_DevMode[0], 0xEE);
  Click(kGeneral, 1706);
  m_pHost->PressOk();
  EXPECT_EQ(m_pHost->GetOutcome(), IDOK);
  // In the wide DEVMODE layout offset 90 is dmPrintQuality, a field that OK normally fills in.
  EXPECT_EQ(m_DevMode[90], 0xEE);
  EXPECT_EQ(JobInt(u"General", u"OpenFile"), 1);
}

}  // namespace
