// Reading text and RTF files into styled paragraphs, and the print job they
// become.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "creator/text_documents.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/spool/recorded_job.h"
#include "testing/ScopedTempDir.h"

namespace {

// Joins the text of all runs and drops their styles, so a test can compare a paragraph's content
// however it was split into runs. No runs give an empty string.
std::string Plain(const TextParagraph& p) {
  std::u16string text;
  for (const TextRun& r : p.runs) text += r.text;
  return platform::Utf16ToUtf8(text);
}

TEST(PlainText, EncodingsTabsAndPages) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The UTF-16 cases state their length because the bytes contain zeros, at which a plain literal
  // would end. A lone E9 is not valid UTF-8, so that text is read as code page 1252, where 80 is
  // the euro sign. A tab fills up to the next multiple of 8: after "a" it adds 7 spaces, after
  // "12345678" a full 8.
  const Case cases[] = {
      {"UTF-8", "caf\xC3\xA9\r\nb", {"caf\xC3\xA9", "b"}},
      {"UTF-8 mark", "\xEF\xBB\xBFx\ny", {"x", "y"}},
      {"UTF-16LE mark", std::string("\xFF\xFEh\0i\0", 6), {"hi"}},
      {"UTF-16BE mark", std::string("\xFE\xFF\0h\0i", 6), {"hi"}},
      {"code page 1252", "caf\xE9 \x80", {"caf\xC3\xA9 \xE2\x82\xAC"}},
      {"tabs every 8 columns", "a\tb\n12345678\tc", {"a       b", "12345678        c"}},
      {"old Mac line ends", "a\rb", {"a", "b"}},
  };
  for (const Case& c : cases) {
    const TextDocument doc = ReadPlainText(c.bytes);
    ASSERT_EQ(doc.size(), c.lines.size()) << c.what;
    for (size_t i = 0; i < doc.size(); ++i) EXPECT_EQ(Plain(doc[i]), c.lines[i]) << c.what;
    // Family 0 is the fixed-pitch one, the same that \fmodern selects in the RTF test below.
    for (const TextParagraph& p : doc)
      for (const TextRun& r : p.runs) EXPECT_EQ(r.style.family, 0) << c.what;
  }
  // A form feed ends the current paragraph and marks the next one for a new page. Right after a
  // line end it adds no empty paragraph, so there are three and not four.
  const TextDocument pages = ReadPlainText("one\n\ftwo\fthree");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_FALSE(pages[0].pageBreakBefore);
  EXPECT_TRUE(pages[1].pageBreakBefore);
  EXPECT_TRUE(pages[2].pageBreakBefore);
  EXPECT_EQ(Plain(pages[2]), "three");
}

