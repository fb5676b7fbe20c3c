// Decoding within what a page can use: coded data that asks for far more
// than its image, images larger than a page can show and content past the
// engine's cap are stopped, and the page is drawn with the rest and
// reported damaged (never timed here: each case ends with its report).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/fx_decode_limits.h"
#include "engine/pdf/pdf_filters.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "engine/text/IPDF_TextPage.h"
#include "testing/ScopedTempDir.h"
#include "testing/heavy_pdf.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace {

using engine::detail::IsCodedDataOversized;

void PutBig16(std::string* s, uint32_t v) {
  s->push_back(static_cast<char>(v >> 8));
  s->push_back(static_cast<char>(v));
}
void PutBig32(std::string* s, uint32_t v) {
  PutBig16(s, v >> 16);
  PutBig16(s, v & 0xFFFF);
}

// A JPEG start with an APP0 segment and a baseline frame of w x h.
std::string JpegFrame(uint32_t w, uint32_t h) {
  std::string s = "\xFF\xD8\xFF\xE0";
  PutBig16(&s, 16);
  s += std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
  s += "\xFF\xC0";
  PutBig16(&s, 11);
  s.push_back(8);
  PutBig16(&s, h);
  PutBig16(&s, w);
  s += std::string("\1\1\x11\0", 4);
  return s;
}

// A JPEG 2000 codestream start: SOC and a SIZ marker of w x h.
std::string JpxSize(uint32_t w, uint32_t h) {
  std::string s = "\xFF\x4F\xFF\x51";
  PutBig16(&s, 41);
  PutBig16(&s, 0);
  PutBig32(&s, w);
  PutBig32(&s, h);
  PutBig32(&s, 0);
  PutBig32(&s, 0);
  PutBig32(&s, w);
  PutBig32(&s, h);
  PutBig32(&s, 0);
  PutBig32(&s, 0);
  PutBig16(&s, 1);
  s += std::string("\7\1\1", 3);
  return s;
}

bool Oversized(int type, const std::string& data, int64_t declared) {
  return IsCodedDataOversized(type, reinterpret_cast<const unsigned char*>(data.data()), data.size(), declared);
}

struct Drawn {
  bool done = false;
  bool damaged = false;
  long inked = 0;  // pixels that are not white
  bool documentDamaged = false;  // the document noted a damaged page
};

// Draws page 1 at 96 dpi as the viewer does (progressively).
Drawn Draw(const std::string& pdf) {
  Drawn result;
  auto parser = pagetest::Open(pdf);
  if (!parser) return result;
  CPDF_Document* doc = parser->GetDocument();
  {
    CPDF_Page page;
    if (!page.Load(doc, doc->GetPage(0))) return result;
    const int w = static_cast<int>(page.GetPageWidth() * 96 / 72), h = static_cast<int>(page.GetPageHeight() * 96 / 72);
    CFX_FxgeDevice device;
    if (!device.Create(w, h, FXDIB_Rgb32)) return result;
    device.GetBitmap()->Clear(0xFFFFFFFF);
    CFX_Matrix matrix;
    page.GetDisplayMatrix(matrix, 0, 0, w, h, 0);
    CPDF_RenderContext context(&page);
    context.AppendObjectList(&page, &matrix);
    CPDF_ProgressiveRenderer renderer(&context, &device, nullptr);
    renderer.Start(nullptr);
    result.done = renderer.GetStatus() == CPDF_ProgressiveRenderer::Done;
    result.damaged = renderer.HadErrors() != FALSE;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) result.inked += (device.GetBitmap()->GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  }
  result.documentDamaged = doc->HasDamagedPages() != FALSE;
  CPDF_Font::ReleaseDocumentFonts(doc);
  return result;
}

std::string Stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

std::string ProbePath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pdfprobe").string();
}

// Text at 72 600 (before) and at 72 300 (after) a stream of `megabytes` MiB
// of spaces, the page's contents being the three streams in that order.
std::string PaddedBetweenTwoLines(uint64_t megabytes) {
  const auto& stream = Stream;
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 5 0 R 6 0 R] "
      "/Resources << /Font << /F1 7 0 R >> >> >>",
      stream("", "BT /F1 24 Tf 72 600 Td (Before the cut) Tj ET"),
      stream("/Filter /FlateDecode", fvtest::DeflatedSpacesThen(megabytes, "")),
      stream("", "BT /F1 24 Tf 72 300 Td (After the cut) Tj ET"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

}  // namespace

