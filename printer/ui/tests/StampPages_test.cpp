// The Watermarks and Headers/Footers pages in the real property sheet: their
// values per watermark type, units, filters and arrows, the General page's
// PDF/A-1b box, token insertion, the image chooser's limits, what apply
// writes, and the live previews stamped through the printer's own code.

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <filesystem>
#include <fstream>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_bmp.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "printer/ui/stamp_preview.h"
#include "platform/ui/owner_drawn_controls.h"
#include "printer/core/CFXC_HeadFootModule.h"
#include "printer/core/CFXC_WaterMarkModule.h"
#include "printer/core/settings_names.h"
#include "printer/ui/CFXC_GeneralPage.h"
#include "printer/ui/CFXC_HeadFootPage.h"
#include "printer/ui/CFXC_WaterMarkPage.h"
#include "printer/ui/tests/property_sheet_fixture.h"
#include "testing/ScopedTempDir.h"

namespace printer_ui_test {
namespace {

// Each control lookup below goes through Page(), which activates the page it names, so reading a
// field also switches the sheet to that page. Edits are made in the real widgets, and the results
// are read from three places: the widget text, the module's current values, and the preview
// document and bitmap.
class StampPagesTest : public PropertySheetTest {
 protected:
  QLineEdit* Edit(PageIndex page, int id) { return Item<QLineEdit>(page, id); }
  QString Text(PageIndex page, int id) { return Edit(page, id)->text(); }
  // Replaces the whole text in one step without key events, unlike Type(). The bytes are decoded
  // as UTF-8, so a test can enter characters outside ASCII as escapes.
  void Set(PageIndex page, int id, const char* text) {
    Edit(page, id)->setText(QString::fromUtf8(text));
  }
  // The page is activated before its object is fetched from the module. The result is null when
  // the module has no page or one of another class, so tests check it before relying on it.
  CFXC_WaterMarkPage* WatermarkPage() {
    Page(kWatermark);
    return dynamic_cast<CFXC_WaterMarkPage*>(FXC_FindWaterMarkModule()->GetPage());
  }
  CFXC_HeadFootPage* HeadFootPage() {
    Page(kHeadFoot);
    return dynamic_cast<CFXC_HeadFootPage*>(FXC_FindHeadFootModule()->GetPage());
  }
  // A reference to the values being edited, not a copy. Tests read it straight after an edit,
  // before OK is pressed, to see that the page has already stored the field.
  FXC_WATERMARK_VALUES& Watermark() { return FXC_FindWaterMarkModule()->GetSettings()->m_Current; }
  FXC_HEADFOOT_VALUES& HeadFoot() { return FXC_FindHeadFootModule()->GetSettings()->m_Current; }
  // Gives the pages the user's stored values, as the next sheet would.
  void StoreUserValues(std::initializer_list<std::pair<const FX_WCHAR*, DWORD>> values) {
    // The order matters: the values are written first, both modules then load them, and only then
    // is the sheet rebuilt, so that its controls start from the loaded values.
    for (const auto& value : values) WriteUserDword(value.first, value.second);
    FXC_FindWaterMarkModule()->LoadDefaults();
    FXC_FindHeadFootModule()->LoadDefaults();
    Reopen();
  }
  // Pixels of the preview that are not white.
  static int Inked(const CFX_DIBitmap* bitmap) {
    int inked = 0;
    // A null bitmap ends the loop at once and counts as 0. The mask drops the top byte, so
    // 0xFFFFFFFF and 0x00FFFFFF are both white.
    for (int y = 0; bitmap && y < bitmap->GetHeight(); ++y)
      for (int x = 0; x < bitmap->GetWidth(); ++x) inked += (bitmap->GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return inked;
  }
  // Counts the entries in the first page's XObject resources. A missing document, resource
  // dictionary or XObject dictionary gives 0, so 0 alone does not tell an unstamped preview from
  // no preview at all.
  static size_t Forms(CPDF_Document* doc) {
    CPDF_Dictionary* resources = doc ? doc->GetPage(0)->GetDict("Resources") : nullptr;
    CPDF_Dictionary* forms = resources ? resources->GetDict("XObject") : nullptr;
    return forms ? forms->GetCount() : 0;
  }
  // Where the stamp's form lands on the first page.
  static CFX_FloatRect StampBox(CPDF_Document* doc) {
    CPDF_Page page;
    // An empty rectangle stands for no document, a page that does not load, or a page without a
    // form object. Callers have to rule it out before they compare positions.
    if (!doc || !page.Load(doc, doc->GetPage(0))) return CFX_FloatRect();
    page.ParseContent();
    // GetNextObject moves pos on, and the loop ends when it becomes null. The first form object
    // decides the result, which is enough for a page that carries a single stamp.
    for (FX_POSITION pos = page.GetFirstObjectPosition(); pos;) {
      CPDF_PageObject* object = page.GetNextObject(pos);
      if (object->GetType() == PDFPAGE_FORM)
        return CFX_FloatRect(object->m_Left, object->m_Bottom, object->m_Right, object->m_Top);
    }
    return CFX_FloatRect();
  }
};

// Enters one set of values as image and another as text, and switches between the types to show
// that neither set overwrites the other.
TEST_F(StampPagesTest, ImageAndTextKeepTheirOwnOffsetsOpacityAndRotation) {
  CFXC_WaterMarkPage* page = WatermarkPage();
  ASSERT_NE(page, nullptr);
  Click(kWatermark, IDC_WM_ADD);
  ASSERT_TRUE(Item<QRadioButton>(kWatermark, IDC_WM_IMAGE)->isChecked());
  Set(kWatermark, IDC_WM_OPACITY, "40");
  Set(kWatermark, IDC_WM_ROTATION, "10");
  Set(kWatermark, IDC_WM_LEFT, "1");
  Click(kWatermark, IDC_WM_TEXT);
  // The text type still shows its own starting values, although 40, 10 and 1 were just entered for
  // the image.
  EXPECT_EQ(Text(kWatermark, IDC_WM_OPACITY), "100");
  EXPECT_EQ(Text(kWatermark, IDC_WM_ROTATION), "0");
  EXPECT_EQ(Text(kWatermark, IDC_WM_LEFT), "0.00");
  EXPECT_FALSE(Item<QWidget>(kWatermark, IDC_WM_SCALE)->isEnabled());
  // isVisibleTo asks whether the field would show if that parent were shown, so the answer does
  // not depend on the sheet being on screen.
  EXPECT_TRUE(Item<QWidget>(kWatermark, IDC_WM_CONTENT)->isVisibleTo(Item<QWidget>(kWatermark, IDC_WM_ADD)->parentWidget()));
  Set(kWatermark, IDC_WM_OPACITY, "70");
  Set(kWatermark, IDC_WM_ROTATION, "-20");
  Set(kWatermark, IDC_WM_LEFT, "2");
  Click(kWatermark, IDC_WM_IMAGE);
  EXPECT_EQ(Text(kWatermark, IDC_WM_OPACITY), "40");
  EXPECT_EQ(Text(kWatermark, IDC_WM_ROTATION), "10");
  EXPECT_EQ(Text(kWatermark, IDC_WM_LEFT), "1.00");
  Click(kWatermark, IDC_WM_TEXT);
  EXPECT_EQ(Text(kWatermark, IDC_WM_OPACITY), "70");
  EXPECT_EQ(Text(kWatermark, IDC_WM_ROTATION), "-20");
  EXPECT_EQ(Text(kWatermark, IDC_WM_LEFT), "2.00");
  // Offsets are stored in tenths of a millimetre whatever unit is displayed: 1 inch is 25.4 mm,
  // stored as 254, and 2 inches are 508. Both remain stored at once, whichever type is selected.
  EXPECT_EQ(Watermark().imageLeft, 254);
  EXPECT_EQ(Watermark().textLeft, 508);
}

TEST_F(StampPagesTest, UnitsFiltersArrowsAndLimits) {
  // 254 tenths of a millimetre are exactly one inch, so the same stored value must read 1.00 in
  // inches, 25.40 in millimetres and 2.54 in centimetres.
  StoreUserValues({{FXC_USER_WATERMARK_XOFFSET, 254}, {FXC_USER_HEADFOOT_TOP, 254}});
  WatermarkPage();
  EXPECT_EQ(Text(kWatermark, IDC_WM_LEFT), "1.00");
  Choose(Item<QComboBox>(kWatermark, IDC_WM_UNITS), 2);  // millimetres
  EXPECT_EQ(Text(kWatermark, IDC_WM_LEFT), "25.40");
  EXPECT_EQ(Item<QLabel>(kWatermark, IDC_WM_LEFT_UNIT)->text(), "mm");
  // Changing the unit rewrites the displayed text only. If the stored value were recomputed from
  // the rounded text, repeated unit changes could make it drift.
  EXPECT_EQ(Watermark().imageLeft, 254);
  // Letter paper: a left offset beyond 215.9 mm is held at the paper's width.
  Set(kWatermark, IDC_WM_LEFT, "300");
  EXPECT_EQ(Text(kWatermark, IDC_WM_LEFT), "215.90");
  // Characters a number cannot hold are dropped as they are typed.
  Click(kWatermark, IDC_WM_ADD);
  Set(kWatermark, IDC_WM_OPACITY, "4a5");
  EXPECT_EQ(Text(kWatermark, IDC_WM_OPACITY), "45");
  // An emptied opacity field falls back to 100 rather than staying blank or becoming 0.
  Set(kWatermark, IDC_WM_OPACITY, "");
  EXPECT_EQ(Text(kWatermark, IDC_WM_OPACITY), "100");
  // Rotation is held at its lower limit: -95 becomes -90 in the field itself.
  Set(kWatermark, IDC_WM_ROTATION, "-95");
  EXPECT_EQ(Text(kWatermark, IDC_WM_ROTATION), "-90");
  auto* spin = dynamic_cast<platform::UpDownControl*>(Item<QWidget>(kWatermark, IDC_WM_OPACITY_SPIN));
  ASSERT_NE(spin, nullptr);
  // The opacity is 100 here, from the emptied field above. One step down gives 99, the first step
  // up returns to 100, and the second has no effect because 100 is the upper limit.
  spin->Step(false);
  EXPECT_EQ(Text(kWatermark, IDC_WM_OPACITY), "99");
  spin->Step(true);
  spin->Step(true);
  EXPECT_EQ(Text(kWatermark, IDC_WM_OPACITY), "100");
  EXPECT_EQ(Watermark().imageOpacity, 100);

  HeadFootPage();
  EXPECT_EQ(Text(kHeadFoot, IDC_HF_TOP), "1.00");
  Choose(Item<QComboBox>(kHeadFoot, IDC_HF_UNITS), 1);  // centimetres
  EXPECT_EQ(Text(kHeadFoot, IDC_HF_TOP), "2.54");
  EXPECT_EQ(HeadFoot().top, 254);
}

// Stores one add box as on and the other as off, so that restoring the stored state can be told
// apart from simply ticking or clearing both.
TEST_F(StampPagesTest, PdfA1bAndOldVersionsDisableBothAddBoxes) {
  StoreUserValues({{FXC_USER_ADD_WATERMARK, 1}, {FXC_USER_ADD_HEADFOOT, 0}});
  Page(kGeneral);
  WatermarkPage();
  HeadFootPage();
  // These pointers are used again after other pages have been activated, so the test relies on the
  // sheet keeping a page's controls when it switches pages.
  auto* watermarkAdd = Item<QCheckBox>(kWatermark, IDC_WM_ADD);
  auto* headFootAdd = Item<QCheckBox>(kHeadFoot, IDC_HF_ADD);
  EXPECT_TRUE(watermarkAdd->isChecked());
  // The live state now differs from the stored 0. Without this click the later check could not
  // tell whether the stored state or the last state came back.
  headFootAdd->click();  // on for this sheet only
  ASSERT_TRUE(headFootAdd->isChecked());

  Click(kGeneral, IDC_GENERAL_PDFA1B);
  for (QCheckBox* add : {watermarkAdd, headFootAdd}) {
    EXPECT_FALSE(add->isChecked());
    EXPECT_FALSE(add->isEnabled());
  }
  // Unticking the box from outside must also disable the fields that depend on it, just as a click
  // on the box would.
  EXPECT_FALSE(Item<QWidget>(kHeadFoot, IDC_HF_LEFT_TEXT)->isEnabled());
  // Cleared again: the boxes come back as the user stored them.
  Click(kGeneral, IDC_GENERAL_PDFA1B);
  // The watermark box returns ticked because 1 is stored. The header box returns cleared because 0
  // is stored, even though it was ticked just before PDF/A-1b was chosen.
  EXPECT_TRUE(watermarkAdd->isEnabled() && watermarkAdd->isChecked());
  EXPECT_TRUE(headFootAdd->isEnabled());
  EXPECT_FALSE(headFootAdd->isChecked());

  Choose(Item<QComboBox>(kGeneral, IDC_GENERAL_VERSION), 4);  // 1.3
  EXPECT_FALSE(watermarkAdd->isEnabled());
  EXPECT_FALSE(headFootAdd->isEnabled());
  Choose(Item<QComboBox>(kGeneral, IDC_GENERAL_VERSION), 0);  // 1.7
  EXPECT_TRUE(watermarkAdd->isEnabled());
}

TEST_F(StampPagesTest, TokensGoToTheCaretAndTextsToTheEditedTemplates) {
  CFXC_HeadFootPage* page = HeadFootPage();
  ASSERT_NE(page, nullptr);
  Click(kHeadFoot, IDC_HF_ADD);
  QLineEdit* right = Edit(kHeadFoot, IDC_HF_RIGHT_TEXT);
  right->setText(QStringLiteral("Page  of 9"));
  // The focus event is sent directly, so choosing the insertion target does not depend on the test
  // window really receiving the keyboard focus.
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(right, &in);
  EXPECT_EQ(page->GetInsertionTarget(), IDC_HF_RIGHT_TEXT);
  // Position 5 lies between the two spaces of "Page  of 9", so the token is inserted there with
  // one space left on each side.
  right->setCursorPosition(5);
  Click(kHeadFoot, IDC_HF_INSERT_PAGE);
  EXPECT_EQ(right->text(), "Page <<page 1>> of 9");
  EXPECT_EQ(HeadFoot().headRight, u"Page <<page 1>> of 9");

  // Typed while footers are edited: a footer template.
  Click(kHeadFoot, IDC_HF_EDIT_FOOTERS);
  // The same three fields serve headers and footers. Switching loads the footer templates, which
  // are still empty, while the header text waits in the settings and returns below.
  EXPECT_EQ(right->text(), "");
  Set(kHeadFoot, IDC_HF_LEFT_TEXT, "Confidential");
  EXPECT_EQ(HeadFoot().footLeft, u"Confidential");
  // The header template must stay empty: text typed while footers are edited may reach only the
  // footer set.
  EXPECT_EQ(HeadFoot().headLeft, u"");
  Click(kHeadFoot, IDC_HF_EDIT_HEADERS);
  EXPECT_EQ(right->text(), "Page <<page 1>> of 9");
}

TEST_F(StampPagesTest, ImageFilesUpToTwoMebibytesAreTaken) {
  fvtest::ScopedTempDir dir;
  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(96, 48, FXDIB_Rgb));
  // A colour other than white, so that the preview check at the end can find the picture by its
  // inked pixels.
  bitmap.Clear(0xFF2040C0);
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(FXCodec_BmpEncode(&bitmap, nullptr, &bmp));
  // The same picture padded to exactly the limit, and one byte more.
  std::vector<uint8_t> limit = bmp;
  // Zero bytes after the picture change the file's size without touching the image data, so only
  // the size rule separates this file from the next one.
  limit.resize(CFXC_WaterMarkPage::kMaxImageBytes, 0);
  std::vector<uint8_t> over = limit;
  over.push_back(0);
  const std::string atLimit = dir.Child("limit.bmp");
  const std::string tooLarge = dir.Child("over.bmp");
  const std::string broken = dir.Child("broken.jpg");
  ASSERT_TRUE(FXCodec_WriteFile(CFX_ByteString(atLimit), limit));
  ASSERT_TRUE(FXCodec_WriteFile(CFX_ByteString(tooLarge), over));
  ASSERT_TRUE(FXCodec_WriteFile(CFX_ByteString(broken), std::vector<uint8_t>{1, 2, 3}));

