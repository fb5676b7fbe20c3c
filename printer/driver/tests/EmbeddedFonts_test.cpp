// Embedded fonts: the Type 0 font with its CID font, /W array, ToUnicode
// map and font program for each kind (TrueType subset, standard faces in
// mode 3, Type 1 subset, whole OpenType CFF font, bare compact Type 1 program),
// subset tags, and whole documents read back by other tools.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <set>

#include "printer/driver/CFXC_CIDEmbedFont.h"
#include "printer/driver/CFXC_CIDEmbedSubFont.h"
#include "printer/driver/CFXC_UnicodeFont.h"
#include "printer/driver/tests/test_fonts.h"
#include "printer/driver/tests/text_job.h"
#include "printer/driver/text_writer.h"
#include "printer/driver/type3_glyphs.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using namespace text_test;

std::string Value(const std::string& dict, const std::string& key) {
  const std::regex pattern("(^|\n)" + key + " ([^\n]*) \n");
  std::smatch m;
  return std::regex_search(dict, m, pattern) ? m[2].str() : std::string();
}
int Ref(const std::string& value) { return value.empty() ? 0 : std::stoi(value); }

TestFont TimesNewRoman(double points = 12) {
  return MakeFont(font_test::ReadBytes(kSerif),
                  {u"Times New Roman", u"Regular", u"Times New Roman", u"TNR"}, points);
}

// The embedded font's objects after the fonts were written.
struct Embedded {
  std::string type0, cid, descriptor, toUnicode;
  WrittenObject program;
};
Embedded FindEmbedded(const std::string& file) {
  Embedded e;
  const std::vector<int> type0 = ObjectsWith(file, "/Subtype /Type0");
  if (type0.empty()) return e;
  e.type0 = FindObject(file, type0[0]).dict;
  e.cid = FindObject(file, std::stoi(Value(e.type0, "/DescendantFonts").substr(1))).dict;
  e.descriptor = FindObject(file, Ref(Value(e.cid, "/FontDescriptor"))).dict;
  e.toUnicode = Inflate(FindObject(file, Ref(Value(e.type0, "/ToUnicode"))).data);
  for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
    if (const int n = Ref(Value(e.descriptor, key))) e.program = FindObject(file, n);
  }
  return e;
}

TEST(EmbeddedFonts, ToUnicodeMapsPairsAndRanges) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  struct Case {
    std::u16string text;
    std::string expected;
  };
  const Case cases[] = {
      {u"ABCDE", "1 beginbfrange \n<0001><0005><0041> \nendbfrange \n"},
      {u"ACE", "3 beginbfchar \n<0001><0041> \n<0002><0043> \n<0003><0045> \nendbfchar \n"},
  };
  for (const Case& c : cases) {
    TextJob job(2);
    job.DrawRun(TimesNewRoman(), c.text, 100, 500);
    const Embedded e = FindEmbedded(job.FinishFonts());
    EXPECT_EQ(e.toUnicode,
              "/CIDInit /ProcSet findresource begin \n12 dict begin \nbegincmap \n"
              "/CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> def \n"
              "/CMapName /Adobe-Identity-UCS def \n/CMapType 2 def \n1 begincodespacerange \n"
              "<0000> <FFFF> \nendcodespacerange \n" +
                  c.expected +
                  "endcmap \nCMapName currentdict /CMap difineresource pop \nend \nend \n");
  }
  // 250 characters whose CIDs follow each other but whose Unicode values
  // do not: blocks of 100, 100 and 50 pairs.
  const TestFont times = TimesNewRoman();
  std::u16string text;
  for (char16_t c = 0x21; text.size() < 250; c += 2) {
    if (times.Glyph(c) && times.Glyph(c) != times.Glyph(c - 2)) text.push_back(c);
  }
  TextJob job(2);
  job.DrawRun(times, text, 100, 500);
  const std::string map = FindEmbedded(job.FinishFonts()).toUnicode;
  EXPECT_EQ(Count(map, "100 beginbfchar \n"), 2) << map;
  EXPECT_EQ(Count(map, "\n50 beginbfchar \n"), 1) << map;
  EXPECT_EQ(Count(map, "endbfchar \n"), 3);
  EXPECT_EQ(Count(map, "beginbfrange"), 0);
}

