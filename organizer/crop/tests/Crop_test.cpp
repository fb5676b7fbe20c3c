// Crop Pages: the margin arithmetic under every rotation and unit, the
// boxes finally written, the content box, the size label, the previewer's
// pixels, and the dialog writing boxes into a code-built document that
// outside tools then read.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/tests/document_test_env.h"
#include "app/dialogs/common/CGW_PageInputEdit.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/CPDE_POMgr.h"
#include "organizer/crop/CPDE_POCropDlg.h"
#include "organizer/crop/CPDE_POCropPreviewer.h"
#include "organizer/crop/CPDE_POUnitEdit.h"
#include "organizer/crop/crop_margins.h"
#include "organizer/page_boxes.h"
#include "organizer/tests/organizer_test_ui.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/ui/OnNextModal.h"

namespace fvtest {
namespace {

using Box = std::vector<float>;  // left, bottom, right, top

CFX_FloatRect R(const Box& b) { return CFX_FloatRect(b[0], b[1], b[2], b[3]); }
Box B(const CFX_FloatRect& r) { return {r.left, r.bottom, r.right, r.top}; }
// Lists one box's margins in the order the expected tables use, so a whole row compares at once.
std::vector<float> Margins(const CropMarginTable& t, int box) {
  return {t.margins[box][kTop], t.margins[box][kBottom], t.margins[box][kLeft], t.margins[box][kRight]};
}

// Checks both directions of the conversion: fixed margins for the crop box, then a round trip for
// all four boxes. The values are whole numbers that float holds exactly, which is why exact
// comparison works.
TEST(CropMargins, MarginsFollowTheRotationAndGiveTheBoxesBack) {
  const CFX_FloatRect media(0, 0, 612, 792);
  struct Case {
    int q;
    Box crop;
    std::vector<float> margins;  // of the crop box: top, bottom, left, right
  };
  // The last four rows put the same box through every class. It lies 10 from the left, 20 from the
  // bottom, 112 from the right and 92 from the top, four different distances, so a swapped pair of
  // sides cannot pass unnoticed.
  const Case cases[] = {
      {0, {36, 36, 576, 756}, {36, 36, 36, 36}},
      {1, {0, 0, 600, 792}, {0, 12, 0, 0}},
      {0, {10, 20, 500, 700}, {92, 20, 10, 112}},
      {1, {10, 20, 500, 700}, {10, 112, 20, 92}},
      {2, {10, 20, 500, 700}, {20, 92, 112, 10}},
      {3, {10, 20, 500, 700}, {112, 10, 92, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.q);
    CropMarginTable table;
    const CFX_FloatRect boxes[4] = {R(c.crop), CFX_FloatRect(50, 60, 400, 500), CFX_FloatRect(1, 2, 611, 790),
                                    CFX_FloatRect(0, 0, 612, 792)};
    table.MarginsFromBoxes(c.q, media, boxes);
    EXPECT_EQ(Margins(table, kCropBox), c.margins);
    // An odd class lays the page on its side, so its height of 792 becomes the displayed width.
    EXPECT_EQ(table.displayWidth, c.q % 2 ? 792 : 612);
    // Margins to boxes gives every box back.
    table.pageRects.resize(1);
    // Without the resize before it this call would return early and leave no boxes to compare. The
    // selected box and the unit affect only the returned edit state, which is ignored here.
    table.BoxesFromMargins(0, c.q, media, kCropBox, false, 0, false);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(B(table.pageRects[0].box[k]), B(boxes[k])) << k;
  }
  // A Rotate below -360 gives no rotation class.
  int q = 0;
  // -360 is the lowest full turn that adding 360 brings to 0. 270 gives 630 / 90 = 7, and 7 modulo
  // 4 is 3; -450 gives -90 / 90 = -1, which is refused.
  EXPECT_TRUE(GetRotationClass(-360, &q));
  EXPECT_EQ(q, 0);
  EXPECT_TRUE(GetRotationClass(270, &q));
  EXPECT_EQ(q, 3);
  EXPECT_FALSE(GetRotationClass(-450, &q));
}

TEST(CropMargins, EditsShowTheUnitsAndBoxesThatDoNotFitBecomeTheMediaBox) {
  const CFX_FloatRect media(0, 0, 612, 792);
  CropMarginTable table;
  const CFX_FloatRect crop(36, 36, 576, 756);
  const CFX_FloatRect boxes[4] = {crop, crop, crop, crop};
  table.MarginsFromBoxes(0, media, boxes);
  struct Unit {
    int unit;
    double value, step;
  };
  // Every row is the same 36-point margin: 36 / 72 = 0.5, 36 / 28.3464567 = 1.27, 36 / 12 = 3 and
  // 36 / 2.83464567 = 12.7. The tolerance absorbs the rounded metric factors.
  for (const Unit& u : {Unit{0, 36, 1}, Unit{1, 0.5, 0.25}, Unit{2, 1.27, 0.5}, Unit{3, 3, 0.25}, Unit{4, 12.7, 0.5}}) {
    const MarginEditState state = table.ShowMargins(true, table.margins[kCropBox], false, u.unit, false);
    EXPECT_NEAR(state.value[kTop], u.value, 0.005) << u.unit;
    EXPECT_EQ(state.step, u.step) << u.unit;
  }
  // Edit ranges: the opposite margin and 10 points left over; with
  // Constrain Proportions half the page less 5.
  MarginEditState state = table.ShowMargins(true, table.margins[kCropBox], false, 0, false);
  EXPECT_EQ(state.maxPoints[kTop], 792 - 36 - 10);
  EXPECT_EQ(state.maxPoints[kLeft], 612 - 36 - 10);
  state = table.ShowMargins(true, table.margins[kCropBox], false, 0, true);
  // Half of 792 less 5 is 391 and half of 612 less 5 is 301; the margins passed in play no part in
  // these limits.
  EXPECT_EQ(state.maxPoints[kTop], 391);
  EXPECT_EQ(state.maxPoints[kBottom], 391);
  EXPECT_EQ(state.maxPoints[kLeft], 301);
  EXPECT_EQ(state.maxPoints[kRight], 301);
  // Left 300 and right 312 fill the width: that box is the MediaBox and its
  // edits are disabled, showing zeros; the others keep their margins.
  table.margins[kArtBox][kLeft] = 300;
  table.margins[kArtBox][kRight] = 312;
  table.pageRects.resize(1);
  // The art box has to be the selected one, because the returned state and the flag on the table
  // describe only that box.
  state = table.BoxesFromMargins(0, 0, media, kArtBox, false, 0, false);
  EXPECT_EQ(B(table.pageRects[0].box[kArtBox]), B(media));
  // The fit is judged box by box, so the art box falling back must not disturb the crop box
  // computed in the same call.
  EXPECT_EQ(B(table.pageRects[0].box[kCropBox]), B(crop));
  EXPECT_FALSE(state.bEnable);
  EXPECT_TRUE(table.bMarginsUnusable);
  EXPECT_EQ(state.value[kLeft], 0);
  // An edited margin moves its side of the tool rectangle, as the page
  // shows it.
  table.toolRect = crop;
  // One inch is stored as 72 points, and the tool rectangle's top edge drops to 792 - 72 = 720.
  table.OnMarginEdited(kTop, 1, 1, kCropBox, 0, media);
  EXPECT_EQ(table.toolRect.top, 792 - 72);
  EXPECT_EQ(table.margins[kCropBox][kTop], 72);
  // Under class 1 the displayed top is the page's left edge, so the same side index now moves
  // toolRect.left, to 0 + 50.
  table.OnMarginEdited(kTop, 50, 0, kCropBox, 1, media);
  EXPECT_EQ(table.toolRect.left, 50);
}

// Runs the final step before writing on ready-made boxes. Trim and bleed start as copies of the
// crop box, so only the crop and art results are compared.
TEST(CropMargins, WrittenBoxesNestInTheCropBoxAndNearSquaresAreSquare) {
  struct Case {
    Box crop, art;
    Box wantCrop, wantArt;
  };
  const Case cases[] = {
      // Art reaching past the crop box is cut to it.
      {{36, 36, 576, 756}, {0, 100, 600, 700}, {36, 36, 576, 756}, {36, 100, 576, 700}},
      // Art narrower than 10 points, or outside, becomes the crop box.
      {{36, 36, 576, 756}, {40, 40, 45, 400}, {36, 36, 576, 756}, {36, 36, 576, 756}},
      {{36, 36, 100, 100}, {200, 200, 300, 300}, {36, 36, 100, 100}, {36, 36, 100, 100}},
      // 10.2 x 9.8 is written 9.8 x 9.8.
      {{100, 100, 110.2f, 109.8f}, {100, 100, 110.2f, 109.8f}, {100, 100, 109.8f, 109.8f}, {100, 100, 109.8f, 109.8f}},
  };
  // The comparison allows 1e-3 because values such as 110.2 have no exact float form. In the last
  // row the sides differ by 0.4, under the 0.9 limit, so the right edge moves to 100 + 9.8.
  for (const Case& c : cases) {
    CFX_FloatRect crop = R(c.crop), art = R(c.art), trim = R(c.crop), bleed = R(c.crop);
    FinishCropBoxes(&crop, &art, &trim, &bleed);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(B(crop)[i], c.wantCrop[i], 1e-3);
      EXPECT_NEAR(B(art)[i], c.wantArt[i], 1e-3);
    }
  }
}

// Compares whole labels, double spaces included, since the spacing is put together from several
// parts.
TEST(CropMargins, SizeLabelFollowsTheLanguageAndItsDirection) {
  const CFX_WideString names = u"Cropped page\nArtBox\nTrimBox\nBleedBox\nsize";
  const CFX_WideString units = u"pt\ninch\ncm\npc\nmm";
  struct Case {
    int box, unit, language;
    bool rtl;
    const char16_t* label;
  };
  // Language 49010 is close to the listed codes but not among them, so it shows that the space is
  // dropped for exact matches and not for a range.
  const Case cases[] = {
      {0, 0, 0, false, u"Cropped page size:  612.00 \u00D7 792.00  pt"},
      {2, 1, 0, false, u"TrimBox size:  8.50 \u00D7 11.00  inch"},
      {0, 0, 49007, false, u"Cropped pagesize:  612.00 \u00D7 792.00  pt"},
      {0, 0, 49008, false, u"Cropped pagesize:  612.00 \u00D7 792.00  pt"},
      {0, 0, 49019, false, u"Cropped pagesize:  612.00 \u00D7 792.00  pt"},
      {0, 0, 49033, false, u"Cropped pagesize:  612.00 \u00D7 792.00  pt"},
      {0, 0, 49010, false, u"Cropped page size:  612.00 \u00D7 792.00  pt"},
      {0, 4, 0, true, u" mm 792.00 \u00D7 612.00 :Cropped page size "},
  };
  for (const Case& c : cases) {
    // The label prints the numbers it is given without converting them, so the inch row passes 8.5
    // and 11 itself and the millimetre row still shows 612 and 792.
    const double w = c.unit == 1 ? 8.5 : 612, h = c.unit == 1 ? 11 : 792;
    EXPECT_EQ(FormatSizeLabel(names, units, c.box, c.unit, w, h, c.language, c.rtl), CFX_WideString(c.label))
        << c.language;
  }
}

using CropUIMgr = ModalProgressUIMgr;

// Base of the dialog tests: it builds small documents, opens them in an application of its own,
// drives the modal crop dialog and reads the saved boxes back through qpdf.
class CropDocTest : public DocumentTest {
 protected:
  void SetUp() override {
    auto ui = std::make_unique<CropUIMgr>();
    // The application takes ownership of the UI manager below, so the plain pointer is taken
    // first; it stays usable as long as app_ lives.
    ui_ = ui.get();
    // The previous application is destroyed before the new one is built, so the two never exist
    // side by side.
    app_.reset();
    app_ = std::make_unique<CPE_AppImpl>(std::move(ui));
    SetHostApp(app_.get());
    SetAppRegistryNames(u"Corvalis", u"Folivane");
  }
  void TearDown() override {
    // The active document belongs to one of the sources, so the application must let go of it
    // before they are destroyed.
    app_->SetActiveDocument(nullptr);
    sources_.clear();
  }
  // A document of pages with these extra page entries ("/CropBox [...]"),
  // each page printing a line of text unless the entry says "blank".
  std::string Write(const std::string& name, const std::vector<std::string>& pages,
                    const std::string& mediaBox = "[0 0 612 792]") {
    // A body's place in this list is its object number less one: catalog 1, page tree 2, font 3.
    // The page tree stays empty until the page numbers are known.
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) {
      // Each page takes two objects, itself and its content stream: the first page is 4 with
      // stream 5, the third is 8 with stream 9.
      const int page = static_cast<int>(4 + 2 * i);
      kids += std::to_string(page) + " 0 R ";
      std::string extra = pages[i];
      // "blank" is a marker for this helper and not PDF syntax, so it has to be cut out before the
      // entry goes into the page dictionary.
      const bool blank = extra.find("blank") != std::string::npos;
      if (blank)
        extra.erase(extra.find("blank"), 5);
      bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Contents " +
                       std::to_string(page + 1) + " 0 R /Resources << /Font << /F1 3 0 R >> >> " + extra + " >>");
      // The text starts at (72, 700) in 24 points; the expected content boxes of the later tests
      // are derived from this position.
      const std::string text = blank ? "" : "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET";
      bodies.push_back("<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
    }
    // Fills the place kept for object 2, now that the references to all pages have been collected.
    bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << MakePdfBytes(bodies);
    return path;
  }
  // The source is kept in sources_ until TearDown, so the returned document remains valid for the
  // whole test, even after another one is opened.
  IPDE_PEDocument* Open(const std::string& path) {
    sources_.push_back(std::make_unique<TestDocSource>());
    EXPECT_EQ(sources_.back()->OpenFile(path), 1);
    IPDE_PEDocument* pDoc = sources_.back()->GetDocumentImpl();
    app_->SetActiveDocument(pDoc);
    return pDoc;
  }
  // The boxes of each page of the saved document as qpdf reads them
  // ("/CropBox" -> box); the page's own entries only.
  std::vector<std::map<std::string, Box>> SavedBoxes(IPDE_PEDocument* pDoc) {
    // The name is fixed, so each call overwrites the last result; the pdfinfo check later reads
    // this same file.
    const std::string out = Path("out.pdf");
    CPDF_Creator creator(pDoc->GetPDFDocument());
    EXPECT_TRUE(creator.Create(out.c_str()));
    const ToolResult check = QpdfCheck(out);
    EXPECT_EQ(check.status, 0) << check.output;
    const ToolResult json = RunTool({"qpdf", "--json", "--json-key=pages", "--json-key=qpdf", out});
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json.output)).object();
    // In qpdf's JSON the second element of the "qpdf" array holds the objects, keyed by "obj:" and
    // the reference, such as "obj:4 0 R".
    const QJsonObject objects = root["qpdf"].toArray()[1].toObject();
    std::vector<std::map<std::string, Box>> pages;
    for (const QJsonValue& page : root["pages"].toArray()) {
      const QJsonObject dict = objects["obj:" + page.toObject()["object"].toString()].toObject()["value"].toObject();
      std::map<std::string, Box> boxes;
      for (const char* key : {"/MediaBox", "/CropBox", "/ArtBox", "/TrimBox", "/BleedBox"}) {
        // A key the page lacks is left out of the map instead of being filled with a default, so
        // tests can tell an untouched page from one that was given a box.
        if (!dict.contains(key))
          continue;
        Box box;
        for (const QJsonValue& v : dict[key].toArray())
          box.push_back(static_cast<float>(v.toDouble()));
        boxes[key] = box;
      }
      pages.push_back(boxes);
    }
    return pages;
  }
  // Allows 1e-3 for rounding on the way through the file. A box without exactly four numbers
  // counts as not inside.
  static bool Inside(const Box& inner, const Box& outer) {
    return inner.size() == 4 && outer.size() == 4 && inner[0] >= outer[0] - 1e-3 && inner[1] >= outer[1] - 1e-3 &&
           inner[2] <= outer[2] + 1e-3 && inner[3] <= outer[3] + 1e-3;
  }
  // Runs the crop command's dialog on the pages; `drive` acts in it and
  // answers whether to press OK.
  int RunCrop(const CFX_ArrayTemplate<int>& pages, const std::function<bool(CPDE_POCropDlg*)>& drive) {
    CPDE_POMgr mgr(app_.get());
    // The driver has to be in place before CropPages is called, because that call does not return
    // until the dialog closes.
    OnNextModal driver([&](QWidget* pWidget) {
      auto* pDialog = static_cast<CPDE_POCropDlg*>(pWidget);
      if (drive(pDialog))
        static_cast<CPDE_PODlg*>(pDialog)->OnOK();
      else
        static_cast<CPDE_PODlg*>(pDialog)->OnCancel();
    });
    const int result = mgr.CropPages(pages);
    // Guards against a test passing without its dialog: had no modal window opened, the
    // expectations inside `drive` would never have run.
    EXPECT_TRUE(driver.Ran());
    return result;
  }
  static void Choose(CPDE_POCropDlg* pDialog, UINT id, int index) {
    auto* pCombo = qobject_cast<QComboBox*>(pDialog->GetDlgItem(id));
    pCombo->setCurrentIndex(index);
    // The dialog's command handler is called directly with the notification that a user's choice
    // in the list would send.
    static_cast<CPDE_PODlg*>(pDialog)->OnCommand(id, platform::CBN_SELCHANGE);
  }
  // Types the range as the user does (the dialog hears every key).
  static void TypeRange(CPDE_POCropDlg* pDialog, const char* range) {
    CGW_PageInputEdit* pEdit = pDialog->GetPageEdit();
    // The old range is cleared first so the keys do not add to it. The wait afterwards gives the
    // dialog's delayed work time to run before anything is checked.
    pEdit->setText(QString());
    QTest::keyClicks(pEdit, range);
    QTest::qWait(60);
  }
  static std::string Label(CPDE_POCropDlg* pDialog) { return pDialog->GetDlgItemText(1610).UTF8Encode().c_str(); }

  CropUIMgr* ui_ = nullptr;
  std::vector<std::unique_ptr<TestDocSource>> sources_;
};

