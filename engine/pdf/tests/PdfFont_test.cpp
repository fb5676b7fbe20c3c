/*
 * Tests PDF fonts from both sides: fonts read from hand-built and corpus files, and fonts created
 * in new documents from standard names, installed faces or font programs. For reading, FontsPdf
 * builds a file, FontDoc parses it, and tests name its fonts by object number. For writing, text
 * goes through EncodeText into a page, FinishDocument and CPDF_Creator produce the file, and
 * outside tools such as pdffonts and pdftotext judge it. Loaded fonts are tied to their document,
 * so ReleaseDocumentFonts has to run while the document still exists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontCache.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/graphics/IFX_FontMatch.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/fx_font_subset.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "testing/needs.h"

namespace {

// Adds a page of the given size showing text in the created font (as /F1,
// drawn at size and position) to the document.
void AddTextPage(CPDF_Document* doc, CPDF_EmbeddedFont* font, const CFX_WideString& text,
                 int size, int x, int y, int width, int height) {
  // The codes depend on the font: one byte each for a simple WinAnsi font, two for an Identity
  // font. This call also has to come before FinishDocument, which writes the widths of the
  // characters used.
  CFX_ByteString bytes = font->EncodeText(text);
  std::string hex;
  for (int i = 0; i < bytes.GetLength(); ++i) {
    char tmp[3];
    // A hex string needs no escaping of parentheses, backslashes or zero bytes. Without the
    // unsigned cast a byte such as 0xE9 could be sign-extended to FFFFFFE9, of which the
    // three-byte buffer would keep only FF.
    snprintf(tmp, sizeof tmp, "%02X", static_cast<unsigned char>(bytes.c_str()[i]));
    hex += tmp;
  }
  std::string content = "BT /F1 " + std::to_string(size) + " Tf " + std::to_string(x) + " " +
                        std::to_string(y) + " Td <" + hex + "> Tj ET";
  CPDF_Dictionary* page = doc->CreateNewPage(0);
  page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, width, height));
  auto* resources = new CPDF_Dictionary();
  auto* fonts = new CPDF_Dictionary();
  fonts->SetAtReference("F1", doc, font->GetFontDict()->GetObjNum());
  resources->SetAt("Font", fonts);
  page->SetAt("Resources", resources);
  auto* contents = new CPDF_Stream(new CPDF_Dictionary());
  contents->SetData(reinterpret_cast<const BYTE*>(content.data()),
                    static_cast<DWORD>(content.size()));
  page->SetAtReference("Contents", doc, doc->AddIndirectObject(contents));
}

std::string Stream(const std::string& dict, const std::string& data) {
  // Length counts the data alone; the line break before endstream is not part of it.
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// Code 0x41 maps to two UTF-16 units, the letters f and i. Code 0x42 maps to a surrogate pair:
// (0xD835 - 0xD800) * 0x400 + 0x10000 gives U+1D400. Other codes have no entry, so font 6 has to
// take them from its encoding.
const char kToUnicode[] =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "1 begincodespacerange <00> <FF> endcodespacerange\n"
    "2 beginbfchar <41> <00660069> <42> <D835DC00> endbfchar\n"
    "endcmap CMapName currentdict /CMap defineresource pop end end";

// Two-byte codes 3, 4 and 5 map in sequence from 0x0041, giving A, B and C.
const char kCidToUnicode[] =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
    "1 beginbfrange <0003> <0005> <0041> endbfrange\n"
    "endcmap CMapName currentdict /CMap defineresource pop end end";

// Fonts of several kinds, one per object from 4 on.
std::string FontsPdf() {
  // A body's position is its object number, starting at 1, and both the references inside the
  // bodies and the tests use these numbers. A new font therefore belongs at the end; one inserted
  // earlier shifts the rest. Fonts 8 and 17 share descendant font 9 and differ in writing
  // direction and in that only 8 has a ToUnicode map.
  return pdftest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
      // 4: standard font with WinAnsi encoding
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      // 5: glyph names through Differences
      "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Type /Encoding "
      "/BaseEncoding /WinAnsiEncoding /Differences [65 /Euro /uni0416 /odieresis /ff /f_f_i "
      "/uni00660069 /a.sc /T_h /f_bogus] >> >>",
      // 6: ToUnicode map wins over the encoding; ligature and a supplementary character
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /ToUnicode 7 0 R >>",
      Stream("", kToUnicode),
      // 8: Type 0 with Identity-H, W array and ToUnicode
      "<< /Type /Font /Subtype /Type0 /BaseFont /MyCID /Encoding /Identity-H "
      "/DescendantFonts [9 0 R] /ToUnicode 10 0 R >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /MyCID /CIDSystemInfo << /Registry "
      "(Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 /W [3 [500 600]] "
      "/FontDescriptor 11 0 R >>",
      Stream("", kCidToUnicode),
      "<< /Type /FontDescriptor /FontName /MyCID /Flags 32 /FontBBox [0 -200 1000 900] "
      "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>",
      // 12: Type 3 with one glyph procedure
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 750 750] /FontMatrix [0.001 0 0 0.001 0 "
      "0] /CharProcs << /a 13 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> "
      "/FirstChar 97 /LastChar 97 /Widths [700] >>",
      Stream("", "700 0 0 0 750 750 d1 0 0 750 750 re f"),
      // 14: multi-byte Japanese CMap
      "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /90ms-RKSJ-H "
      "/DescendantFonts [15 0 R] >>",
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << "
      "/Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 16 0 R >>",
      "<< /Type /FontDescriptor /FontName /Ryumin-Light /Flags 4 /FontBBox [0 -200 1000 900] "
      "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>",
      // 17: vertical writing
      "<< /Type /Font /Subtype /Type0 /BaseFont /MyCID /Encoding /Identity-V "
      "/DescendantFonts [9 0 R] >>",
  });
}

// Owns a parsed copy of the FontsPdf file for one test. The parser is given a pointer into bytes_,
// so bytes_ is declared first and destroyed last. The parse result is not checked here; doc() may
// be null, which the destructor allows for.
class FontDoc {
 public:
  FontDoc() : bytes_(FontsPdf()) {
    parser_.StartParse(reinterpret_cast<const BYTE*>(bytes_.data()), bytes_.size());
  }
  CPDF_Document* doc() { return parser_.GetDocument(); }
  // A missing object gives null. Repeated calls for one number return the same CPDF_Font, which
  // the destructor releases, so callers must not delete it.
  CPDF_Font* Font(DWORD objnum) {
    CPDF_Object* obj = doc()->GetIndirectObject(objnum);
    return obj ? CPDF_Font::LoadFont(doc(), obj->AsDictionary()) : nullptr;
  }
  ~FontDoc() {
    // The destructor body runs before the members are destroyed, while the document can still be
    // used.
    if (doc()) CPDF_Font::ReleaseDocumentFonts(doc());
  }

 private:
  std::string bytes_;
  CPDF_Parser parser_;
};

// Passing the length keeps embedded zeros, and a character above U+FFFF comes out as two units, as
// in the literal it is compared with.
std::u16string U(const CFX_WideString& s) { return std::u16string(s.c_str(), s.GetLength()); }

TEST(PdfFont, KindsNamesAndFlags) {
  FontDoc fd;
  ASSERT_NE(fd.doc(), nullptr);
  // Type 3 has no BaseFont and counts as embedded, because its glyph procedures are in the PDF
  // itself. The other fonts have no font file, so each must report a substitute face. Only font
  // 17, with Identity-V, is vertical.
  struct Row {
    DWORD obj;
    int type;
    const char* base;
    BOOL embedded, standard, vertical;
  } rows[] = {
      {4, PDFFONT_TYPE1, "Helvetica", FALSE, TRUE, FALSE},
      {5, PDFFONT_TYPE1, "Times-Roman", FALSE, TRUE, FALSE},
      {6, PDFFONT_TYPE1, "Courier", FALSE, TRUE, FALSE},
      {8, PDFFONT_CIDFONT, "MyCID", FALSE, FALSE, FALSE},
      {12, PDFFONT_TYPE3, "", TRUE, FALSE, FALSE},
      {14, PDFFONT_CIDFONT, "Ryumin-Light", FALSE, FALSE, FALSE},
      {17, PDFFONT_CIDFONT, "MyCID", FALSE, FALSE, TRUE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.obj);
    CPDF_Font* font = fd.Font(r.obj);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFontType(), r.type);
    EXPECT_STREQ(font->GetBaseFont().c_str(), r.base);
    EXPECT_EQ(font->IsEmbedded(), r.embedded);
    EXPECT_EQ(font->IsStandardFont(), r.standard);
    EXPECT_EQ(font->IsVertWriting(), r.vertical);
    EXPECT_EQ(font->GetFontDict(), fd.doc()->GetIndirectObject(r.obj));
    // Drawable fonts have a face; a non-embedded face is a recorded substitute.
    if (r.type != PDFFONT_TYPE3) {
      EXPECT_NE(font->GetFont(), nullptr);
      EXPECT_TRUE(font->IsFontSubstituted());
    }
  }
  EXPECT_EQ(fd.Font(4), fd.Font(4)) << "one font per dictionary";
  EXPECT_TRUE(fd.Font(4)->GetFlags() & PDFFONT_NONSYMBOLIC);
  // Courier has no descriptor here, so its flag must come from knowledge of the standard font. The
  // flags of 14 and the ascent of 8 are read from descriptors 16 and 11.
  EXPECT_TRUE(fd.Font(6)->GetFlags() & PDFFONT_FIXEDPITCH);
  EXPECT_EQ(fd.Font(14)->GetFlags(), 4u);
  EXPECT_EQ(fd.Font(8)->GetTypeAscent(), 900);
}

TEST(PdfFont, UnicodeAndWidthsOfCodes) {
  FontDoc fd;
  // The Differences array of font 5 numbers its names from 65: A is Euro, B is uni0416 and so on
  // up to H, T_h, while a lies outside and keeps its WinAnsi meaning. Underscores join the parts
  // of a ligature, and a suffix such as .sc is dropped, so a.sc reads as a. In font 8 the W array
  // gives code 3 the width 500 and code 4 the width 600; code 5 falls back to DW, 1000.
  struct Row {
    DWORD obj;
    DWORD code;
    std::u16string text;
    int width;  // -1: not checked
  } rows[] = {
      {4, 'A', u"A", 667},      {4, ' ', u" ", 278},        {4, 0x80, u"\u20AC", 556},
      {4, 0x93, u"\u201C", 333}, {5, 'A', u"\u20AC", 500},  {5, 'B', u"\u0416", -1},
      {5, 'C', u"\u00F6", 500},  {5, 'D', u"\uFB00", -1},   {5, 'a', u"a", 444},
      {5, 'E', u"ffi", -1},        {5, 'F', u"fi", -1},        {5, 'G', u"a", -1},
      {5, 'H', u"Th", -1},
      {6, 'A', u"fi", 600},      {6, 'B', u"\U0001D400", 600}, {6, 'c', u"c", 600},
      {8, 3, u"A", 500},         {8, 4, u"B", 600},         {8, 5, u"C", 1000},
      {12, 'a', u"a", 700},      {14, 0x82A0, u"\u3042", -1}, {14, 'A', u"A", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.obj << " code " << r.code);
    CPDF_Font* font = fd.Font(r.obj);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(U(font->UnicodeFromCharCode(r.code)), r.text);
    if (r.width >= 0) { EXPECT_EQ(font->GetCharWidthF(r.code), r.width); }
  }
  EXPECT_TRUE(fd.Font(4)->IsUnicodeCompatible());
  EXPECT_TRUE(fd.Font(8)->IsUnicodeCompatible());
  EXPECT_TRUE(fd.Font(14)->IsUnicodeCompatible());
}

TEST(PdfFont, CharCodeFromUnicode_RoundTripsAndMisses) {
  FontDoc fd;
  for (DWORD obj : {4u, 5u, 8u, 12u, 14u}) {
    SCOPED_TRACE(obj);
    CPDF_Font* font = fd.Font(obj);
    ASSERT_NE(font, nullptr);
    int checked = 0;
    // A font may lack some of these characters, so a missing one is skipped and checked makes sure
    // that something was compared. The comparison goes back to text instead of naming a code,
    // because one character can have several: font 5 has the euro at 65 and, from WinAnsi, at
    // 0x80.
    for (FX_WCHAR u : {u'A', u'B', u'a', u' ', u'\u20AC', u'\u0416', u'\u3042'}) {
      DWORD code = font->CharCodeFromUnicode(u);
      if (code == PDFFONT_NOCODE) continue;
      ++checked;
      EXPECT_EQ(U(font->UnicodeFromCharCode(code)), std::u16string(1, u));
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(font->CharCodeFromUnicode(u'\u0E01'), PDFFONT_NOCODE);
  }
  EXPECT_EQ(fd.Font(4)->CharCodeFromUnicode(u'\u20AC'), 0x80u);
  EXPECT_EQ(fd.Font(8)->CharCodeFromUnicode(u'B'), 4u);
  EXPECT_EQ(fd.Font(14)->CharCodeFromUnicode(u'\u3042'), 0x82A0u);
}

TEST(PdfFont, MultiByteCodes_WalkAndAppend) {
  FontDoc fd;
  CPDF_Font* sjis = fd.Font(14);
  ASSERT_NE(sjis, nullptr);
  // Five bytes hold three Shift-JIS codes: 82 A0, 41 and 82 A2. The literal is split so that the
  // letter A is not read as another hex digit of the escape before it.
  const char text[] = "\x82\xA0" "A" "\x82\xA2";
  int size = 5;
  EXPECT_EQ(sjis->CountChar(text, size), 3);
  int offset = 0;
  // GetNextChar moves offset past the code it returns: from 0 to 2 for the two-byte code, then
  // from 2 to 3 for the single byte.
  EXPECT_EQ(sjis->GetNextChar(text, size, offset), 0x82A0u);
  EXPECT_EQ(offset, 2);
  EXPECT_EQ(sjis->GetNextChar(text, size, offset), 0x41u);
  EXPECT_EQ(offset, 3);
  CFX_ByteString out;
  sjis->AppendChar(out, 0x82A0);
  sjis->AppendChar(out, 'A');
  EXPECT_EQ(out, CFX_ByteString("\x82\xA0" "A"));

  CPDF_Font* identity = fd.Font(8);
  CFX_ByteString two;
  identity->AppendChar(two, 4);
  EXPECT_EQ(two.GetLength(), 2);
  // Codes 3 and 4 are 500 and 600 wide, together 1100. The length is passed because the string
  // contains zero bytes.
  EXPECT_EQ(identity->GetStringWidth("\0\3\0\4", 4), 1100);
  // A truncated code at the end still counts as one code and ends the walk.
  EXPECT_EQ(identity->CountChar("\0\3\0", 3), 2);
  EXPECT_EQ(fd.Font(4)->CountChar("abc", 3), 3);
}

TEST(PdfFont, Type3GlyphProcedures) {
  FontDoc fd;
  CPDF_Font* t3 = fd.Font(12);
  ASSERT_NE(t3, nullptr);
  EXPECT_NE(t3->GetCharProc('a'), nullptr);
  EXPECT_EQ(t3->GetCharProc('b'), nullptr);
  // A code beyond one byte must give null rather than index past a simple font's 256 codes.
  EXPECT_EQ(t3->GetCharProc(0x1234), nullptr);
  // The glyphs are content streams, so there is neither a glyph index nor a face; drawing has to
  // go through GetCharProc.
  EXPECT_EQ(t3->GlyphFromCharCode('a'), -1);
  EXPECT_EQ(t3->GetFont(), nullptr);
  EXPECT_FLOAT_EQ(t3->GetFontMatrix().a, 0.001f);
}

TEST(PdfFont, GlyphsAndBoxes) {
  FontDoc fd;
  CPDF_Font* helv = fd.Font(4);
  int glyph = helv->GlyphFromCharCode('H');
  ASSERT_GT(glyph, 0);
  FX_RECT box;
  helv->GetCharBBox('H', box);
  EXPECT_GT(box.right, box.left);
  EXPECT_GT(box.top, box.bottom) << "y-up box: top above bottom";
  // A space has an advance width, 278 in this font, but no ink, so its box has no width.
  helv->GetCharBBox(' ', box);
  EXPECT_EQ(box.Width(), 0);
}

TEST(PdfFont, StandardFontNames) {
  // Covers the ways a name can differ from the standard one: a subset tag before a plus sign, a
  // style after a comma or hyphen, and endings such as MT and PS. For example ABCDEF+ArialMT loses
  // its tag and ending, and Arial maps to Helvetica. A family without a standard counterpart gives
  // an empty string, and so does an empty name.
  struct Row {
    const char* in;
    const char* out;
  } rows[] = {
      {"Helvetica", "Helvetica"},        {"Arial", "Helvetica"},
      {"Arial,Bold", "Helvetica-Bold"},  {"Arial-BoldItalicMT", "Helvetica-BoldOblique"},
      {"ABCDEF+ArialMT", "Helvetica"},   {"TimesNewRoman,Italic", "Times-Italic"},
      {"Times-Roman", "Times-Roman"},    {"TimesNewRomanPS-BoldMT", "Times-Bold"},
      {"CourierNew", "Courier"},         {"Courier-Oblique", "Courier-Oblique"},
      {"Symbol", "Symbol"},              {"ZapfDingbats", "ZapfDingbats"},
      {"Calibri", ""},                   {"", ""},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(CPDF_Font::GetStandardFontName(r.in).c_str(), r.out) << r.in;
  }
  EXPECT_TRUE(CPDF_Font::IsStandardFontName("Times-BoldItalic"));
  // This check accepts the standard names themselves; an alias has to go through
  // GetStandardFontName first.
  EXPECT_FALSE(CPDF_Font::IsStandardFontName("Arial"));
}

TEST(PdfFont, AddStandardFont_OneDictionaryPerNameAndEncoding) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_Font* helv = CPDF_Font::AddStandardFont(&doc, "Helvetica");
  ASSERT_NE(helv, nullptr);
  EXPECT_EQ(CPDF_Font::AddStandardFont(&doc, "Arial"), helv);
  EXPECT_STREQ(helv->GetFontDict()->GetString("Encoding").c_str(), "WinAnsiEncoding");
  EXPECT_EQ(helv->CharCodeFromUnicode(u'\u20AC'), 0x80u);
  EXPECT_EQ(helv->GetCharWidthF('A'), 667);

  // The encoding is part of what identifies a font. The built-in variant must be a separate
  // dictionary, since changing the shared one would alter the meaning of codes already written
  // with WinAnsi.
  CPDF_Font* builtin = CPDF_Font::AddStandardFont(&doc, "Helvetica", PDFFONT_ENCODING_BUILTIN);
  ASSERT_NE(builtin, nullptr);
  EXPECT_NE(builtin, helv);
  EXPECT_FALSE(builtin->GetFontDict()->KeyExist("Encoding"));

  CPDF_Font* symbol = CPDF_Font::AddStandardFont(&doc, "Symbol");
  ASSERT_NE(symbol, nullptr);
  EXPECT_FALSE(symbol->GetFontDict()->KeyExist("Encoding"));
  EXPECT_TRUE(symbol->IsSymbolic());
  EXPECT_EQ(U(symbol->UnicodeFromCharCode('a')), u"\u03B1");

  CPDF_Font* dingbats = CPDF_Font::AddStandardFont(&doc, "ZapfDingbats");
  ASSERT_NE(dingbats, nullptr);
  // The codes do not follow Unicode order. Counting on from 0x21 = U+2701 would put 0x25 at
  // U+2705, but it is U+260E, so samples come from several parts of the table and are checked in
  // both directions. Code 0xF0 has no character and must give an empty string.
  for (auto [code, unicode] : std::vector<std::pair<DWORD, char16_t>>{
           {0x21, u'\u2701'}, {0x25, u'\u260E'}, {0x48, u'\u2605'}, {0x76, u'\u2756'},
           {0x80, u'\u2768'}, {0xA8, u'\u2663'}, {0xAC, u'\u2460'}, {0xD5, u'\u2192'},
           {0xFE, u'\u27BE'}}) {
    EXPECT_EQ(U(dingbats->UnicodeFromCharCode(code)), std::u16string(1, unicode)) << code;
    EXPECT_EQ(dingbats->CharCodeFromUnicode(unicode), code);
  }
  EXPECT_TRUE(dingbats->UnicodeFromCharCode(0xF0).IsEmpty());

  EXPECT_EQ(CPDF_Font::AddStandardFont(&doc, "Calibri"), nullptr);
  CPDF_Font::ReleaseDocumentFonts(&doc);
}

// A one-page document that shows text in a font added from the installed
// fonts.
// finish=false leaves completing the fonts to the writer.
std::string WriteTextWithSystemFont(const std::string& dir, const CFX_WideString& text,
                                    BOOL bEmbed, const char* face = "Arial", int charset = 0,
                                    bool finish = true) {
  // The function returns a value, so it uses EXPECT checks; ASSERT would need a void function. A
  // missing font is therefore handled by returning an empty path, which callers can test for.
  CPDF_Document doc;
  EXPECT_TRUE(doc.CreateNewDoc());
  CPDF_EmbeddedFont* font =
      CPDF_EmbeddedFont::AddSystemFont(&doc, face, 400, FALSE, charset, FALSE, bEmbed);
  EXPECT_NE(font, nullptr);
  if (!font) return "";
  AddTextPage(&doc, font, text, 12, 20, 100, 400, 200);
  if (finish) {
    EXPECT_TRUE(CPDF_EmbeddedFont::FinishDocument(&doc));
  }
  std::string path = dir + "/text.pdf";
  CPDF_Creator creator(&doc);
  EXPECT_TRUE(creator.Create(path.c_str()));
  // This comes after Create, because with finish=false the writer still needs the fonts to
  // complete them.
  CPDF_Font::ReleaseDocumentFonts(&doc);
  return path;
}

TEST(PdfFont, SystemFontEmbedded_ListedAsSubsetAndExtractable) {
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  fvtest::ScopedTempDir dir;
  std::string path = WriteTextWithSystemFont(dir.path(), CFX_WideString(u"Hello, w\u00F6rld \u20AC5"), TRUE);
  ASSERT_FALSE(path.empty());
  fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", path});
  ASSERT_EQ(fonts.status, 0) << fonts.output;
  std::istringstream lines(fonts.output);
  std::string line, fontLine;
  while (std::getline(lines, line))
    if (line.find("CID TrueType") != std::string::npos) fontLine = line;
  ASSERT_FALSE(fontLine.empty()) << fonts.output;
  EXPECT_NE(fontLine.find("+"), std::string::npos) << "subset tag: " << fontLine;
  EXPECT_NE(fontLine.find("yes yes yes"), std::string::npos) << "emb sub uni: " << fontLine;
  fvtest::ToolResult text = fvtest::PdfToText(path);
  // The page holds glyph numbers, so this text is recovered through the ToUnicode map. The final 5
  // is a literal of its own, or it would join the hex escape before it.
  EXPECT_NE(text.output.find("Hello, w\xC3\xB6rld \xE2\x82\xAC" "5"), std::string::npos) << text.output;
  if (fvtest::HasTool("qpdf")) {
    fvtest::ToolResult check = fvtest::QpdfCheck(path);
    EXPECT_EQ(check.status, 0) << check.output;
  }
}

TEST(PdfFont, SystemFontEmbedded_WriterCompletesFontsItself) {
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  fvtest::ScopedTempDir dir;
  std::string path =
      WriteTextWithSystemFont(dir.path(), CFX_WideString(u"Unfinished \u00E9t\u00E9"), TRUE, "Arial", 0, false);
  ASSERT_FALSE(path.empty());
  fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", path});
  EXPECT_NE(fonts.output.find("yes yes yes"), std::string::npos) << fonts.output;
  fvtest::ToolResult text = fvtest::PdfToText(path);
  EXPECT_NE(text.output.find("Unfinished \xC3\xA9t\xC3\xA9"), std::string::npos) << text.output;
}

TEST(PdfFont, FinishingTwiceThenWritingChangesNothing) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_EmbeddedFont* font = CPDF_EmbeddedFont::AddSystemFont(&doc, "Arial", 400, FALSE, 0, FALSE, TRUE);
  ASSERT_NE(font, nullptr);
  font->EncodeText(CFX_WideString(u"abc"));
  ASSERT_TRUE(CPDF_EmbeddedFont::FinishDocument(&doc));
  // Finishing adds objects and fills W, so a repeated pass that did its work again would show as a
  // higher object number or a longer W array. The writer completes fonts as well, which makes each
  // Create below another repeat.
  const DWORD lastObj = doc.GetLastObjNum();
  CPDF_Array* widths = font->GetFontDict()->GetArray("DescendantFonts")->GetDict(0)->GetArray("W");
  ASSERT_NE(widths, nullptr);
  const size_t count = widths->GetCount();
  EXPECT_TRUE(CPDF_EmbeddedFont::FinishDocument(&doc));
  std::vector<BYTE> first, second;
  fvtest::ScopedTempDir dir;
  // Both rounds write the same file name, so the bytes are read back before the next round
  // overwrites them. The equality below requires output that does not change from one write to the
  // next.
  for (std::vector<BYTE>* out : {&first, &second}) {
    CPDF_Creator creator(&doc);
    ASSERT_TRUE(creator.Create(dir.Child("f.pdf").c_str()));
    std::string bytes = pdftest::ReadFile(dir.Child("f.pdf"));
    out->assign(bytes.begin(), bytes.end());
  }
  EXPECT_EQ(doc.GetLastObjNum(), lastObj);
  EXPECT_EQ(font->GetFontDict()->GetArray("DescendantFonts")->GetDict(0)->GetArray("W")->GetCount(), count);
  EXPECT_EQ(first, second);
}

TEST(PdfFont, SystemFontNotEmbedded_IsSimpleWinAnsiFont) {
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  fvtest::ScopedTempDir dir;
  std::string path = WriteTextWithSystemFont(dir.path(), CFX_WideString(u"Plain \u20AC1"), FALSE);
  fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", path});
  EXPECT_NE(fonts.output.find("TrueType          WinAnsi          no  no  no"), std::string::npos)
      << fonts.output;
  fvtest::ToolResult text = fvtest::PdfToText(path);
  EXPECT_NE(text.output.find("Plain \xE2\x82\xAC" "1"), std::string::npos) << text.output;
}

TEST(PdfFont, CJKFontNotEmbedded_UsesTheCollectionsUnicodeCMap) {
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-wqy-microhei"));
  fvtest::ScopedTempDir dir;
  std::string path =
      WriteTextWithSystemFont(dir.path(), CFX_WideString(u"\u4E2D\u6587 ABC"), FALSE, "SimSun", 134);
  ASSERT_FALSE(path.empty());
  fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", path});
  EXPECT_NE(fonts.output.find("UniGB-UCS2-H     no  no  no"), std::string::npos) << fonts.output;
  fvtest::ToolResult text = fvtest::PdfToText(path);
  EXPECT_NE(text.output.find("\xE4\xB8\xAD\xE6\x96\x87 ABC"), std::string::npos) << text.output;

  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_EmbeddedFont* font =
      CPDF_EmbeddedFont::AddSystemFont(&doc, "SimSun", 400, FALSE, 134, FALSE, FALSE);
  ASSERT_NE(font, nullptr);
  CPDF_Font* pdfFont = font->GetPDFFont();
  // With UniGB-UCS2-H the code is the UTF-16 unit itself and not a glyph number: U+4E2D becomes
  // code 0x4E2D and the bytes 4E 2D.
  EXPECT_EQ(pdfFont->CharCodeFromUnicode(u'\u4E2D'), 0x4E2Du);
  EXPECT_EQ(U(pdfFont->UnicodeFromCharCode(0x6587)), u"\u6587");
  EXPECT_EQ(pdfFont->GlyphFromCharCode(0x4E2D),
            static_cast<int>(font->GetDeviceFont()->GetGlyphIndexFromUnicode(0x4E2D)));
  EXPECT_EQ(font->EncodeText(CFX_WideString(u"\u4E2D")), CFX_ByteString("\x4E\x2D", 2));
  ASSERT_TRUE(CPDF_EmbeddedFont::FinishDocument(&doc));
  CPDF_Array* widths = pdfFont->GetFontDict()->GetArray("DescendantFonts")->GetDict(0)->GetArray("W");
  ASSERT_NE(widths, nullptr);
  // W pairs a first CID with an array of widths, so one character makes two elements. U+6587 was
  // looked up but not encoded and must add nothing.
  EXPECT_EQ(widths->GetCount(), 2u) << "one CID with its width";
  CPDF_Font::ReleaseDocumentFonts(&doc);
}

TEST(PdfFont, SystemFontNotEmbedded_CodesAreWinAnsiBytes) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_EmbeddedFont* ansi =
      CPDF_EmbeddedFont::AddSystemFont(&doc, "Arial", 400, FALSE, 0, FALSE, FALSE);
  ASSERT_NE(ansi, nullptr);
  EXPECT_TRUE(ansi->IsWinAnsi());
  EXPECT_FALSE(ansi->IsEmbedded());
  EXPECT_EQ(ansi->CharCodeFromUnicode(u'A'), 0x41u);
  EXPECT_EQ(ansi->CharCodeFromUnicode(u'\u20AC'), 0x80u);
  EXPECT_EQ(ansi->CharCodeFromUnicode(u'\u0416'), PDFFONT_NOCODE) << "not in WinAnsi";
  // CharCodeFromUnicode reports a character outside WinAnsi with PDFFONT_NOCODE, whereas
  // EncodeText writes a question mark in its place, so there is still one byte for each of these
  // characters.
  EXPECT_EQ(ansi->EncodeText(CFX_WideString(u"A\u0416\u201C")), CFX_ByteString("A?\x93"));
  EXPECT_EQ(ansi->GetCharWidth(0x41), 667);
  CPDF_Font* font = ansi->GetPDFFont();
  EXPECT_TRUE(font->IsTrueTypeFont());
  EXPECT_EQ(font->GetCharWidthF(0x41), 667);
  EXPECT_EQ(U(font->UnicodeFromCharCode(0x93)), u"\u201C");
  EXPECT_EQ(font->GlyphFromCharCode(0x41), ansi->GetDeviceFont()->GetGlyphIndexFromUnicode('A'));
  EXPECT_EQ(font->CountChar("AB", 2), 2);
  // Codes 32 to 255 need 255 - 32 + 1 = 224 widths.
  EXPECT_EQ(font->GetFontDict()->GetArray("Widths")->GetCount(), 224u);
  // Other charsets, embedding or vertical writing keep the Type 0 form.
  CPDF_EmbeddedFont* other =
      CPDF_EmbeddedFont::AddSystemFont(&doc, "Arial", 400, FALSE, 1, FALSE, FALSE);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->IsWinAnsi());
  EXPECT_TRUE(other->GetPDFFont()->IsCIDFont());
  CPDF_Font::ReleaseDocumentFonts(&doc);
}

TEST(PdfFont, EmbeddedFontObject_CodesWidthsAndCache) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_EmbeddedFont* font =
      CPDF_EmbeddedFont::AddSystemFont(&doc, "Arial", 400, FALSE, 0, FALSE, TRUE);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsEmbedded());
  // The embedding choice is part of the cache key: the same device font asked for without
  // embedding must be another object.
  EXPECT_EQ(CPDF_EmbeddedFont::GetForFont(&doc, font->GetDeviceFont(), TRUE), font);
  EXPECT_NE(CPDF_EmbeddedFont::GetForFont(&doc, font->GetDeviceFont(), FALSE), font);
  DWORD code = font->CharCodeFromUnicode(u'A');
  ASSERT_NE(code, PDFFONT_NOCODE);
  EXPECT_EQ(font->CharCodeFromUnicode(u'\uE000'), PDFFONT_NOCODE);
  // Arial's metrics stand-in: "A" is 667/1000 of the em.
  EXPECT_EQ(font->GetCharWidth(code), 667);
  EXPECT_EQ(font->GetStringWidth(CFX_WideString(u"AA")), 1334);
  CPDF_Font* pdfFont = font->GetPDFFont();
  ASSERT_NE(pdfFont, nullptr);
  EXPECT_EQ(CPDF_Font::LoadFont(&doc, font->GetFontDict()), pdfFont);
  EXPECT_TRUE(pdfFont->IsCIDFont());
  font->AddChars(CFX_WideString(u"A"));
  EXPECT_EQ(U(pdfFont->UnicodeFromCharCode(code)), u"A");
  CFX_ByteString bytes;
  pdfFont->AppendChar(bytes, code);
  EXPECT_EQ(bytes, font->EncodeText(CFX_WideString(u"A")));
  CPDF_Font::ReleaseDocumentFonts(&doc);
}

TEST(PdfFont, TrueTypeSubset_KeepsUsedGlyphsAndIndices) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_EmbeddedFont* font =
      CPDF_EmbeddedFont::AddSystemFont(&doc, "Arial", 400, FALSE, 0, FALSE, TRUE);
  ASSERT_NE(font, nullptr);
  CFX_Font* device = font->GetDeviceFont();
  // For this embedded font the codes are glyph numbers, so they can be passed straight to the
  // subsetter and to LoadGlyphPath.
  DWORD a = font->CharCodeFromUnicode(u'A');
  DWORD b = font->CharCodeFromUnicode(u'B');
  // A composite glyph draws by referring to other glyphs, here a letter and a ring, so the
  // subsetter has to keep such parts even when the list does not name them.
  DWORD aring = font->CharCodeFromUnicode(u'\u00C5');  // often a composite glyph
  std::vector<uint8_t> subset;
  ASSERT_TRUE(FX_SubsetTrueType(device->GetFontData(), device->GetFontDataSize(), 0,
                                {a, aring}, &subset));
  EXPECT_LT(subset.size(), device->GetFontDataSize() / 4);
  CFX_Font loaded;
  ASSERT_TRUE(loaded.LoadMemory(subset.data(), static_cast<DWORD>(subset.size())));
  // Glyphs are not renumbered: the count stays that of the full font, so codes already written to
  // pages still select the right outlines. Unused ones like B lose their outline but keep their
  // slot and width.
  EXPECT_EQ(loaded.GetGlyphCount(), device->GetGlyphCount());
  auto pathA = loaded.LoadGlyphPath(a);
  auto pathRing = loaded.LoadGlyphPath(aring);
  auto pathB = loaded.LoadGlyphPath(b);
  ASSERT_TRUE(pathA && pathRing && pathB);
  EXPECT_GT(pathA->GetPointCount(), 0);
  EXPECT_GT(pathRing->GetPointCount(), 0);
  EXPECT_EQ(pathB->GetPointCount(), 0) << "unused glyphs are emptied";
  EXPECT_EQ(loaded.GetGlyphWidth(b), device->GetGlyphWidth(b)) << "metrics are kept";

  // Damaged programs: cut anywhere, the subsetter refuses or copes, never
  // reads outside the data.
  for (DWORD cut : {12u, 100u, 400u, 2000u, device->GetFontDataSize() / 2}) {
    // The copy is exactly as long as the cut, so a memory checker can notice a read beyond it. The
    // return value is ignored because refusal and success are both acceptable.
    std::vector<uint8_t> part(device->GetFontData(), device->GetFontData() + cut);
    std::vector<uint8_t> out;
    FX_SubsetTrueType(part.data(), part.size(), 0, {a, aring}, &out);
  }
  EXPECT_FALSE(FX_SubsetTrueType(device->GetFontData(), device->GetFontDataSize(), 3, {a}, &subset))
      << "no such face";
  EXPECT_FALSE(FX_SubsetTrueType(nullptr, 0, 0, {a}, &subset));
  const uint8_t junk[] = "not a font at all, not at all";
  EXPECT_FALSE(FX_SubsetTrueType(junk, sizeof junk, 0, {a}, &subset));
  CPDF_Font::ReleaseDocumentFonts(&doc);
}

// Fonts of each kind from corpus files: Unicode and widths of known codes
// (widths as the files' Widths and W arrays give them).
TEST(PdfFont, CorpusFonts_UnicodeAndWidthsOfKnownCodes) {
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  struct Row {
    const char* file;
    DWORD objnum;
    int type;
    DWORD code;
    std::u16string text;
    int width;
  } rows[] = {
      {"160F-2019.pdf", 482, PDFFONT_TRUETYPE, 'A', u"A", 667},
      {"160F-2019.pdf", 482, PDFFONT_TRUETYPE, '0', u"0", 556},
      {"annotation-choice-widget.pdf", 65, PDFFONT_TYPE1, 'A', u"A", 612},
      {"annotation-choice-widget.pdf", 65, PDFFONT_TYPE1, 'a', u"a", 482},
      {"ZapfDingbats.pdf", 50, PDFFONT_TYPE1, 'A', u"A", 667},
      {"Type3WordSpacing.pdf", 5, PDFFONT_TYPE3, 97, u"\u25A1", 1000},
      {"bigboundingbox.pdf", 17, PDFFONT_CIDFONT, 1, u"P", 516},
      {"bigboundingbox.pdf", 17, PDFFONT_CIDFONT, 2, u"A", 578},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.file << " obj " << r.objnum << " code " << r.code);
    CPDF_Parser parser;
    std::string path = fvtest::CorpusDir() + "/pdfjs/" + r.file;
    ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
    CPDF_Document* doc = parser.GetDocument();
    CPDF_Object* obj = doc->GetIndirectObject(r.objnum);
    ASSERT_TRUE(obj && obj->AsDictionary());
    CPDF_Font* font = CPDF_Font::LoadFont(doc, obj->AsDictionary());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFontType(), r.type);
    EXPECT_EQ(U(font->UnicodeFromCharCode(r.code)), r.text);
    EXPECT_EQ(font->GetCharWidthF(r.code), r.width);
    // Looks up the first UTF-16 unit alone, so a row needs a text of one unit and, if several
    // codes share the character, the code that the reverse lookup picks.
    EXPECT_EQ(font->CharCodeFromUnicode(r.text[0]), r.code);
    CPDF_Font::ReleaseDocumentFonts(doc);
  }
}

// Every font pdffonts lists on the first pages of a corpus file loads, with
// the same kind and embedding.
TEST(PdfFont, CorpusFonts_KindAndEmbeddingAgreeWithPdffonts) {
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  std::vector<std::string> files = fvtest::ListCorpusPdfs();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  // Files whose fonts we read differently on purpose.
  const std::map<std::string, std::string> known = {
      {"issue11740_reduced.pdf",
       "a Type 0 font with a Type 1 program: pdffonts names the program, we the dictionary"},
  };
  int fonts = 0;
  std::vector<std::string> failures;
  for (const std::string& file : files) {
    std::string name = file.substr(file.find_last_of('/') + 1);
    if (known.count(name)) continue;
    fvtest::ToolResult r = fvtest::RunTool({"pdffonts", "-l", "3", file});
    if (r.status != 0) continue;
    CPDF_Parser parser;
    if (parser.StartParse(file.c_str()) != 0 || !parser.GetDocument()) continue;
    CPDF_Document* doc = parser.GetDocument();
    std::istringstream lines(r.output);
    std::string line;
    // Groups 2, 4 and 7 are used below: type, embedded and object number. Heading lines do not
    // match and are skipped. The pattern is static so that it is compiled once for the whole
    // corpus.
    static const std::regex row(
        R"(^(.*\S)\s+(CID Type 0C? ?(?:\(OT\))?|CID TrueType(?: \(OT\))?|Type 1C?(?: \(OT\))?|Type 3|TrueType(?: \(OT\))?)\s+(.*?)\s+(yes|no)\s+(yes|no)\s+(yes|no)\s+(\d+)\s+(\d+)\s*$)");
    while (std::getline(lines, line)) {
      // name, type, encoding, emb, sub, uni, object, generation
      std::smatch m;
      if (!std::regex_match(line, m, row)) continue;
      std::string type = m[2].str(), emb = m[4].str(), objnum = m[7].str();
      CPDF_Object* obj = doc->GetIndirectObject(static_cast<DWORD>(std::stoul(objnum)));
      CPDF_Dictionary* dict = obj ? obj->AsDictionary() : nullptr;
      if (!dict) continue;
      ++fonts;
      CPDF_Font* font = CPDF_Font::LoadFont(doc, dict);
      std::string where = name + " obj " + objnum + " (" + type + ")";
      if (!font) {
        failures.push_back(where + ": not loaded");
        continue;
      }
      int want = type.rfind("CID", 0) == 0        ? PDFFONT_CIDFONT
                 : type.rfind("Type 3", 0) == 0   ? PDFFONT_TYPE3
                 : type.rfind("TrueType", 0) == 0 ? PDFFONT_TRUETYPE
                                                  : PDFFONT_TYPE1;
      // A different kind is reported only when neither pdffonts nor the loaded font says TrueType.
      if (font->GetFontType() != want && !(want == PDFFONT_TRUETYPE || font->IsTrueTypeFont()))
        failures.push_back(where + ": kind " + std::to_string(font->GetFontType()));
      if ((emb == "yes") != (font->IsEmbedded() != 0))
        failures.push_back(where + ": embedded " + std::to_string(font->IsEmbedded()));
    }
    // The parser goes away at the end of each round, so the fonts of its document are released
    // here.
    CPDF_Font::ReleaseDocumentFonts(doc);
  }
  // Fails when too few rows were compared, for instance because the output of pdffonts no longer
  // fits the pattern.
  EXPECT_GT(fonts, 100);
  std::string report;
  for (const auto& f : failures) report += f + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << fonts << " fonts differ:\n"
                                << report;
}

}  // namespace

namespace {

TEST(PdfFont, MatcherFonts_StandardFacesStayStandardOthersBecomeType0) {
  std::unique_ptr<IFX_FontMatch> matcher = IFX_FontMatch::Create();
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  // There are two outcomes. A name that the matcher answers with a standard face keeps a standard
  // font, with the style worked into the name, as Times-Roman with flags 0x40040 becomes
  // Times-BoldItalic. Another face becomes a Type 0 font, and asking for it again must return the
  // same object.
  struct Case {
    const char* family;
    DWORD flags;
    const char* base;  // expected /BaseFont; null: a Type 0 font
  } cases[] = {
      {"Helvetica", 0, "Helvetica"},
      {"Arial", 0x40000, nullptr},  // an installed face, not the built-in one
      {"Times-Roman", 0x40040, "Times-BoldItalic"},
      {"Symbol", 0, "Symbol"},
      {"Liberation Serif", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    IFX_FMFont* font = matcher->MatchFont(nullptr, c.family, c.flags, 0, 0, 1, FALSE);
    ASSERT_NE(font, nullptr);
    CPDF_Font* pdfFont = CPDF_EmbeddedFont::GetPDFFontFor(&doc, font, TRUE);
    ASSERT_NE(pdfFont, nullptr);
    if (c.base) {
      EXPECT_STREQ(pdfFont->GetBaseFont().c_str(), c.base);
      EXPECT_TRUE(pdfFont->IsStandardFont());
    } else {
      EXPECT_TRUE(pdfFont->IsCIDFont());
      EXPECT_EQ(CPDF_EmbeddedFont::GetPDFFontFor(&doc, font, TRUE), pdfFont);
    }
    font->Release();
  }
  EXPECT_EQ(CPDF_EmbeddedFont::GetPDFFontFor(&doc, nullptr, TRUE), nullptr);
  CPDF_Font::ReleaseDocumentFonts(&doc);
}

}  // namespace

// The program of the first installed face that is an OpenType file with a
// name-keyed CFF program; null when there is none.
std::shared_ptr<CFX_Font> FindInstalledCFFFont() {
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  mapper->LoadInstalledFonts();
  for (int i = 0; i < mapper->GetFaceCount(); ++i) {
    const FX_SystemFontFace* face = mapper->GetFace(i);
    // Later faces of a collection file are passed over, because the load below takes face 0 of the
    // file.
    if (!face || face->faceIndex != 0) continue;
    std::string bytes = pdftest::ReadFile(face->filePath);
    if (FX_GetOpenTypeCFFKind(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) !=
        FX_CFF_NAME_KEYED)
      continue;
    auto font = CFX_FontCache::Get()->GetFileFont(CFX_ByteString(face->filePath), 0, nullptr, FALSE);
    // A CFF face that may not be embedded is of no use to the callers, so the search goes on.
    if (font && font->IsEmbeddable()) return font;
  }
  return nullptr;
}

// A one-page document showing text in a device font; empty on failure.
std::string WriteTextWithFont(const std::string& path, CFX_Font* device, const CFX_WideString& text,
                              BOOL* pEmbedded) {
  CPDF_Document doc;
  if (!doc.CreateNewDoc()) return "";
  // Embedding is asked for but not certain: a font whose licence forbids it comes back unembedded,
  // which pEmbedded reports. When no font is returned the flag keeps its old value.
  CPDF_EmbeddedFont* font = CPDF_EmbeddedFont::GetForFont(&doc, device, TRUE);
  if (!font) return "";
  *pEmbedded = font->IsEmbedded();
  AddTextPage(&doc, font, text, 40, 10, 30, 300, 100);
  bool ok = CPDF_EmbeddedFont::FinishDocument(&doc);
  CPDF_Creator creator(&doc);
  // Create stands before && so that it runs even when finishing failed; the path is returned only
  // when both succeeded.
  ok = creator.Create(path.c_str()) && ok;
  CPDF_Font::ReleaseDocumentFonts(&doc);
  return ok ? path : "";
}

// Dark pixels of page 1 rendered in grey; -1 when rendering failed.
long InkOfRenderedPage(const std::string& pdf, const std::string& outBase) {
  // At 72 dots per inch a pixel is one point, so a page of 300 by 100 gives 300 by 100 pixels.
  // With -singlefile the output name is outBase.pgm, without a page number.
  fvtest::ToolResult r =
      fvtest::RunTool({"pdftoppm", "-gray", "-r", "72", "-singlefile", pdf, outBase});
  if (r.status != 0) return -1;
  std::string pgm = pdftest::ReadFile(outBase + ".pgm");
  std::istringstream in(pgm);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  if (magic != "P5" || w <= 0 || h <= 0) return -1;
  // One whitespace byte separates the maximum value from the pixels. It is skipped by count,
  // because skipping whitespace in general could swallow pixels with values such as 0x20 or 0x0A.
  size_t start = static_cast<size_t>(in.tellg()) + 1;
  if (pgm.size() < start + static_cast<size_t>(w) * h) return -1;
  long ink = 0;
  for (size_t i = start; i < start + static_cast<size_t>(w) * h; ++i)
    if (static_cast<unsigned char>(pgm[i]) < 128) ++ink;
  return ink;
}

TEST(PdfFont, OpenTypeCFFFont_EmbeddedWholeAndDrawn) {
  for (const char* tool : {"pdffonts", "pdftotext", "pdftoppm", "qpdf"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-freefont-otf"));
  std::shared_ptr<CFX_Font> cff = FindInstalledCFFFont();
  ASSERT_TRUE(cff) << "no embeddable OpenType CFF face found";
  fvtest::ScopedTempDir dir;
  BOOL embedded = FALSE;
  std::string path =
      WriteTextWithFont(dir.Child("cff.pdf"), cff.get(), CFX_WideString(u"Hello, w\u00F6rld"), &embedded);
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(embedded);

  fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", path});
  ASSERT_EQ(fonts.status, 0) << fonts.output;
  std::istringstream lines(fonts.output);
  std::string line, fontLine;
  while (std::getline(lines, line))
    if (line.find("CID Type 0C") != std::string::npos) fontLine = line;
  ASSERT_FALSE(fontLine.empty()) << fonts.output;
  // The whole program goes in: embedded, no subset tag, with ToUnicode.
  EXPECT_NE(fontLine.find("yes no  yes"), std::string::npos) << "emb sub uni: " << fontLine;
  EXPECT_EQ(fontLine.find("+"), std::string::npos) << fontLine;

  fvtest::ToolResult text = fvtest::PdfToText(path);
  EXPECT_NE(text.output.find("Hello, w\xC3\xB6rld"), std::string::npos) << text.output;
  fvtest::ToolResult check = fvtest::QpdfCheck(path);
  EXPECT_EQ(check.status, 0) << check.output;

  // Real glyphs, not boxes: a thin letter and a wide one leave different ink,
  // and both leave some.
  std::string thin = WriteTextWithFont(dir.Child("thin.pdf"), cff.get(), CFX_WideString(u"llll"), &embedded);
  std::string wide = WriteTextWithFont(dir.Child("wide.pdf"), cff.get(), CFX_WideString(u"WWWW"), &embedded);
  ASSERT_FALSE(thin.empty());
  ASSERT_FALSE(wide.empty());
  long thinInk = InkOfRenderedPage(thin, dir.Child("thin"));
  long wideInk = InkOfRenderedPage(wide, dir.Child("wide"));
  EXPECT_GT(thinInk, 50);
  // With 200 dark pixels for the thin word, the wide one has to exceed 300. Missing-glyph boxes
  // would look alike in both words and fail here, and a blank page already fails at the limit of
  // 50.
  EXPECT_GT(wideInk, thinInk * 3 / 2) << "thin " << thinInk << ", wide " << wideInk;
}

// An OpenType file of one 'CFF ' table whose top dictionary is topDict.
std::vector<uint8_t> MakeOpenTypeCFF(const std::vector<uint8_t>& topDict) {
  // An INDEX holds a count, an offset size and offsets counted from 1, so the end offset of the
  // dictionary is 1 plus its size, 6 for five bytes. This offset and the table length below have
  // one byte each. The length is 15 + topDict.size(), so topDict may have at most 240 bytes.
  std::vector<uint8_t> cff = {1, 0, 4, 1,            // header
                              0, 1, 1, 1, 2, 'A',    // name INDEX
                              0, 1, 1, 1, static_cast<uint8_t>(1 + topDict.size())};
  cff.insert(cff.end(), topDict.begin(), topDict.end());
  // Twelve bytes of header and one 16-byte table record put the table at offset 28, the value in
  // the record. The checksum is left at zero.
  std::vector<uint8_t> out = {'O', 'T', 'T', 'O', 0, 1, 0, 16, 0, 0, 0, 0,
                              'C', 'F', 'F', ' ', 0, 0, 0, 0, 0, 0, 0, 28,
                              0, 0, 0, static_cast<uint8_t>(cff.size())};
  out.insert(out.end(), cff.begin(), cff.end());
  return out;
}

TEST(PdfFont, OpenTypeCFFKind_ReadFromTopDictionary) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    FX_CFFKind kind;
  };
  // Byte 139 encodes the integer 0, and the pair 12 30 is the operator ROS, which marks a
  // CID-keyed font.
  std::vector<uint8_t> ros = MakeOpenTypeCFF({139, 139, 139, 12, 30});
  // Drops the last operand and the operator, while the lengths stored earlier still promise 20
  // table bytes with 17 present. The answer must be FX_CFF_NONE, not name-keyed for want of a ROS.
  std::vector<uint8_t> truncated(ros.begin(), ros.end() - 3);
  std::vector<uint8_t> cff2 = ros;
  cff2[28] = 2;
  std::vector<uint8_t> ttf = ros;
  memcpy(ttf.data(), "\0\1\0\0", 4);
  // The operands of the second case have to be skipped by their own lengths: 30 starts a real of
  // packed digits, here 1.2, that ends at nibble F; 28 takes two bytes (258), 29 takes four (1),
  // and 247 takes one (108). A reader that took the 1, 2 or 0 inside them for operators would lose
  // its place before reaching ROS.
  const Case cases[] = {
      {"charset operator only", MakeOpenTypeCFF({139, 15}), FX_CFF_NAME_KEYED},
      {"real and wide operands before ROS",
       MakeOpenTypeCFF({30, 0x1A, 0x2F, 28, 1, 2, 29, 0, 0, 0, 1, 247, 0, 139, 12, 30}),
       FX_CFF_CID_KEYED},
      {"ROS", ros, FX_CFF_CID_KEYED},
      {"other escaped operator", MakeOpenTypeCFF({139, 12, 31}), FX_CFF_NAME_KEYED},
      {"top dictionary cut short", truncated, FX_CFF_NONE},
      {"CFF2 table", cff2, FX_CFF_NONE},
      {"TrueType signature", ttf, FX_CFF_NONE},
      {"no data", {}, FX_CFF_NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FX_GetOpenTypeCFFKind(c.data.data(), c.data.size()), c.kind) << c.name;

  std::shared_ptr<CFX_Font> cff = FindInstalledCFFFont();
  if (!cff) return;
  // Cut anywhere: never read past the end (a cut behind the CFF table still
  // leaves a readable program).
  std::vector<uint8_t> bytes(cff->GetFontData(), cff->GetFontData() + cff->GetFontDataSize());
  // Twenty bytes cover the 12-byte header but end inside the first table record.
  EXPECT_EQ(FX_GetOpenTypeCFFKind(bytes.data(), 20), FX_CFF_NONE);
  for (size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
    FX_GetOpenTypeCFFKind(part.data(), part.size());
  }
}

// Restricted-licence CFF fonts stay unembedded, like TrueType ones.
TEST(PdfFont, OpenTypeCFFFont_RestrictedLicenceNotEmbedded) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-freefont-otf"));
  std::shared_ptr<CFX_Font> cff = FindInstalledCFFFont();
  ASSERT_TRUE(cff) << "no embeddable OpenType CFF face found";
  // Works on a copy, because the font came from the shared font cache and its data must stay
  // unchanged.
  std::vector<uint8_t> bytes(cff->GetFontData(), cff->GetFontData() + cff->GetFontDataSize());
  size_t fsType = 0;
  const size_t numTables = (bytes[4] << 8) | bytes[5];
  // Table records start at byte 12 and take 16 bytes each: tag, checksum, offset and length, with
  // big-endian numbers. The second condition keeps the whole record inside the data. The field
  // wanted lies 8 bytes into the OS/2 table, so a found position is never 0 and 0 can stand for
  // not found.
  for (size_t i = 0; i < numTables && 12 + 16 * i + 16 <= bytes.size(); ++i) {
    const uint8_t* rec = bytes.data() + 12 + 16 * i;
    if (memcmp(rec, "OS/2", 4) == 0)
      fsType = ((size_t{rec[8]} << 24) | (rec[9] << 16) | (rec[10] << 8) | rec[11]) + 8;
  }
  ASSERT_NE(fsType, 0u) << "no OS/2 table";
  ASSERT_LT(fsType + 1, bytes.size());
  // The value is big-endian, so the bytes 0 and 2 store 0x0002. The table checksum is not
  // recomputed, and the load below has to work with the outdated one.
  bytes[fsType] = 0;
  bytes[fsType + 1] = 2;  // restricted licence embedding
  CFX_Font restricted;
  ASSERT_TRUE(restricted.LoadMemory(bytes.data(), static_cast<DWORD>(bytes.size()), 0));
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_EmbeddedFont* font = CPDF_EmbeddedFont::GetForFont(&doc, &restricted, TRUE);
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->IsEmbedded());
  font->EncodeText(CFX_WideString(u"abc"));
  ASSERT_TRUE(CPDF_EmbeddedFont::FinishDocument(&doc));
  // A Type 0 font keeps its descriptor in the descendant font, a simple font in its own
  // dictionary. Both forms are handled, since an unembedded font can take either.
  CPDF_Dictionary* cidFont = font->GetFontDict()->GetArray("DescendantFonts")
                                 ? font->GetFontDict()->GetArray("DescendantFonts")->GetDict(0)
                                 : nullptr;
  CPDF_Dictionary* descriptor =
      cidFont ? cidFont->GetDict("FontDescriptor") : font->GetFontDict()->GetDict("FontDescriptor");
  ASSERT_NE(descriptor, nullptr);
  EXPECT_FALSE(descriptor->KeyExist("FontFile3"));
  EXPECT_FALSE(descriptor->KeyExist("FontFile2"));
  CPDF_Font::ReleaseDocumentFonts(&doc);
}