TEST(EmbeddedFonts, WidthArraysInListAndRangeForm) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-wqy-microhei"));
  {
    TextJob job(2);
    job.DrawRun(TimesNewRoman(), u"Wit", 100, 500);
    const Embedded e = FindEmbedded(job.FinishFonts());
    EXPECT_TRUE(std::regex_match(Value(e.cid, "/W"), std::regex(R"(\[0\[\d+ \d+ \d+ \d+ \]\])")))
        << e.cid;
    EXPECT_EQ(Value(e.cid, "/Subtype"), "/CIDFontType2");
    EXPECT_EQ(Value(e.cid, "/CIDToGIDMap"), "/Identity");
    EXPECT_EQ(Value(e.type0, "/Encoding"), "/Identity-H");
  }
  {
    TextJob job(2);
    const TestFont hei = MakeFont(font_test::ReadBytes(kWenQuanYi), {}, 12);
    job.DrawRun(hei, u"\u4E2D\u6587\u5B57", 100, 500);
    const Embedded e = FindEmbedded(job.FinishFonts());
    EXPECT_TRUE(std::regex_match(Value(e.cid, "/W"), std::regex(R"(\[(\d+ \d+ \d+ )+\])"))) << e.cid;
    EXPECT_NE(e.toUnicode.find("<4E2D>"), std::string::npos);
  }
}

TEST(EmbeddedFonts, StandardFacesInModeThree) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-wqy-microhei"));
  // Arial's metric twin, with a letter beyond WinAnsi.
  const std::vector<uint8_t> file = font_test::ReadBytes(kSans);
  for (int mode : {3, 2}) {
    TextJob job(mode);
    const TestFont arial = MakeFont(file, {u"Arial", u"Regular", u"Arial", u"Arial"}, 12);
    job.DrawRun(arial, u"AB\u00E9\u0141", 100, 500);
    const std::string content = job.Content();
    const std::string fonts = job.FinishFonts();
    const std::vector<int> type1 = ObjectsWith(fonts, "/Subtype /Type1");
    if (mode == 3) {
      ASSERT_EQ(type1.size(), 1u) << fonts;
      const std::string helvetica = FindObject(fonts, type1[0]).dict;
      EXPECT_EQ(Value(helvetica, "/BaseFont"), "/Helvetica");
      EXPECT_EQ(Value(helvetica, "/Encoding"), "/WinAnsiEncoding");
      // WinAnsi bytes in the standard font, then the inner subset's two bytes.
      EXPECT_TRUE(std::regex_search(content, std::regex(R"(\(AB\xE9\)\]TJ /F\d+ 1 Tf [\s\S]*\(\\000\\001\)\]TJ)")))
          << content;
    } else {
      EXPECT_TRUE(type1.empty());
      EXPECT_TRUE(std::regex_search(content, std::regex(R"(\(\\000\\001\\000\\002\\000\\003\\000\\004\)\]TJ)")))
          << content;
    }
    const Embedded e = FindEmbedded(fonts);
    EXPECT_TRUE(std::regex_match(Value(e.type0, "/BaseFont"), std::regex("/[A-Z]{6}\\+Arial"))) << e.type0;
    EXPECT_FALSE(e.program.data.empty());
  }
  // A face named "Arial" whose glyphs are not Helvetica's width (a CJK face
  // with Latin letters of its own), and a document's widths that are not
  // Helvetica's: readers would draw Helvetica at other advances, so those
  // glyphs stay in the subset.
  const std::vector<uint8_t> cjk = font_test::ExtractFace(font_test::ReadBytes(kWenQuanYi), 0);
  TextJob other(3);
  other.DrawRun(MakeFont(cjk, {u"Arial", u"Regular", u"Arial", u"Arial CJK"}, 12), u"AB\u00E9\u4E2D", 100, 500);
  const std::string fonts = other.FinishFonts();
  EXPECT_TRUE(ObjectsWith(fonts, "/Subtype /Type1").empty()) << fonts;
  const Embedded e = FindEmbedded(fonts);
  EXPECT_FALSE(e.program.data.empty());
  for (const char* text : {"<0041>", "<4E2D>"}) EXPECT_NE(e.toUnicode.find(text), std::string::npos) << text;
}

