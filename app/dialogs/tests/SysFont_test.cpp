// The installed-font list: its entries from the engine's item form, the
// order, the name lookups, and the styles and character sets of installed
// faces compared with what fontconfig lists.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "app/dialogs/format/CPDE_FormatToolSysFontImpl.h"
#include "app/dialogs/tests/format_test_support.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace fvtest {
namespace {

// Copies the family names out as UTF-8 in list order with repeats kept, so one vector comparison
// checks content, order and duplicates together.
std::vector<std::string> Families(CPDE_FormatToolSysFontImpl& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetFontCount(); ++i) out.push_back(U8(list.GetEntry(i)->familyName));
  return out;
}

// Reads at most the 32 units lfFaceName holds and stops at the first zero, so a name that fills
// the whole field with no closing zero is still read within bounds.
std::string FaceName(const PDE_FontDesc& font) {
  std::u16string name;
  for (int i = 0; i < 32 && font.lfFaceName[i]; ++i) name.push_back(font.lfFaceName[i]);
  return U8(CFX_WideString(name.c_str(), static_cast<FX_STRSIZE>(name.size())));
}

TEST(SysFontList, EntriesFromTheEngineItemsSortedByCodeUnitsDuplicatesKept) {
  // Nine items give seven entries. An item with a leading space is no family: it becomes the
  // alternate name of the item after it, so " MS-Mincho" belongs to "ＭＳ 明朝". " Trailing" has no
  // item after it and leaves no entry.
  CPDE_FormatToolSysFontImpl list({"Zapf", "arial", " MS-Mincho", "ＭＳ 明朝", "MicrosoftYaHei",
                                   "Microsoft YaHei UI", "Arial", "Arial", " Trailing"});
  // Code-unit order puts capitals before small letters, so "arial" comes after "Zapf", and the
  // full-width letters come last. "MicrosoftYaHei" is listed with its space put in, and sorts
  // before the longer name it begins.
  EXPECT_EQ(Families(list), (std::vector<std::string>{"Arial", "Arial", "Microsoft YaHei", "Microsoft YaHei UI",
                                                      "Zapf", "arial", "ＭＳ 明朝"}));
  CFX_WideString family, alt;
  list.GetFont(6, family, alt);
  EXPECT_EQ(U8(family), "ＭＳ 明朝");
  EXPECT_EQ(U8(alt), "MS-Mincho");
  // The short name is the first four units of the family: two full-width letters, the space and
  // one ideograph.
  EXPECT_EQ(U8(list.GetEntry(6)->shortName), "ＭＳ 明");
  // Out of range writes nothing.
  family = u"kept";
  // With seven entries, 7 is the first index past the end and -1 the last one before the start.
  list.GetFont(7, family, alt);
  list.GetFont(-1, family, alt);
  EXPECT_EQ(U8(family), "kept");
}

TEST(SysFontList, LookupsByFamilyAlternateAndShortName) {
  CPDE_FormatToolSysFontImpl list({"Arial", "Arial Black", "Arial Narrow", " MS-Mincho", "ＭＳ 明朝",
                                   " TimesNewRomanPSMT", "Times New Roman"});
  // Spaces and hyphens don't count in the lookup: "MSMincho" and "MS Mincho" both reach the
  // alternate "MS-Mincho" and give its family. Case does count, so "arial" finds nothing, and a
  // name that finds nothing comes back exactly as given, hyphen included.
  struct {
    const char16_t* name;
    const char* face;
  } faces[] = {{u"MSMincho", "ＭＳ 明朝"},          {u"MS Mincho", "ＭＳ 明朝"},
               {u"Times-New-Roman", "Times New Roman"}, {u"TimesNewRomanPSMT", "Times New Roman"},
               {u"ArialBlack", "Arial Black"},         {u"Comic Sans-MS", "Comic Sans-MS"},
               {u"arial", "arial"}};
  for (const auto& row : faces) EXPECT_EQ(U8(list.FindFaceName(row.name)), row.face) << U8(row.name);
  // Three outcomes: the alternate name where the family has one, the family name itself where it
  // has none, and an empty string for a family not in the list.
  EXPECT_EQ(U8(list.GetLocalizedName(u"ＭＳ 明朝")), "MS-Mincho");
  EXPECT_EQ(U8(list.GetLocalizedName(u"Arial")), "Arial");
  EXPECT_EQ(U8(list.GetLocalizedName(u"Verdana")), "");
  // "Aria" is the start of three families here; the first in list order is the answer.
  EXPECT_EQ(U8(list.FindByAltName(u"Aria")), "Arial");
  EXPECT_EQ(U8(list.FindByAltName(u"Time")), "Times New Roman");
  EXPECT_EQ(U8(list.FindByAltName(u"Verd")), "");
  // Only an exact family name counts as known: neither another case nor an alternate name will do.
  EXPECT_TRUE(list.IsKnownFont(u"Arial Black"));
  EXPECT_FALSE(list.IsKnownFont(u"arial black"));
  EXPECT_FALSE(list.IsKnownFont(u"TimesNewRomanPSMT"));
}

