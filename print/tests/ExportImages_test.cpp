// The page export: sizes at each resolution and user unit, every format
// read back by a reader of its own (Qt's image reader, ImageMagick's
// identify), the file names, overwriting, refused file types, missing
// encoders, the progress texts, low memory, and a page against mutool.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <cstring>

#include "engine/graphics/CFX_DIBitmap.h"
#include "print/export/CExportImages.h"
#include "print/export/CExport_CodecManager.h"
#include "print/export/CPageSelectDlg.h"
#include "export_fixture.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/ui/OnNextModal.h"

namespace {

using exporttest::ExportTest;
using exporttest::PageSpec;
using exporttest::U8;
using exporttest::W;

constexpr const FX_WCHAR* kSection = u"ExportPDF\\PDFPage2Image";

// A small page with a red square and a line of text.
PageSpec Square(float size = 72, const std::string& extra = "") {
  PageSpec page{size, size, {"P"}, extra, "1 0 0 rg 10 10 30 30 re f\n"};
  return page;
}

class ExportImagesTest : public ExportTest {
 protected:
  // The page dialog answers with the range and the save dialog with the
  // file; then the export of the command runs.
  void Export(int command, int from, int to, const std::string& file, int filterIndex = 1) {
    fvtest::OnNextModal pages([from, to](QWidget* pWidget) {
      auto* pDialog = dynamic_cast<CPageSelectDlg*>(pWidget);
      ASSERT_NE(pDialog, nullptr);
      pDialog->CheckRadioButton(CPageSelectDlg::kCurrentPage, CPageSelectDlg::kRange, CPageSelectDlg::kRange);
      pDialog->OnCommand(CPageSelectDlg::kRange, 0);
      qobject_cast<QComboBox*>(pDialog->GetDlgItem(CPageSelectDlg::kFrom))->setEditText(QString::number(from));
      qobject_cast<QComboBox*>(pDialog->GetDlgItem(CPageSelectDlg::kTo))->setEditText(QString::number(to));
      pDialog->OnOK();
    });
    modal_.QueueSaveFile(W(file), filterIndex);
    module_->ExecuteCommand(command);
    EXPECT_TRUE(pages.Ran());
  }
  static QImage Load(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    return reader.read();
  }
  // ImageMagick's pages of a file: "width height" each.
  static std::vector<std::string> Identify(const std::string& path) {
    const std::string out = fvtest::RunTool({"identify", "-format", "%w %h\n", path}).output;
    std::vector<std::string> pages;
    size_t at = 0;
    while (at < out.size()) {
      const size_t end = out.find('\n', at);
      pages.push_back(out.substr(at, end - at));
      if (end == std::string::npos)
        break;
      at = end + 1;
    }
    return pages;
  }
};

}  // namespace

TEST_F(ExportImagesTest, PagesRenderAtTheResolutionTimesTheUserUnit) {
  Open({Square(36), Square(36, "/UserUnit 2"), Square(36, "/UserUnit -3"), Square(36, "/UserUnit /Big")});
  CExportImages exporter(&host_);
  exporter.pdfDocument = doc_.GetPDFDocument();
  exporter.format = kExportPng;
  struct Case {
    int page;
    int resolution;
    int size;
  } cases[] = {
      {0, 72, 36},  {0, 150, 75},   {0, 2400, 1200}, {0, 0, 48},  // 0: the screen's 96 dpi
      {1, 72, 72},  {1, 150, 150},  // "UserUnit" 2 doubles the size
      {2, 72, 36},  {3, 72, 36},    // a unit that is no positive number counts as 1
  };
  for (const Case& c : cases) {
    exporter.resolution = c.resolution;
    ExportPageStatus status = Stop;
    std::unique_ptr<CFX_DIBitmap> pBitmap = exporter.RenderPageForExport(c.page, &status);
    ASSERT_EQ(status, Rendered) << c.page << "@" << c.resolution;
    EXPECT_EQ(pBitmap->GetWidth(), c.size) << c.page << "@" << c.resolution;
    EXPECT_EQ(pBitmap->GetHeight(), c.size) << c.page << "@" << c.resolution;
  }
}