TEST(EmbeddedFonts, VerticalFacesWriteOnlyWhatWasUsed) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-wqy-microhei"));
  TextJob job(2);
  const TestFont at = MakeFont(font_test::ReadBytes(kWenQuanYi), {u"@WenQuanYi Micro Hei", u"Regular",
                                                                   u"@WenQuanYi Micro Hei", u"@WQY"},
                               12, FO_TYPE_TRUETYPE | FO_VERT_FACE);
  job.Draw(at, u"\u4E2D\u6587", {100, 100}, 500);
  const std::string fonts = job.FinishFonts();
  EXPECT_TRUE(ObjectsWith(fonts, "/Encoding /Identity-H").empty());
  EXPECT_EQ(ObjectsWith(fonts, "/Encoding /Identity-V").size(), 1u);
}

TEST(EmbeddedFonts, SubsetTagsFollowTheGlyphs) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  auto baseFont = [](const std::u16string& text) {
    TextJob job(2);
    job.DrawRun(TimesNewRoman(), text, 100, 500);
    const Embedded e = FindEmbedded(job.FinishFonts());
    EXPECT_EQ(Value(e.descriptor, "/FontName"), Value(e.type0, "/BaseFont"));
    EXPECT_EQ(Value(e.cid, "/BaseFont"), Value(e.type0, "/BaseFont"));
    return Value(e.type0, "/BaseFont");
  };
  const std::string first = baseFont(u"Same text");
  EXPECT_TRUE(std::regex_match(first, std::regex("/[A-Z]{6}\\+Times#20New#20Roman"))) << first;
  EXPECT_EQ(baseFont(u"Same text"), first);
  EXPECT_NE(baseFont(u"Other text"), first);
}

// Two fonts of one face name drawing the same glyphs (a document that
// embeds one font twice, each copy its own font) are two programs in the
// file, each with a tag of its own.
TEST(EmbeddedFonts, ProgramsOfOneNameGetTagsOfTheirOwn) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  TextJob job(2);
  const FontNames names{u"Calibri", u"Regular", u"Calibri", u"Calibri #1"};
  FontNames other = names;
  other.unique = u"Calibri #2";
  const TestFont first = MakeFont(font_test::ReadBytes(kSans), names, 12);
  const TestFont second = MakeFont(font_test::ReadBytes(kSans), other, 12);
  job.DrawRun(first, u"Same", 100, 500);
  job.DrawRun(second, u"Same", 100, 700);
  const std::string fonts = job.FinishFonts();
  const std::vector<int> type0 = ObjectsWith(fonts, "/Subtype /Type0");
  ASSERT_EQ(type0.size(), 2u);
  std::set<std::string> tags;
  for (int n : type0) {
    const std::string base = Value(FindObject(fonts, n).dict, "/BaseFont");
    EXPECT_TRUE(std::regex_match(base, std::regex("/[A-Z]{6}\\+Calibri"))) << base;
    tags.insert(base);
  }
  EXPECT_EQ(tags.size(), 2u);
}