  WatermarkPage();
  Click(kWatermark, IDC_WM_ADD);
  // The answer has to be queued before the click, because the file dialog takes it while the click
  // is being handled.
  for (const std::string& refused : {tooLarge, broken}) {
    m_Modal.QueueOpenFiles({CFX_WideString::FromUTF8(refused)});
    Click(kWatermark, IDC_WM_BROWSE);
  }
  // One message per refused file, in the order they were chosen. The three-byte file is well under
  // the size limit, so it is refused for its format.
  ASSERT_EQ(m_Modal.MessageBoxCalls().size(), 2u);
  EXPECT_EQ(m_Modal.MessageBoxCalls()[0].text, u"The file size should be less than 2M.");
  EXPECT_EQ(m_Modal.MessageBoxCalls()[1].text, u"The format of selected file is invalid.");
  EXPECT_EQ(m_Modal.MessageBoxCalls()[0].caption, u"Quillon Creator");
  // A refused file leaves no path behind, so the field is as empty as before the first attempt.
  EXPECT_EQ(Text(kWatermark, IDC_WM_PATH), "");

  m_Modal.QueueOpenFiles({CFX_WideString::FromUTF8(atLimit)});
  Click(kWatermark, IDC_WM_BROWSE);
  // A file of exactly kMaxImageBytes is accepted, so the limit is inclusive and one more byte is
  // the first size refused.
  EXPECT_EQ(Text(kWatermark, IDC_WM_PATH).toStdString(), atLimit);
  EXPECT_EQ(m_Modal.FileDialogCalls().back().filter, u"jpg(*.jpg)|*.jpg|bmp(*.bmp)|*.bmp||");
  EXPECT_EQ(Watermark().pixelWidth, 96);
  EXPECT_NEAR(Watermark().imageWidth, 25.4, 0.001);  // 96 pixels at 96 dpi, 100 %
  Set(kWatermark, IDC_WM_SCALE, "50");
  // 48 pixels at 96 dpi are half an inch, or 12.7 mm, and 50 % of that is 6.35 mm. Changing the
  // scale therefore recomputes the size from the pixel count.
  EXPECT_NEAR(Watermark().imageHeight, 6.35, 0.001);
  // The preview shows the picture.
  CFXC_WaterMarkPage* page = WatermarkPage();
  EXPECT_EQ(Forms(page->GetPreviewDocument()), 1u);
  EXPECT_GT(Inked(page->GetPreviewBitmap()), 0);
}

TEST_F(StampPagesTest, ApplyWritesTheJobAndPreviewsFollowTheValues) {
  CFXC_WaterMarkPage* watermark = WatermarkPage();
  ASSERT_NE(watermark, nullptr);
  EXPECT_EQ(Forms(watermark->GetPreviewDocument()), 0u);  // switched off
  Click(kWatermark, IDC_WM_ADD);
  Click(kWatermark, IDC_WM_TEXT);
  // The two escaped bytes are the UTF-8 form of U+03B1. The job check below expects that
  // character, which shows that the text survives both the field and the job store.
  Set(kWatermark, IDC_WM_CONTENT, "Draft \xCE\xB1");
  Choose(Item<QComboBox>(kWatermark, IDC_WM_SIZE), 13);  // 36 points
  // The colour has the byte order 0x00BBGGRR, so 0x0000C000 is pure green at 192, which is what
  // the button's centre pixel is compared with.
  m_Modal.QueueColor(0x0000C000);
  Click(kWatermark, IDC_WM_COLOR);
  EXPECT_EQ(Watermark().color, 0x0000C000u);
  // There is one form even after several edits, so each change replaces the earlier stamp instead
  // of adding another on top.
  EXPECT_EQ(Forms(watermark->GetPreviewDocument()), 1u);
  EXPECT_GT(Inked(watermark->GetPreviewBitmap()), 0);
  // The colour button shows the colour.
  const QImage button = Item<QWidget>(kWatermark, IDC_WM_COLOR)->grab().toImage();
  EXPECT_EQ(QColor(button.pixel(button.width() / 2, button.height() / 2)), QColor(0, 192, 0));

  CFXC_HeadFootPage* headFoot = HeadFootPage();
  Click(kHeadFoot, IDC_HF_ADD);
  Set(kHeadFoot, IDC_HF_CENTER_TEXT, "Report");
  EXPECT_EQ(Forms(headFoot->GetPreviewDocument()), 1u);
  EXPECT_GT(Inked(headFoot->GetPreviewBitmap()), 0);

  // Job values are read only after OK, which is the step that writes them. Until then the edits
  // are checked in the modules' current values.
  m_pHost->PressOk();
  EXPECT_EQ(JobInt(u"WaterMark", u"AddWatermark"), 1);
  // Type 0 is the text watermark, and the image path stays empty because no picture was chosen.
  EXPECT_EQ(JobInt(u"WaterMark", u"WatermarkType"), 0);
  EXPECT_EQ(JobText(u"WaterMark", u"WatermarkText"), u"Draft \u03B1");
  EXPECT_EQ(JobInt(u"WaterMark", u"WatermarkFontSize"), 36);
  EXPECT_EQ(JobInt(u"WaterMark", u"WatermarkColor"), 0x0000C000);
  EXPECT_EQ(JobText(u"WaterMark", u"WatermarkImgPath"), u"");
  EXPECT_EQ(JobInt(u"HeadAndFoot", u"AddHeadfoot"), 1);
  EXPECT_EQ(JobText(u"HeadAndFoot", u"HeadCenter"), u"Report");
  EXPECT_EQ(JobInt(u"HeadAndFoot", u"SetHead"), 1);
  // "Save As Default" is on: the user's values follow.
  EXPECT_EQ(UserDword(u"AddWatermark"), 1u);
  EXPECT_EQ(UserDword(u"WatermarkFontSize"), 36u);
}

// Clearing an add box disables the page but keeps the last preview; ticking
// it again stamps the preview afresh.
TEST_F(StampPagesTest, ClearingAddKeepsTheLastPreview) {
  CFXC_WaterMarkPage* watermark = WatermarkPage();
  Click(kWatermark, IDC_WM_ADD);
  Click(kWatermark, IDC_WM_TEXT);
  Set(kWatermark, IDC_WM_CONTENT, "Draft");
  CFXC_HeadFootPage* headFoot = HeadFootPage();
  Click(kHeadFoot, IDC_HF_ADD);
  Set(kHeadFoot, IDC_HF_LEFT_TEXT, "Report");
  struct Case {
    PageIndex page;
    int add;
    CFXC_StampPage* stampPage;
  };
  // Both pages are handled through their common base CFXC_StampPage, so the same steps and checks
  // run for the watermark and for the header.
  for (const Case& c : {Case{kWatermark, IDC_WM_ADD, watermark}, Case{kHeadFoot, IDC_HF_ADD, headFoot}}) {
    Page(c.page);
    CPDF_Document* shown = c.stampPage->GetPreviewDocument();
    ASSERT_EQ(Forms(shown), 1u);
    Click(c.page, c.add);
    EXPECT_FALSE(Item<QCheckBox>(c.page, c.add)->isChecked());
    // Clearing the box must leave the very same document in place with its form, not swap it for
    // an unstamped one.
    EXPECT_EQ(c.stampPage->GetPreviewDocument(), shown);
    EXPECT_EQ(Forms(c.stampPage->GetPreviewDocument()), 1u);
    Click(c.page, c.add);
    EXPECT_NE(c.stampPage->GetPreviewDocument(), nullptr);
    // The count is still 1 after the box is ticked again, so the new stamp does not pile up on the
    // kept preview.
    EXPECT_EQ(Forms(c.stampPage->GetPreviewDocument()), 1u);
  }
}

TEST_F(StampPagesTest, AnImageThatIsGoneSwitchesTheWatermarkOff) {
  fvtest::ScopedTempDir dir;
  const std::string image = dir.Child("logo.bmp");
  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(8, 8, FXDIB_Rgb));
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(FXCodec_BmpEncode(&bitmap, nullptr, &bmp));
  ASSERT_TRUE(FXCodec_WriteFile(CFX_ByteString(image), bmp));
  WatermarkPage();
  Click(kWatermark, IDC_WM_ADD);
  m_Modal.QueueOpenFiles({CFX_WideString::FromUTF8(image)});
  Click(kWatermark, IDC_WM_BROWSE);
  // The picture disappears after it was accepted but before OK, so the check made while browsing
  // cannot catch this. Applying has to look at the file again and write the watermark as off.
  std::filesystem::remove(image);
  m_pHost->PressOk();
  EXPECT_EQ(JobInt(u"WaterMark", u"AddWatermark"), 0);
}

// A turned text at offsets 0/0: the job the sheet writes stamps the page of
// the same paper exactly where the preview shows it, inside the page.
TEST_F(StampPagesTest, PrintedWatermarkLandsWhereThePreviewShowsIt) {
  CFXC_WaterMarkPage* page = WatermarkPage();
  Click(kWatermark, IDC_WM_ADD);
  Click(kWatermark, IDC_WM_TEXT);
  Set(kWatermark, IDC_WM_CONTENT, "PRINTED COPY");
  Choose(Item<QComboBox>(kWatermark, IDC_WM_SIZE), 14);  // 48 points
  Set(kWatermark, IDC_WM_ROTATION, "45");
  Set(kWatermark, IDC_WM_LEFT, "0");
  Set(kWatermark, IDC_WM_TOP, "0");
  CPDF_Document* preview = page->GetPreviewDocument();
  ASSERT_NE(preview, nullptr);
  const CFX_FloatRect paper = preview->GetPage(0)->GetRect("MediaBox");
  // The box is copied out before OK is pressed, so the later comparison does not need the preview
  // document.
  const CFX_FloatRect shown = StampBox(preview);
  m_pHost->PressOk();
  EXPECT_EQ(JobInt(u"WaterMark", u"TextRotation"), 45);
  EXPECT_EQ(JobInt(u"WaterMark", u"WatermarkXoffset"), 0);
  EXPECT_EQ(JobInt(u"WaterMark", u"WatermarkYoffset"), 0);

  // The page size is converted from points to tenths of a millimetre: 612 points / 72 * 254 =
  // 2159. The printed page then has the preview's paper size, and the two boxes can be compared
  // directly.
  std::unique_ptr<CPDF_Document> printed =
      FXC_MakePreviewDocument(1, paper.Width() / 72 * 254, paper.Height() / 72 * 254);
  FXC_FindWaterMarkModule()->ProcessDocument(printed.get(), 0, 0);
  const CFX_FloatRect stamped = StampBox(printed.get());
  // Without this check, two missing stamps would give two empty rectangles and the comparisons
  // below would pass.
  ASSERT_FALSE(stamped.IsEmpty());
  EXPECT_NEAR(stamped.left, shown.left, 0.01);
  EXPECT_NEAR(stamped.right, shown.right, 0.01);
  EXPECT_NEAR(stamped.top, shown.top, 0.01);
  EXPECT_NEAR(stamped.bottom, shown.bottom, 0.01);
  // The turned box touches the left edge and stays 2 mm under the top.
  EXPECT_NEAR(stamped.left, 0, 0.01);
  // PDF coordinates grow upwards, so the distance from the top is subtracted. 2 mm / 25.4 * 72 =
  // 5.669 points.
  EXPECT_NEAR(stamped.top, paper.top - 5.669, 0.01);
}

}  // namespace
}  // namespace printer_ui_test
