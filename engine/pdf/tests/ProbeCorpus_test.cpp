// pdfprobe on real files, checked against outside tools (MuPDF's own
// renderer, qpdf, poppler). A test is skipped when its tool or the corpus is
// missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/image_compare.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "testing/needs.h"

namespace {

// /proc/self/exe is Linux's link to the running test binary, so the tool is looked for beside that
// binary whatever the working directory is.
std::string ProbePath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pdfprobe").string();
}

// Taken by value so the program's path can be put in front; callers pass just the subcommand and
// its operands.
fvtest::ToolResult Probe(std::vector<std::string> args) {
  args.insert(args.begin(), ProbePath());
  return fvtest::RunTool(args);
}

// Gives an empty string without a corpus, so tests check CorpusDir() and skip before they build a
// path here.
std::string CorpusFile(const std::string& name) {
  const std::string dir = fvtest::CorpusDir();
  return dir.empty() ? std::string() : dir + "/pdfjs/" + name;
}

std::string Welcome() { return fvtest::SourceDir() + "/samples/welcome.pdf"; }

// Splits at runs of white space, so line breaks and column padding don't count: "a  b\n c" gives
// a, b, c, and blank text gives an empty list.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A closing newline adds no extra entry ("a\nb\n" gives two lines), so the size can serve as the
// number of hits; blank lines in between are kept as empty strings.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Number of pages as qpdf counts them; -1 when it cannot tell.
int QpdfPageCount(const std::string& pdf) {
  fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--show-npages", pdf});
  if (r.status != 0) return -1;
  // atoi stops at the newline after the number and gives 0 for output that doesn't start with one.
  return std::atoi(r.output.c_str());
}

// gtest builds a new fixture for each test, so each test has its own directory; the loops inside a
// test reuse file names in it.
class ProbeCorpus : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running: a missing pdfprobe fails the test,
  // unlike a missing corpus, which skips it.
  void SetUp() override { ASSERT_TRUE(std::filesystem::exists(ProbePath())) << ProbePath(); }
  fvtest::ScopedTempDir dir_;
};

}  // namespace

// First pages drawn by pdfprobe and by `mutool draw` at the same resolution
// agree up to anti-aliasing.
TEST_F(ProbeCorpus, Render_AgreesWithMutoolDraw) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  struct Case {
    const char* file;
    // At 72 dpi one PDF point is one pixel; 36 halves both sides, so a 612 x 792 point page would
    // be drawn at 306 x 396.
    int dpi;
  };
  const std::vector<Case> cases = {
      {"firefox_logo.pdf", 72},     {"cid_cff.pdf", 72},   {"annotation-stamp.pdf", 72},
      {"tiling_patterns_variations.pdf", 50}, {"ZapfDingbats.pdf", 100}, {"textfields.pdf", 72},
      {"arial_unicode_ab_cidfont.pdf", 72},   {"coons-allflags-withfunction.pdf", 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string pdf = CorpusFile(c.file);
    // Both names are reused for each case. The status checks below end the test before a picture
    // left by the previous file could be compared.
    const std::string ours = dir_.Child("ours.png");
    const std::string theirs = dir_.Child("theirs.png");
    const std::string dpi = std::to_string(c.dpi);
    // mutool draw paints annotations too, so ours must be asked for them or pages such as the
    // stamp's would differ.
    fvtest::ToolResult r = Probe({"render", pdf, "1", dpi, ours, "--annots"});
    ASSERT_EQ(r.status, 0) << r.output;
    r = fvtest::RunTool({"mutool", "draw", "-q", "-r", dpi, "-o", theirs, pdf, "1"});
    ASSERT_EQ(r.status, 0) << r.output;
    auto a = fvtest::LoadImageFile(ours);
    auto b = fvtest::LoadImageFile(theirs);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(fvtest::ImagesAgree(*a, *b));
  }
}

TEST_F(ProbeCorpus, Roundtrip_PassesQpdfCheckWithSamePageCount) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  for (const char* name : {"firefox_logo.pdf", "cid_cff.pdf", "textfields.pdf", "annotation-stamp.pdf",
                           "160F-2019.pdf", "two_pages.pdf", "prefilled_f1040.pdf", "sizes.pdf"}) {
    SCOPED_TRACE(name);
    const std::string pdf = CorpusFile(name);
    const std::string out = dir_.Child("rt.pdf");
    fvtest::ToolResult r = Probe({"roundtrip", pdf, out});
    ASSERT_EQ(r.status, 0) << r.output;
    fvtest::ToolResult check = fvtest::QpdfCheck(out);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(QpdfPageCount(out), QpdfPageCount(pdf));
    // Equal counts alone prove little: if qpdf could read neither file, both would be -1 and still
    // match.
    EXPECT_GT(QpdfPageCount(out), 0);
  }
}

TEST_F(ProbeCorpus, Text_SameWordsAsPdftotext) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    fvtest::ToolResult ours = Probe({"text", Welcome(), std::to_string(page)});
    ASSERT_EQ(ours.status, 0) << ours.output;
    fvtest::ToolResult theirs =
        fvtest::RunTool({"pdftotext", "-q", "-f", std::to_string(page), "-l", std::to_string(page), Welcome(), "-"});
    ASSERT_EQ(theirs.status, 0) << theirs.output;
    std::vector<std::string> words = Words(ours.output);
    // Keeps two empty or nearly empty results from passing as equal.
    EXPECT_GT(words.size(), 20u);
    // Compared as sequences, so reading order and the places where words are split must match as
    // well.
    EXPECT_EQ(words, Words(theirs.output));
  }
}

