// Fonts as the engine realizes them for a driver: metrics (IFIMETRICS) and
// glyph sets (FD_GLYPHSET) read from a TrueType/OpenType file with FreeType,
// the way the system's font driver describes an installed font.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/graphics/CFX_Font.h"
#include "platform/ddi/engine_objects.h"

namespace platform::ddi {
namespace {

// Holds a FreeType library and one face opened from memory, and releases both when it goes out of
// scope. If either step fails, get() returns null, which is the one error sign a caller has to
// check.
class FreeTypeFace {
 public:
  FreeTypeFace(const std::vector<uint8_t>& file, int index) {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return;
    }
    // FreeType reads from this buffer in place and makes no copy, so the file bytes must stay
    // alive and unmoved as long as the face is used.
    if (FT_New_Memory_Face(library_, file.data(), static_cast<FT_Long>(file.size()), index,
                           &face_) != 0)
      face_ = nullptr;
  }
  ~FreeTypeFace() {
    // The face belongs to the library, so it goes first; FT_Done_FreeType would otherwise destroy
    // it and leave face_ dangling.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  FT_Face get() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// A name of the name table: Windows Unicode records in US English first, then
// any Windows Unicode record, then Macintosh Roman bytes.
std::u16string ReadName(FT_Face face, FT_UShort nameId) {
  std::u16string fallback;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  int bestRank = 0;
  std::u16string best;
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId) continue;
    std::u16string text;
    int rank = 0;
    if (name.platform_id == TT_PLATFORM_MICROSOFT &&
        (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_SYMBOL_CS)) {
      // These strings are big-endian UTF-16: bytes 0x00 0x41 give 0x0041, an A. The j + 1 test
      // drops an odd last byte instead of reading past the string.
      for (FT_UInt j = 0; j + 1 < name.string_len; j += 2)
        text.push_back(static_cast<char16_t>((name.string[j] << 8) | name.string[j + 1]));
      rank = name.language_id == 0x409 ? 3 : 2;
    } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
      for (FT_UInt j = 0; j < name.string_len; ++j) text.push_back(name.string[j]);
      rank = 1;
    } else {
      continue;
    }
    // Strictly greater, so the first of several records with equal rank wins. When no record
    // matches, best stays empty.
    if (rank > bestRank) {
      bestRank = rank;
      best = std::move(text);
    }
  }
  return best;
}

// Character sets from the OS/2 code page bits, in the order of the bits.
std::vector<BYTE> CharSetsOf(const TT_OS2* os2, bool symbolOnly) {
  std::vector<BYTE> sets;
  if (symbolOnly) return {SYMBOL_CHARSET};
  if (!os2 || (os2->ulCodePageRange1 == 0 && os2->ulCodePageRange2 == 0)) return {ANSI_CHARSET};
  static const std::pair<int, BYTE> kBits[] = {
      {0, ANSI_CHARSET},        {1, EASTEUROPE_CHARSET}, {2, RUSSIAN_CHARSET},
      {3, GREEK_CHARSET},       {4, TURKISH_CHARSET},    {5, HEBREW_CHARSET},
      {6, ARABIC_CHARSET},      {7, BALTIC_CHARSET},     {8, VIETNAMESE_CHARSET},
      {16, THAI_CHARSET},       {17, SHIFTJIS_CHARSET},  {18, GB2312_CHARSET},
      {19, HANGEUL_CHARSET},    {20, CHINESEBIG5_CHARSET}, {21, JOHAB_CHARSET},
      {31, SYMBOL_CHARSET}};
  // A range of 0x00020001 gives ANSI_CHARSET, then SHIFTJIS_CHARSET. The order matters, since
  // FromFile takes the first entry as jWinCharSet.
  for (const auto& bit : kBits) {
    if (os2->ulCodePageRange1 & (1u << bit.first)) sets.push_back(bit.second);
  }
  // Reached when the bits that are set have no entry in the table, for instance bits in
  // ulCodePageRange2 alone. The list must not be empty, because FromFile calls front() on it.
  if (sets.empty()) sets.push_back(ANSI_CHARSET);
  return sets;
}

