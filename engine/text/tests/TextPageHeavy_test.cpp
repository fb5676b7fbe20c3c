// Text pages of pages that are heavy to draw: the text needs neither the
// images (a JBIG2 image of 40000 x 40000 pixels takes a renderer about 15 s
// and 200 MB to decode) nor the white space padding the content (a content
// stream of 512 MB of spaces), so reading it takes moments and little
// memory.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/text/IPDF_TextPage.h"
#include "testing/heavy_pdf.h"

namespace {

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Reads the page's text; checks it comes within a generous time and that
// the process's peak memory grew by less than `megabytes`.
void ExpectTextQuicklyAndSmall(const std::string& bytes, long megabytes) {
  const long peakBefore = PeakMegabytes();
  const auto start = std::chrono::steady_clock::now();
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  {
    CPDF_Page page;
    ASSERT_TRUE(page.Load(doc, doc->GetPage(0)));
    page.ParseContent();
    std::unique_ptr<IPDF_TextPage> text(IPDF_TextPage::CreateTextPage(&page));
    ASSERT_TRUE(text->ParseTextPage());
    EXPECT_EQ(text->GetPageText(0, text->CountChars()).UTF8Encode(), CFX_ByteString("Heavy page end"));
  }
  CPDF_Font::ReleaseDocumentFonts(doc);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_LT(PeakMegabytes() - peakBefore, megabytes);
}

}  // namespace

TEST(HeavyPageText, HugeJbig2ImagesAreNotDecoded) {
  ExpectTextQuicklyAndSmall(fvtest::Jbig2ImagesPagePdf(8, 40000, "Heavy page end"), 100);
}

TEST(HeavyPageText, ContentPaddedWithHalfAGigabyteOfSpacesIsNotHeldWhole) {
  ExpectTextQuicklyAndSmall(fvtest::SpacePaddedPagePdf(512, "Heavy page end"), 100);
}
