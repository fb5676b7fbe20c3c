/*
 * Checks the font name tables and the mapper that picks installed font files by name, style,
 * charset or character. The table tests need no fonts, while the mapper tests compare against real
 * files and pass only where the Liberation, DejaVu and WenQuanYi fonts and a face with Korean are
 * installed. They share the one mapper from Get(), whose results are indexes that GetFace turns
 * into face records; a negative index means no face.
 */
#include "engine/graphics/CFX_FontMapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/graphics/fx_font_tables.h"

namespace {

// Drops the folders, which differ between systems: a path ending in "/x/A.ttf" gives "A.ttf". A
// path without a slash is returned whole.
std::string FileName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The face is read without a null check, so callers must first make sure that its index is valid.
bool HasCharset(const FX_SystemFontFace* face, int charset) {
  return std::find(face->charsets.begin(), face->charsets.end(), charset) !=
         face->charsets.end();
}

TEST(FontTables, SubstituteFamilies_WindowsFacesMapToLinuxFaces) {
  // Just the first choice is fixed for each name, so later fallbacks can change freely. The
  // lower-case "courier" and the "@" before "MS Gothic" must not stop a name from being found.
  struct Case {
    const char* face;
    const char* first;
  } cases[] = {
      {"Arial", "Liberation Sans"},
      {"Helvetica", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"TimesNewRomanPSMT", "Liberation Serif"},
      {"Times", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"courier", "Liberation Mono"},
      {"Tahoma", "DejaVu Sans"},
      {"Segoe UI", "DejaVu Sans"},
      {"@MS Gothic", "Noto Sans CJK JP"},
      {"SimSun", "Noto Sans CJK SC"},
      {"MingLiU", "Noto Sans CJK TC"},
      {"Malgun Gothic", "Noto Sans CJK KR"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> families = FX_GetSubstituteFamilies(c.face);
    // Stops the test on an empty list, as front() below is undefined for one.
    ASSERT_FALSE(families.empty()) << c.face;
    EXPECT_EQ(families.front(), c.first) << c.face;
  }
  // An unknown name gives an empty list, not a general fallback, so callers can tell that nothing
  // was found.
  EXPECT_TRUE(FX_GetSubstituteFamilies("No Such Face").empty());
  // Every CJK face can fall back to an installed Chinese-capable face.
  std::vector<std::string> gothic = FX_GetSubstituteFamilies("MS Mincho");
  EXPECT_NE(std::find(gothic.begin(), gothic.end(), "WenQuanYi Micro Hei"),
            gothic.end());
}

TEST(FontTables, Charsets_LanguagesCodePagesAndDefaultFaces) {
  struct Case {
    int charset;
    const char* language;
    int codePage;
    const char* defaultFace;
  } cases[] = {
      {0, "en", 1252, "Arial"},        {2, nullptr, 42, "Symbol"},
      {128, "ja", 932, "MS Gothic"},   {129, "ko", 949, "Batang"},
      {134, "zh-cn", 936, "SimSun"},   {136, "zh-tw", 950, "MingLiU"},
      {161, "el", 1253, "Arial"},      {162, "tr", 1254, "Arial"},
      {177, "he", 1255, "Arial"},      {178, "ar", 1256, "Arial"},
      {186, "lt", 1257, "Arial"},      {204, "ru", 1251, "Arial"},
      {222, "th", 874, ""},            {238, "pl", 1250, "Tahoma"},
  };
  for (const Case& c : cases) {
    const char* lang = FX_GetCharsetLanguage(c.charset);
    // Charset 2 has no language and gives null, which needs its own check because the string
    // comparison expects text.
    if (c.language)
      EXPECT_STREQ(lang, c.language) << c.charset;
    else
      EXPECT_EQ(lang, nullptr) << c.charset;
    EXPECT_EQ(FX_GetCodePageFromCharset(c.charset), c.codePage) << c.charset;
    // The way back must give the same charset, so no two rows may share a code page.
    EXPECT_EQ(FX_GetCharsetFromCodePage(c.codePage), c.charset) << c.charset;
    EXPECT_EQ(FX_GetDefaultFaceForCharset(c.charset), c.defaultFace)
        << c.charset;
  }
  // An unknown code page falls back to the default charset.
  EXPECT_EQ(FX_GetCharsetFromCodePage(12345), FXFONT_DEFAULT_CHARSET);
}

TEST(FontTables, StandardFontName_FromFamilyAndStyle) {
  // Style may come from the flags, from the name after a comma or hyphen, or from neither.
  // Helvetica says Oblique where Times says Italic, and Symbol stays as it is even when bold is
  // asked for. Names such as Arial give an empty string: they resemble a standard font but are not
  // one.
  struct Case {
    const char* name;
    DWORD flags;
    const char* expected;
  } cases[] = {
      {"Helvetica", 0, "Helvetica"},
      {"Helvetica", FXFONT_BOLD, "Helvetica-Bold"},
      {"Helvetica,BoldItalic", 0, "Helvetica-BoldOblique"},
      {"Helvetica-Oblique", 0, "Helvetica-Oblique"},
      {"Times Roman", 0, "Times-Roman"},
      {"Times-Roman", FXFONT_ITALIC, "Times-Italic"},
      {"Times", FXFONT_BOLD | FXFONT_ITALIC, "Times-BoldItalic"},
      {"Courier-Bold", 0, "Courier-Bold"},
      {"Symbol", FXFONT_BOLD, "Symbol"},
      {"ZapfDingbats", 0, "ZapfDingbats"},
      {"Arial", 0, ""},
      {"Times New Roman", 0, ""},
      {"Courier New", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FX_GetStandardFontName(c.name, c.flags), c.expected) << c.name;
}

TEST(FontMapper, MatchFace_WindowsNamesGiveMetricCompatibleFiles) {
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  struct Case {
    const char* family;
    DWORD flags;
    const char* file;
  } cases[] = {
      {"Arial", FXFONT_BOLD, "LiberationSans-Bold.ttf"},
      {"Arial", 0, "LiberationSans-Regular.ttf"},
      {"Arial,BoldItalic", 0, "LiberationSans-BoldItalic.ttf"},
      {"Arial-BoldMT", 0, "LiberationSans-Bold.ttf"},
      {"Helvetica", FXFONT_ITALIC, "LiberationSans-Italic.ttf"},
      {"Times New Roman", 0, "LiberationSerif-Regular.ttf"},
      {"Courier New", FXFONT_BOLD, "LiberationMono-Bold.ttf"},
      {"Verdana", 0, "DejaVuSans.ttf"},
      {"LiberationSerif-Italic", 0, "LiberationSerif-Italic.ttf"},
  };
  for (const Case& c : cases) {
    FX_FontMatchResult r = mapper->MatchFace(c.family, c.flags, 0, 0);
    const FX_SystemFontFace* face = mapper->GetFace(r.faceIndex);
    // The loop cannot go on without a face, since the next line reads its path.
    ASSERT_NE(face, nullptr) << c.family;
    EXPECT_EQ(FileName(face->filePath), c.file) << c.family;
    // The flag must be set for every name here that does not begin with "Liberation"; rfind from
    // position 0 tests just the beginning. For "LiberationSerif-Italic", the installed font's own
    // name, either value passes.
    EXPECT_TRUE(r.substituted ||
                std::string(c.family).rfind("Liberation", 0) == 0)
        << c.family;
  }
  // A family asked for by its own installed name does not count as substituted.
  FX_FontMatchResult exact = mapper->MatchFace("DejaVu Sans", 0, 0, 0);
  EXPECT_FALSE(exact.substituted);
}

TEST(FontMapper, MatchFace_CJKCharsetsGiveFaceWithTheirGlyphs) {
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  // Each row pairs a charset with a character that its faces should be able to draw. The empty
  // family leaves the charset alone to decide.
  struct Case {
    const char* family;
    int charset;
    uint32_t sample;
  } cases[] = {
      {"MS Gothic", 128, 0x3042},  // Hiragana A
      {"", 128, 0x65E5},
      {"Arial", 134, 0x4E2D},      // charset wins over a Latin-only family
      {"SimSun", 134, 0x6C49},
      {"Batang", 129, 0xAC00},
  };
  for (const Case& c : cases) {
    FX_FontMatchResult r = mapper->MatchFace(c.family, 0, 0, c.charset);
    ASSERT_GE(r.faceIndex, 0) << c.family;
    // Looks for a real glyph as well as the listed charset, since a face could claim a charset and
    // still lack the character.
    EXPECT_TRUE(mapper->FaceHasChar(r.faceIndex, c.sample)) << c.family;
    EXPECT_TRUE(HasCharset(mapper->GetFace(r.faceIndex), c.charset));
    // Holds for the empty family too: a face chosen by charset alone counts as substituted.
    EXPECT_TRUE(r.substituted);
  }
}

TEST(FontMapper, MatchFaceForChar_FindsFaceWithGlyph) {
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  // One character each from Chinese, Arabic, Korean and Hebrew, none of which the preferred Arial
  // has to cover.
  for (uint32_t c : {0x4E2Du, 0x0627u, 0xAC00u, 0x05D0u}) {
    FX_FontMatchResult r = mapper->MatchFaceForChar(c, "Arial", 0, 0);
    ASSERT_GE(r.faceIndex, 0) << std::hex << c;
    EXPECT_TRUE(mapper->FaceHasChar(r.faceIndex, c)) << std::hex << c;
  }
  // The preferred family wins when it has the glyph.
  FX_FontMatchResult latin = mapper->MatchFaceForChar('a', "Courier New",
                                                      FXFONT_BOLD, 0);
  EXPECT_EQ(FileName(mapper->GetFace(latin.faceIndex)->filePath),
            "LiberationMono-Bold.ttf");
  // A character no face has gives no face.
  EXPECT_LT(mapper->MatchFaceForChar(0x10FFFD, "", 0, 0).faceIndex, 0);
}

TEST(FontMapper, MatchFace_ExcludedFamiliesAreSkipped) {
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  // The mapper passes family names to this function, and true means the family may not be used.
  auto exclude = [](const std::string& family) {
    return family == "Liberation Sans";
  };
  // Liberation Sans is the first substitute for Arial, so shutting it out forces the mapper on to
  // another family.
  FX_FontMatchResult r = mapper->MatchFace("Arial", 0, 0, 0, exclude);
  ASSERT_GE(r.faceIndex, 0);
  EXPECT_NE(mapper->GetFace(r.faceIndex)->family, "Liberation Sans");
  FX_FontMatchResult byChar =
      mapper->MatchFaceForChar(0x4E2D, "", 0, 0, [](const std::string& f) {
        return f.rfind("WenQuanYi", 0) == 0;
      });
  // Other Chinese-capable fonts may not be installed, so finding no face is accepted here. Just a
  // face from the excluded family is wrong.
  if (byChar.faceIndex >= 0) {
    EXPECT_NE(mapper->GetFace(byChar.faceIndex)->family.rfind("WenQuanYi", 0),
              0u);
  }
}

TEST(FontMapper, EnumFaces_StylesOfAFamilyForACharset) {
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  // The name is found although its case and its hyphen differ from "Liberation Sans".
  std::vector<int> sans = mapper->EnumFaces("liberation-sans", 0);
  ASSERT_EQ(sans.size(), 4u);  // regular, bold, italic, bold italic
  int bold = 0, italic = 0;
  for (int index : sans) {
    const FX_SystemFontFace* face = mapper->GetFace(index);
    EXPECT_EQ(face->family, "Liberation Sans");
    // Each comparison adds 0 or 1. Bold and bold italic count as bold, italic and bold italic as
    // italic, so both sums come to 2 of the 4 faces.
    bold += face->weight >= 600;
    italic += face->italic;
  }
  EXPECT_EQ(bold, 2);
  EXPECT_EQ(italic, 2);
  // Liberation has no Japanese; every face listed for 128 has kana.
  EXPECT_TRUE(mapper->EnumFaces("Liberation Sans", 128).empty());
  // An empty family lists the faces of all families that have the charset.
  std::vector<int> japanese = mapper->EnumFaces("", 128);
  ASSERT_FALSE(japanese.empty());
  for (int index : japanese)
    EXPECT_TRUE(mapper->FaceHasChar(index, 0x3042));
}

TEST(FontMapper, Lists_SortedUniqueWithPostScriptNames) {
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  std::vector<FX_SystemFontFamily> families = mapper->GetFamilies();
  ASSERT_FALSE(families.empty());
  for (size_t i = 1; i < families.size(); ++i) {
    // Strictly less, so one comparison proves both the order and that no family appears twice. It
    // is made on plain strings, by byte value.
    EXPECT_LT(std::string(families[i - 1].family.c_str()),
              std::string(families[i].family.c_str()));
  }
  auto it = std::find_if(families.begin(), families.end(),
                         [](const FX_SystemFontFamily& f) {
                           return f.family == CFX_ByteString("WenQuanYi Micro Hei");
                         });
  ASSERT_NE(it, families.end());
  // A Chinese-capable family must list the Latin charset 0 beside 134, or a search by either one
  // would miss it.
  EXPECT_NE(std::find(it->charsets.begin(), it->charsets.end(), 134),
            it->charsets.end());
  EXPECT_NE(std::find(it->charsets.begin(), it->charsets.end(), 0),
            it->charsets.end());

  std::vector<CFX_ByteString> list = mapper->GetInstalledFontList();
  const CFX_ByteString sansName("Liberation Sans");
  auto sans = std::find(list.begin(), list.end(), sansName);
  ASSERT_NE(sans, list.end());
  // The line below reads the entry before this one, so it must not be the first.
  ASSERT_NE(sans, list.begin());
  // The PostScript name stands directly before its family name, marked by a leading space.
  EXPECT_EQ(*(sans - 1), CFX_ByteString(" LiberationSans"));
  // The family has four faces but is listed once.
  EXPECT_EQ(std::count(list.begin(), list.end(), sansName), 1);
}

}  // namespace