TEST(RichText, StylesTablesAndSkippedDestinations) {
  // The font families come out as 1 for \froman, 2 for \fswiss and 0 for \fmodern. The generator,
  // the title and the picture's hex digits are destinations whose content must not reach the text.
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}"
      "{\\f1\\fswiss Arial;}{\\f2\\fmodern Courier New;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "{\\*\\generator Hidden writer;}{\\info{\\title Hidden title}}"
      "\\pard\\qc\\sb240\\sa120\\fs32 Title\\par"
      "\\pard\\li720\\ri360\\fi-360\\qj\\f1\\fs20 A {\\b bold} {\\i italic} {\\ul under}"
      "{\\cf2 blue} caf\\'e9 \\uc1\\u8364? {\\pict\\pngblip 89504e47}end\\line next\\tab x\\par"
      "\\page\\pard\\qr\\f2 mono\\par}";
  TextDocument doc;
  ASSERT_TRUE(ReadRichText(rtf, &doc));
  ASSERT_EQ(doc.size(), 3u);
  EXPECT_EQ(Plain(doc[0]), "Title");
  EXPECT_EQ(doc[0].align, 1);
  // Spacing and indents are in twips, so 240 / 20 = 12 points; font sizes are in half points, so
  // \fs32 is 16.
  EXPECT_DOUBLE_EQ(doc[0].spaceBefore, 12);
  EXPECT_DOUBLE_EQ(doc[0].spaceAfter, 6);
  EXPECT_DOUBLE_EQ(doc[0].runs[0].style.size, 16);
  EXPECT_EQ(doc[0].runs[0].style.family, 1);

  const TextParagraph& p = doc[1];
  EXPECT_EQ(Plain(p), "A bold italic underblue caf\xC3\xA9 \xE2\x82\xAC end\nnext\tx");
  // Alignment is 1 for centred, 2 for right and 3 for justified.
  EXPECT_EQ(p.align, 3);
  EXPECT_DOUBLE_EQ(p.leftIndent, 36);
  EXPECT_DOUBLE_EQ(p.rightIndent, 18);
  EXPECT_DOUBLE_EQ(p.firstIndent, -18);
  // Returns the style of the first run that contains the word. A miss is recorded as a failure and
  // gives a default style, so the remaining checks still run.
  auto styleOf = [&](const char* word) {
    for (const TextRun& r : p.runs)
      if (platform::Utf16ToUtf8(r.text).find(word) != std::string::npos) return r.style;
    ADD_FAILURE() << word;
    return TextStyle();
  };
  EXPECT_TRUE(styleOf("bold").bold);
  EXPECT_FALSE(styleOf("bold").italic);
  EXPECT_TRUE(styleOf("italic").italic);
  EXPECT_TRUE(styleOf("under").underline);
  // Blue sits in the high byte and red in the low one. The colour table opens with an empty entry
  // 0, so \cf2 is the second colour written out, the blue one.
  EXPECT_EQ(styleOf("blue").color, 0xFF0000u);
  EXPECT_EQ(styleOf("blue").family, 2);
  EXPECT_DOUBLE_EQ(styleOf("bold").size, 10);

  // \page stands before this paragraph and becomes a mark on it, not a paragraph of its own.
  EXPECT_TRUE(doc[2].pageBreakBefore);
  EXPECT_EQ(doc[2].align, 2);
  EXPECT_EQ(doc[2].runs[0].style.family, 0);
  // Input that does not begin as RTF is refused.
  EXPECT_FALSE(ReadRichText("plain text", &doc));
}

TEST(RichText, PaperMarginsAndSectionsComeFromTheFile) {
  const double a4w = 11906 / 20.0, a4h = 16838 / 20.0;
  struct Expect {
    std::string text;
    bool pageBreak;
    // The order is width, height, left, right, top, bottom, landscape. A margin of -1 means that
    // the file gives none, and a width or height of 0 does the same for the paper.
    PageSetup page;
  };
  struct Case {
    const char* what;
    std::string body;
    std::vector<Expect> paragraphs;
  };
  // Twips divide by 20: \margl1134 is 56.7 points. The landscape flag is kept beside the sides as
  // written, without swapping them. "D" follows \sect without \sectd, so it keeps the setup of "C"
  // but starts a new page. A negative side or margin counts as not given, while a margin of 0 is
  // kept; an excessive height is cut to 32767 tenths of a millimetre.
  const Case cases[] = {
      {"document paper and margins",
       "\\paperw11906\\paperh16838\\margl1134\\margr567\\margt850\\margb1417 A\\par",
       {{"A", false, {a4w, a4h, 56.7, 28.35, 42.5, 70.85, false}}}},
      {"landscape flag over portrait sides", "\\paperw12240\\paperh15840\\landscape A\\par",
       {{"A", false, {612, 792, -1, -1, -1, -1, true}}}},
      {"sections: own paper, reset by \\sectd, continuous with \\sbknone",
       "\\paperw11906\\paperh16838\\sectd A\\sect\\sectd\\pgwsxn16838\\pghsxn11906\\lndscpsxn"
       "\\marglsxn720 B\\sect\\sectd\\sbknone C\\sect D\\par",
       {{"A", false, {a4w, a4h, -1, -1, -1, -1, false}},
        {"B", true, {a4h, a4w, 36, -1, -1, -1, true}},
        {"C", false, {a4w, a4h, -1, -1, -1, -1, false}},
        {"D", true, {a4w, a4h, -1, -1, -1, -1, false}}}},
      {"page words and breaks inside text that is not shown",
       "{\\header\\paperw5000\\sect head\\par}{\\*\\unknown\\margl9999\\page}A\\par",
       {{"A", false, PageSetup()}}},
      {"sizes that are none or too large", "\\paperw-5\\paperh99999999\\margl-100\\margr0 A\\par",
       {{"A", false, {0, 32767 * 72.0 / 254.0, -1, 0, -1, -1, false}}}},
  };
  for (const Case& c : cases) {
    TextDocument doc;
    ASSERT_TRUE(ReadRichText("{\\rtf1\\ansi " + c.body + "}", &doc)) << c.what;
    ASSERT_EQ(doc.size(), c.paragraphs.size()) << c.what;
    for (size_t i = 0; i < doc.size(); ++i) {
      const Expect& e = c.paragraphs[i];
      EXPECT_EQ(Plain(doc[i]), e.text) << c.what;
      EXPECT_EQ(doc[i].pageBreakBefore, e.pageBreak) << c.what << " " << e.text;
      const PageSetup& p = doc[i].page;
      EXPECT_NEAR(p.width, e.page.width, 0.01) << c.what << " " << e.text;
      EXPECT_NEAR(p.height, e.page.height, 0.01) << c.what << " " << e.text;
      EXPECT_NEAR(p.left, e.page.left, 0.01) << c.what << " " << e.text;
      EXPECT_NEAR(p.right, e.page.right, 0.01) << c.what << " " << e.text;
      EXPECT_NEAR(p.top, e.page.top, 0.01) << c.what << " " << e.text;
      EXPECT_NEAR(p.bottom, e.page.bottom, 0.01) << c.what << " " << e.text;
      EXPECT_EQ(p.landscape, e.page.landscape) << c.what << " " << e.text;
    }
  }
}