// Pitch sits in the low bits and family in the high ones, so the two can be or-ed. A fixed-pitch
// face whose PANOSE bytes name no family becomes FIXED_PITCH | FF_MODERN.
BYTE PitchAndFamilyOf(const TT_OS2* os2, const TT_Postscript* post) {
  BYTE pitch = (post && post->isFixedPitch) ? FIXED_PITCH : VARIABLE_PITCH;
  BYTE family = FF_DONTCARE;
  if (os2) {
    const BYTE* panose = os2->panose;
    switch (panose[0]) {
      case 2:  // Latin text
        // The monospaced proportion is tested before the serif style, so a monospaced sans serif
        // face becomes FF_MODERN and not FF_SWISS. Styles 11 to 13 are sans serif, the others from
        // 2 up count as FF_ROMAN, and 0 or 1 (any, no fit) keep FF_DONTCARE.
        if (panose[3] == 9) family = FF_MODERN;
        else if (panose[1] >= 11 && panose[1] <= 13) family = FF_SWISS;
        else if (panose[1] >= 2) family = FF_ROMAN;
        break;
      case 3: family = FF_SCRIPT; break;
      case 4:
      case 5: family = FF_DECORATIVE; break;
      default: break;
    }
  }
  if (pitch == FIXED_PITCH && family == FF_DONTCARE) family = FF_MODERN;
  return pitch | family;
}

// Saturates instead of wrapping: an unsigned usWinAscent of 40000 becomes 32767, where a plain
// 16-bit cast would give -25536.
FWORD ClampWord(long value) {
  return static_cast<FWORD>(std::clamp<long>(value, -32768, 32767));
}

}  // namespace