// Every hit lies on its page, and there are as many as the word occurs in
// the file's text.
TEST_F(ProbeCorpus, Find_HitsLieOnThePageAndMatchTextOccurrences) {
  fvtest::ToolResult r = Probe({"find", Welcome(), "folivane"});
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> lines = Lines(r.output);
  std::set<int> pages;
  for (const std::string& line : lines) {
    int page = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // sscanf returns how many values it converted; 5 means the page and all four coordinates were
    // read.
    ASSERT_EQ(std::sscanf(line.c_str(), "page %d: %f %f %f %f", &page, &x0, &y0, &x1, &y1), 5) << line;
    pages.insert(page);
    EXPECT_GE(page, 1);
    EXPECT_LE(page, 3);
    // The welcome pages are US Letter.
    EXPECT_GE(x0, 0.f) << line;
    EXPECT_GE(y0, 0.f) << line;
    // 8.5 x 11 inches at 72 points an inch is 612 x 792.
    EXPECT_LE(x1, 612.f) << line;
    EXPECT_LE(y1, 792.f) << line;
    EXPECT_GT(x1 - x0, y1 - y0) << "a word is wider than high: " << line;
  }
  // Also catches an empty result, for which the loop above checks nothing.
  EXPECT_GE(pages.size(), 2u);
  // Returns instead of skipping: the checks above need no outside tool and their result still
  // counts.
  if (!fvtest::HasTool("pdftotext")) return;
  fvtest::ToolResult text = fvtest::RunTool({"pdftotext", "-q", Welcome(), "-"});
  int count = 0;
  std::string lower = text.output;
  // tolower is undefined for negative values other than EOF, which bytes above 127 become where
  // char is signed. Lowering the text makes the count ignore case, so the probe's search has to
  // ignore it too.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The word can't overlap itself, so stepping on by one character counts each occurrence once.
  for (size_t at = lower.find("folivane"); at != std::string::npos; at = lower.find("folivane", at + 1)) ++count;
  EXPECT_EQ(static_cast<int>(lines.size()), count) << r.output;
}

TEST_F(ProbeCorpus, Fonts_MatchPdffontsNamesAndObjects) {
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  for (const char* name : {"160F-2019.pdf", "prefilled_f1040.pdf", "arial_unicode_ab_cidfont.pdf"}) {
    SCOPED_TRACE(name);
    const std::string pdf = CorpusFile(name);
    fvtest::ToolResult ours = Probe({"fonts", pdf});
    ASSERT_EQ(ours.status, 0) << ours.output;
    // A set, so the order of the lines and repeated fonts don't matter.
    std::set<std::string> mine;
    for (const std::string& line : Lines(ours.output)) {
      std::vector<std::string> fields = Words(line);
      ASSERT_EQ(fields.size(), 5u) << line;
      EXPECT_TRUE(fields[3] == "yes" || fields[3] == "no") << line;
      EXPECT_TRUE(fields[4] == "yes" || fields[4] == "no") << line;
      // Puts the third column before the first to match the name and object number built from
      // pdffonts below: 12 in the first column and Arial in the third give "Arial 12".
      mine.insert(fields[2] + " " + fields[0]);
    }
    fvtest::ToolResult theirs = fvtest::RunTool({"pdffonts", pdf});
    ASSERT_EQ(theirs.status, 0) << theirs.output;
    std::set<std::string> expected;
    std::vector<std::string> lines = Lines(theirs.output);
    // Two heading lines; then name ... object-number generation.
    for (size_t i = 2; i < lines.size(); ++i) {
      std::vector<std::string> fields = Words(lines[i]);
      ASSERT_GE(fields.size(), 3u) << lines[i];
      // Counted from the end because the type column may hold a space: in "Arial CID TrueType
      // Identity-H yes yes yes 12 0" the second to last field is still the object number, 12.
      expected.insert(fields.front() + " " + fields[fields.size() - 2]);
    }
    // Two empty sets would compare equal, for example if pdffonts printed just its headings.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(mine, expected);
  }
}

TEST_F(ProbeCorpus, Forms_FieldNamesMatchQpdf) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  for (const char* name : {"prefilled_f1040.pdf", "textfields.pdf", "resetform.pdf"}) {
    SCOPED_TRACE(name);
    const std::string pdf = CorpusFile(name);
    fvtest::ToolResult ours = Probe({"forms", pdf});
    ASSERT_EQ(ours.status, 0) << ours.output;
    std::set<std::string> mine;
    for (const std::string& line : Lines(ours.output)) {
      // Split at tabs, not white space, so a field name may contain spaces. A line needs at least
      // two tabs, and what stands before the first is the name.
      const size_t tab = line.find('\t');
      ASSERT_NE(tab, std::string::npos) << line;
      ASSERT_NE(line.find('\t', tab + 1), std::string::npos) << line;
      mine.insert(line.substr(0, tab));
    }
    // qpdf lists one entry per widget, each with its field's full name.
    fvtest::ToolResult theirs = fvtest::RunTool({"qpdf", "--json", "--json-key=acroform", pdf});
    ASSERT_EQ(theirs.status, 0) << theirs.output;
    std::set<std::string> expected;
    const std::string key = "\"fullname\": \"";
    // Searches the JSON as plain text, so it relies on qpdf writing one space after the colon. For
    // "fullname": "a.b" the start falls just past the value's opening quote and the cut ends
    // before the next quote, giving a.b.
    for (size_t at = theirs.output.find(key); at != std::string::npos; at = theirs.output.find(key, at + 1)) {
      const size_t start = at + key.size();
      expected.insert(theirs.output.substr(start, theirs.output.find('"', start) - start));
    }
    EXPECT_FALSE(expected.empty());
    // Both sides are sets, so a field with several widgets counts once.
    EXPECT_EQ(mine, expected);
  }
}
