// Real files whose text the printer lost, spread out or drew otherwise than
// the editor: printed byte for byte, the words the editor's own text page
// finds on the source page are on the printed page, inside it, and every
// glyph the source page draws is drawn on the printed one.

#include <cstring>

#include "engine/pdf/CPDF_Parser.h"
#include "engine/text/IPDF_TextPage.h"
#include "platform/spool/tests/print_document_support.h"

namespace platform {
namespace {

using namespace print_test;

// A box in page space (y up).
struct Box {
  double left = 0, bottom = 0, right = 0, top = 0;
  bool Holds(const Box& b, double slack) const {
    return b.left >= left - slack && b.right <= right + slack && b.bottom >= bottom - slack &&
           b.top <= top + slack;
  }
};

// The words of each page as the editor's text page reads them: runs of
// characters that have text, broken at spaces and line breaks (its own
// and the document's) and at characters the font gives no text for; only
// those wholly inside the page's box count.
std::vector<std::vector<std::string>> EditorWords(const std::string& pdf) {
  std::vector<std::vector<std::string>> pages;
  CPDF_Parser parser;
  if (parser.StartParse(pdf.c_str()) != PDFPARSE_ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot open " << pdf;
    return pages;
  }
  CPDF_Document* doc = parser.GetDocument();
  for (int i = 0; i < doc->GetPageCount(); ++i) {
    std::vector<std::string>& words = pages.emplace_back();
    CPDF_Page page;
    if (!page.Load(doc, doc->GetPage(i))) continue;
    page.ParseContent();
    std::unique_ptr<IPDF_TextPage> text(IPDF_TextPage::CreateTextPage(&page));
    if (!text->ParseTextPage()) continue;
    const CFX_FloatRect box = page.GetPageBBox();
    std::u16string word;
    bool inside = true;
    auto end = [&] {
      if (!word.empty() && inside) words.push_back(Utf16ToUtf8(word));
      word.clear();
      inside = true;
    };
    for (int k = 0; k < text->CountChars(); ++k) {
      FPDF_CHAR_INFO info;
      text->GetCharInfo(k, info);
      const char16_t c = static_cast<char16_t>(info.m_Unicode);
      if ((info.m_Flag != FPDFTEXT_CHAR_NORMAL && info.m_Flag != FPDFTEXT_CHAR_CONTINUED) || c == 0 ||
          c == 0xFFFD || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0) {
        end();
        continue;
      }
      const CFX_FloatRect& r = info.m_CharBox;
      inside = inside && r.left >= box.left - 1 && r.right <= box.right + 1 && r.bottom >= box.bottom - 1 &&
               r.top <= box.top + 1;
      word.push_back(c);
    }
    end();
  }
  return pages;
}

// A page as pdftotext reads it: its size and its words with their boxes
// in page space.
struct ReadPage {
  Box box;
  std::vector<std::pair<std::string, Box>> words;
};
std::vector<ReadPage> ReaderWords(const std::string& pdf) {
  std::vector<ReadPage> pages;
  const std::string xml = fvtest::RunTool({"pdftotext", "-q", "-bbox", pdf, "-"}).output;
  static const std::regex item(
      R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([-\d.]+)" yMin="([-\d.]+)" )re"
      R"re(xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      pages.push_back(ReadPage{Box{0, 0, std::stod(m[1].str()), std::stod(m[2].str())}, {}});
      continue;
    }
    if (pages.empty()) break;
    const double height = pages.back().box.top;
    std::string text = m[7].str();
    for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
      for (size_t k = text.find(entity); k != std::string::npos; k = text.find(entity, k + 1))
        text.replace(k, std::strlen(entity), c);
    pages.back().words.emplace_back(
        text, Box{std::stod(m[3].str()), height - std::stod(m[6].str()), std::stod(m[5].str()), height - std::stod(m[4].str())});
  }
  return pages;
}

// The glyphs mutool draws on a page that are not a font's missing glyph
// (.notdef, glyph 0), whatever they read as.
int DrawnGlyphs(const std::string& pdf, int page) {
  const std::string trace =
      fvtest::RunTool({"mutool", "draw", "-q", "-F", "trace", "-o", "-", pdf, std::to_string(page)}).output;
  return Count(trace, "<g ") - Count(trace, " glyph=\"0\" ");
}

// The first page as mutool draws it at 72 dpi.
std::unique_ptr<CFX_DIBitmap> Drawn(const std::string& pdf) {
  const std::string png = pdf + ".png";
  if (fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", png, pdf, "1"}).status != 0) return nullptr;
  const std::string bytes = ReadAll(png);
  return FXCodec_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST_F(PrintDocumentTest, RealFilesPrintTheTextTheEditorShows) {
  for (const char* tool : {"pdftotext", "mutool", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  struct Case {
    const char* file;
    const char* fault;
    // The share of the editor's words the printed page must hold.
    double words;
    // Words that must be on the first printed page inside `box` (page
    // space), when one is given.
    std::vector<std::string> placed;
    Box box;
    // Nothing frames the box.
    bool frameless = false;
    // The most pixels of the first page that may be drawn otherwise than
    // in the source (mutool, 72 dpi); 1: not compared.
    double off;
  };
  const Case cases[] = {
      {"issue4304.pdf", "a Times-Roman without widths whose space is /.notdef: spread out, \"them.\" off the page",
       1.0, {}, {}, false, 1},
      {"bug1871353.pdf", "a FreeText without appearance, no-break spaces, border 0: a frame, \"?\", \"B\" outside",
       1.0, {"A", "B"}, {136.2, 692.7, 183.75, 712.6}, true, 1},
      {"issue4722.pdf", "an identity CID TrueType without program: empty boxes", 1.0, {}, {}, false, 0.05},
      {"issue7665.pdf", "an encrypted file's Times-Roman", 1.0, {}, {}, false, 1},
      // A few of the text page's words are not drawn, and pdftotext joins
      // others ("sécuritésoc iale)"), in the source as in the print.
      {"issue6127.pdf", "forms in identity CID TrueType fonts without program: paragraphs missing", 0.99, {}, {}, false,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.fault);
    const std::string source = fvtest::CaseFile(c.file);
    if (source.empty()) GTEST_SKIP() << "no " << c.file;
    const std::string printed = dir_.Child(std::string("printed-") + c.file);
    ASSERT_EQ(Print(source, printed), 0) << err_.str();
    ExpectValid(printed);

    const auto editor = EditorWords(source);
    const auto reader = ReaderWords(printed);
    ASSERT_EQ(reader.size(), editor.size());
    int wanted = 0, found = 0;
    for (size_t p = 0; p < editor.size(); ++p) {
      std::multiset<std::string> onPage;
      for (const auto& [w, b] : reader[p].words) onPage.insert(w);
      std::string missing;
      for (const std::string& w : editor[p]) {
        ++wanted;
        if (auto it = onPage.find(w); it != onPage.end()) {
          onPage.erase(it);
          ++found;
        } else if (missing.size() < 300) {
          missing += " " + w;
        }
      }
      if (c.words >= 1) EXPECT_EQ(missing, "") << "page " << p + 1;
      // The printed glyphs stay inside the page (across: a word's height
      // is its font's, which may reach beyond its glyphs).
      for (const auto& [w, b] : reader[p].words)
        EXPECT_TRUE(b.left >= -0.5 && b.right <= reader[p].box.right + 0.5) << w << " " << b.left << "-" << b.right;
      // No glyph the source page draws is missing from the printed one.
      const int page = static_cast<int>(p + 1);
      EXPECT_GE(DrawnGlyphs(printed, page), DrawnGlyphs(source, page)) << "page " << page;
    }
    EXPECT_GE(found, c.words * wanted) << found << " of " << wanted << " words";
    for (const std::string& w : c.placed) {
      const auto& words = reader[0].words;
      const auto it = std::find_if(words.begin(), words.end(), [&](const auto& r) { return r.first == w; });
      if (it == words.end()) {
        ADD_FAILURE() << w << " is not on the printed page";
        continue;
      }
      EXPECT_TRUE(c.box.Holds(it->second, 0.5)) << w << " at " << it->second.left << "," << it->second.bottom;
    }
    if (c.frameless) {
      // Nothing is drawn along the box's top and bottom edges.
      const std::unique_ptr<CFX_DIBitmap> drawn = Drawn(printed);
      ASSERT_TRUE(drawn);
      for (const double y : {c.box.top, c.box.bottom}) {
        const int row = static_cast<int>(std::lround(reader[0].box.top - y));
        int inked = 0;
        for (int x = static_cast<int>(c.box.left) + 2; x < static_cast<int>(c.box.right) - 1; ++x)
          inked += (drawn->GetPixel(x, row) & 0xFF) < 0xC0;
        EXPECT_EQ(inked, 0) << "pixels drawn on row " << row;
      }
    }
    if (c.off < 1) EXPECT_LT(Compare(printed, source).off, c.off);
  }
}

}  // namespace
}  // namespace platform