// Gathers character map, metrics and names from the opened face, then lets BuildMetrics and
// BuildGlyphSet lay them out. Returns null when the file cannot be opened or the face has no
// scalable outlines. Measurements stay in font units, and names the caller left empty are read
// from the file.
std::shared_ptr<FontFace> FontFace::FromFile(std::vector<uint8_t> file, int faceIndex,
                                             const Names& givenNames,
                                             const std::vector<std::pair<WCHAR, HGLYPH>>* glyphMap) {
  FreeTypeFace ft(file, faceIndex);
  FT_Face face = ft.get();
  if (!face || !FT_IS_SCALABLE(face)) return nullptr;

  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  // FreeType marks an absent OS/2 table with version 0xFFFF. Clearing the pointer sends the code
  // below, CharSetsOf and PitchAndFamilyOf down their branches for a missing table.
  if (os2 && os2->version == 0xFFFF) os2 = nullptr;

  // The character map: Unicode, else the symbol map.
  std::vector<std::pair<WCHAR, HGLYPH>> map;
  bool symbolOnly = false;
  // This runs even when glyphMap is given, because symbolOnly still decides the character set
  // below.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) symbolOnly = true;
  }
  if (glyphMap) {
    map = *glyphMap;
    // Sorting the pairs puts equal characters side by side with the lowest glyph first, and unique
    // keeps that one: (65,9) and (65,3) leave (65,3). BuildGlyphSet depends on this ascending
    // order without duplicates.
    std::sort(map.begin(), map.end());
    map.erase(std::unique(map.begin(), map.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              map.end());
  } else if (face->charmap) {
    FT_UInt glyph = 0;
    FT_ULong code = FT_Get_First_Char(face, &glyph);
    // FreeType walks the codes in ascending order and reports glyph 0 at the end, so the map comes
    // out sorted.
    while (glyph != 0) {
      // A WCHAR holds 16 bits, and as the codes only rise, nothing after this one fits either.
      if (code > 0xFFFF) break;
      map.emplace_back(static_cast<WCHAR>(code), glyph);
      code = FT_Get_Next_Char(face, code, &glyph);
    }
  }

  IFIMETRICS m = {};
  m.fwdUnitsPerEm = ClampWord(face->units_per_EM);
  m.fwdMacAscender = ClampWord(face->ascender);
  m.fwdMacDescender = ClampWord(face->descender);
  // The descender is negative below the baseline, so adding it takes its depth away: 2400 - 1900 +
  // (-400) = 100.
  m.fwdMacLineGap = ClampWord(face->height - face->ascender + face->descender);
  m.fwdMaxCharInc = ClampWord(face->max_advance_width);
  // Font units grow upwards, so top takes yMax and bottom takes yMin.
  m.rclFontBox = RECTL{static_cast<LONG>(face->bbox.xMin), static_cast<LONG>(face->bbox.yMax),
                       static_cast<LONG>(face->bbox.xMax), static_cast<LONG>(face->bbox.yMin)};
  m.fwdUnderscoreSize = ClampWord(face->underline_thickness);
  m.fwdUnderscorePosition = ClampWord(face->underline_position);
  if (hhea) m.fwdMaxCharInc = ClampWord(hhea->advance_Width_Max);
  if (os2) {
    m.fwdWinAscender = ClampWord(os2->usWinAscent);
    m.fwdWinDescender = ClampWord(os2->usWinDescent);
    m.fwdTypoAscender = ClampWord(os2->sTypoAscender);
    m.fwdTypoDescender = ClampWord(os2->sTypoDescender);
    m.fwdTypoLineGap = ClampWord(os2->sTypoLineGap);
    m.fwdAveCharWidth = ClampWord(os2->xAvgCharWidth);
    // sCapHeight and sxHeight exist from table version 2 on. Older tables get estimates from the
    // typographic ascender: 1500 gives 1050 and 750.
    m.fwdCapHeight = ClampWord(os2->version >= 2 ? os2->sCapHeight : os2->sTypoAscender * 7 / 10);
    m.fwdXHeight = ClampWord(os2->version >= 2 ? os2->sxHeight : os2->sTypoAscender / 2);
    m.fwdSubscriptXSize = ClampWord(os2->ySubscriptXSize);
    m.fwdSubscriptYSize = ClampWord(os2->ySubscriptYSize);
    m.fwdSubscriptXOffset = ClampWord(os2->ySubscriptXOffset);
    m.fwdSubscriptYOffset = ClampWord(os2->ySubscriptYOffset);
    m.fwdSuperscriptXSize = ClampWord(os2->ySuperscriptXSize);
    m.fwdSuperscriptYSize = ClampWord(os2->ySuperscriptYSize);
    m.fwdSuperscriptXOffset = ClampWord(os2->ySuperscriptXOffset);
    m.fwdSuperscriptYOffset = ClampWord(os2->ySuperscriptYOffset);
    m.fwdStrikeoutSize = ClampWord(os2->yStrikeoutSize);
    m.fwdStrikeoutPosition = ClampWord(os2->yStrikeoutPosition);
    m.fsType = os2->fsType;
    m.fsSelection = os2->fsSelection;
    m.usWinWeight = os2->usWeightClass;
    std::memcpy(m.achVendId, os2->achVendID, 4);
    std::memcpy(&m.panose, os2->panose, sizeof(m.panose));
    m.wcFirstChar = static_cast<WCHAR>(os2->usFirstCharIndex);
    m.wcLastChar = static_cast<WCHAR>(os2->usLastCharIndex);
  } else {
    m.fwdWinAscender = m.fwdMacAscender;
    // The Windows descent is a positive distance downwards, hence the sign change: -400 becomes
    // 400.
    m.fwdWinDescender = ClampWord(-face->descender);
    m.fwdTypoAscender = m.fwdMacAscender;
    m.fwdTypoDescender = m.fwdMacDescender;
    m.fwdCapHeight = ClampWord(face->ascender * 7 / 10);
    m.fwdXHeight = ClampWord(face->ascender / 2);
    m.usWinWeight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    m.fsSelection = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? FM_SEL_ITALIC : 0;
    // The map is sorted, so front() and back() are the lowest and highest characters; with an
    // empty map both fields stay zero.
    if (!map.empty()) {
      m.wcFirstChar = map.front().first;
      m.wcLastChar = map.back().first;
    }
  }
  // From 16.16 fixed-point degrees to tenths of a degree: -12 degrees is stored as -786432 and
  // gives -120.
  if (post) m.lItalicAngle = static_cast<LONG>(post->italicAngle * 10 / 65536);
  m.lEmbedId = 0;
  m.chFirstChar = 0x20;
  m.chLastChar = 0xFF;
  m.chDefaultChar = 0x1F;
  m.chBreakChar = 0x20;
  m.wcDefaultChar = 0x20;
  m.wcBreakChar = 0x20;
  m.ptlBaseline = POINTL{1, 0};
  m.ptlAspect = POINTL{1, 1};
  m.ptlCaret = POINTL{0, 1};
  m.jWinPitchAndFamily = PitchAndFamilyOf(os2, post);
  const std::vector<BYTE> charsets = CharSetsOf(os2, symbolOnly);
  m.jWinCharSet = charsets.front();

  Names names = givenNames;
  if (names.family.empty()) names.family = ReadName(face, TT_NAME_ID_FONT_FAMILY);
  if (names.style.empty()) names.style = ReadName(face, TT_NAME_ID_FONT_SUBFAMILY);
  if (names.face.empty()) names.face = ReadName(face, TT_NAME_ID_FULL_NAME);
  if (names.unique.empty()) names.unique = ReadName(face, TT_NAME_ID_UNIQUE_ID);
  // Comes after the family was filled in, so a font without a full name goes by its family name.
  if (names.face.empty()) names.face = names.family;

  std::shared_ptr<FontFace> result(new FontFace());
  result->face_index_ = faceIndex;
  result->BuildMetrics(names, m, charsets);
  result->BuildGlyphSet(map, false);
  // ft still points into these bytes. Moving the vector hands over the same buffer, so those
  // pointers hold until ft is destroyed on return.
  result->file_ = std::move(file);
  return result;
}