TEST(SysFontList, InstalledFamiliesAreThoseFontconfigLists) {
  ASSERT_TRUE(NeedTool("fc-list"));
  // The doubled backslash leaves the escape for fc-list to expand into a line end. Only the first
  // family name of each face is asked for, and bitmap-only fonts are filtered out.
  const ToolResult listed = RunTool({"fc-list", "--format", "%{family[0]}\\n", ":scalable=true"});
  ASSERT_EQ(listed.status, 0) << listed.output;
  std::set<std::string> expected;
  std::istringstream lines(listed.output);
  for (std::string line; std::getline(lines, line);) {
    // fc-list prints a line for each face, so a family with four styles appears four times; the
    // set folds these into one.
    if (!line.empty()) expected.insert(line);
  }
  CPDE_FormatToolSysFontImpl list;
  const std::vector<std::string> families = Families(list);
  // Compared as sets, because the list may hold a family more than once; the order is checked
  // separately on the vector.
  EXPECT_EQ(std::set<std::string>(families.begin(), families.end()), expected);
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  // The PostScript name is the alternate name where the engine knows one.
  ASSERT_TRUE(NeedPackage("fonts-liberation2"));
  EXPECT_EQ(U8(list.GetLocalizedName(u"Liberation Sans")), "LiberationSans");
  EXPECT_EQ(U8(list.FindFaceName(u"Liberation-Sans")), "Liberation Sans");
}

TEST(SysFontList, StylesAreTheTrueTypeFacesOfTheFamilyNarrowedByTheStyle) {
  ASSERT_TRUE(NeedPackage("fonts-liberation2"));
  CPDE_FormatToolSysFontImpl list;
  CPDE_FormatToolLogFontsImpl all;
  list.EnumFontStyles(u"Liberation Sans", &all);
  CPDE_FormatToolLogFontsImpl bold;
  list.EnumFontStyles(u"Liberation Sans,Bold", &bold);
  CPDE_FormatToolLogFontsImpl boldItalic;
  list.EnumFontStyles(u"Liberation Sans,BoldItalic", &boldItalic);
  // Without this check the loop over the bold records could pass by never running.
  ASSERT_GT(bold.GetCount(), 0);
  // Strictly fewer at each step: the family also has faces that aren't bold, and bold faces that
  // aren't italic.
  EXPECT_LT(bold.GetCount(), all.GetCount());
  EXPECT_LT(boldItalic.GetCount(), bold.GetCount());
  for (int i = 0; i < bold.GetCount(); ++i) {
    EXPECT_EQ(bold.GetAt(i)->lfWeight, 700);
    EXPECT_EQ(FaceName(*bold.GetAt(i)), "Liberation Sans");
  }
  for (int i = 0; i < boldItalic.GetCount(); ++i) EXPECT_EQ(boldItalic.GetAt(i)->lfItalic, 1);
  // Five 4-byte numbers, eight single bytes and 32 two-byte name units: 20 + 8 + 64 = 92.
  static_assert(sizeof(PDE_FontDesc) == 92, "the records keep the LOGFONTW layout");
  // CFF-outline faces (FreeSans is OpenType/CFF here) and unknown faces give
  // nothing, nor does a vertical-writing name.
  ASSERT_TRUE(NeedPackage("fonts-freefont-otf"));
  for (const char16_t* name : {u"FreeSans", u"No Such Face", u"@Liberation Sans"}) {
    CPDE_FormatToolLogFontsImpl none;
    list.EnumFontStyles(name, &none);
    EXPECT_EQ(none.GetCount(), 0) << U8(name);
  }
}