// A font whose subset cannot be made (its horizontal header counts no
// metrics) is written without a program, and its descriptor refers to none.
TEST(EmbeddedFonts, FontsWhoseSubsetFailsReferToNoProgram) {
  font_test::TrueTypeSpec spec;
  spec.cmap = true;
  std::vector<uint8_t> font = font_test::MakeTrueType(spec);
  const uint16_t tables = font_test::Read16(font, 4);
  for (uint16_t i = 0; i < tables; ++i) {
    if (std::string(reinterpret_cast<const char*>(&font[12 + 16 * i]), 4) != "hhea") continue;
    const uint32_t at = font_test::Read32(font, 12 + 16 * i + 8);
    font[at + 34] = font[at + 35] = 0;
  }
  TextJob job(2);
  job.DrawRun(MakeFont(font, {u"Squares", u"Regular", u"Squares", u"SQ"}, 12), u"ABC", 100, 500);
  const std::string fonts = job.FinishFonts();
  const Embedded e = FindEmbedded(fonts);
  ASSERT_FALSE(e.descriptor.empty());
  for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) EXPECT_EQ(Value(e.descriptor, key), "") << key;
}

TEST(EmbeddedFonts, OpenTypeCffFontsGoInAsCidKeyedSubsets) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-freefont-otf"));
  const std::vector<uint8_t> otf = font_test::ReadBytes(kFreeSerif);
  {
    TextJob job(2, 16);
    const TestFont serif = MakeFont(otf, {}, 12, FO_TYPE_OPENTYPE | FO_CFF);
    job.DrawRun(serif, u"Ligne", 100, 500);
    const Embedded e = FindEmbedded(job.FinishFonts());
    EXPECT_EQ(Value(e.cid, "/Subtype"), "/CIDFontType0");
    EXPECT_NE(Value(e.descriptor, "/FontFile3"), "");
    // A CID-keyed subset of the CFF program whose CIDs are the glyph
    // indices drawn (the codes written), a small part of the file.
    EXPECT_EQ(Value(e.program.dict, "/Subtype"), "/CIDFontType0C");
    const std::string program = Inflate(e.program.data);
    EXPECT_LT(program.size(), otf.size() / 10);
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr, whole = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()),
                                 static_cast<FT_Long>(program.size()), 0, &face), 0);
    ASSERT_EQ(FT_New_Memory_Face(library, otf.data(), static_cast<FT_Long>(otf.size()), 0, &whole), 0);
    EXPECT_TRUE(FT_IS_CID_KEYED(face));
    for (char16_t c : std::u16string(u"Ligne")) {
      const FT_UInt glyph = FT_Get_Char_Index(whole, c);
      ASSERT_EQ(FT_Load_Glyph(whole, glyph, FT_LOAD_NO_SCALE), 0);
      const FT_Pos advance = whole->glyph->metrics.horiAdvance;
      const short points = whole->glyph->outline.n_points;
      ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE), 0) << glyph;
      EXPECT_EQ(face->glyph->metrics.horiAdvance, advance);
      EXPECT_EQ(face->glyph->outline.n_points, points);
    }
    FT_Done_Face(face);
    FT_Done_Face(whole);
    FT_Done_FreeType(library);
    // The glyphs drawn are named and measured, the font's others not: the
    // five letters (and .notdef) each have one width and one character.
    EXPECT_EQ(Count(e.toUnicode, "<004C>") + Count(e.toUnicode, "<0069>") + Count(e.toUnicode, "<0067>") +
                  Count(e.toUnicode, "<006E>") + Count(e.toUnicode, "<0065>"),
              5)
        << e.toUnicode;
    EXPECT_EQ(Count(e.toUnicode, "beginbfrange"), 0);
    EXPECT_LT(Value(e.cid, "/W").size(), 60u) << Value(e.cid, "/W");
    EXPECT_TRUE(job.session.sink.messages.empty());
  }
  for (int version : {13, 14, 15}) {
    // Below PDF 1.6 the font's CFF table goes in as a CID-keyed subset: no
    // OpenType file, and no warning.
    TextJob job(2, version);
    const TestFont serif = MakeFont(otf, {}, 12, FO_TYPE_OPENTYPE | FO_CFF);
    job.DrawRun(serif, u"Ligne", 100, 500);
    const Embedded e = FindEmbedded(job.FinishFonts());
    EXPECT_NE(Value(e.descriptor, "/FontFile3"), "") << version;
    EXPECT_EQ(Value(e.program.dict, "/Subtype"), "/CIDFontType0C") << version;
    const std::string program = Inflate(e.program.data);
    EXPECT_LT(program.size(), otf.size() / 10);
    EXPECT_NE(program.substr(0, 4), std::string("OTTO", 4));
    EXPECT_TRUE(job.session.sink.messages.empty()) << version;
  }
}