// Uses a blank page, a plain page and a scaled page in one document, then a second document whose
// MediaBox cuts through the same text.
TEST_F(CropDocTest, ContentBoxIsTheObjectsPaddedWithinTheMediaBox) {
  IPDE_PEDocument* pDoc =
      Open(Write("content.pdf", {"blank", "", "/UserUnit 2"}));
  CPDF_Document* pPDF = pDoc->GetPDFDocument();
  // A blank page: the MediaBox.
  EXPECT_EQ(B(GetContentBox(pPDF, 0)), (Box{0, 0, 612, 792}));
  // The text, 10 points around it, within the page.
  const Box text = B(GetContentBox(pPDF, 1));
  // The text begins at x = 72, less 10 of padding. The top must lie above 710, the baseline plus
  // padding, by roughly the height of a capital letter.
  EXPECT_NEAR(text[0], 62, 1);
  EXPECT_GT(text[3], 710);
  EXPECT_LT(text[3], 740);
  // With UserUnit 2 the box is in scaled points, padded by 10 of them.
  const Box scaled = B(GetContentBox(pPDF, 2));
  // 72 user units are 144 scaled points, less 10 gives 134. Padding by 10 user units instead would
  // give 124, outside the tolerance of 2.
  EXPECT_NEAR(scaled[0], 2 * 72 - 10, 2);
  EXPECT_LE(scaled[2], 2 * 612);
  // Content reaching past the page's left edge is cut there.
  IPDE_PEDocument* pWide = Open(Write("wide.pdf", {""}, "[100 600 300 800]"));
  const Box cut = B(GetContentBox(pWide->GetPDFDocument(), 0));
  // The padded text would start at 62 but the MediaBox starts at 100. Bottom and right lie within
  // this smaller page, so they must match the earlier result.
  EXPECT_EQ(cut[0], 100);
  EXPECT_NEAR(cut[1], text[1], 1);
  EXPECT_NEAR(cut[2], text[2], 1);
}

