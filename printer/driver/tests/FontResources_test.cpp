// Fonts that are referenced, not embedded: per-charset subfonts with their
// encodings, custom subfonts for named characters, CJK fonts over UCS-2
// CMaps, symbol fonts, missing widths; and the choice between embedding and
// referencing by the Fonts settings and the font's licence.

#include <gtest/gtest.h>

#include <regex>

#include "printer/driver/CFXC_CIDEmbedFont.h"
#include "printer/driver/CFXC_SymbolFont.h"
#include "printer/driver/CFXC_UnicodeFont.h"
#include "printer/driver/font_charsets.h"
#include "printer/driver/tests/test_fonts.h"
#include "printer/driver/tests/text_job.h"
#include "printer/driver/text_writer.h"
#include "testing/needs.h"

namespace {

using namespace text_test;

// Runs text jobs through the driver's font code and checks the PDF font objects that come out. A
// test opens a TextJob with an embedding mode, describes a font from file bytes or as a device
// font, and feeds it characters through DrawRun or, after FindOrCreateFont, through Encode.
// Encoding a character can add a subfont to the font, so it has to come before FinishFonts returns
// the file as text. ObjectsWith and FindObject then locate dictionaries in that text and Value
// reads their entries. The last test stops earlier and looks at the class of font chosen and the
// messages sent.
struct Encoded {
  int code = 0, bytes = 0, objnum = 0, width = 0;
};
// Starts from zeros, so a result of 0 bytes tells that the character was not encoded. The call is
// not a pure query: it can create a subfont or take a code in a custom one, so the order of calls
// matters.
Encoded Encode(CFXC_Font* font, char16_t c, BOOL vertical = FALSE) {
  Encoded e;
  font->EncodeChar(c, font->GlyphOfChar(c), &e.code, &e.bytes, &e.objnum, &e.width, vertical);
  return e;
}

// Expects an entry on its own line ending in a space and a line feed, and drops that space. The
// space required after the key keeps "/W" from matching "/Widths". An absent key gives an empty
// string, which tests use to assert absence. The key goes into the pattern unescaped, so it must
// hold no regex characters.
std::string Value(const std::string& dict, const std::string& key) {
  const std::regex pattern("(^|\n)" + key + " ([^\n]*) \n");
  std::smatch m;
  return std::regex_search(dict, m, pattern) ? m[2].str() : std::string();
}

TEST(FontResources, LatinGreekAndCyrillicShareOneDescriptor) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  TextJob job(0);
  const TestFont arial = MakeFont(font_test::ReadBytes(kSans), {u"Arial", u"Regular", u"Arial", u"Arial T"}, 12);
  job.DrawRun(arial, u"Abc \u03B1\u03B2\u03B3 \u0416\u0438\u0442\u044C", 100, 500);
  const std::string file = job.FinishFonts();
  const std::vector<int> fonts = ObjectsWith(file, "/Subtype /TrueType");
  ASSERT_EQ(fonts.size(), 3u) << file;
  std::set<std::string> descriptors, encodings;
  // The sets collapse equal values: one descriptor left from three fonts means that all three
  // refer to the same object.
  for (int n : fonts) {
    const std::string dict = FindObject(file, n).dict;
    descriptors.insert(Value(dict, "/FontDescriptor"));
    encodings.insert(Value(dict, "/Encoding"));
    EXPECT_EQ(Value(dict, "/BaseFont"), "/Arial");
  }
  EXPECT_EQ(descriptors.size(), 1u);
  EXPECT_EQ(encodings.count("/WinAnsiEncoding"), 1u);
  // Greek and Cyrillic name their upper halves against WinAnsi.
  int greek = 0, cyrillic = 0;
  for (const std::string& e : encodings) {
    if (e.find("/alpha /beta /gamma") != std::string::npos) ++greek;
    // afii10024 is the glyph name of U+0416, the first Cyrillic letter of the run.
    if (e.find("/afii10024") != std::string::npos) ++cyrillic;
    if (e != "/WinAnsiEncoding") {
      // rfind from position 0 is a prefix test. The first renamed code must begin with the digit
      // 1, as 128 does, so the lower half stays WinAnsi.
      EXPECT_EQ(e.rfind("<</BaseEncoding /WinAnsiEncoding /Differences [ 1", 0), 0u) << e;
    }
  }
  EXPECT_EQ(greek, 1);
  EXPECT_EQ(cyrillic, 1);
  // The descriptor: flags of a sans-serif text font, the angle in degrees.
  const std::string descriptor = FindObject(file, std::stoi(*descriptors.begin())).dict;
  // 32 is the nonsymbolic bit alone: no serif (2), fixed-pitch (1) or italic (64) bit.
  EXPECT_EQ(Value(descriptor, "/Flags"), "32");
  EXPECT_EQ(Value(descriptor, "/ItalicAngle"), "0");
  EXPECT_EQ(Value(descriptor, "/FontName"), "/Arial");
}