TEST(BoundedDecoding, CodedDataAskingFarMoreThanItsImageIsRefused) {
  const struct {
    const char* name;
    int type;
    std::string data;
    int64_t declared;
    bool refused;
  } cases[] = {
      {"JBIG2 page and region of the image's size", FZ_IMAGE_JBIG2, fvtest::Jbig2Data(4096, 4096, 1), 4096 * 4096,
       false},
      {"JBIG2 of a small image decoding a huge region", FZ_IMAGE_JBIG2, fvtest::Jbig2Data(64, 40000, 1), 64 * 64,
       true},
      {"JBIG2 of a small image decoding many regions", FZ_IMAGE_JBIG2, fvtest::Jbig2Data(64, 4096, 200), 64 * 64,
       true},
      {"JBIG2 cut short in a segment header", FZ_IMAGE_JBIG2, fvtest::Jbig2Data(64, 64, 1).substr(0, 30), 64 * 64,
       false},
      {"JPEG frame of the image's size", FZ_IMAGE_JPEG, JpegFrame(100, 100), 100 * 100, false},
      {"JPEG frame far larger than the image", FZ_IMAGE_JPEG, JpegFrame(60000, 60000), 100 * 100, true},
      {"JPEG without a frame", FZ_IMAGE_JPEG, std::string("\xFF\xD8\xFF\xD9", 4), 100 * 100, false},
      {"JPEG 2000 of the image's size", FZ_IMAGE_JPX, JpxSize(2000, 2000), 2000 * 2000, false},
      {"JPEG 2000 far larger than the image", FZ_IMAGE_JPX, JpxSize(50000, 50000), 100 * 100, true},
      {"Flate data is bounded by its image's size when decoded", FZ_IMAGE_FLATE, std::string(100, 'x'), 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Oversized(c.type, c.data, c.declared), c.refused);
  }
}

TEST(BoundedDecoding, PagesAskingDecodersForGigabytesDrawTheRestAndAreReportedDamaged) {
  const std::string sane = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /XObject << /Im0 5 0 R "
      ">> >> >>",
      Stream("", "0 0 1 rg 72 600 200 50 re f q 72 0 0 72 72 400 cm /Im0 Do Q"),
      Stream("/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 1 "
             "/Filter /JBIG2Decode",
             fvtest::Jbig2Data(64, 64, 1)),
  });
  const struct {
    const char* name;
    std::string pdf;
    bool damaged;
  } cases[] = {
      {"a JBIG2 image decoding as it says", sane, false},
      // 123 KB that would decode 2300 regions of 4096 x 4096 pixels.
      {"a small JBIG2 image decoding thousands of large regions", fvtest::Jbig2OversizedImagePagePdf(2300, 4096, "Text"),
       true},
      {"an image of more pixels than a page can use", fvtest::Jbig2ImagesPagePdf(1, 40000, "Text"), true},
      // 123 KB whose content streams decode as JBIG2 into 100,000 x 100,000
      // pixels: a content stream can only give operators, never samples.
      {"content streams with a JBIG2 filter", fvtest::Jbig2ContentBombPdf("Text before"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn drawn = Draw(c.pdf);
    EXPECT_TRUE(drawn.done);
    EXPECT_EQ(drawn.damaged, c.damaged);
    // The text (or the rectangle) beside the image is drawn either way.
    EXPECT_GT(drawn.inked, 500);
  }
}

TEST(BoundedDecoding, ContentPastTheCapIsCutWithWhatCameBeforeKept) {
  // 1.1 GiB of spaces between two lines of text: more than the engine reads
  // of one page.
  const std::string pdf = PaddedBetweenTwoLines(1100);
  auto parser = pagetest::Open(pdf);
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  {
    auto page = pagetest::LoadPage(doc);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->IsContentCut());
    std::unique_ptr<IPDF_TextPage> text(IPDF_TextPage::CreateTextPage(page.get()));
    ASSERT_TRUE(text->ParseTextPage());
    const CFX_ByteString all = text->GetPageText(0, text->CountChars()).UTF8Encode();
    EXPECT_NE(all.Find("Before the cut"), -1) << all.c_str();
    EXPECT_EQ(all.Find("After the cut"), -1) << all.c_str();
  }
  CPDF_Font::ReleaseDocumentFonts(doc);
  const Drawn drawn = Draw(pdf);
  EXPECT_TRUE(drawn.done);
  EXPECT_TRUE(drawn.damaged);
  EXPECT_GT(drawn.inked, 500);

  // Within the cap nothing is cut.
  auto small = pagetest::Open(PaddedBetweenTwoLines(8));
  ASSERT_TRUE(small);
  {
    auto page = pagetest::LoadPage(small->GetDocument());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->IsContentCut());
  }
  CPDF_Font::ReleaseDocumentFonts(small->GetDocument());
  EXPECT_FALSE(Draw(PaddedBetweenTwoLines(8)).damaged);
}