// Draws the previewer into an image and reads single pixels, telling the boxes apart by their
// outline colours.
TEST_F(CropDocTest, PreviewerDrawsTheBoxesOfItsShowMode) {
  Open(Write("preview.pdf", {"blank"}));
  CPDE_POCropPreviewer previewer(app_.get(), 0, 0, 200, 260);
  previewer.SetPage(1);
  const float scale = previewer.FitPageRect(612, 792);
  const QRect page = previewer.GetFittedRect();
  // 200 / 612 is a little smaller than 260 / 792, so the width limits the fit and the page fills
  // all 200 pixels across. The trim box below is built on this.
  ASSERT_EQ(page.width(), 200);
  // Boxes in page units from the top-left corner; the trim box's right edge
  // rounds to one pixel inside the page.
  const int crop[4] = {100, 100, 400, 600}, art[4] = {20, 20, 500, 700}, bleed[4] = {40, 40, 460, 660};
  // At a scale of about 0.327 the right edge comes to 609 units, which scales back to just over
  // 199 and so lands on the page's last pixel column.
  const int trim[4] = {60, 60, static_cast<int>((page.width() - 1) / scale) + 1, 680};
  previewer.SetBoxRect(crop, CPDE_POCropPreviewer::kSlotCrop, scale);
  previewer.SetBoxRect(art, CPDE_POCropPreviewer::kSlotArt, scale);
  previewer.SetBoxRect(bleed, CPDE_POCropPreviewer::kSlotBleed, scale);
  previewer.SetBoxRect(trim, CPDE_POCropPreviewer::kSlotTrim, scale);
  // QRect's right() is the last column inside, one less than the edge, hence the + 1. If rounding
  // put the edge elsewhere, the check on the frame would test the wrong pixel.
  ASSERT_EQ(previewer.GetBox(CPDE_POCropPreviewer::kSlotTrim).right() + 1, page.width() - 1);
  auto draw = [&](int mode) {
    QImage image(200, 260, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    previewer.SetShowMode(mode);
    QPainter painter(&image);
    previewer.Draw(&painter, Qt::gray, true);
    return image;
  };
  // Samples the left edge a few pixels below the corner, where the horizontal edge of the same box
  // cannot be hit by mistake.
  auto at = [](const QImage& image, const QRect& box, int dy = 10) {
    return image.pixelColor(box.left(), box.top() + dy).name().toStdString();
  };
  const QRect cropBox = previewer.GetBox(CPDE_POCropPreviewer::kSlotCrop);
  const QRect artBox = previewer.GetBox(CPDE_POCropPreviewer::kSlotArt);
  const QRect bleedBox = previewer.GetBox(CPDE_POCropPreviewer::kSlotBleed);
  const QRect trimBox = previewer.GetBox(CPDE_POCropPreviewer::kSlotTrim);
  QImage all = draw(CPDE_POCropPreviewer::kShowAll);
  EXPECT_EQ(at(all, artBox), "#ff0000");
  EXPECT_EQ(at(all, trimBox), "#00ff00");
  EXPECT_EQ(at(all, bleedBox), "#0000ff");
  EXPECT_EQ(at(all, cropBox), "#000000");
  // The trim box's right edge is drawn on the page's frame.
  EXPECT_EQ(all.pixelColor(page.width() - 1, trimBox.top() + 10).name().toStdString(), "#00ff00");
  // Mode 2 is the trim box, kept in slot 3; mode 3 the bleed box.
  QImage trimOnly = draw(2);
  EXPECT_EQ(at(trimOnly, trimBox), "#00ff00");
  // White is the bare page, so the boxes of the other modes are truly left out and not just
  // covered.
  EXPECT_EQ(at(trimOnly, artBox), "#ffffff");
  EXPECT_EQ(at(trimOnly, bleedBox), "#ffffff");
  QImage bleedOnly = draw(3);
  EXPECT_EQ(at(bleedOnly, bleedBox), "#0000ff");
  EXPECT_EQ(at(bleedOnly, trimBox), "#ffffff");
  // The crop box over the others: where it meets the art box it is black.
  const int overlap[4] = {20, 100, 400, 600};
  previewer.SetBoxRect(overlap, CPDE_POCropPreviewer::kSlotCrop, scale);
  // Both boxes now start at x = 20, but the crop box begins lower, at about pixel 32. The default
  // offset of 10 would sample the art box alone; 100 reaches the stretch where the edges coincide.
  EXPECT_EQ(at(draw(CPDE_POCropPreviewer::kShowAll), artBox, 100), "#000000");
  // Without the box flag only the page and its frame.
  QImage plain(200, 260, QImage::Format_ARGB32);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter painter(&plain);
    previewer.Draw(&painter, Qt::gray, false);
  }
  EXPECT_EQ(at(plain, artBox), "#ffffff");
}

