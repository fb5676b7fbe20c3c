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
    for (const TextParagraph& p : doc)
      for (const TextRun& r : p.runs) EXPECT_EQ(r.style.family, 0) << c.what;
  }
  const TextDocument pages = ReadPlainText("one\n\ftwo\fthree");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_FALSE(pages[0].pageBreakBefore);
  EXPECT_TRUE(pages[1].pageBreakBefore);
  EXPECT_TRUE(pages[2].pageBreakBefore);
  EXPECT_EQ(Plain(pages[2]), "three");
}

TEST(RichText, StylesTablesAndSkippedDestinations) {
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
  EXPECT_DOUBLE_EQ(doc[0].spaceBefore, 12);
  EXPECT_DOUBLE_EQ(doc[0].spaceAfter, 6);
  EXPECT_DOUBLE_EQ(doc[0].runs[0].style.size, 16);
  EXPECT_EQ(doc[0].runs[0].style.family, 1);

  const TextParagraph& p = doc[1];
  EXPECT_EQ(Plain(p), "A bold italic underblue caf\xC3\xA9 \xE2\x82\xAC end\nnext\tx");
  EXPECT_EQ(p.align, 3);
  EXPECT_DOUBLE_EQ(p.leftIndent, 36);
  EXPECT_DOUBLE_EQ(p.rightIndent, 18);
  EXPECT_DOUBLE_EQ(p.firstIndent, -18);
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
  EXPECT_EQ(styleOf("blue").color, 0xFF0000u);
  EXPECT_EQ(styleOf("blue").family, 2);
  EXPECT_DOUBLE_EQ(styleOf("bold").size, 10);

  EXPECT_TRUE(doc[2].pageBreakBefore);
  EXPECT_EQ(doc[2].align, 2);
  EXPECT_EQ(doc[2].runs[0].style.family, 0);
  EXPECT_FALSE(ReadRichText("plain text", &doc));
}

TEST(TextJob, LinesFitThePageAndFontsComeWithTheJob) {
  fvtest::ScopedTempDir dir;
  TextDocument doc = ReadPlainText(std::string(300, 'x') + "\n\fnext");
  std::string path, error;
  ASSERT_TRUE(WriteTextJob(doc, PaperSizePt{612, 792, 1}, "t", dir.path(), &path, &error)) << error;
  platform::RecordedJob job;
  ASSERT_TRUE(platform::ReadRecordedJob(path, &job, &error)) << error;
  int pages = 0, texts = 0;
  long maxX = 0, minX = 1 << 30;
  for (const platform::RecordedCall& call : job.calls) {
    if (call.name == "StartPage") ++pages;
    if (call.name == "font") {
      EXPECT_TRUE(std::filesystem::exists(dir.Child(*call.Find("file"))));
    }
    if (call.name != "TextOut") continue;
    ++texts;
    std::vector<std::vector<long long>> glyphs;
    ASSERT_TRUE(platform::ParseIntegerGroups(*call.Find("glyphs"), &glyphs));
    for (const auto& g : glyphs) {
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