// Content streams and forms whose filters can only give samples (JBIG2,
// DCT, JPX, CCITT) are left out undecoded, wherever the content is read:
// the page objects keep the rest and the page counts as cut.
TEST(BoundedDecoding, ContentWithImageFiltersGivesNothingAndThePageIsCut) {
  const auto& stream = Stream;
  const std::string bomb = fvtest::Jbig2Data(100000, 100000, 1);
  const std::string text = "BT /F1 24 Tf 72 600 Td (Kept line) Tj ET";
  const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  const struct {
    const char* name;
    std::string pdf;
    bool cut;
  } cases[] = {
      {"the page's contents an array with JBIG2 streams", fvtest::Jbig2ContentBombPdf("Kept line"), true},
      {"the page's contents one DCT stream beside text in a form",
       fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 6 0 R] "
                             "/Resources << /Font << /F1 5 0 R >> /XObject << /Fm0 7 0 R >> >> >>",
                             stream("", "/Fm0 Do"), font,
                             stream("/Filter [/FlateDecode /DCTDecode]", "\xFF\xD8\xFF\xD9"),
                             stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << "
                                    "/F1 5 0 R >> >>",
                                    text)}),
       true},
      {"a form with a JBIG2 filter beside text",
       fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                             "/Resources << /Font << /F1 5 0 R >> /XObject << /Fm0 6 0 R >> >> >>",
                             stream("", "/Fm0 Do " + text), font,
                             stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Filter /JBIG2Decode", bomb)}),
       true},
      {"plain content beside a form", fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                                                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                                                          "/Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
                                                          stream("", text), font}),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parser = pagetest::Open(c.pdf);
    ASSERT_TRUE(parser);
    CPDF_Document* doc = parser->GetDocument();
    {
      auto page = pagetest::LoadPage(doc);
      ASSERT_TRUE(page);
      EXPECT_EQ(page->IsContentCut() != FALSE, c.cut);
      std::unique_ptr<IPDF_TextPage> textPage(IPDF_TextPage::CreateTextPage(page.get()));
      ASSERT_TRUE(textPage->ParseTextPage());
      const CFX_ByteString all = textPage->GetPageText(0, textPage->CountChars()).UTF8Encode();
      EXPECT_NE(all.Find("Kept line"), -1) << all.c_str();
    }
    CPDF_Font::ReleaseDocumentFonts(doc);
    const Drawn drawn = Draw(c.pdf);
    EXPECT_TRUE(drawn.done);
    EXPECT_EQ(drawn.damaged, c.cut);
    EXPECT_EQ(drawn.documentDamaged, c.cut);
    EXPECT_GT(drawn.inked, 500);
  }
}

