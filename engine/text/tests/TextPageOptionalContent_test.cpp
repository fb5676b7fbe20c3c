/*
 * Extracts the text of one in-memory PDF page under different layer settings and compares the
 * results. SetUp builds and parses the page, and TextWith makes a fresh text page over it for
 * whichever optional-content context a test passes, so the context alone accounts for the
 * different strings. The document must stay loaded while the contexts and the page use it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/text/IPDF_TextPage.h"
#include "engine/text/tests/TextFixtures.h"
#include "engine/text/tests/TextPdfBuilder.h"

namespace {

using texttest::Str;

// A page with a visible layer (object 6) and a layer that is off by default
// (object 7): each marks one line of text, and the hidden layer also owns a
// form XObject through its OC entry.
class LayeredPage : public testing::Test {
 protected:
  void SetUp() override {
    const std::string content =
        "/OC /Shown BDC BT /F1 12 Tf 72 700 Td (Visible) Tj ET EMC\n"
        "/OC /Off BDC BT /F1 12 Tf 72 680 Td (Hidden) Tj ET EMC\n"
        "BT /F1 12 Tf 72 660 Td (Plain) Tj ET\n"
        "q 1 0 0 1 72 600 cm /X1 Do Q";
    // The builder numbers these bodies from 1 in list order, so references such as 7 0 R depend on
    // position. Inserting a body means renumbering them, and the objects 6 and 7 fetched by a test
    // below.
    bytes_ = texttest::BuildPdfFile({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [6 0 R 7 0 R] /D << /ON [6 0 R] "
        "/OFF [7 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
        "/Font << /F1 5 0 R >> /Properties << /Shown 6 0 R /Off 7 0 R >> /XObject << /X1 8 0 R "
        ">> >> >>",
        texttest::StreamObject("", content),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /OCG /Name (Shown) >>",
        "<< /Type /OCG /Name (Off) >>",
        texttest::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 50] /OC 7 0 R "
                               "/Resources << /Font << /F1 5 0 R >> >>",
                               "BT /F1 10 Tf 0 20 Td (Formtext) Tj ET"),
    });
    ASSERT_EQ(parser_.StartParse(reinterpret_cast<const BYTE*>(bytes_.data()), bytes_.size()), 0u);
    doc_ = parser_.GetDocument();
    ASSERT_TRUE(page_.Load(doc_, doc_->GetPage(0)));
    page_.ParseContent();
  }
  // Runs even when an ASSERT ends SetUp early; doc_ is still null if StartParse failed.
  void TearDown() override {
    if (doc_) CPDF_Font::ReleaseDocumentFonts(doc_);
  }

  std::u16string TextWith(const CPDF_OCContext* pOC) {
    std::unique_ptr<IPDF_TextPage> textPage(IPDF_TextPage::CreateTextPage(&page_, 0, pOC));
    EXPECT_TRUE(textPage->ParseTextPage());
    return Str(textPage->GetPageText());
  }

  // Members are destroyed in reverse order, so page_ goes before parser_, and the buffer handed to
  // StartParse outlives both.
  std::string bytes_;
  CPDF_Parser parser_;
  CPDF_Document* doc_ = nullptr;
  CPDF_Page page_;
};

TEST_F(LayeredPage, WithoutContextAllLayersCount) {
  EXPECT_EQ(TextWith(nullptr), u"Visible\r\nHidden\r\nPlain\r\nFormtext");
}

TEST_F(LayeredPage, ViewContextLeavesOutLayersThatAreOff) {
  CPDF_OCContext view(doc_, CPDF_OCContext::View);
  EXPECT_EQ(TextWith(&view), u"Visible\r\nPlain");
}

// Reverses the defaults from the catalog. The form follows object 7 through its OC entry, so it
// returns together with "Hidden", while "Plain" belongs to no layer and stays.
TEST_F(LayeredPage, StatesSetInTheContextDecide) {
  CPDF_OCContext view(doc_, CPDF_OCContext::View);
  auto* pOff = static_cast<CPDF_Dictionary*>(doc_->GetIndirectObject(7));
  auto* pShown = static_cast<CPDF_Dictionary*>(doc_->GetIndirectObject(6));
  ASSERT_NE(pOff, nullptr);
  ASSERT_NE(pShown, nullptr);
  view.SetOCGState(pOff, TRUE);
  view.SetOCGState(pShown, FALSE);
  EXPECT_EQ(TextWith(&view), u"Hidden\r\nPlain\r\nFormtext");
}

}  // namespace