TEST_F(ExportImagesTest, EachFormatIsReadBackByAnIndependentReader) {
  ASSERT_TRUE(fvtest::NeedTool("identify"));
  Open({Square(), Square(), Square()});
  registry_->WriteInt(kSection, u"Png_Resolution", 3);  // 150 dpi
  Export(33388, 1, 3, Path("a.png"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"apng_Page1.png", "apng_Page2.png", "apng_Page3.png", "report.pdf"}));
  QImage png = Load(Path("apng_Page2.png"));
  EXPECT_EQ(png.width(), 150);
  EXPECT_EQ(png.height(), 150);
  EXPECT_EQ(png.dotsPerMeterX(), 5925);  // 150 / 0.0254 + 19.68505, truncated
  // JPEG pages 2 to 3 at 72 dpi, in gray: 8-bit gray files, written with
  // the gray quality.
  std::vector<int> qualities;
  module_->GetCodecManager()->SetEncoder(kExportJpeg, [&qualities](const CFX_DIBitmap* p, const CFX_DIBAttribute* a,
                                                                   const ExportEncodeOptions& o,
                                                                   std::vector<uint8_t>* out) {
    qualities.push_back(o.jpegQuality);
    return CExport_CodecManager().Encode(kExportJpeg, p, a, o, out);
  });
  registry_->WriteInt(kSection, u"Jpeg_Resolution", 1);
  registry_->WriteInt(kSection, u"Jpeg_Colorspace", 1);
  registry_->WriteInt(kSection, u"Jpeg_Quality_GRAY", 4);
  Export(33387, 2, 3, Path("a.jpg"));
  QImage jpeg = Load(Path("ajpg_Page3.jpg"));
  EXPECT_EQ(jpeg.width(), 72);
  EXPECT_EQ(jpeg.format(), QImage::Format_Grayscale8);
  EXPECT_EQ(qualities, (std::vector<int>{96, 96}));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("ajpg_Page1.jpg"))));
  // BMP at the screen resolution: 96 dpi stored as 3799 pixels per metre.
  Export(33386, 1, 1, Path("b.bmp"));
  QImage bmp = Load(Path("bbmp_Page1.bmp"));
  EXPECT_EQ(bmp.width(), 96);
  EXPECT_EQ(bmp.dotsPerMeterX(), 3799);
  // TIFF: all pages in one file (the base name and ".tiff"), or one file a page.
  Export(33390, 1, 3, Path("t.tiff"));
  EXPECT_EQ(Identify(Path("ttiff.tiff")), (std::vector<std::string>{"96 96", "96 96", "96 96"}));
  registry_->WriteInt(kSection, u"Tiff_DestType", 1);
  Export(33390, 1, 2, Path("m.tif"));
  EXPECT_EQ(Identify(Path("mtif_Page1.tiff")), std::vector<std::string>{"96 96"});
  EXPECT_EQ(Identify(Path("mtif_Page2.tiff")), std::vector<std::string>{"96 96"});
  // JPEG 2000.
  registry_->WriteInt(kSection, u"Jpx_Resolution", 4);  // 300 dpi
  Export(33394, 1, 1, Path("j.jpx"));
  EXPECT_EQ(Identify(Path("jjpx_Page1.jpx")), std::vector<std::string>{"300 300"});
  // A finished export says nothing.
  EXPECT_TRUE(host_.ui.messages.empty());
}

TEST_F(ExportImagesTest, OverwritingAsksOnceOrStops) {
  Open({Square(), Square(), Square()});
  for (const char* name : {"ajpg_Page1.jpg", "ajpg_Page2.jpg"}) {
    QFile file(QString::fromStdString(Path(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  // No: nothing is written and the export ends.
  host_.ui.answers = {IDNO};
  Export(33387, 1, 3, Path("a.jpg"));
  EXPECT_EQ(host_.ui.messages,
            std::vector<std::string>{"The File 'ajpg_Page1.jpg' already exists. Do you want to overwrite it?"});
  EXPECT_EQ(Read(Path("ajpg_Page1.jpg")), "old");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("ajpg_Page3.jpg"))));
  // Yes: that file and the next existing one are overwritten, one question.
  host_.ui.messages.clear();
  host_.ui.answers = {IDYES};
  Export(33387, 1, 3, Path("a.jpg"));
  EXPECT_EQ(host_.ui.messages.size(), 1u);
  for (const char* name : {"ajpg_Page1.jpg", "ajpg_Page2.jpg", "ajpg_Page3.jpg"})
    EXPECT_EQ(Load(Path(name)).width(), 96) << name;
}

TEST_F(ExportImagesTest, FileTypesOutsideTheFormatsAreRefusedBeforeRendering) {
  Open({Square()});
  // ".jif", which the filter offers, is JPEG.
  Export(33387, 1, 1, Path("x.jif"));
  EXPECT_EQ(Load(Path("xjif_Page1.jpg")).width(), 96);
  // Another extension is refused with a message and nothing is rendered.
  host_.ui.cancelAfter = -1;
  const size_t progress = host_.ui.progress.size();
  Export(33388, 1, 1, Path("x.foo"));
  ASSERT_FALSE(host_.ui.messages.empty());
  EXPECT_EQ(host_.ui.messages.back(),
            "\"x.foo\" is not a file type of this export. Choose PNG, JPEG, TIFF, BMP or JPEG2000.");
  EXPECT_EQ(host_.ui.progress.size(), progress);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("xfoo_Page1.png"))));
}

