// What the backend's store counts for a font: what the font really holds
// (its program with the slack of the buffer it was read into, its face, its
// tables), where the store's own count left most of that out; and a font
// used by a page gets its weight in the store beside it.

#include <gtest/gtest.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdio>
#include <string>

#include "engine/graphics/fx_standard_fonts.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/fx_mupdf_fonts.h"
#include "engine/pdf/tests/PageTestSupport.h"

namespace {

// A page of text in an embedded font (object 5), its program (object 7) a
// standard font's, hex-encoded as producers often deflate theirs: the
// buffer it is read into is sized for the encoded stream.
std::string PageWithEmbeddedFont() {
  const uint8_t* data = nullptr;
  DWORD size = 0;
  if (!FX_GetStandardFontData("Times-Roman", &data, &size)) return {};
  std::string hex;
  hex.reserve(size * 2 + 1);
  char digits[3];
  for (DWORD i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", data[i]);
    hex += digits;
  }
  hex += '>';
  return pagetest::OnePage(
      "BT /F1 24 Tf 10 100 Td (Weights) Tj ET", "<< /Font << /F1 5 0 R >> >>", "",
      {"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Embedded /FontDescriptor 6 0 R >>",
       "<< /Type /FontDescriptor /FontName /ABCDEF+Embedded /Flags 34 /FontBBox [0 -200 1000 900] "
       "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile3 7 0 R >>",
       pagetest::StreamObject("/Subtype /Type1C /Filter /ASCIIHexDecode", hex)});
}

// The store's items described by the backend (one line each).
std::string StoreListing(fz_context* ctx) {
  std::string listing;
  fz_buffer* buf = fz_new_buffer(ctx, 4096);
  fz_output* out = fz_new_output_with_buffer(ctx, buf);
  fz_debug_store(ctx, out);
  fz_close_output(ctx, out);
  fz_drop_output(ctx, out);
  unsigned char* bytes = nullptr;
  const size_t length = fz_buffer_storage(ctx, buf, &bytes);
  listing.assign(reinterpret_cast<const char*>(bytes), length);
  fz_drop_buffer(ctx, buf);
  return listing;
}

// The font weights among the store's items (the listing gives each item
// once in the store's order, as "STORE\tstore[...] ... key=...").
size_t WeightsListed(const std::string& listing) {
  size_t weights = 0;
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(start, end - start);
    if (line.rfind("STORE\tstore[", 0) == 0 && line.find("key=weight of font") != std::string::npos) ++weights;
    start = end + 1;
  }
  return weights;
}

TEST(FontWeights, AFontCountsWhatLoadingItTook) {
  const std::string bytes = PageWithEmbeddedFont();
  ASSERT_FALSE(bytes.empty());
  auto parser = pagetest::Open(bytes);
  ASSERT_TRUE(parser);
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_document* doc = engine::detail::BackendOf(parser->GetDocument());
  ASSERT_NE(doc, nullptr);
  // The font's objects first, so that the growth below is the font's own.
  pdf_obj* key = pdf_new_indirect(ctx, doc, 5, 0);
  pdf_dict_get(ctx, pdf_dict_get(ctx, key, PDF_NAME(FontDescriptor)), PDF_NAME(FontFile3));
  const size_t before = engine::detail::GetMuPDFHeapBytes();
  pdf_font_desc* desc = pdf_load_font(ctx, doc, nullptr, key);
  const size_t grown = engine::detail::GetMuPDFHeapBytes() - before;
  ASSERT_TRUE(desc->is_embedded);
  // The store's own count leaves out the face and the buffer's slack (a
  // third and more of what the font took)...
  EXPECT_LT(desc->size, grown / 3 * 2);
  // ...which the count of what it holds puts back.
  const size_t held = engine::detail::HeldFontBytes(desc);
  EXPECT_GT(held, grown / 5 * 4);
  EXPECT_LT(held, grown / 4 * 5);
  pdf_drop_font(ctx, desc);
  pdf_drop_obj(ctx, key);
}

TEST(FontWeights, AFontDrawnGetsItsWeightUntilItsDocumentCloses) {
  const std::string bytes = PageWithEmbeddedFont();
  ASSERT_FALSE(bytes.empty());
  fz_context* ctx = engine::detail::GetMuPDFContext();
  {
    auto parser = pagetest::Open(bytes);
    ASSERT_TRUE(parser);
    auto page = pagetest::LoadPage(parser->GetDocument());
    ASSERT_TRUE(page);
    ASSERT_TRUE(pagetest::Render(page.get()));
    EXPECT_EQ(WeightsListed(StoreListing(ctx)), 1u);
    // Drawn again: the same weight, not a second one.
    page->ClearRenderCache();
    ASSERT_TRUE(pagetest::Render(page.get()));
    EXPECT_EQ(WeightsListed(StoreListing(ctx)), 1u);
  }
  EXPECT_EQ(WeightsListed(StoreListing(ctx)), 0u);
}

}  // namespace