// A small file's content stops at its own cap (64 MiB at least, else twice
// what one layer of Flate makes of the file), however far its filters
// would inflate it: two layers of Flate make 200 MiB of 70 KB here.
TEST(BoundedDecoding, ContentPastTheFilesCapIsCutWithWhatCameBeforeKept) {
  std::vector<BYTE> twice;
  const std::string once = fvtest::DeflatedSpacesThen(200, "");
  ASSERT_TRUE(PDF_FlateEncode(reinterpret_cast<const BYTE*>(once.data()), once.size(), &twice));
  const auto& stream = Stream;
  const std::string pdf = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 5 0 R 6 0 R] "
      "/Resources << /Font << /F1 7 0 R >> >> >>",
      stream("", "BT /F1 24 Tf 72 600 Td (Before the cut) Tj ET"),
      stream("/Filter [/FlateDecode /FlateDecode]", std::string(twice.begin(), twice.end())),
      stream("", "BT /F1 24 Tf 72 300 Td (After the cut) Tj ET"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
  ASSERT_LT(pdf.size(), size_t(1) << 20);
  auto parser = pagetest::Open(pdf);
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  EXPECT_LT(doc->GetContentByteCap(), uint64_t(200) << 20);
  {
    auto page = pagetest::LoadPage(doc);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->IsContentCut());
    std::unique_ptr<IPDF_TextPage> text(IPDF_TextPage::CreateTextPage(page.get()));
    ASSERT_TRUE(text->ParseTextPage());
    const CFX_ByteString all = text->GetPageText(0, text->CountChars()).UTF8Encode();
    EXPECT_NE(all.Find("Before the cut"), -1) << all.c_str();
    EXPECT_EQ(all.Find("After the cut"), -1) << all.c_str();
  }
  CPDF_Font::ReleaseDocumentFonts(doc);
  const Drawn drawn = Draw(pdf);
  EXPECT_TRUE(drawn.done);
  EXPECT_TRUE(drawn.damaged);
  EXPECT_TRUE(drawn.documentDamaged);
  EXPECT_GT(drawn.inked, 500);
}

TEST(BoundedDecoding, ContentCutAtTheObjectCapIsNotWrittenBack) {
  // More small paths than the engine makes page objects of one page: writing
  // the objects it holds would drop the rest of the drawing from the file.
  std::string ops;
  const uint64_t paths = CPDF_PageObjectHolder::kMaxPageObjects + 10;
  ops.reserve(paths * 16);
  for (uint64_t i = 0; i < paths; ++i)
    ops += "0 0 m 1 1 l S\n";
  const auto& stream = Stream;
  const std::string pdf = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
      stream("", ops),
  });
  auto parser = pagetest::Open(pdf);
  ASSERT_TRUE(parser);
  auto page = pagetest::LoadPage(parser->GetDocument());
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->IsContentCut());
  CPDF_ContentGenerator generator(page.get());
  EXPECT_FALSE(generator.HoldsWholeContent());
  generator.GenerateContent();
  CPDF_StreamAcc content;
  ASSERT_TRUE(content.LoadAllData(page->GetFormDict()->GetStream("Contents")));
  EXPECT_EQ(content.GetSize(), ops.size());
}

TEST(BoundedDecoding, ProbeCommandsEndWithADamagedPageReport) {
  ASSERT_TRUE(std::filesystem::exists(ProbePath()));
  fvtest::ScopedTempDir dir;
  const std::string jbig2 = dir.Child("jbig2.pdf"), padded = dir.Child("padded.pdf"), bomb = dir.Child("bomb.pdf");
  ASSERT_TRUE(pdftest::WriteFile(jbig2, fvtest::Jbig2OversizedImagePagePdf(2300, 4096, "Text beside")));
  ASSERT_TRUE(pdftest::WriteFile(padded, PaddedBetweenTwoLines(1100)));
  ASSERT_TRUE(pdftest::WriteFile(bomb, fvtest::Jbig2ContentBombPdf("Text before")));

  for (const std::string& pdf : {jbig2, bomb}) {
    SCOPED_TRACE(pdf);
    const std::string png = dir.Child("page.png");
    std::filesystem::remove(png);
    fvtest::ToolResult r = fvtest::RunTool({ProbePath(), "render", pdf, "1", "96", png});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("page 1 is damaged"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(png));
  }
  // The text of the bomb's page is what came beside its streams.
  fvtest::ToolResult r = fvtest::RunTool({ProbePath(), "text", bomb, "1"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("page 1 is damaged"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Text before"), std::string::npos) << r.output;

  // The page is written again with what was read before the cut.
  const std::string regenerated = dir.Child("regen.pdf");
  r = fvtest::RunTool({ProbePath(), "regen", padded, regenerated});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("page 1 is damaged"), std::string::npos) << r.output;
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  EXPECT_EQ(fvtest::QpdfCheck(regenerated).status, 0);
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  EXPECT_NE(fvtest::PdfToText(regenerated).output.find("Before the cut"), std::string::npos);
}