// A Type 1 program cannot serve a CID font: it is written as simple Type 1
// fonts of 255 codes each, sharing the subset program (/FontFile in text
// form, with its three lengths) and descriptor, each naming its glyphs in
// /Differences with its own ToUnicode map.
TEST(EmbeddedFonts, Type1FontsAreSubsetIntoSimpleFonts) {
  font_test::Type1Spec spec;
  spec.glyphs = font_test::StandardTestGlyphs(3);
  spec.hexEexec = false;
  const std::vector<int> square = {0, 500, font_test::kHsbw, 50, 0, font_test::kRMoveTo, 400, 0,
                                   font_test::kRLineTo, 0, 400, font_test::kRLineTo,
                                   font_test::kClosePath, font_test::kEndChar};
  spec.glyphs.push_back({"fi", square});
  std::u16string many;
  for (char16_t c = 0xE000; c < 0xE000 + 300; ++c) {
    char name[16];
    std::snprintf(name, sizeof(name), "uni%04X", static_cast<unsigned>(c));
    spec.glyphs.push_back({name, square});
    many.push_back(c);
  }
  const std::vector<uint8_t> t1 = font_test::MakeType1(spec);
  TextJob job(2);
  const TestFont font = MakeFont(t1, {u"Test Type1", u"Regular", u"Test Type1", u"T1"}, 12, 0);
  ASSERT_TRUE(font.face);
  job.DrawRun(font, u"A\u00E9\uFB01" + many, 100, 500);
  const std::string file = job.FinishFonts();
  EXPECT_TRUE(ObjectsWith(file, "/Subtype /Type0").empty());
  const std::vector<int> fonts = ObjectsWith(file, "/Subtype /Type1");
  ASSERT_EQ(fonts.size(), 2u) << file.substr(0, 3000);
  const std::string first = FindObject(file, fonts[0]).dict, second = FindObject(file, fonts[1]).dict;
  EXPECT_EQ(Value(first, "/FontDescriptor"), Value(second, "/FontDescriptor"));
  EXPECT_EQ(Value(first, "/BaseFont"), Value(second, "/BaseFont"));
  EXPECT_EQ(Value(first, "/BaseFont").find("+Test#20Type1"), 7u) << first;
  EXPECT_EQ(Value(first, "/Encoding").rfind("<</Type /Encoding /Differences [1 /A /eacute /fi /uniE000 ", 0), 0u)
      << first;
  EXPECT_EQ(Value(first, "/FirstChar"), "1");
  EXPECT_EQ(Value(first, "/LastChar"), "255");
  // 3 + 300 glyphs: 48 in the second font.
  EXPECT_EQ(Value(second, "/LastChar"), "48");
  EXPECT_EQ(Value(second, "/Encoding").rfind("<</Type /Encoding /Differences [1 /uniE0FC /uniE0FD ", 0), 0u)
      << second;
  const std::string toUnicode = Inflate(FindObject(file, Ref(Value(first, "/ToUnicode"))).data);
  EXPECT_NE(toUnicode.find("<00> <FF> \n"), std::string::npos) << toUnicode;
  EXPECT_NE(toUnicode.find("<01><0041> \n<02><00E9> \n<03><00660069> \n"), std::string::npos) << toUnicode;
  EXPECT_NE(toUnicode.find("<04><FF><E000> \n"), std::string::npos) << toUnicode;
  const std::string descriptor = FindObject(file, Ref(Value(first, "/FontDescriptor"))).dict;
  EXPECT_EQ(Value(descriptor, "/FontFile3"), "");
  const WrittenObject programObject = FindObject(file, Ref(Value(descriptor, "/FontFile")));
  const std::string program = Inflate(programObject.data);
  ASSERT_FALSE(program.empty()) << descriptor;
  // The clear text ends at eexec, a line feed and the hexadecimal private
  // part follow, then the line feed, the 512 zeros and cleartomark.
  const size_t length1 = std::stoul(Value(programObject.dict, "/Length1")),
               length2 = std::stoul(Value(programObject.dict, "/Length2")),
               length3 = std::stoul(Value(programObject.dict, "/Length3"));
  ASSERT_EQ(length1 + length2 + length3, program.size());
  EXPECT_EQ(program.substr(length1 - 6, 7), "eexec\n\n");
  EXPECT_EQ(program.find_first_not_of("0123456789abcdef", length1 + 1), length1 + length2);
  EXPECT_EQ(program.substr(length1 + length2, 66), "\n" + std::string(64, '0') + "\n");
  // FreeType reads the subset: .notdef, A, e and acute for eacute, eacute,
  // fi and the 300 others.
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()),
                               static_cast<FT_Long>(program.size()), 0, &face),
            0);
  EXPECT_EQ(face->num_glyphs, 306);
  char name[32];
  FT_Get_Glyph_Name(face, 4, name, sizeof(name));
  EXPECT_STREQ(name, "eacute");
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// Two glyphs that stand for one character each keep their own code.
TEST(EmbeddedFonts, GlyphsOfOneCharacterKeepTheirOwnCodes) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  TextJob job(2);
  const TestFont times = TimesNewRoman();
  CFXC_Font* font = FindOrCreateFont(job.get(), times.get());
  ASSERT_NE(font, nullptr);
  int code[3] = {}, bytes = 0, objnum = 0, width = 0;
  font->EncodeChar(u'A', times.Glyph(u'A'), &code[0], &bytes, &objnum, &width, FALSE);
  font->EncodeChar(u'A', times.Glyph(u'B'), &code[1], &bytes, &objnum, &width, FALSE);
  font->EncodeChar(u'A', HGLYPH_INVALID, &code[2], &bytes, &objnum, &width, FALSE);
  EXPECT_NE(code[0], code[1]);
  EXPECT_EQ(code[2], code[0]);
}

