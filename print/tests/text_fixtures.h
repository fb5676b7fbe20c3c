#pragma once

// Documents for the text tests, built from page contents: every page gets
// the fonts F1 Helvetica (0xA0 a non-breaking space), F2 Times-BoldItalic,
// F3 Ryumin-Light (Japanese, Shift-JIS codes) and F4 Courier, and a
// letter-sized media box. The document is parsed from memory; its pages are
// loaded and parsed on demand and text pages are made over them as the page
// objects make them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "print/text/CPDE_TextPageImpl.h"
#include "testing/pdf_bytes.h"

namespace fvtest {

// The bytes of a document of those page contents. `extraCatalog` goes into
// the catalog; `extraObjects` are appended as objects 5 + 2 * pages + 1 on.
inline std::string MakeTextPdf(const std::vector<std::string>& pages, const std::string& extraCatalog = "",
                               const std::vector<std::string>& extraObjects = {}) {
  std::vector<std::string> bodies;
  const int count = static_cast<int>(pages.size());
  std::string kids;
  for (int i = 0; i < count; ++i) kids += std::to_string(7 + 2 * i) + " 0 R ";
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R " + extraCatalog + " >>");
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  // Code 0xA0 of F1 is a non-breaking space (U+00A0), not WinAnsi's space.
  bodies.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /BaseEncoding /WinAnsiEncoding "
      "/Differences [160 /nbspace] >> >>");
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Times-BoldItalic /Encoding /WinAnsiEncoding >>");
  bodies.push_back(
      "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /90ms-RKSJ-H /DescendantFonts [6 0 R] >>");
  bodies.push_back(
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (Japan1) /Supplement 2 >> /DW 1000 >>");
  for (int i = 0; i < count; ++i) {
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(8 + 2 * i) +
                     " 0 R /Resources << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R /F4 " +
                     std::to_string(7 + 2 * count) + " 0 R >> >> >>");
    bodies.push_back("<< /Length " + std::to_string(pages[i].size()) + " >>\nstream\n" + pages[i] + "\nendstream");
  }
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
  for (const std::string& extra : extraObjects) bodies.push_back(extra);
  return MakePdfBytes(bodies);
}

// One line of text at (x, y) in a font of the fixture: "BT /F1 12 Tf x y Td
// (text) Tj ET".
inline std::string TextLine(const std::string& text, int x, int y, const char* font = "F1", int size = 12) {
  return "BT /" + std::string(font) + " " + std::to_string(size) + " Tf " + std::to_string(x) + " " +
         std::to_string(y) + " Td (" + text + ") Tj ET\n";
}

// A parsed document with its pages and their text pages.
class TextDocument {
 public:
  explicit TextDocument(const std::string& bytes) : bytes_(bytes) {
    ok_ = parser_.StartParse(reinterpret_cast<const BYTE*>(bytes_.data()), bytes_.size()) == 0;
    doc_ = ok_ ? parser_.GetDocument() : nullptr;
  }
  ~TextDocument() {
    textPages_.clear();
    pages_.clear();
    if (doc_) CPDF_Font::ReleaseDocumentFonts(doc_);
  }
  bool ok() const { return doc_ != nullptr; }
  CPDF_Document* doc() const { return doc_; }
  int CountPages() const { return doc_ ? doc_->GetPageCount() : 0; }

  CPDF_Page* Page(int index) {
    if (!doc_ || index < 0 || index >= CountPages()) return nullptr;
    if (pages_.size() <= static_cast<size_t>(index)) pages_.resize(static_cast<size_t>(index) + 1);
    auto& page = pages_[static_cast<size_t>(index)];
    if (!page) {
      page = std::make_unique<CPDF_Page>();
      page->Load(doc_, doc_->GetPage(index));
      page->ParseContent();
    }
    return page.get();
  }
  CPDE_TextPageImpl* Text(int index) {
    CPDF_Page* page = Page(index);
    if (!page) return nullptr;
    if (textPages_.size() <= static_cast<size_t>(index)) textPages_.resize(static_cast<size_t>(index) + 1);
    auto& text = textPages_[static_cast<size_t>(index)];
    if (!text) text = std::make_unique<CPDE_TextPageImpl>(page, index);
    return text.get();
  }

 private:
  std::string bytes_;
  bool ok_ = false;
  CPDF_Parser parser_;
  CPDF_Document* doc_ = nullptr;
  std::vector<std::unique_ptr<CPDF_Page>> pages_;
  std::vector<std::unique_ptr<CPDE_TextPageImpl>> textPages_;
};

inline std::string Utf8(const CFX_WideString& text) {
  const CFX_ByteString bytes = text.UTF8Encode();
  return std::string(bytes.c_str(), bytes.GetLength());
}

// The character index where a text first occurs in the page text (page-text
// offsets are character indexes up to the first dropped hyphen).
inline int IndexOf(IReader_TextPage* page, const std::u16string& text, int nth = 0) {
  const CFX_WideString all = page->GetPageText(0, -1);
  const std::u16string s(all.c_str(), all.GetLength());
  size_t at = s.find(text);
  while (at != std::u16string::npos && nth-- > 0) at = s.find(text, at + 1);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

}  // namespace fvtest