TEST(FontResources, ItalicAngleInDegrees) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  // The metrics give the angle in tenths of a degree.
  TextJob italicJob(0);
  const TestFont italic = MakeFont(
      font_test::ReadBytes("/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf"),
      {u"Times New Roman", u"Italic", u"Times New Roman Italic", u"TNR I"}, 12);
  italicJob.DrawRun(italic, u"Slanted", 100, 500);
  const std::string italicFile = italicJob.FinishFonts();
  const std::vector<int> italicDescriptors = ObjectsWith(italicFile, "/Type /FontDescriptor");
  ASSERT_EQ(italicDescriptors.size(), 1u);
  const std::string italicDescriptor = FindObject(italicFile, italicDescriptors[0]).dict;
  // -163 tenths become -16.3; a whole-number division would leave -16.
  EXPECT_EQ(Value(italicDescriptor, "/ItalicAngle"), "-16.3") << italicDescriptor;
  // 98 = 2 (serif) + 32 (nonsymbolic) + 64 (italic).
  EXPECT_EQ(Value(italicDescriptor, "/Flags"), "98");
}

TEST(FontResources, CharsetsOfCharacters) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  TextJob job(0);
  // The euro of a font serving charsets 0 and 238 is code 128 of charset 0.
  const TestFont central = MakeDeviceFont({u"Tahoma", u"Regular", u"Tahoma", u"Tahoma D"}, u"\u20AC",
                                          {0, 238}, VARIABLE_PITCH | FF_SWISS, 12);
  CFXC_Font* font = FindOrCreateFont(job.get(), central.get());
  const Encoded euro = Encode(font, u'\u20AC');
  EXPECT_EQ(euro.code, 128);
  EXPECT_EQ(euro.bytes, 1);
  auto* unicode = dynamic_cast<CFXC_UnicodeFont*>(font);
  ASSERT_NE(unicode, nullptr);
  ASSERT_EQ(unicode->GetSubFonts().size(), 1u);
  // Code page 1250 also has the euro at 128, so the code alone would not show which charset was
  // chosen.
  EXPECT_EQ(unicode->GetSubFonts()[0]->GetCharset(), 0);
  // A character of Central Europe switches to its charset and stays there.
  EXPECT_EQ(Encode(font, u'\u0159').code, 0xF8);
  EXPECT_EQ(unicode->GetSubFonts().size(), 2u);
  EXPECT_EQ(unicode->GetSubFonts()[1]->GetCharset(), 238);
  // A character no charset and no glyph name covers is not written.
  EXPECT_EQ(Encode(font, u'\u2C00').bytes, 0);
}

TEST(FontResources, NamedCharactersFillCustomSubfonts) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  // Characters that have a glyph name but no charset of the font or the
  // fallbacks.
  std::u16string named;
  // 257 is one full subfont of codes 1 to 255 plus two characters for the next. The bound on c
  // stops the loop before a 16-bit counter would wrap to 0 and run forever.
  for (char16_t c = 0x0100; named.size() < 257 && c < 0xFFFF; ++c) {
    if (FXC_GlyphNameOf(c).IsEmpty()) continue;
    bool encodable = false;
    int code = 0, bytes = 0;
    for (int charset : FXC_GetFallbackCharsets()) encodable |= EncodeForCharset(c, charset, &code, &bytes) != 0;
    if (!encodable) named.push_back(c);
  }
  ASSERT_EQ(named.size(), 257u);
  TextJob job(0);
  const TestFont arial = MakeFont(font_test::ReadBytes(kSans), {u"Arial", u"Regular", u"Arial", u"Arial T"}, 12);
  CFXC_Font* font = FindOrCreateFont(job.get(), arial.get());
  std::vector<Encoded> codes;
  for (char16_t c : named) codes.push_back(Encode(font, c));
  EXPECT_EQ(codes[0].code, 1);
  EXPECT_EQ(codes[254].code, 255);
  EXPECT_EQ(codes[255].code, 1) << "the first custom subfont is full";
  EXPECT_NE(codes[255].objnum, codes[254].objnum);
  // Index 3 took code 4 the first time. Were it given a new code here, the second subfont would
  // end at 3 and the LastChar check below would fail.
  EXPECT_EQ(Encode(font, named[3]).code, 4) << "a character keeps its code";
  const std::string file = job.FinishFonts();
  // Custom subfonts number from 1 right after the bracket, while the charset subfonts above write
  // "[ 1" with a space, so this search leaves those out.
  const std::vector<int> custom = ObjectsWith(file, "/Differences [1 ");
  ASSERT_EQ(custom.size(), 2u);
  const std::string first = Value(FindObject(file, custom[0]).dict, "/Encoding");
  EXPECT_NE(first.find("[1  /" + std::string(FXC_GlyphNameOf(named[0]).AsStringView()) + " /"), std::string::npos)
      << first;
  // 257 characters less the 255 in the first subfont leave codes 1 and 2.
  EXPECT_EQ(Value(FindObject(file, custom[1]).dict, "/LastChar"), "2");
}