// One TrueType glyph drawn for several characters (a font whose letters
// all map to one glyph) gets a code for each, which ToUnicode reads as that
// character and /CIDToGIDMap sends to the glyph; drawn again for one of
// them it keeps that code.
TEST(EmbeddedFonts, OneGlyphOfSeveralCharactersReadsAsEach) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  TextJob job(2);
  const TestFont times = TimesNewRoman();
  CFXC_Font* font = FindOrCreateFont(job.get(), times.get());
  ASSERT_NE(font, nullptr);
  const HGLYPH h = times.Glyph(u'h');
  int code[4] = {}, bytes = 0, objnum = 0, width = 0;
  for (int i = 0; i < 4; ++i)
    font->EncodeChar(u"heeh"[i], h, &code[i], &bytes, &objnum, &width, FALSE);
  EXPECT_NE(code[0], code[1]);
  EXPECT_EQ(code[2], code[1]);
  EXPECT_EQ(code[3], code[0]);
  const std::string file = job.FinishFonts();
  const Embedded e = FindEmbedded(file);
  auto hex = [](int v) {
    char t[8];
    std::snprintf(t, sizeof(t), "<%04X>", v);
    return std::string(t);
  };
  EXPECT_NE(e.toUnicode.find(hex(code[0]) + "<0068>"), std::string::npos) << e.toUnicode;
  EXPECT_NE(e.toUnicode.find(hex(code[1]) + "<0065>"), std::string::npos) << e.toUnicode;
  const std::string map = Inflate(FindObject(file, Ref(Value(e.cid, "/CIDToGIDMap"))).data);
  ASSERT_GT(map.size(), 2u * std::max(code[0], code[1]) + 1);
  EXPECT_EQ(map.substr(2 * code[1], 2), map.substr(2 * code[0], 2));
  EXPECT_NE(map.substr(2 * code[0], 2), std::string(2, '\0'));
}

