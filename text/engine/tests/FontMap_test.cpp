/*
 * Checks how a font map turns font names, characters and PDF dictionaries into entries, and what
 * can be read back from an entry through its index. Most tests take a map from the shared host,
 * call FindOrAddFont(), GetWordFontIndex() or one of the AddFont methods, and then ask for the
 * name, charset or document font at that index. Several repeat the request, because the same input
 * must lead to the same entry and not to a second one. The tests that need an exact set of
 * installed fonts install a mapper of their own over a temporary folder through a static setter,
 * and set it back to null before that mapper is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/core/font_map_host.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontCache.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/test_paths.h"
#include "text/engine/font_map_factory.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TextTestHost;

// Masked out of an entry's nFlags, so that other bits set there do not disturb the comparison.
constexpr int32_t kBold = 0x40000;

class FontMapTest : public ::testing::Test {
 protected:
  // The format tools know these families as installed.
  TextTestHost host_{{"Calibri", "Liberation Sans", "DejaVu Sans"}};
};

TEST_F(FontMapTest, FindOrAddFont_NamesFromDocumentsBecomeFamilies) {
  auto map = host_.MakeFontMap();
  // Charset 1 goes in for all five names, but the entries hold 0, or 2 for Symbol and
  // ZapfDingbats. An empty name falls back to Helvetica, Times-Roman loses its hyphen, and
  // Helvetica-Bold keeps its style in the name and gets the bold bit as well.
  struct Case {
    const char* name;
    int32_t charset;
    const char* entryName;
    int32_t entryCharset;
    int32_t flags;
  } cases[] = {
      {"", 1, "Helvetica", 0, 0},
      {"Times-Roman", 1, "Times Roman", 0, 0},
      {"Helvetica-Bold", 1, "Helvetica-Bold", 0, kBold},
      {"Symbol", 1, "Symbol", 2, 0},
      {"ZapfDingbats", 1, "ZapfDingbats", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t index = map->FindOrAddFont(c.name, c.charset, 0, 1, 0, 0);
    ASSERT_GE(index, 0);
    EXPECT_EQ(map->GetFontName(index), c.entryName);
    EXPECT_EQ(map->GetCharset(index), c.entryCharset);
    EXPECT_EQ(map->GetEntry(index)->nFlags & kBold, c.flags);
    // Asked again, the same entry.
    EXPECT_EQ(map->FindOrAddFont(c.name, c.charset, 0, 1, 0, 0), index);
  }
  // A subset name is looked up as its family.
  EXPECT_EQ(map->NormalizeFontName("ABCDEF+Calibri-Bold"), "Calibri");
  // A style is cut off whether it follows a hyphen, a comma or nothing at all, as CalibriBold
  // shows. That works because Calibri is among the families the host knows; a name that leads to
  // none of them gives an empty string.
  EXPECT_EQ(map->NormalizeFontName("Calibri,BoldItalic"), "Calibri");
  EXPECT_EQ(map->NormalizeFontName("CalibriBold"), "Calibri");
  EXPECT_EQ(map->NormalizeFontName("NoSuchFamily"), "");
  EXPECT_GE(map->FindOrAddFont("ABCDEF+Calibri-Bold", 1, 0, 1, 0, 0), 0);
  // The strict bit wants the family itself.
  EXPECT_EQ(map->FindOrAddFont("NoSuchFamily", 1 | kFXFontStrictName, 0, 1, 0, 0), -1);
  // Without the add flag nothing new comes.
  const int32_t count = map->CountEntries();
  // The fourth argument is the add flag, 1 in the calls above and 0 here. Courier has no entry
  // yet, so the answer is -1 and the count stays as it was.
  EXPECT_EQ(map->FindOrAddFont("Courier", 1, 0, 0, 0, 0), -1);
  EXPECT_EQ(map->CountEntries(), count);
}

TEST_F(FontMapTest, IndexOutOfRange_GivesNeutralAnswers) {
  auto map = host_.MakeFontMap();
  ASSERT_EQ(map->FindOrAddFont("Helvetica", 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(map->GetPDFFontAlias(0), "FXF0");
  // One index below the range, the first one past its end, and one far beyond it.
  for (int32_t bad : {-1, map->CountEntries(), 1000}) {
    EXPECT_EQ(map->GetPDFFontAlias(bad), "FXFX");
    EXPECT_EQ(map->GetFontName(bad), "");
    // The neutral answers differ from getter to getter. GetCharset() gives -1 because 0 is a real
    // charset, while CharCodeFromGlyph() and UnicodeFromCharCode() give 0, so a caller cannot test
    // them all in the same way.
    EXPECT_EQ(map->GetCharset(bad), -1);
    EXPECT_EQ(map->GetFXFont(bad), nullptr);
    EXPECT_EQ(map->GetPDFFont(bad, u"a", 0), nullptr);
    EXPECT_EQ(map->GetCharWidth(bad, 'a', 0), 0);
    EXPECT_EQ(map->CharCodeFromUnicode(bad, 'a'), -1);
    EXPECT_EQ(map->GlyphFromCharCode(bad, 'a'), -1);
    EXPECT_EQ(map->CharCodeFromGlyph(bad, 3), 0);
    EXPECT_EQ(map->UnicodeFromCharCode(bad, 'a'), 0);
    EXPECT_FALSE(map->HasGlyph(bad, 'a'));
    EXPECT_EQ(map->SetShapingFont(bad), 0);
  }
}

TEST_F(FontMapTest, GetWordFontIndex_FindsAFontForEveryScript) {
  auto map = host_.MakeFontMap();
  struct Case {
    FX_WCHAR ch;
    const char* family;  // contained in the entry's name
  } cases[] = {
      {0x4E2D, "WenQuanYi"},         // CJK ideograph
      {0x3042, "WenQuanYi"},         // hiragana
      {0x0627, "DejaVu Sans"},       // Arabic: Liberation has none
      {0x05D0, "Liberation Sans"},   // Hebrew: the Arial stand-in shows it
      {0x0416, "Liberation Sans"},   // Cyrillic
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(c.ch));
    // Helvetica is asked for every time, but the entry may name another family, the one that has
    // the character. The expected families have to be installed on the machine for this to hold.
    const int32_t index = map->GetWordFontIndex(c.ch, "Helvetica", 0, 1, 0, 0);
    ASSERT_GE(index, 0);
    // Find() gives -1 when the text is absent, so an entry name with more words than the family
    // still passes.
    EXPECT_NE(map->GetFontName(index).Find(c.family), -1) << map->GetFontName(index).c_str();
    EXPECT_TRUE(map->HasGlyph(index, c.ch));
    // The entry is filed under the charset that the map derives from the character itself, not
    // under the 0 passed in.
    EXPECT_EQ(map->GetCharset(index), map->CharSetFromUnicode(c.ch, 1));
  }
  // ASCII never asks for a vertical face; a CJK ideograph may.
  const int32_t latin = map->GetWordFontIndex('A', "Helvetica", 0, 1, 0, 1);
  ASSERT_GE(latin, 0);
  // The last argument asked for a vertical face, and for a plain letter that wish is ignored.
  EXPECT_EQ(map->IsVerticalFont(latin), 0);
  const int32_t cjk = map->GetWordFontIndex(0x4E2D, "", 0, 1, 0, 1);
  ASSERT_GE(cjk, 0);
  EXPECT_EQ(map->IsVerticalFont(cjk), 1);
}

TEST_F(FontMapTest, CharSetFromUnicode_FollowsTheCodePageForSharedCJK) {
  auto map = host_.MakeFontMap();
  // Neighbouring code points mark where one range ends and another begins: 0x0131 gives 162 and
  // 0x0132 already 238. Only 0xFF01 depends on the code page, with 1 under 1252 and 134 under 950;
  // 0xFF61 gives 128 under both.
  struct Case {
    FX_WCHAR ch;
    int32_t cp1252;
    int32_t cp950;
  } cases[] = {
      {'A', 0, 0},         {0x0080, 1, 1},       {0x4E2D, 134, 134},  // 950 gives 134, not 136
      {0x3042, 128, 128},  {0x20A9, 129, 129},  {0x0130, 162, 162},
      {0x0131, 162, 162},  {0x0132, 238, 238},  {0x05D0, 177, 177},
      {0x0627, 178, 178},  {0x0E01, 222, 222},  {0x0416, 204, 204},
      {0x1E00, 163, 163},  {0x3000, 134, 134},  {0xFF01, 1, 134},  // full-width: shared range
      {0xFF61, 128, 128},
  };
  for (const char* codePage : {"1252", "950"}) {
    // The map already exists when the variable is set, so the code page has to be looked up after
    // construction and not be fixed by it. The object lives for one pass of the loop, so each pass
    // has its own setting.
    fvtest::ScopedEnv env("FOLIVANE_CODEPAGE", std::string(codePage));
    const bool cp950 = std::string(codePage) == "950";
    for (const Case& c : cases)
      EXPECT_EQ(map->CharSetFromUnicode(c.ch, 0), cp950 ? c.cp950 : c.cp1252)
          << codePage << " U+" << std::hex << static_cast<int>(c.ch);
  }
}

TEST_F(FontMapTest, StandardFontNames) {
  auto map = host_.MakeFontMap();
  // A style after a hyphen does not matter, so Helvetica-Oblique counts as Helvetica, and Times
  // and Times-Roman both give Times Roman. Look-alikes such as Arial or Courier New are not
  // standard fonts, however close the faces are.
  struct Case {
    const char* name;
    const char* standard;  // null: not standard
  } cases[] = {
      {"Courier New", nullptr}, {"CourierNewPSMT", nullptr},   {"Courier-Bold", "Courier"},
      {"Helvetica-Oblique", "Helvetica"}, {"Symbol", "Symbol"}, {"TimesNewRoman", nullptr},
      {"Times New Roman", nullptr},       {"Times-Roman", "Times Roman"},
      {"Times", "Times Roman"},           {"ZapfDingbats", "ZapfDingbats"},
      {"Arial", nullptr},
  };
  for (const Case& c : cases) {
    // Starts out as text that is no standard name, so a success that failed to write the name
    // would show up in the comparison. For names that are refused, the content is not checked.
    CFX_ByteString out = "unchanged";
    EXPECT_EQ(map->GetStandardFontName(c.name, out), c.standard != nullptr) << c.name;
    if (c.standard) {
      EXPECT_EQ(out, c.standard) << c.name;
    }
  }
}

TEST_F(FontMapTest, EmbedFlagAlone_GivesTwoEntriesForAFontThatCannotEmbed) {
  auto map = host_.MakeFontMap();
  const int32_t plain = map->FindOrAddFont("Helvetica", 0, 0, 1, 0, 0);
  ASSERT_GE(plain, 0);
  EXPECT_FALSE(map->GetEntry(plain)->bEmbeddable);  // the built-in face
  // The fifth argument is the embed flag. It takes part in finding an entry even though this face
  // cannot be embedded, so the second request does not reuse the first index.
  const int32_t embedded = map->FindOrAddFont("Helvetica", 0, 0, 1, 1, 0);
  EXPECT_NE(embedded, plain);
  // The document font of the built-in face is the standard font.
  CPDF_Font* font = map->GetPDFFont(plain, u"Hello", 0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetBaseFont(), "Helvetica");
}

TEST_F(FontMapTest, AddFontByPDFFont_FindsTheEntryThatWroteTheFont) {
  auto map = host_.MakeFontMap();
  struct Case {
    const char* name;
    int32_t embed;
  } cases[] = {
      {"Liberation Sans", 1},  // the program goes in
      {"Liberation Sans", 0},  // a WinAnsi font naming the face
      {"Helvetica", 0},        // the standard font of the built-in face
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " embed " << c.embed);
    const int32_t index = map->FindOrAddFont(c.name, 0, 0, 1, c.embed, 0);
    ASSERT_GE(index, 0);
    CPDF_Font* written = map->GetPDFFont(index, u"Hello", 0);
    ASSERT_NE(written, nullptr);
    // The embed column serves twice, as the flag for the request and as the expected state of the
    // font that was written.
    EXPECT_EQ(written->IsEmbedded() ? 1 : 0, c.embed);
    // Read back as a "DR" font, it is the same entry.
    const int32_t count = map->CountEntries();
    // The font goes back in under the entry's own name and must lead to the index that produced
    // it. A new entry here would mean one more entry for each font read back.
    EXPECT_EQ(map->AddFontByPDFFont(written, map->GetFontName(index), 0, 0), index);
    EXPECT_EQ(map->CountEntries(), count);
  }
  // Another document font of the same name is an entry of its own.
  CPDF_Dictionary* fontDict = new CPDF_Dictionary();
  fontDict->SetAtName("Type", "Font");
  fontDict->SetAtName("Subtype", "Type1");
  fontDict->SetAtName("BaseFont", "Helvetica");
  // Nothing here deletes the dictionary; it is handed to the document before LoadFont() builds a
  // font on it.
  host_.doc()->AddIndirectObject(fontDict);
  CPDF_Font* other = CPDF_Font::LoadFont(host_.doc(), fontDict);
  ASSERT_NE(other, nullptr);
  const int32_t count = map->CountEntries();
  const int32_t added = map->AddFontByPDFFont(other, "Helvetica", 0, 0);
  // New entries are appended, so the new index equals the count taken just before. The name
  // Helvetica alone is not enough to match the entry made in the loop.
  EXPECT_EQ(added, count);
  // The entry gives out the very font object it was added with, not one built from the name.
  EXPECT_EQ(map->GetPDFFont(added, u"x", 0), other);
  EXPECT_EQ(map->AddFontByPDFFont(other, "Helvetica", 0, 0), added);
}

// Points the mapper at a font configuration that lists only the folder's fonts.
void UseOnlyFontsOf(const fvtest::ScopedTempDir& dir, CFX_FontMapper* mapper) {
  // The stream is a temporary, so the file is written and closed when this statement ends, before
  // the mapper is told about it. The cachedir element puts fontconfig's cache into the temporary
  // folder too.
  std::ofstream(dir.Child("fonts.conf"))
      << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << dir.path() << "</dir><cachedir>"
      << dir.Child("cache") << "</cachedir></fontconfig>\n";
  mapper->SetConfigFile(dir.Child("fonts.conf"));
}

// A copy of an installed font whose OS/2 fsType says "restricted licence".
std::string WriteRestrictedCopy(const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Font files store numbers with the high byte first. The casts to uint8_t keep bytes of 0x80 and
  // above from turning negative before they are shifted.
  auto u16 = [&](size_t at) {
    return static_cast<unsigned>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]));
  };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  // The table count stands at offset 4 of the font file.
  const unsigned tables = u16(4);
  for (unsigned i = 0; i < tables; ++i) {
    // The header takes 12 bytes and each table record 16, so the record for i = 3 starts at byte
    // 60.
    const size_t record = 12 + 16 * i;
    if (bytes.compare(record, 4, "OS/2") == 0) {
      // The table's offset in the file is stored 8 bytes into its record, after the tag and the
      // checksum, and fsType lies 8 bytes into the OS/2 table. Both distances happen to be 8 but
      // have nothing to do with each other.
      const size_t fsType = u32(record + 8) + 8;
      // The bytes 0 and 2 make the value 0x0002, high byte first.
      bytes[fsType] = 0;
      bytes[fsType + 1] = 2;
    }
  }
  // Another temporary stream, closed at the end of the statement, so the caller finds a complete
  // file.
  std::ofstream(target, std::ios::binary) << bytes;
  return target;
}

TEST_F(FontMapTest, RestrictedLicence_RefusedForEmbeddingAndAnotherFaceTaken) {
  CFX_FontMapper* installed = CFX_FontMapper::Get();
  // These two lookups use the mapper of the real system, just to learn where the font files are.
  // The mapper under test sees nothing but the copies.
  const FX_SystemFontFace* dejavu = installed->GetFace(installed->FindFamilyFace("DejaVu Sans", 0, 1));
  const FX_SystemFontFace* liberation =
      installed->GetFace(installed->FindFamilyFace("Liberation Sans", 0, 1));
  ASSERT_TRUE(dejavu && liberation) << "fonts-dejavu-core and fonts-liberation2 are needed";

  fvtest::ScopedTempDir dir;
  WriteRestrictedCopy(dejavu->filePath, dir.Child("restricted.ttf"));
  std::filesystem::copy_file(liberation->filePath, dir.Child("liberation.ttf"));
  CFX_FontMapper mapper;
  UseOnlyFontsOf(dir, &mapper);
  // Exactly two faces show that the configuration took effect and that no system font can step in
  // for the refused one.
  ASSERT_EQ(mapper.GetFaceCount(), 2);
  // The static setter is given the address of a local, so it has to be reset before mapper goes
  // out of scope. The inner block makes the font map go first, while its mapper is still in place.
  CPWL_FontMap::SetFontMapper(&mapper);
  {
    auto map = host_.MakeFontMap();
    // Shown only: the restricted face serves.
    const int32_t shown = map->GetWordFontIndex(0x05D0, "DejaVu Sans", 0, 1, 0, 0);
    ASSERT_GE(shown, 0);
    EXPECT_EQ(map->GetFontName(shown), "DejaVu Sans");
    // A face that may not be embedded can still be used for display, and the entry records the
    // difference.
    EXPECT_FALSE(map->GetEntry(shown)->bEmbeddable);
    // To be embedded: refused, and the other face that shows Hebrew taken.
    const int32_t embedded = map->GetWordFontIndex(0x05D0, "DejaVu Sans", 0, 1, 1, 0);
    ASSERT_GE(embedded, 0);
    EXPECT_EQ(map->GetFontName(embedded), "Liberation Sans");
    // Only the fifth argument, the embed flag, differs from the request above, and it alone moves
    // the choice from DejaVu Sans to Liberation Sans.
    EXPECT_TRUE(map->GetEntry(embedded)->bEmbeddable);
    // By name it cannot be had for embedding at all.
    const int32_t byName = map->FindOrAddFont("DejaVu Sans", 177, 0, 1, 1, 0);
    EXPECT_TRUE(byName < 0 || map->GetFontName(byName) != "DejaVu Sans");
  }
  CPWL_FontMap::SetFontMapper(nullptr);
}

// A Type 1 face cannot go in; its OpenType twin does, and the document font
// made from the twin, read back, finds the entry that wrote it.
TEST_F(FontMapTest, AddFontByPDFFont_FindsTheEntryWhoseTwinWasEmbedded) {
  const std::string type1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  const std::string twin = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  if (!std::filesystem::exists(type1) || !std::filesystem::exists(twin))
    GTEST_SKIP() << "fonts-urw-base35 is needed";
  fvtest::ScopedTempDir dir;
  std::filesystem::copy_file(type1, dir.Child("NimbusSans-Regular.t1"));
  std::filesystem::copy_file(twin, dir.Child("NimbusSans-Regular.otf"));
  CFX_FontMapper mapper;
  UseOnlyFontsOf(dir, &mapper);
  // The Type 1 file and its twin have to count as two separate faces, or there would be no twin to
  // choose.
  ASSERT_EQ(mapper.GetFaceCount(), 2);
  CPWL_FontMap::SetFontMapper(&mapper);
  {
    auto map = host_.MakeFontMap();
    // AddFontByFXFont() is given the raw pointer, so this shared pointer has to stay alive through
    // the calls below.
    std::shared_ptr<CFX_Font> face = CFX_FontCache::Get()->GetFileFont(
        CFX_ByteString(dir.Child("NimbusSans-Regular.t1")), 0, nullptr, FALSE);
    ASSERT_NE(face, nullptr);
    // Central European text has no form that names the face alone.
    const int32_t index = map->AddFontByFXFont(face.get(), "Nimbus Sans", 238, 1);
    ASSERT_GE(index, 0);
    // WinAnsi has no code for U+0141 or U+017A, though it has one for U+00F3. A font that merely
    // names the face could not carry this text, so a font program has to go in.
    CPDF_Font* written = map->GetPDFFont(index, u"\u0141\u00F3d\u017A", 0);
    ASSERT_NE(written, nullptr);
    EXPECT_TRUE(written->IsEmbedded());
    const int32_t count = map->CountEntries();
    // The written font holds the twin's program while the entry was made from the Type 1 face, so
    // the lookup has to connect the two.
    EXPECT_EQ(map->AddFontByPDFFont(written, map->GetFontName(index), 238, 0), index);
    EXPECT_EQ(map->CountEntries(), count);
  }
  CPWL_FontMap::SetFontMapper(nullptr);
}

// Annotation and field dictionaries of a corpus file that carry "DA" or "DS".
std::vector<CPDF_Dictionary*> AppearanceDicts(CPDF_Document* doc) {
  std::vector<CPDF_Dictionary*> dicts;
  // Only what hangs on a page's Annots array is collected. Pages that cannot be had and pages
  // without annotations are passed over. The pointers still belong to the document, which must
  // outlive the vector.
  for (int p = 0; p < doc->GetPageCount(); ++p) {
    CPDF_Dictionary* page = doc->GetPage(p);
    CPDF_Array* annots = page ? page->GetArray("Annots") : nullptr;
    for (DWORD i = 0; annots && i < annots->GetCount(); ++i) {
      CPDF_Object* obj = annots->GetElementValue(i);
      CPDF_Dictionary* annot = obj ? obj->AsDictionary() : nullptr;
      if (annot && (annot->KeyExist("DA") || annot->KeyExist("DS")))
        dicts.push_back(annot);
    }
  }
  return dicts;
}

TEST_F(FontMapTest, AddFontFromAnnotDict_CorpusAppearancesAllResolve) {
  const std::string corpus = fvtest::CorpusDir();
  if (corpus.empty())
    GTEST_SKIP() << "no corpus";
  for (const char* name : {"prefilled_f1040.pdf", "freetexts.pdf"}) {
    SCOPED_TRACE(name);
    CPDF_Parser parser;
    // StartParse() reports success as 0.
    ASSERT_EQ(parser.StartParse((corpus + "/pdfjs/" + name).c_str()), 0u);
    // The map belongs to the parsed document and not to the host's, so it is built by hand and
    // needs its own InitSystemFonts() call.
    CPWL_FontMap map(&host_.app(), parser.GetDocument());
    map.InitSystemFonts();
    const std::vector<CPDF_Dictionary*> dicts = AppearanceDicts(parser.GetDocument());
    ASSERT_FALSE(dicts.empty());
    int found = 0;
    for (CPDF_Dictionary* dict : dicts) {
      // Starts at -1, which is neither outcome, so the call has to write it. The values are added
      // up below to show that at least one dictionary led to a font that was found.
      int32_t bFound = -1;
      const int32_t index = map.AddFontFromAnnotDict(parser.GetDocument(), dict, "N", &bFound);
      ASSERT_GE(index, 0) << dict->GetString("DA").c_str() << dict->GetString("DS").c_str();
      // FXFX is the alias given for an index out of range, so seeing it here would mean the index
      // names no entry.
      EXPECT_NE(map.GetPDFFontAlias(index), "FXFX");
      EXPECT_NE(map.GetFXFont(index), nullptr);
      found += bFound;
      // A dictionary met again resolves to the same entry.
      EXPECT_EQ(map.AddFontFromAnnotDict(parser.GetDocument(), dict, "N"), index);
    }
    EXPECT_GT(found, 0);
  }
}

TEST_F(FontMapTest, AddFontFromAnnotDict_HostileStringsEndCleanly) {
  auto map = host_.MakeFontMap();
  // Having no dictionary at all is the one input in this test that gets no entry.
  EXPECT_EQ(map->AddFontFromAnnotDict(host_.doc(), nullptr, "N"), -1);
  const std::string longName(100000, 'A');
  struct Case {
    std::string da;
    std::string ds;
  } cases[] = {
      {"Tf", ""},
      {"12 Tf", ""},
      {"/Helv Tf", ""},
      {"(unterminated /Helv 12 Tf", ""},
      {"<4142 /Helv 12 Tf", ""},
      {"/" + longName + " 12 Tf", ""},
      {std::string("/He\0lv 12 Tf", 12), ""},
      {"", "no family here"},
      {"", "font:"},
      {"", "font: 12pt;"},
      {"", "font: \"Open Quote 12pt; color:#000"},
      {"", "font: Arial,sans-serif 12pt"},
      {"", "font: bold italic Helvetica 12pt; text-align:left"},
      {"", "font:" + longName},
  };
  for (const Case& c : cases) {
    CPDF_Dictionary dict;
    // The length is passed along with the data, so the zero byte in the seventh case survives:
    // that string is 12 bytes long, and a plain C string would stop after 3. An empty string
    // leaves its key out of the dictionary altogether.
    if (!c.da.empty())
      dict.SetAtString("DA", CFX_ByteString(c.da.data(), static_cast<FX_STRSIZE>(c.da.size())));
    if (!c.ds.empty())
      dict.SetAtString("DS", CFX_ByteString(c.ds.data(), static_cast<FX_STRSIZE>(c.ds.size())));
    int32_t bFound = -1;
    const int32_t index = map->AddFontFromAnnotDict(host_.doc(), &dict, "N", &bFound);
    // None of these dictionaries has resources to look in, so bFound has to be 0, yet an entry
    // still comes back to draw with. The messages are cut to 40 characters because two cases are
    // over 100,000 long.
    EXPECT_EQ(bFound, 0) << c.da.substr(0, 40) << c.ds.substr(0, 40);
    EXPECT_GE(index, 0) << c.da.substr(0, 40) << c.ds.substr(0, 40);
  }
  // A DA naming a resource of "DR" takes that font.
  CPDF_Dictionary* fontDict = new CPDF_Dictionary();
  fontDict->SetAtName("Type", "Font");
  fontDict->SetAtName("Subtype", "Type1");
  fontDict->SetAtName("BaseFont", "Courier-Bold");
  const DWORD objnum = host_.doc()->AddIndirectObject(fontDict);
  // The name after the slash in DA is looked up in DR under Font: Cour leads through the reference
  // to object objnum, whose BaseFont is Courier-Bold.
  CPDF_Dictionary field;
  field.SetAtString("DA", "0 g /Cour 9 Tf");
  CPDF_Dictionary* dr = new CPDF_Dictionary();
  CPDF_Dictionary* fonts = new CPDF_Dictionary();
  fonts->SetAtReference("Cour", host_.doc(), objnum);
  dr->SetAt("Font", fonts);
  field.SetAt("DR", dr);
  const int32_t index = map->AddFontFromAnnotDict(host_.doc(), &field, "N");
  ASSERT_GE(index, 0);
  EXPECT_EQ(map->GetFontName(index), "Courier-Bold");
  // Comparing the dictionary pointers shows that the document's own font is used and not a
  // substitute of the same name.
  EXPECT_EQ(map->GetPDFFont(index, u"x", 0)->GetFontDict(), fontDict);
}

TEST_F(FontMapTest, HostMakesOneMapPerDocument) {
  SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
  CPWL_FontMap* map = host_.app().GetFontMap(host_.doc());
  ASSERT_NE(map, nullptr);
  // A second request gives the same map, so entries added through one pointer are seen through the
  // other.
  EXPECT_EQ(host_.app().GetFontMap(host_.doc()), map);
  // Prepared at once: fonts can be had, and the platform handler is there.
  EXPECT_GE(map->FindOrAddFont("Helvetica", 0, 0, 1, 0, 0), 0);
  EXPECT_NE(map->GetSystemHandler(), nullptr);
  EXPECT_EQ(map->GetDocument(), host_.doc());
  // The map is released while DestroyDocumentFontMap is still registered. Once the factory is
  // reset to null, there is no destroy function left to hand it to.
  host_.app().ReleaseFontMap(host_.doc());
  SetFontMapFactory(nullptr, nullptr);
}

}  // namespace
