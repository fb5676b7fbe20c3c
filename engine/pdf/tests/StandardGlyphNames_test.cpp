// Glyph names of the standard font programs are looked up once per process:
// a second document with the same standard font costs no lookup, and the
// table answers as the backend's own lookup does.

#include <gtest/gtest.h>

#include <mupdf/fitz.h>

#include <string>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_standard_glyph_names.h"
#include "engine/pdf/tests/PageTestSupport.h"

namespace {

// A page of text in the standard font `base` (not embedded), with an
// encoding of its own.
std::string PageInStandardFont(const std::string& base, const std::string& encoding, const std::string& text) {
  return pagetest::OnePage("BT /F1 24 Tf 10 100 Td (" + text + ") Tj ET", "<< /Font << /F1 5 0 R >> >>", "",
                           {"<< /Type /Font /Subtype /Type1 /BaseFont /" + base + " /Encoding " + encoding + " >>"});
}

// Opens, parses and draws the page; whether that went through.
bool Draw(const std::string& bytes) {
  auto parser = pagetest::Open(bytes);
  if (!parser) return false;
  auto page = pagetest::LoadPage(parser->GetDocument());
  return page && pagetest::Render(page.get());
}

TEST(StandardGlyphNames, DocumentsShareTheLookupsOfAStandardFont) {
  // An encoding with a name no other test uses: at least that is new.
  const std::string encoding = "<< /BaseEncoding /MacRomanEncoding /Differences [66 /twodocumentsglyph] >>";
  const long start = engine::detail::StandardGlyphLookups();
  ASSERT_TRUE(Draw(PageInStandardFont("Courier-BoldOblique", encoding, "First")));
  const long first = engine::detail::StandardGlyphLookups();
  EXPECT_GT(first, start);
  // Another document, the same font and encoding: nothing looked up again.
  ASSERT_TRUE(Draw(PageInStandardFont("Courier-BoldOblique", encoding, "Second document")));
  EXPECT_EQ(engine::detail::StandardGlyphLookups(), first);
  // A name the program lacks is looked up once, then known as well.
  const std::string odd =
      "<< /BaseEncoding /MacRomanEncoding /Differences [65 /nosuchglyphname 66 /twodocumentsglyph] >>";
  ASSERT_TRUE(Draw(PageInStandardFont("Courier-BoldOblique", odd, "ABC")));
  EXPECT_EQ(engine::detail::StandardGlyphLookups(), first + 1);
  ASSERT_TRUE(Draw(PageInStandardFont("Courier-BoldOblique", odd, "CBA")));
  EXPECT_EQ(engine::detail::StandardGlyphLookups(), first + 1);
}

TEST(StandardGlyphNames, AnswerAsTheBackendsLookup) {
  fz_context* ctx = engine::detail::GetMuPDFContext();
  int size = 0;
  const unsigned char* data = fz_lookup_base14_font(ctx, "Times-Italic", &size);
  ASSERT_NE(data, nullptr);
  fz_font* font = fz_new_font_from_memory(ctx, "Times-Italic", data, size, 0, 0);
  ASSERT_NE(font, nullptr);
  // Names of the program, names found through their Unicode value only,
  // names of nothing.
  for (const char* name : {"A", "space", "Euro", "quotesingle", "fi", "uni0041", "afii10017", "nosuchglyph", "",
                           "A.sc"}) {
    const int backend = ft_name_index(font->ft_face, name);
    EXPECT_EQ(engine::detail::StandardGlyphIndex(font->ft_face, name), backend) << name;
    EXPECT_EQ(engine::detail::StandardGlyphIndex(font->ft_face, name), backend) << name << " again";
  }
  EXPECT_NE(engine::detail::StandardGlyphIndex(font->ft_face, "A"), 0);
  fz_drop_font(ctx, font);
}

}  // namespace