// Follows one session through units, delayed refresh, page ranges and OK, then checks the saved
// file with two independent readers.
TEST_F(CropDocTest, TheDialogShowsTheBoxesInItsUnitsAndWritesTheChosenPages) {
  ASSERT_TRUE(NeedTool("qpdf"));
  ASSERT_TRUE(NeedTool("pdfinfo"));
  std::vector<std::string> pages(8, "");
  pages[0] = "/CropBox [36 36 576 756]";
  IPDE_PEDocument* pDoc = Open(Write("eight.pdf", pages));
  CFX_ArrayTemplate<int> first;
  // Pages passed to the command count from 0, while the ranges typed in the dialog count from 1.
  first.Add(0);
  EXPECT_EQ(RunCrop(first,
                    [&](CPDE_POCropDlg* pDialog) {
                      // Points are chosen explicitly so the expected numbers do not depend on the
                      // unit the dialog opens with.
                      Choose(pDialog, 1604, 0);
                      EXPECT_EQ(Label(pDialog), "Cropped page size:  540.00 \u00D7 720.00  pt");
                      // The page's own crop box ends at 756 on a height of 792, which leaves a top
                      // margin of 36.
                      EXPECT_EQ(pDialog->GetMarginEdit(kTop)->GetValue(), 36);
                      // pt to inch: 36 shows as 0.50 and spins by 0.25.
                      Choose(pDialog, 1604, 1);
                      EXPECT_EQ(pDialog->GetMarginEdit(kTop)->GetText(), u"0.50");
                      EXPECT_EQ(pDialog->GetMarginEdit(kTop)->GetStepShown(), 0.25);
                      EXPECT_EQ(Label(pDialog), "Cropped page size:  7.50 \u00D7 10.00  inch");
                      Choose(pDialog, 1604, 0);
                      // Quick typing refreshes the preview once, after the
                      // last change.
                      const int renders = pDialog->GetPreviewer()->GetRenderCount();
                      // The three values are set without returning to the event loop, so a refresh
                      // waiting on a timer has no chance to run in between.
                      for (double top : {40.0, 44.0, 48.0})
                        pDialog->GetMarginEdit(kTop)->SetValue(top, 1);
                      QTest::qWait(120);
                      EXPECT_EQ(pDialog->GetPreviewer()->GetRenderCount(), renders + 1);
                      // The last value counts: 792 - 48 - 36 = 708, with the width unchanged.
                      EXPECT_EQ(Label(pDialog), "Cropped page size:  540.00 \u00D7 708.00  pt");
                      // A range without the previewed page shows no boxes
                      // and no size.
                      TypeRange(pDialog, "3-4");
                      EXPECT_FALSE(pDialog->IsCurrentPageInRange());
                      EXPECT_EQ(Label(pDialog), "");
                      // Even pages of 2-7: 2, 4, 6.
                      TypeRange(pDialog, "2-7");
                      // Even refers to the page number and not to the place in the range: counted
                      // by place, 2-7 would give pages 3, 5 and 7.
                      Choose(pDialog, 1601, 1);
                      return true;
                    }),
            1);
  const auto saved = SavedBoxes(pDoc);
  ASSERT_EQ(saved.size(), 8u);
  for (int p = 0; p < 8; ++p) {
    SCOPED_TRACE(p);
    const auto& boxes = saved[static_cast<size_t>(p)];
    // Indices 1, 3 and 5 are the pages numbered 2, 4 and 6.
    if (p == 1 || p == 3 || p == 5) {
      // The MediaBox plus all four boxes: changing one box's margin still writes the other three.
      ASSERT_EQ(boxes.size(), 5u);
      // The margins edited on the first page apply to the chosen pages: 792 - 48 = 744 at the top
      // and 36 on the other sides.
      EXPECT_EQ(boxes.at("/CropBox"), (Box{36, 36, 576, 744}));
      for (const char* key : {"/ArtBox", "/TrimBox", "/BleedBox"})
        EXPECT_TRUE(Inside(boxes.at(key), boxes.at("/CropBox"))) << key;
      EXPECT_TRUE(Inside(boxes.at("/CropBox"), boxes.at("/MediaBox")));
    } else {
      // Pages outside the range keep their entries.
      EXPECT_EQ(boxes.count("/ArtBox"), 0u);
      EXPECT_EQ(boxes.count("/CropBox"), p == 0 ? 1u : 0u);
    }
  }
  // The page shown in the dialog was not in the final range, so it keeps its box although its
  // margins were edited there.
  EXPECT_EQ(saved[0].at("/CropBox"), (Box{36, 36, 576, 756}));
  // poppler reads the same boxes.
  const ToolResult info = RunTool({"pdfinfo", "-box", "-f", "2", "-l", "2", Path("out.pdf")});
  // The columns are matched with their padding, exactly as pdfinfo prints them.
  EXPECT_NE(info.output.find("Page    2 CropBox:      36.00    36.00   576.00   744.00"), std::string::npos)
      << info.output;
  // Cancel leaves the document alone.
  EXPECT_EQ(RunCrop(first, [](CPDE_POCropDlg*) { return false; }), 0);
}