TEST(RichText, LineSpacing) {
  TextDocument doc;
  // With \slmult1 the value is in 240ths of a line: 276 / 240 = 1.15. Without it the value is in
  // twips, where a negative one is an exact height (300 / 20 = 15 points) and a positive one a
  // minimum (360 / 20 = 18). The last \pard sets all of it back.
  ASSERT_TRUE(ReadRichText("{\\rtf1 \\pard\\sl276\\slmult1 A\\par\\pard\\sl-300 B\\par"
                           "\\pard\\sl360\\slmult0 C\\par\\pard D\\par}",
                           &doc));
  ASSERT_EQ(doc.size(), 4u);
  EXPECT_DOUBLE_EQ(doc[0].lineMultiple, 1.15);
  EXPECT_DOUBLE_EQ(doc[1].lineExact, 15);
  EXPECT_DOUBLE_EQ(doc[2].lineAtLeast, 18);
  EXPECT_DOUBLE_EQ(doc[3].lineMultiple, 1);
  EXPECT_DOUBLE_EQ(doc[3].lineExact + doc[3].lineAtLeast, 0);
  // Plain text keeps its looser lines.
  EXPECT_DOUBLE_EQ(ReadPlainText("x")[0].lineMultiple, 1.15);
}

TEST(TextJob, EachPageGetsItsParagraphsPaperAndMargins) {
  // Printer paper (Letter), then the file's A4 with a 1-inch left margin,
  // then its landscape A4, then the same paper with other margins.
  auto para = [](const char* text, const PageSetup& page) {
    TextParagraph p;
    p.runs.push_back(TextRun{platform::Utf8ToUtf16(text), TextStyle()});
    p.page = page;
    return p;
  };
  const PageSetup a4{595.3, 841.9, 72, -1, -1, -1, false};
  // Only the flag changes; the sides stay those of portrait A4, so the turn has to reach the job
  // through the orientation field.
  PageSetup landscape = a4;
  landscape.landscape = true;
  PageSetup wider = landscape;
  wider.left = 144;
  const TextDocument doc = {para("letter", PageSetup()), para("a4", a4), para("landscape", landscape),
                            para("wider", wider)};
  fvtest::ScopedTempDir dir;
  std::string path, error;
  // The printer's own paper, used for paragraphs whose setup names none. Its last member comes
  // back as "paper=1" in the recorded job.
  ASSERT_TRUE(WriteTextJob(doc, PaperSizePt{612, 792, 1}, "t", dir.path(), &path, &error)) << error;
  platform::RecordedJob job;
  ASSERT_TRUE(platform::ReadRecordedJob(path, &job, &error)) << error;
  std::vector<std::string> papers;  // per page: the device mode fields in force
  std::vector<long long> lefts;     // per page: the first glyph's x
  std::string paper;
  auto fields = [](const platform::RecordedCall& call) {
    std::string text;
    // Keys that a call does not carry are left out of the string, which is how a page on a
    // standard paper differs from one with explicit sides. The fixed key order makes the strings
    // comparable.
    for (const char* key : {"paper", "length", "width", "orientation"})
      if (const std::string* v = call.Find(key)) text += std::string(key) + "=" + *v + " ";
    return text;
  };
  for (const platform::RecordedCall& call : job.calls) {
    // The device mode stays in force until the next reset, so it is remembered here and copied at
    // each StartPage. A page without a reset before it thus repeats the paper of the page before.
    if (call.name == "devmode" || call.name == "ResetPDEV") paper = fields(call);
    if (call.name == "StartPage") papers.push_back(paper);
    // There are fewer entries than pages only until the first text of a page is seen, so later
    // lines on that page are passed over.
    if (call.name == "TextOut" && lefts.size() < papers.size()) {
      std::vector<std::vector<long long>> glyphs;
      ASSERT_TRUE(platform::ParseIntegerGroups(*call.Find("glyphs"), &glyphs));
      lefts.push_back(glyphs[0][1]);
    }
  }
  // Lengths are in tenths of a millimetre: 595.3 points * 254 / 72 is 2100 and 841.9 gives 2970.
  // Landscape changes only the orientation.
  const std::vector<std::string> expected = {"paper=1 orientation=1 ", "length=2970 width=2100 orientation=1 ",
                                             "length=2970 width=2100 orientation=2 ",
                                             "length=2970 width=2100 orientation=2 "};
  EXPECT_EQ(papers, expected);
  // Pixels at 300 dpi: the default margin of 25 mm is 295, 72 points are 300 and 144 points are
  // 600.
  EXPECT_EQ(lefts, (std::vector<long long>{295, 300, 300, 600}));
  // Only a change of paper resets the device.
  int resets = 0;
  for (const platform::RecordedCall& call : job.calls) resets += call.name == "ResetPDEV";
  // One reset from Letter to A4 and one to landscape; the last page differs only in its margin and
  // needs none.
  EXPECT_EQ(resets, 2);
}