// Makes a face without a font file. Each character is its own glyph handle, so the text "ba" gives
// (a,97) and (b,98). As file_ stays empty, GetFont returns null for such a face.
std::shared_ptr<FontFace> FontFace::FromMetrics(const Names& names, const IFIMETRICS& metrics,
                                                const std::vector<BYTE>& charsets,
                                                const std::u16string& characters) {
  std::vector<std::pair<WCHAR, HGLYPH>> map;
  for (char16_t c : characters) map.emplace_back(c, c);
  std::sort(map.begin(), map.end());
  map.erase(std::unique(map.begin(), map.end()), map.end());
  std::shared_ptr<FontFace> result(new FontFace());
  std::vector<BYTE> sets = charsets.empty() ? std::vector<BYTE>{metrics.jWinCharSet} : charsets;
  result->BuildMetrics(names, metrics, sets);
  result->BuildGlyphSet(map, true);
  return result;
}

// Defined here, where CFX_Font.h is included, so that the held font is destroyed with its full
// type in view.
FontFace::~FontFace() = default;

void FontFace::BuildMetrics(const Names& names, const IFIMETRICS& base,
                            const std::vector<BYTE>& charsets) {
  // The record, then the four names, then the character-set list (16 bytes,
  // ended by DEFAULT_CHARSET).
  const std::u16string* texts[] = {&names.family, &names.style, &names.face, &names.unique};
  // Rounds up to a multiple of 8, as 13 would become 16. The offsets collected below count bytes
  // from the start of the record.
  size_t size = (sizeof(IFIMETRICS) + 7) & ~size_t{7};
  size_t offsets[4];
  for (int i = 0; i < 4; ++i) {
    offsets[i] = size;
    // The extra character is the terminating zero; the zero fill of ifi_ supplies it, and the copy
    // below leaves it alone.
    size += (texts[i]->size() + 1) * sizeof(char16_t);
  }
  const size_t charsetOffset = size;
  size += 16;
  size = (size + 7) & ~size_t{7};
  ifi_.assign(size, 0);
  IFIMETRICS m = base;
  m.cjThis = static_cast<ULONG>(size);
  m.cjIfiExtra = 0;
  m.dpwszFamilyName = static_cast<PTRDIFF>(offsets[0]);
  m.dpwszStyleName = static_cast<PTRDIFF>(offsets[1]);
  m.dpwszFaceName = static_cast<PTRDIFF>(offsets[2]);
  m.dpwszUniqueName = static_cast<PTRDIFF>(offsets[3]);
  m.dpFontSim = 0;
  m.dpCharSets = static_cast<PTRDIFF>(charsetOffset);
  std::memcpy(ifi_.data(), &m, sizeof(m));
  for (int i = 0; i < 4; ++i)
    std::memcpy(ifi_.data() + offsets[i], texts[i]->data(), texts[i]->size() * sizeof(char16_t));
  size_t n = 0;
  for (BYTE set : charsets) {
    // Stops at 15 entries so that the terminator still fits into the 16 bytes. DEFAULT_CHARSET
    // itself is skipped because it would end the list early.
    if (n == 15) break;
    if (set == DEFAULT_CHARSET) continue;
    ifi_[charsetOffset + n++] = set;
  }
  ifi_[charsetOffset + n] = DEFAULT_CHARSET;
}