// Gives each of the three options its own dialog and its own page, so one saved file shows all the
// results side by side.
TEST_F(CropDocTest, ConstrainProportionsRemoveWhiteMarginsAndSetToZeroWriteTheirBoxes) {
  ASSERT_TRUE(NeedTool("qpdf"));
  IPDE_PEDocument* pDoc = Open(Write("three.pdf", {"", "", "/CropBox [36 36 576 756]"}));
  auto click = [](CPDE_POCropDlg* pDialog, UINT id) {
    // The check state is set by hand before the command is sent, so the handler finds the box
    // already checked.
    pDialog->CheckDlgButton(id, platform::BST_CHECKED);
    static_cast<CPDE_PODlg*>(pDialog)->OnCommand(id, BN_CLICKED);
  };
  struct Case {
    const char* what;
    int page;
    std::function<void(CPDE_POCropDlg*)> act;
  };
  const Case cases[] = {
      {"one margin sets all four while proportions are constrained", 0,
       [&](CPDE_POCropDlg* pDialog) {
         // With proportions constrained, editing the left margin alone must carry the value to the
         // other three edits, which the loop below reads back.
         click(pDialog, 1592);
         pDialog->GetMarginEdit(kLeft)->SetValue(20, 1);
         QTest::qWait(80);
         for (int side : {kTop, kBottom, kLeft, kRight})
           EXPECT_EQ(pDialog->GetMarginEdit(side)->GetValue(), 20) << side;
       }},
      {"white margins: the edits, zero and constrain are off", 1,
       [&](CPDE_POCropDlg* pDialog) {
         // Constrain is switched on first so that the last check has something to prove: removing
         // white margins must clear it as well as disable it.
         click(pDialog, 1592);
         click(pDialog, 1597);
         EXPECT_FALSE(pDialog->GetMarginEdit(kTop)->IsEnabled());
         EXPECT_FALSE(pDialog->IsDlgItemEnabled(1598));
         EXPECT_FALSE(pDialog->IsDlgItemEnabled(1592));
         EXPECT_EQ(pDialog->IsDlgButtonChecked(1592), static_cast<UINT>(platform::BST_UNCHECKED));
       }},
      {"set to zero", 2,
       [&](CPDE_POCropDlg* pDialog) {
         // This one gets the command without a check state, unlike the two options above.
         static_cast<CPDE_PODlg*>(pDialog)->OnCommand(1598, BN_CLICKED);
         for (int side : {kTop, kBottom, kLeft, kRight})
           EXPECT_EQ(pDialog->GetMarginEdit(side)->GetValue(), 0) << side;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFX_ArrayTemplate<int> page;
    page.Add(c.page);
    // The dialogs run one after another on the same open document, so each page keeps its result
    // until the single save at the end.
    EXPECT_EQ(RunCrop(page,
                      [&](CPDE_POCropDlg* pDialog) {
                        Choose(pDialog, 1604, 0);
                        c.act(pDialog);
                        return true;
                      }),
              1);
  }
  const auto saved = SavedBoxes(pDoc);
  ASSERT_EQ(saved.size(), 3u);
  // 20 points inside 612 by 792 on every side: 612 - 20 = 592 and 792 - 20 = 772.
  EXPECT_EQ(saved[0].at("/CropBox"), (Box{20, 20, 592, 772}));
  // The text line at (72, 700) in 24 points, padded by 10, in all four boxes.
  const Box& white = saved[1].at("/CropBox");
  for (const char* key : {"/ArtBox", "/TrimBox", "/BleedBox"})
    EXPECT_EQ(saved[1].at(key), white) << key;
  ASSERT_EQ(white.size(), 4u);
  // Only the left edge is exact, 72 - 10; the other edges depend on the font's measurements and
  // are checked as ranges.
  EXPECT_FLOAT_EQ(white[0], 62);
  EXPECT_TRUE(white[1] > 650 && white[1] < 700) << white[1];
  EXPECT_TRUE(white[2] > 100 && white[2] < 300) << white[2];
  EXPECT_TRUE(white[3] > 717 && white[3] < 760) << white[3];
  // Zero margins mean the whole MediaBox, replacing the smaller crop box this page came with.
  EXPECT_EQ(saved[2].at("/CropBox"), (Box{0, 0, 612, 792}));
}

// Combines cancelling partway with pages of different scale, so the saved file shows which pages
// were reached and in which units they were written.
TEST_F(CropDocTest, ACancelKeepsThePagesDoneAndUserUnitsScaleTheBoxes) {
  ASSERT_TRUE(NeedTool("qpdf"));
  // UserUnit 2 shows the page at twice its size and writes halves; a
  // UserUnit of 0 counts as 1.
  IPDE_PEDocument* pDoc =
      Open(Write("units.pdf", {"/UserUnit 2", "/UserUnit 0", "/UserUnit 2", "/UserUnit 2"}, "[0 0 300 400]"));
  // The space at the end makes the match cover the complete page number.
  ui_->cancelAt = "Cropping page 2 ";
  CFX_ArrayTemplate<int> first;
  first.Add(0);
  RunCrop(first, [&](CPDE_POCropDlg* pDialog) {
    Choose(pDialog, 1604, 0);
    // The MediaBox of 300 by 400 at a UserUnit of 2 is shown as 600 by 800 points.
    EXPECT_EQ(Label(pDialog), "Cropped page size:  600.00 \u00D7 800.00  pt");
    pDialog->GetMarginEdit(kTop)->SetValue(36, 1);
    QTest::qWait(80);
    TypeRange(pDialog, "1-4");
    return true;
  });
  // The number left includes the page being worked on, so the first of four pages reports 4. No
  // text for page 3 appears, since the run ends there.
  EXPECT_EQ(ui_->texts,
            (std::vector<std::string>{"Cropping page 1  (4 pages left)", "Cropping page 2  (3 pages left)"}));
  EXPECT_EQ(Messages().back(), "The operation is canceled by user.");
  const auto saved = SavedBoxes(pDoc);
  ASSERT_EQ(saved.size(), 4u);
  // The margin of 36 is in scaled points: 800 - 36 = 764, and halving it for the file gives 382.
  EXPECT_EQ(saved[0].at("/CropBox"), (Box{0, 0, 300, 382}));
  // The MediaBox is only measured from; cropping leaves the page's own entry as it was.
  EXPECT_EQ(saved[0].at("/MediaBox"), (Box{0, 0, 300, 400}));
  // The page whose UserUnit is 0 gets finite boxes in its own points.
  EXPECT_EQ(saved[1].at("/CropBox"), (Box{0, 0, 300, 364}));
  // The last two pages were in the range but never reached, so they receive no crop box.
  EXPECT_EQ(saved[2].count("/CropBox"), 0u);
  EXPECT_EQ(saved[3].count("/CropBox"), 0u);
}

}  // namespace
}  // namespace fvtest