TEST(FontResources, JapaneseFontsUseUnicodeCMapsBothWays) {
  TextJob job(0);
  const TestFont gothic = MakeDeviceFont({u"MS Gothic", u"Regular", u"MS Gothic", u"MS Gothic D"},
                                         u"\u65E5\u672C", {128}, FIXED_PITCH | FF_MODERN, 12);
  CFXC_Font* font = FindOrCreateFont(job.get(), gothic.get());
  const Encoded horizontal = Encode(font, u'\u65E5');
  const Encoded vertical = Encode(font, u'\u672C', TRUE);
  // The code is the UTF-16 value itself, not a Shift-JIS code, because the CMap checked below
  // takes UCS-2 input.
  EXPECT_EQ(horizontal.code, 0x65E5);
  EXPECT_EQ(horizontal.bytes, 2);
  EXPECT_EQ(horizontal.width, 1000);
  EXPECT_NE(horizontal.objnum, vertical.objnum);
  const std::string file = job.FinishFonts();
  const std::string h = FindObject(file, horizontal.objnum).dict, v = FindObject(file, vertical.objnum).dict;
  EXPECT_EQ(Value(h, "/Encoding"), "/UniJIS-UCS2-H");
  EXPECT_EQ(Value(v, "/Encoding"), "/UniJIS-UCS2-V");
  // The two directions are separate font objects that differ in CMap but share one descendant, so
  // the glyph data is described once.
  EXPECT_EQ(Value(h, "/DescendantFonts"), Value(v, "/DescendantFonts"));
  // The entry is an array, so substr(1) drops its bracket and stoi reads the object number up to
  // the next space.
  const std::string descendant =
      FindObject(file, std::stoi(Value(h, "/DescendantFonts").substr(1))).dict;
  EXPECT_EQ(Value(descendant, "/CIDSystemInfo"), "<</Registry (Adobe) /Ordering (Japan1) /Supplement 5>>");
  EXPECT_EQ(Value(descendant, "/Subtype"), "/CIDFontType2");
  EXPECT_EQ(Value(descendant, "/W"), "");
  // A fixed-pitch CJK font misses 1000 wide.
  const std::string descriptor = FindObject(file, std::stoi(Value(descendant, "/FontDescriptor"))).dict;
  EXPECT_EQ(Value(descriptor, "/MissingWidth"), "1000");
  // 33 = 1 (fixed pitch) + 32 (nonsymbolic).
  EXPECT_EQ(Value(descriptor, "/Flags"), "33");
}

TEST(FontResources, SymbolAndFixedPitchFonts) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  TextJob job(0);
  const TestFont symbol = MakeDeviceFont({u"Wingdings", u"Regular", u"Wingdings", u"Wingdings D"},
                                         u"\uF041\uF042", {2}, VARIABLE_PITCH, 12);
  CFXC_Font* font = FindOrCreateFont(job.get(), symbol.get());
  ASSERT_NE(dynamic_cast<CFXC_SymbolFont*>(font), nullptr);
  const Encoded a = Encode(font, u'\uF041');
  // The private-use character U+F041 is written as its low byte, 0x41.
  EXPECT_EQ(a.code, 0x41);
  EXPECT_EQ(a.bytes, 1);
  const TestFont courier = MakeFont(font_test::ReadBytes(kMono),
                                    {u"Courier New", u"Regular", u"Courier New", u"CN"}, 12);
  job.DrawRun(courier, u"Mono", 100, 500);
  const std::string file = job.FinishFonts();
  const std::string symbolDict = FindObject(file, a.objnum).dict;
  EXPECT_EQ(Value(symbolDict, "/Subtype"), "/TrueType");
  // No encoding is written, which leaves the codes to the font's built-in one; the flag 4 below
  // marks the font as symbolic.
  EXPECT_EQ(Value(symbolDict, "/Encoding"), "");
  EXPECT_EQ(Value(FindObject(file, std::stoi(Value(symbolDict, "/FontDescriptor"))).dict, "/Flags"), "4");
  // The fixed-pitch face's descriptor misses its one width.
  const std::vector<int> descriptors = ObjectsWith(file, "/FontName /Courier#20New");
  ASSERT_EQ(descriptors.size(), 1u);
  EXPECT_EQ(Value(FindObject(file, descriptors[0]).dict, "/MissingWidth"), "600");
}