// Packs header, runs and glyph handles into one buffer. The map must be sorted by character
// without duplicates: A, B, C, x gives the runs (0,3) and (3,1). With ownHandles no handles are
// stored, and a null phg says that a handle equals its character code.
void FontFace::BuildGlyphSet(const std::vector<std::pair<WCHAR, HGLYPH>>& map, bool ownHandles) {
  // Runs of consecutive characters.
  std::vector<std::pair<size_t, size_t>> runs;  // first index, count
  for (size_t i = 0; i < map.size(); ++i) {
    // A run's count is stored in a USHORT, so a run ends at 0xFFFF characters. map[i - 1] is read
    // only once a run exists, which means i is at least 1.
    if (!runs.empty() && runs.back().second < 0xFFFF &&
        map[i].first == map[i - 1].first + 1) {
      ++runs.back().second;
    } else {
      runs.emplace_back(i, 1);
    }
  }
  const size_t headerSize =
      offsetof(FD_GLYPHSET, awcrun) + std::max<size_t>(runs.size(), 1) * sizeof(WCRUN);
  const size_t handlesOffset = (headerSize + 7) & ~size_t{7};
  const size_t size = handlesOffset + (ownHandles ? 0 : map.size() * sizeof(HGLYPH));
  // Sized once, before any pointer into it is taken: each phg points into this buffer, and a later
  // resize would leave them dangling.
  glyphset_.assign(std::max(size, sizeof(FD_GLYPHSET)), 0);
  auto* set = reinterpret_cast<FD_GLYPHSET*>(glyphset_.data());
  set->cjThis = static_cast<ULONG>(glyphset_.size());
  set->flAccel = 0;
  set->cGlyphsSupported = static_cast<ULONG>(map.size());
  set->cRuns = static_cast<ULONG>(runs.size());
  auto* handles = reinterpret_cast<HGLYPH*>(glyphset_.data() + handlesOffset);
  for (size_t r = 0; r < runs.size(); ++r) {
    WCRUN& run = set->awcrun[r];
    run.wcLow = map[runs[r].first].first;
    run.cGlyphs = static_cast<USHORT>(runs[r].second);
    if (ownHandles) {
      run.phg = nullptr;
      continue;
    }
    run.phg = handles + runs[r].first;
    for (size_t j = 0; j < runs[r].second; ++j) run.phg[j] = map[runs[r].first + j].second;
  }
}

// Changes the finished record in place; a negative value leaves its field alone. The character-set
// list written by BuildMetrics stays as it is.
void FontFace::Override(const Overrides& overrides) {
  IFIMETRICS* m = GetMetrics();
  if (overrides.fsType >= 0) m->fsType = static_cast<USHORT>(overrides.fsType);
  if (overrides.winCharSet >= 0) m->jWinCharSet = static_cast<BYTE>(overrides.winCharSet);
  if (overrides.pitchAndFamily >= 0)
    m->jWinPitchAndFamily = static_cast<BYTE>(overrides.pitchAndFamily);
}

// Loads the font on the first call and keeps it; the face owns the result. A failed load leaves
// font_ empty, so the next call tries again.
CFX_Font* FontFace::GetFont() {
  if (file_.empty()) return nullptr;
  if (!font_) {
    auto font = std::make_unique<CFX_Font>();
    if (!font->LoadMemory(file_.data(), static_cast<DWORD>(file_.size()), face_index_))
      return nullptr;
    font_ = std::move(font);
  }
  return font_.get();
}

}  // namespace platform::ddi
