/*
 * Compares the engine's page text with the output of pdftotext over a corpus of PDF files. Both
 * texts are cut into words and counted, and the overlap of the two counts gives a score per file,
 * so word order and layout play no part. Files that score below 0.95 fail the test unless they are
 * listed with a known reason. The test needs pdftotext and is skipped when there is no corpus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/text/IPDF_TextPage.h"
#include "engine/text/text_chars.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "testing/needs.h"

namespace {

// Applied to both extractors, so that they read the same pages of a long file.
constexpr int kPagesPerFile = 5;

// Words of a text; ligatures spelled out and soft hyphens dropped the way
// both extractors may differ in.
std::map<std::u16string, int> Words(const std::u16string& text) {
  std::map<std::u16string, int> words;
  std::u16string word;
  // Runs of white space reach this with an empty word, which must not be counted.
  auto flush = [&] {
    if (!word.empty()) ++words[word];
    word.clear();
  };
  for (char16_t ch : text) {
    // 0x0C is the form feed that pdftotext writes at the end of a page.
    if (FXText_IsSpace(ch) || ch == 0x0C) {
      flush();
      continue;
    }
    switch (ch) {
      case 0xFB00: word += u"ff"; break;
      case 0xFB01: word += u"fi"; break;
      case 0xFB02: word += u"fl"; break;
      case 0xFB03: word += u"ffi"; break;
      case 0xFB04: word += u"ffl"; break;
      case 0xAD: break;
      default: word += ch;
    }
  }
  flush();
  return words;
}

int Count(const std::map<std::u16string, int>& words) {
  int n = 0;
  for (const auto& w : words) n += w.second;
  return n;
}

// Twice the shared words over the sum of both totals, a word being shared as often as the side
// with fewer of it has it. With ours {a:2, b:1} and theirs {a:1, b:1, c:1}, 2 are shared and the
// score is 4 / 6 = 0.67. Extra words lower it just as missing ones do.
double F1(const std::map<std::u16string, int>& ours, const std::map<std::u16string, int>& theirs) {
  int common = 0;
  for (const auto& w : ours) {
    auto it = theirs.find(w.first);
    if (it != theirs.end()) common += std::min(w.second, it->second);
  }
  int a = Count(ours), b = Count(theirs);
  // Two empty texts agree, and the division by zero is avoided.
  if (a + b == 0) return 1.0;
  return 2.0 * common / (a + b);
}

std::u16string OurText(CPDF_Document* doc, int pages) {
  std::u16string text;
  for (int i = 0; i < pages; ++i) {
    CPDF_Dictionary* dict = doc->GetPage(i);
    if (!dict) continue;
    CPDF_Page page;
    if (!page.Load(doc, dict)) continue;
    // The content has to be parsed before the text page can be built from it. The text page does
    // not own the page; being declared later, it is destroyed first.
    page.ParseContent();
    std::unique_ptr<IPDF_TextPage> textPage(IPDF_TextPage::CreateTextPage(&page));
    textPage->ParseTextPage();
    CFX_WideString t = textPage->GetPageText();
    text.append(t.c_str(), t.GetLength());
    // Keeps the last word of a page apart from the first word of the next.
    text += u"\n";
  }
  return text;
}

// Our page text agrees word by word with poppler's on every corpus file it
// extracts text from.
TEST(TextPageCorpus, WordsAgreeWithPdftotext) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  std::vector<std::string> files = fvtest::ListCorpusPdfs();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  // Files where the two extractors differ for a known reason.
  const std::map<std::string, std::string> known = {
      {"annotation-choice-widget.pdf", "pdftotext also prints the text of form-field appearances"},
      {"annotation-text-widget.pdf", "pdftotext also prints the text of form-field appearances"},
      {"freetexts.pdf", "all text is in free-text annotation appearances"},
      {"issue15096.pdf", "pdftotext also prints the text of form-field appearances"},
      {"multimedia_annotations.pdf", "pdftotext also prints the text of annotation appearances"},
      {"issue7454.pdf", "most text lies outside the crop box, which pdftotext leaves out"},
      {"bug1529502.pdf", "math set with sub- and superscripts split into other words"},
      {"issue14497.pdf", "digits placed one by one; the two tools join other neighbours"},
      {"ThuluthFeatures.pdf", "damaged ToUnicode maps; neither tool gets real words"},
      {"issue13916.pdf", "codes without a usable Unicode map; neither tool gets real words"},
      {"resetform.pdf", "pdftotext also prints the text of form-field appearances"},
      {"issue16553.pdf", "pdftotext also prints the text of signature appearances"},
      {"Type3WordSpacing.pdf",
       "Type 3 glyphs named /square and /triangle: we give those shapes, pdftotext the codes"},
      {"issue18823.pdf", "labels in hidden optional content, which pdftotext leaves out"},
      {"issue3205r.pdf", "a formula whose symbols the two tools group differently"},
  };
  struct Result {
    std::string name;
    double f1;
    int words;
  };
  std::vector<Result> results;
  for (const std::string& file : files) {
    // Without a slash, npos + 1 wraps to 0 and the whole string is the name.
    std::string name = file.substr(file.find_last_of('/') + 1);
    CPDF_Parser parser;
    // Files the engine cannot open are passed over, not counted as failures.
    if (parser.StartParse(file.c_str()) != 0 || !parser.GetDocument()) continue;
    CPDF_Document* doc = parser.GetDocument();
    int pages = std::min(doc->GetPageCount(), kPagesPerFile);
    fvtest::ToolResult r = fvtest::RunTool(
        {"pdftotext", "-q", "-enc", "UTF-8", "-f", "1", "-l", std::to_string(pages), file, "-"});
    if (r.status != 0) {
      // The parser goes out of scope with each round, so every way out of the loop body from here
      // on releases the document's fonts first.
      CPDF_Font::ReleaseDocumentFonts(doc);
      continue;
    }
    CFX_WideString theirsText = CFX_WideString::FromUTF8(r.output);
    auto theirs = Words(std::u16string(theirsText.c_str(), theirsText.GetLength()));
    // With so few words one difference weighs too much: 3 of 4 words shared is already only 0.75.
    // This also drops files in which pdftotext finds no text at all.
    if (Count(theirs) < 5) {
      CPDF_Font::ReleaseDocumentFonts(doc);
      continue;
    }
    auto ours = Words(OurText(doc, pages));
    CPDF_Font::ReleaseDocumentFonts(doc);
    results.push_back({name, F1(ours, theirs), Count(theirs)});
  }
  // Guards against a pass that compared next to nothing because most files were skipped above.
  ASSERT_GT(results.size(), 30u);
  std::sort(results.begin(), results.end(),
            [](const Result& a, const Result& b) { return a.f1 < b.f1; });
  std::string report;
  int failures = 0;
  for (const Result& r : results) {
    // The results are sorted with the lowest score first, so nothing after this one can be below
    // the limit.
    if (r.f1 >= 0.95) break;
    // A known file is still reported with its score and reason; it just does not count as a
    // failure.
    bool excused = known.count(r.name) != 0;
    if (!excused) ++failures;
    report += r.name + ": F1 " + std::to_string(r.f1) + " over " + std::to_string(r.words) +
              " words" + (excused ? " (known: " + known.at(r.name) + ")" : "") + "\n";
  }
  EXPECT_EQ(failures, 0) << "files below 0.95 of " << results.size() << ", worst first:\n"
                         << report;
  // Printed on success too, so that the scores of the known files stay visible.
  if (!report.empty()) std::cout << report;
}

}  // namespace