TEST(TextJob, LinesFitThePageAndFontsComeWithTheJob) {
  fvtest::ScopedTempDir dir;
  // The line has no spaces, so it can only be broken inside the word. At 25 pixels a character and
  // 2550 - 590 = 1960 pixels between the margins, 78 fit on a line, which makes four lines, plus
  // "next" on the second page.
  TextDocument doc = ReadPlainText(std::string(300, 'x') + "\n\fnext");
  std::string path, error;
  ASSERT_TRUE(WriteTextJob(doc, PaperSizePt{612, 792, 1}, "t", dir.path(), &path, &error)) << error;
  platform::RecordedJob job;
  ASSERT_TRUE(platform::ReadRecordedJob(path, &job, &error)) << error;
  int pages = 0, texts = 0;
  // The minimum starts far beyond any pixel position on the page, so the first glyph replaces it.
  long maxX = 0, minX = 1 << 30;
  for (const platform::RecordedCall& call : job.calls) {
    if (call.name == "StartPage") ++pages;
    if (call.name == "font") {
      // The job names its font files relative to its own directory, and they must have been
      // written there along with it.
      EXPECT_TRUE(std::filesystem::exists(dir.Child(*call.Find("file"))));
    }
    if (call.name != "TextOut") continue;
    ++texts;
    std::vector<std::vector<long long>> glyphs;
    ASSERT_TRUE(platform::ParseIntegerGroups(*call.Find("glyphs"), &glyphs));
    for (const auto& g : glyphs) {
      // The second number of each glyph group is its x position in pixels, the same one the test
      // above reads for the left margin.
      maxX = std::max<long>(maxX, static_cast<long>(g[1]));
      minX = std::min<long>(minX, static_cast<long>(g[1]));
    }
  }
  EXPECT_EQ(pages, 2);
  // 300 characters of 6 points wrap into several lines inside the margins
  // (25 mm = 295 pixels at 300 dpi; Letter is 2550 pixels wide).
  EXPECT_GE(texts, 4);
  EXPECT_EQ(minX, 295);
  EXPECT_LE(maxX, 2550 - 295);
}

}  // namespace