TEST(FontResources, SettingsAndLicenceChooseEmbedding) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  const std::vector<uint8_t> sans = font_test::ReadBytes(kSans), bold = font_test::ReadBytes(kSansBold);
  {
    // Mode 1: the listed families are embedded, by family name.
    TextJob job(1);
    // The list must be set before FindOrCreateFont, which makes the choice.
    job->m_SelectedFonts = {CFX_WideString(u"Arial")};
    const TestFont arial = MakeFont(sans, {u"Arial", u"Regular", u"Arial", u"A1"}, 12);
    const TestFont arialBold = MakeFont(bold, {u"Arial", u"Bold", u"Arial Bold", u"A2"}, 12);
    const TestFont black = MakeFont(bold, {u"Arial Black", u"Regular", u"Arial Black", u"A3"}, 12);
    EXPECT_NE(dynamic_cast<CFXC_CIDEmbedFont*>(FindOrCreateFont(job.get(), arial.get())), nullptr);
    EXPECT_NE(dynamic_cast<CFXC_CIDEmbedFont*>(FindOrCreateFont(job.get(), arialBold.get())), nullptr);
    // The family must match as a whole: "Arial Black" starts with the listed name but is another
    // family, so it is referenced, while Arial Bold above belongs to Arial and is embedded.
    EXPECT_NE(dynamic_cast<CFXC_UnicodeFont*>(FindOrCreateFont(job.get(), black.get())), nullptr);
    EXPECT_TRUE(job.session.sink.messages.empty()) << "not asked for: no warning";
  }
  // fsType holds the licence bits of the OS/2 table. 0x0002 alone is restricted and forbids
  // embedding; with 0x0004 (0x0006) or 0x0008 (0x000A) the more permissive bit wins, and 0 sets no
  // restriction.
  struct Case {
    uint16_t fsType;
    bool embedded;
  };
  for (const Case c : {Case{0x0002, false}, Case{0x0006, true}, Case{0x000A, true}, Case{0x0000, true}}) {
    // A new job for each case keeps fonts and messages of the previous one out of the counts. Mode
    // 2 needs no list of families.
    TextJob job(2);
    std::vector<uint8_t> file = sans;
    ASSERT_TRUE(font_test::SetFsType(file, c.fsType));
    const TestFont arial = MakeFont(file, {u"Arial", u"Regular", u"Arial", u"A"}, 12);
    CFXC_Font* font = FindOrCreateFont(job.get(), arial.get());
    EXPECT_EQ(dynamic_cast<CFXC_CIDEmbedFont*>(font) != nullptr, c.embedded) << c.fsType;
    if (c.embedded) {
      EXPECT_TRUE(job.session.sink.messages.empty()) << c.fsType;
    } else {
      ASSERT_EQ(job.session.sink.messages.size(), 1u) << c.fsType;
      EXPECT_EQ(job.session.sink.messages[0],
                u"Arial font can't be embedded. The results depend on the availability of fonts in the "
                u"environment.");
    }
  }
  {
    // Without the warning setting nothing is shown.
    TextJob job(2);
    // Must precede FindOrCreateFont, which sends the warning. The fsType below is the one that
    // warned above, so the silence comes from this setting.
    job->m_bFontWarnMsg = FALSE;
    std::vector<uint8_t> file = sans;
    font_test::SetFsType(file, 0x0002);
    const TestFont arial = MakeFont(file, {u"Arial", u"Regular", u"Arial", u"A"}, 12);
    FindOrCreateFont(job.get(), arial.get());
    EXPECT_TRUE(job.session.sink.messages.empty());
  }
}

}  // namespace