// A copy of a TrueType font whose OS/2 table gives another weight class.
void WriteCopyWithWeight(const std::string& source, const std::string& target, int weight) {
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Font files store numbers high byte first. The casts to uint8_t matter where char is signed: a
  // byte of 0x80 or more would otherwise extend its sign and spoil the upper bits.
  auto u16 = [&](size_t at) {
    return static_cast<unsigned>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]));
  };
  for (unsigned i = 0; i < u16(4); ++i) {
    // The table count stands at byte 4, the directory starts after the 12-byte header, and each
    // record takes 16 bytes: tag, checksum, offset, length.
    const size_t record = 12 + 16 * i;
    if (bytes.compare(record, 4, "OS/2") != 0) continue;
    // The table's offset is at byte 8 of its record, read as two 16-bit halves. The weight class
    // is at byte 4 of the OS/2 table, after the version and the average width.
    const size_t weightClass = (u16(record + 8) << 16 | u16(record + 10)) + 4;
    // 600 is 0x0258, so the bytes written are 0x02 and 0x58.
    bytes[weightClass] = static_cast<char>(weight >> 8);
    bytes[weightClass + 1] = static_cast<char>(weight & 0xFF);
  }
  std::ofstream(target, std::ios::binary) << bytes;
}

TEST(SysFontList, BoldStyleTakesOnlyTheWeight700Faces) {
  ASSERT_TRUE(NeedPackage("fonts-liberation2"));
  CFX_FontMapper* installed = CFX_FontMapper::Get();
  const FX_SystemFontFace* bold = installed->GetFace(installed->FindFamilyFace("Liberation Sans", 0x40000, 1));
  // The copies are made from this face, so it must exist and really have weight 700 for 600 and
  // 800 to be its neighbours.
  ASSERT_TRUE(bold && bold->weight == 700);
  fvtest::ScopedTempDir dir;
  std::filesystem::copy_file(bold->filePath, dir.Child("bold.ttf"));
  WriteCopyWithWeight(bold->filePath, dir.Child("semibold.ttf"), 600);
  WriteCopyWithWeight(bold->filePath, dir.Child("extrabold.ttf"), 800);
  // This configuration names only the temporary directory and keeps its cache there too, so no
  // installed font joins the three copies. The stream is a temporary, closed at the end of the
  // statement, before the mapper reads the file.
  std::ofstream(dir.Child("fonts.conf"))
      << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << dir.path() << "</dir><cachedir>"
      << dir.Child("cache") << "</cachedir></fontconfig>\n";
  // A mapper of its own, so the shared one from Get() keeps its fonts for other tests. It is
  // declared before the list that uses it and so outlives it.
  CFX_FontMapper mapper;
  mapper.SetConfigFile(dir.Child("fonts.conf"));
  // All three weights must have been found, or the comparison below would prove nothing.
  ASSERT_EQ(mapper.GetFaceCount(), 3);
  CPDE_FormatToolSysFontImpl list({"Liberation Sans"}, &mapper);
  CPDE_FormatToolLogFontsImpl all;
  list.EnumFontStyles(u"Liberation Sans", &all);
  CPDE_FormatToolLogFontsImpl boldOnly;
  list.EnumFontStyles(u"Liberation Sans,Bold", &boldOnly);
  ASSERT_GT(boldOnly.GetCount(), 0);
  // The 600 and 800 copies keep the family name, so they count among all the styles but not among
  // the bold ones.
  EXPECT_LT(boldOnly.GetCount(), all.GetCount());
  for (int i = 0; i < boldOnly.GetCount(); ++i) EXPECT_EQ(boldOnly.GetAt(i)->lfWeight, 700);
}

TEST(SysFontList, CharsetAndMatchComeFromTheInstalledFaces) {
  ASSERT_TRUE(NeedPackage("fonts-liberation2"));
  CPDE_FormatToolSysFontImpl list;
  // 99 is neither expected answer, so a call that writes nothing fails the check.
  uint8_t charset = 99;
  // Liberation Sans serves ANSI among others; the screen's set is ANSI here.
  list.GetFontCharset(charset, u"Liberation Sans");
  EXPECT_EQ(charset, 0);
  charset = 99;
  list.GetFontCharset(charset, u"No Such Face");
  EXPECT_EQ(charset, CPDE_FormatToolSysFontImpl::GetScreenCharset());

  PDE_FontDesc font;
  const std::u16string face = u"Liberation Serif";
  std::copy(face.begin(), face.end(), font.lfFaceName);
  font.lfCharSet = 1;  // DEFAULT_CHARSET
  EXPECT_TRUE(MatchSystemFont(&font));
  EXPECT_EQ(FaceName(font), "Liberation Serif");
  EXPECT_NE(font.lfWeight, 0);
  PDE_FontDesc unknown;
  const std::u16string missing = u"No Such Face";
  std::copy(missing.begin(), missing.end(), unknown.lfFaceName);
  // 123 is a marker: a failed match must leave the record as it was.
  unknown.lfWeight = 123;
  EXPECT_FALSE(MatchSystemFont(&unknown));
  EXPECT_EQ(unknown.lfWeight, 123);
}

}  // namespace
}  // namespace fvtest