// A whole document with text in four kinds of fonts, read back by other
// PDF tools.
TEST(EmbeddedFonts, DocumentsReadBackByOtherTools) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-wqy-microhei"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-freefont-otf"));
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  TextJob job(2, 16);
  const TestFont times = TimesNewRoman(14);
  const TestFont serif = MakeFont(font_test::ReadBytes(kFreeSerif), {}, 12, FO_TYPE_OPENTYPE | FO_CFF);
  const TestFont hei = MakeFont(font_test::ReadBytes(kWenQuanYi), {}, 12);
  font_test::Type1Spec spec;
  spec.glyphs = font_test::StandardTestGlyphs(0);
  const TestFont t1 = MakeFont(font_test::MakeType1(spec), {u"Test Type1", u"Regular", u"Test Type1", u"T1"}, 12, 0);
  job.DrawRun(times, u"Printed r\u00E9sum\u00E9 (draft) \u20AC 12", 200, 400);
  job.DrawRun(serif, u"OpenType outlines", 200, 600);
  job.DrawRun(hei, u"\u4E2D\u6587\u5B57", 200, 800);
  job.DrawRun(t1, u"ABC", 200, 1000);
  // A bare compact (CFF) program that is not CID-keyed, as files embed it.
  const TestFont compact = MakeFont(font_test::FindTable(font_test::ReadBytes(kFreeSerif), "CFF "),
                                    {u"Compact Serif", u"Regular", u"Compact Serif", u"CS"}, 12, FO_CFF);
  job.DrawRun(compact, u"Compact outlines", 200, 1200);
  ASSERT_TRUE(job.WriteDocument());
  const fvtest::ToolResult check = fvtest::QpdfCheck(job.Path());
  EXPECT_EQ(check.status, 0) << check.output;
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", job.Path()});
  EXPECT_EQ(Count(fonts.output, " yes yes yes "), 5) << fonts.output;
  EXPECT_EQ(fonts.output.find("Mismatch"), std::string::npos) << fonts.output;
  EXPECT_TRUE(std::regex_search(fonts.output, std::regex(R"(\+Compact Serif +Type 1C +Custom +yes yes yes)")))
      << fonts.output;
  EXPECT_EQ(Count(fonts.output, "CID TrueType"), 2) << fonts.output;
  // The OpenType font's glyphs drawn, as a bare CID-keyed program.
  EXPECT_TRUE(std::regex_search(fonts.output, std::regex(R"(\+FreeSerif +CID Type 0C +Identity-H +yes yes yes)")))
      << fonts.output;
  EXPECT_TRUE(std::regex_search(fonts.output, std::regex(R"(\+Test Type1 +Type 1 +Custom +yes yes yes)")))
      << fonts.output;
  const std::string text = fvtest::PdfToText(job.Path()).output;
  for (const char* words : {"Printed r\xC3\xA9sum\xC3\xA9 (draft) \xE2\x82\xAC 12", "OpenType outlines",
                            "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", "ABC", "Compact outlines"})
    EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
  // Ghostscript draws and reads the Type 1 font as well.
  ASSERT_TRUE(fvtest::NeedTool("gs"));
  const std::string gsText = fvtest::GhostscriptText(job.Path()).output;
  for (const char* words : {"OpenType outlines", "ABC", "Compact outlines"})
    EXPECT_NE(gsText.find(words), std::string::npos) << words << "\n" << gsText;
}

}  // namespace