// The pages are named after the typed name with its extension's letters
// (without the dot), in the format of that extension, or of the file type
// shown when the name has none.
TEST_F(ExportImagesTest, PagesTakeTheTypedNameAndTheChosenFormat) {
  Open({Square(), Square()});
  struct Case {
    int command;
    const char* typed;
    int filterIndex;  // PNG first for To PNG: 1 PNG, 2 JPEG, 3 TIFF
    const char* written;
    const char* magic;
  } cases[] = {
      {33388, "tm_edit", 1, "tm_edit_Page1.png", "\x89PNG"},
      {33388, "third", 2, "third_Page1.jpg", "\xFF\xD8\xFF"},
      {33388, "fourth.png", 2, "fourthpng_Page1.png", "\x89PNG"},
      {33387, "fifth.scan.jpeg", 1, "fifth.scanjpeg_Page1.jpg", "\xFF\xD8\xFF"},
  };
  for (const Case& c : cases) {
    Export(c.command, 1, 1, Path(c.typed), c.filterIndex);
    EXPECT_EQ(Read(Path(c.written)).substr(0, std::strlen(c.magic)), c.magic) << c.typed;
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"fifth.scanjpeg_Page1.jpg", "fourthpng_Page1.png", "report.pdf",
                                               "third_Page1.jpg", "tm_edit_Page1.png"}));
  // No question, error or closing message on the way.
  EXPECT_TRUE(host_.ui.messages.empty());
}

TEST_F(ExportImagesTest, AFileThatCannotBeWrittenEndsTheExportWithItsName) {
  Open({Square(), Square()});
  // No encoder for the format.
  module_->GetCodecManager()->SetEncoder(kExportBmp, nullptr);
  Export(33386, 1, 2, Path("n.bmp"));
  EXPECT_EQ(host_.ui.messages, std::vector<std::string>{"The file \"" + Path("nbmp_Page1.bmp") +
                                                        "\" could not be written."});
  // A folder that does not exist.
  host_.ui.messages.clear();
  Export(33388, 1, 2, Path("none/n.png"));
  EXPECT_EQ(host_.ui.messages, std::vector<std::string>{"The file \"" + Path("none/npng_Page1.png") +
                                                        "\" could not be written."});
}

TEST_F(ExportImagesTest, ProgressShowsTheFormatAndEachPageOfARange) {
  Open({Square(), Square(), Square()});
  Export(33388, 2, 2, Path("one.png"));
  ASSERT_EQ(host_.ui.progress.size(), 1u);
  EXPECT_EQ(host_.ui.progress[0]->texts, std::vector<std::string>{"Format:PNG"});
  Export(33388, 1, 3, Path("three.png"));
  ASSERT_EQ(host_.ui.progress.size(), 2u);
  EXPECT_EQ(host_.ui.progress[1]->texts,
            (std::vector<std::string>{"Format:PNG", "Format:PNG Processing page 1 (page 1 ~ 3)",
                                      "Format:PNG Processing page 2 (page 1 ~ 3)",
                                      "Format:PNG Processing page 3 (page 1 ~ 3)"}));
  EXPECT_EQ(host_.ui.progress[1]->positions, (std::vector<int>{1, 33, 66, 100}));
  EXPECT_EQ(host_.ui.destroyed, 2);
}

TEST_F(ExportImagesTest, PagesThatDoNotFitTheMemoryAreSkippedOrEndTheExport) {
  Open({Square(), Square(72, "/UserUnit 75000"), Square()});
  CExportImages::SetAvailableMemorySource([] { return uint64_t{1} << 40; });
  // A page beyond the engine's bitmaps is asked for, never rendered: Yes
  // skips it, No ends the export.
  host_.ui.answers = {IDYES};
  Export(33388, 1, 3, Path("m.png"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"mpng_Page1.png", "mpng_Page3.png", "report.pdf"}));
  ASSERT_EQ(host_.ui.messages.size(), 1u);
  EXPECT_NE(host_.ui.messages[0].find("page 2"), std::string::npos) << host_.ui.messages[0];
  host_.ui.answers = {IDNO};
  Export(33388, 1, 3, Path("s.png"));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("spng_Page1.png"))));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("spng_Page3.png"))));
  // Too little free memory for any page: the same question.
  CExportImages::SetAvailableMemorySource([] { return uint64_t{0}; });
  host_.ui.messages.clear();
  host_.ui.answers = {IDNO};
  Export(33388, 1, 1, Path("z.png"));
  EXPECT_EQ(host_.ui.messages.size(), 1u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("zpng_Page1.png"))));
  CExportImages::SetAvailableMemorySource(nullptr);
}

TEST_F(ExportImagesTest, A150DpiPageMatchesMutool) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  Open({{612, 792, {"Hello export", "Second line of text"}, "", "0 0 1 rg 100 100 200 150 re f 0 g\n"}});
  registry_->WriteInt(kSection, u"Png_Resolution", 3);
  Export(33388, 1, 1, Path("m.png"));
  const std::string reference = Path("mutool.png");
  ASSERT_EQ(fvtest::RunTool({"mutool", "draw", "-q", "-r", "150", "-o", reference, U8(doc_.path), "1"}).status, 0);
  std::unique_ptr<CFX_DIBitmap> ours = fvtest::LoadImageFile(Path("mpng_Page1.png"));
  std::unique_ptr<CFX_DIBitmap> theirs = fvtest::LoadImageFile(reference);
  ASSERT_TRUE(ours && theirs);
  EXPECT_EQ(ours->GetWidth(), theirs->GetWidth());
  EXPECT_EQ(ours->GetHeight(), theirs->GetHeight());
  EXPECT_TRUE(fvtest::ImagesAgree(*ours, *theirs));
}