namespace {

// The input of the Type 3 glyph escape: a header, then each glyph's record
// and procedure padded to four bytes.
std::vector<uint8_t> Type3Input(const std::vector<std::pair<ULONG, std::string>>& glyphs,
                                const double (&matrix)[6] = {0.001, 0, 0, 0.001, 0, 0}) {
  TYPE3GLYPHS head = {};
  head.cGlyphs = static_cast<ULONG>(glyphs.size());
  std::copy(std::begin(matrix), std::end(matrix), head.matrix);
  std::vector<uint8_t> out(sizeof(head));
  for (const auto& [glyph, proc] : glyphs) {
    TYPE3GLYPH record = {glyph, static_cast<ULONG>(proc.size())};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof(record));
    out.insert(out.end(), proc.begin(), proc.end());
    while (out.size() % 4) out.push_back(0);
  }
  head.cjSize = static_cast<ULONG>(out.size());
  std::memcpy(out.data(), &head, sizeof(head));
  return out;
}

}  // namespace

// The escape's input comes from a recorded job: sizes that do not add up,
// empty or overlong procedures and matrices that are not finite or map
// nothing across are refused whole.
TEST(EmbeddedFonts, Type3GlyphInputIsCheckedWhole) {
  FXC_Type3Glyphs glyphs;
  const std::vector<uint8_t> good = Type3Input({{98, "600 0 d0 0 0 m 1 1 l f"}, {99, "0 0 d0"}});
  ASSERT_TRUE(FXC_ReadType3Glyphs(good.data(), good.size(), &glyphs));
  EXPECT_EQ(glyphs.procs.size(), 2u);
  EXPECT_EQ(glyphs.procs[98], "600 0 d0 0 0 m 1 1 l f");
  EXPECT_DOUBLE_EQ(glyphs.matrix[0], 0.001);
  const std::vector<uint8_t> none = Type3Input({});
  EXPECT_TRUE(FXC_ReadType3Glyphs(none.data(), none.size(), &glyphs)) << "a font before its first glyph";

  struct Case {
    const char* what;
    std::vector<uint8_t> input;
  };
  std::vector<Case> cases;
  std::vector<uint8_t> v = good;
  v.pop_back();
  cases.push_back({"cut short", v});
  v = good;
  v.insert(v.end(), 4, 0);
  cases.push_back({"bytes past the last glyph", v});
  v = good;
  reinterpret_cast<TYPE3GLYPHS*>(v.data())->cGlyphs = 3;
  cases.push_back({"more glyphs than given", v});
  v = good;
  reinterpret_cast<TYPE3GLYPH*>(v.data() + sizeof(TYPE3GLYPHS))->cjProc = 0x7FFFFFFF;
  cases.push_back({"a procedure longer than the input", v});
  cases.push_back({"an empty procedure", Type3Input({{98, ""}})});
  cases.push_back({"a matrix of no width", Type3Input({{98, "0 0 d0"}}, {0, 0.001, 0.001, 0, 0, 0})});
  cases.push_back({"a matrix that is not finite", Type3Input({{98, "0 0 d0"}}, {NAN, 0, 0, 0.001, 0, 0})});
  cases.push_back({"a flat matrix", Type3Input({{98, "0 0 d0"}}, {0.001, 0, 0.001, 0, 0, 0})});
  for (const Case& c : cases) {
    FXC_Type3Glyphs left;
    left.procs[1] = "kept";
    EXPECT_FALSE(FXC_ReadType3Glyphs(c.input.data(), c.input.size(), &left)) << c.what;
    EXPECT_EQ(left.procs.size(), 1u) << c.what << ": nothing taken";
  }
}
