#include "engine/graphics/fx_font_tables.h"

#include <algorithm>
#include <cstring>

namespace {

// Ties one charset to its code page and language. Charsets and code pages are both unique in the
// table, which is what lets it be searched in either direction.
struct CharsetRow {
  int charset;
  int codePage;
  // Null when no language fits, as for the symbol charset.
  const char* language;
};

// Charset, ANSI code page, fontconfig language.
constexpr CharsetRow kCharsetRows[] = {
    {FXFONT_ANSI_CHARSET, 1252, "en"},
    {FXFONT_SYMBOL_CHARSET, 42, nullptr},
    {FXFONT_SHIFTJIS_CHARSET, 932, "ja"},
    {FXFONT_HANGEUL_CHARSET, 949, "ko"},
    {FXFONT_GB2312_CHARSET, 936, "zh-cn"},
    {FXFONT_CHINESEBIG5_CHARSET, 950, "zh-tw"},
    {FXFONT_GREEK_CHARSET, 1253, "el"},
    {FXFONT_TURKISH_CHARSET, 1254, "tr"},
    {FXFONT_VIETNAMESE_CHARSET, 1258, "vi"},
    {FXFONT_HEBREW_CHARSET, 1255, "he"},
    {FXFONT_ARABIC_CHARSET, 1256, "ar"},
    {FXFONT_BALTIC_CHARSET, 1257, "lt"},
    {FXFONT_RUSSIAN_CHARSET, 1251, "ru"},
    {FXFONT_THAI_CHARSET, 874, "th"},
    {FXFONT_EASTEUROPE_CHARSET, 1250, "pl"},
};

// Gives a pointer into the constant table, valid for the whole run, or null for a charset without
// a row, such as FXFONT_DEFAULT_CHARSET.
const CharsetRow* FindCharsetRow(int charset) {
  for (const CharsetRow& row : kCharsetRows) {
    if (row.charset == charset)
      return &row;
  }
  return nullptr;
}

// Families tried for CJK text, by charset. Noto CJK first (best coverage and
// both styles), then the common free CJK faces.
const std::vector<std::string>& JapaneseFamilies() {
  // Order is preference, so a new family belongs where it should rank. The list is built on the
  // first call and returned by reference; callers that return a vector by value make a copy.
  static const std::vector<std::string> v = {
      "Noto Sans CJK JP", "Noto Serif CJK JP", "IPAGothic", "IPAPGothic",
      "IPAMincho", "TakaoGothic", "VL Gothic", "Source Han Sans JP",
      "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Droid Sans Fallback"};
  return v;
}
// The Korean faces come first; the WenQuanYi and Droid families at the end are shared with the
// other CJK lists as later choices.
const std::vector<std::string>& KoreanFamilies() {
  static const std::vector<std::string> v = {
      "Noto Sans CJK KR", "Noto Serif CJK KR", "NanumGothic", "NanumMyeongjo",
      "UnDotum", "UnBatang", "Source Han Sans KR", "WenQuanYi Micro Hei",
      "WenQuanYi Zen Hei", "Droid Sans Fallback"};
  return v;
}
// Here the WenQuanYi faces rank directly after Noto, higher than in the Japanese and Korean lists.
const std::vector<std::string>& SimplifiedChineseFamilies() {
  static const std::vector<std::string> v = {
      "Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Micro Hei",
      "WenQuanYi Zen Hei", "Source Han Sans SC", "AR PL UMing CN",
      "AR PL UKai CN", "Droid Sans Fallback"};
  return v;
}
// Parallels the simplified list, with the TC and TW variants of the regional families in place of
// SC and CN.
const std::vector<std::string>& TraditionalChineseFamilies() {
  static const std::vector<std::string> v = {
      "Noto Sans CJK TC", "Noto Serif CJK TC", "WenQuanYi Micro Hei",
      "WenQuanYi Zen Hei", "Source Han Sans TC", "AR PL UMing TW",
      "AR PL UKai TW", "Droid Sans Fallback"};
  return v;
}

enum class SubstKind { kList, kJapanese, kKorean, kSimplified, kTraditional };

struct SubstRow {
  const char* key;  // normalised face name (see FX_NormalizeFamilyKey)
  SubstKind kind;
  // Must not be null for kList, since SplitFamilies reads it; the CJK kinds ignore it and leave it
  // null.
  const char* families;  // '|'-separated, for kList
};

// Windows and PostScript face names and the Linux families that stand in for
// them, metric-compatible faces first.
constexpr SubstRow kSubstRows[] = {
    {"arial", SubstKind::kList, "Liberation Sans|Arimo|DejaVu Sans"},
    {"arialmt", SubstKind::kList, "Liberation Sans|Arimo|DejaVu Sans"},
    {"helvetica", SubstKind::kList, "Liberation Sans|Arimo|DejaVu Sans"},
    {"helveticaneue", SubstKind::kList, "Liberation Sans|Arimo|DejaVu Sans"},
    {"arialnarrow", SubstKind::kList, "Liberation Sans Narrow|Liberation Sans"},
    {"timesnewroman", SubstKind::kList, "Liberation Serif|Tinos|DejaVu Serif"},
    {"timesnewromanps", SubstKind::kList, "Liberation Serif|Tinos|DejaVu Serif"},
    {"timesnewromanpsmt", SubstKind::kList, "Liberation Serif|Tinos|DejaVu Serif"},
    {"times", SubstKind::kList, "Liberation Serif|Tinos|DejaVu Serif"},
    {"timesroman", SubstKind::kList, "Liberation Serif|Tinos|DejaVu Serif"},
    {"couriernew", SubstKind::kList, "Liberation Mono|Cousine|DejaVu Sans Mono"},
    {"couriernewpsmt", SubstKind::kList, "Liberation Mono|Cousine|DejaVu Sans Mono"},
    {"courier", SubstKind::kList, "Liberation Mono|Cousine|DejaVu Sans Mono"},
    {"tahoma", SubstKind::kList, "DejaVu Sans|Liberation Sans"},
    {"verdana", SubstKind::kList, "DejaVu Sans|Liberation Sans"},
    {"segoeui", SubstKind::kList, "DejaVu Sans|Liberation Sans"},
    {"microsoftsansserif", SubstKind::kList, "DejaVu Sans|Liberation Sans"},
    {"mssansserif", SubstKind::kList, "DejaVu Sans|Liberation Sans"},
    {"msshelldlg", SubstKind::kList, "DejaVu Sans|Liberation Sans"},
    {"msshelldlg2", SubstKind::kList, "DejaVu Sans|Liberation Sans"},
    {"lucidasansunicode", SubstKind::kList, "DejaVu Sans|Liberation Sans"},
    {"trebuchetms", SubstKind::kList, "DejaVu Sans|Liberation Sans"},
    {"calibri", SubstKind::kList, "Carlito|Liberation Sans|DejaVu Sans"},
    {"cambria", SubstKind::kList, "Caladea|Liberation Serif|DejaVu Serif"},
    {"georgia", SubstKind::kList, "DejaVu Serif|Liberation Serif"},
    {"msserif", SubstKind::kList, "Liberation Serif|DejaVu Serif"},
    {"consolas", SubstKind::kList, "DejaVu Sans Mono|Liberation Mono"},
    {"lucidaconsole", SubstKind::kList, "DejaVu Sans Mono|Liberation Mono"},
    {"symbol", SubstKind::kList, "OpenSymbol|DejaVu Sans"},
    // Japanese
    {"msgothic", SubstKind::kJapanese, nullptr},
    {"mspgothic", SubstKind::kJapanese, nullptr},
    {"msuigothic", SubstKind::kJapanese, nullptr},
    {"msmincho", SubstKind::kJapanese, nullptr},
    {"mspmincho", SubstKind::kJapanese, nullptr},
    {"meiryo", SubstKind::kJapanese, nullptr},
    {"meiryoui", SubstKind::kJapanese, nullptr},
    {"yugothic", SubstKind::kJapanese, nullptr},
    {"yumincho", SubstKind::kJapanese, nullptr},
    {"kozminpr6n", SubstKind::kJapanese, nullptr},
    {"kozgopr6n", SubstKind::kJapanese, nullptr},
    {"\xef\xbc\xad\xef\xbc\xb3\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf",
     SubstKind::kJapanese, nullptr},  // MS Gothic in its native spelling
    {"\xef\xbc\xad\xef\xbc\xb3\xe6\x98\x8e\xe6\x9c\x9d", SubstKind::kJapanese,
     nullptr},  // MS Mincho in its native spelling
    // Korean
    {"batang", SubstKind::kKorean, nullptr},
    {"batangche", SubstKind::kKorean, nullptr},
    {"gulim", SubstKind::kKorean, nullptr},
    {"gulimche", SubstKind::kKorean, nullptr},
    {"dotum", SubstKind::kKorean, nullptr},
    {"dotumche", SubstKind::kKorean, nullptr},
    {"gungsuh", SubstKind::kKorean, nullptr},
    {"malgungothic", SubstKind::kKorean, nullptr},
    {"\xea\xb5\xb4\xeb\xa6\xbc", SubstKind::kKorean, nullptr},  // Gulim
    {"\xeb\xb0\x94\xed\x83\x95", SubstKind::kKorean, nullptr},  // Batang
    // Simplified Chinese
    {"simsun", SubstKind::kSimplified, nullptr},
    {"nsimsun", SubstKind::kSimplified, nullptr},
    {"simhei", SubstKind::kSimplified, nullptr},
    {"simkai", SubstKind::kSimplified, nullptr},
    {"kaiti", SubstKind::kSimplified, nullptr},
    {"fangsong", SubstKind::kSimplified, nullptr},
    {"microsoftyahei", SubstKind::kSimplified, nullptr},
    {"microsoftyaheiui", SubstKind::kSimplified, nullptr},
    {"stsong", SubstKind::kSimplified, nullptr},
    {"adobesongstdl", SubstKind::kSimplified, nullptr},
    {"\xe5\xae\x8b\xe4\xbd\x93", SubstKind::kSimplified, nullptr},  // SimSun
    {"\xe9\xbb\x91\xe4\xbd\x93", SubstKind::kSimplified, nullptr},  // SimHei
    // Traditional Chinese
    {"mingliu", SubstKind::kTraditional, nullptr},
    {"pmingliu", SubstKind::kTraditional, nullptr},
    {"mingliuhkscs", SubstKind::kTraditional, nullptr},
    {"microsoftjhenghei", SubstKind::kTraditional, nullptr},
    {"dfkaisb", SubstKind::kTraditional, nullptr},
    {"adobemingstdl", SubstKind::kTraditional, nullptr},
    {"\xe6\x96\xb0\xe7\xb4\xb0\xe6\x98\x8e\xe9\xab\x94", SubstKind::kTraditional,
     nullptr},  // PMingLiU
    {"\xe7\xb4\xb0\xe6\x98\x8e\xe9\xab\x94", SubstKind::kTraditional,
     nullptr},  // MingLiU
};

// Cuts a '|'-separated list into names, keeping their order. The list must be a non-null,
// zero-terminated string.
std::vector<std::string> SplitFamilies(const char* list) {
  std::vector<std::string> out;
  const char* start = list;
  for (const char* p = list;; ++p) {
    // The terminator ends a name just as '|' does, so the last name is stored before the loop
    // stops. "Carlito|Liberation Sans" gives two entries.
    if (*p == '|' || *p == '\0') {
      // Empty pieces are dropped, so an empty list gives no names and a doubled or trailing '|'
      // does no harm.
      if (p > start)
        out.emplace_back(start, p - start);
      if (*p == '\0')
        break;
      start = p + 1;
    }
  }
  return out;
}

// Turns a table row into its family names. The CJK kinds return a copy of the shared list, which
// the caller may change freely; kList leaves the switch and has its own string split.
std::vector<std::string> FamiliesOfKind(SubstKind kind, const char* list) {
  switch (kind) {
    case SubstKind::kJapanese:
      return JapaneseFamilies();
    case SubstKind::kKorean:
      return KoreanFamilies();
    case SubstKind::kSimplified:
      return SimplifiedChineseFamilies();
    case SubstKind::kTraditional:
      return TraditionalChineseFamilies();
    case SubstKind::kList:
      break;
  }
  return SplitFamilies(list);
}

// Compares with ASCII case folding only, independent of the locale. Unlike FX_NormalizeFamilyKey
// it keeps dashes significant, which the style suffixes such as "-Bold" rely on.
bool EqualsNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  // Equal lengths are settled first, so the loop can index both strings up to n.
  if (a.size() != n)
    return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

}  // namespace

const std::vector<int>& FX_GetKnownCharsets() {
  // The lambda runs once, on the first call, and copies the charset column out of kCharsetRows. A
  // new table row therefore shows up here by itself. FXFONT_DEFAULT_CHARSET and FXFONT_ANY_CHARSET
  // have no row and are not listed.
  static const std::vector<int> v = [] {
    std::vector<int> out;
    for (const CharsetRow& row : kCharsetRows)
      out.push_back(row.charset);
    return out;
  }();
  return v;
}

const char* FX_GetCharsetLanguage(int charset) {
  const CharsetRow* row = FindCharsetRow(charset);
  // Null has two sources: a charset without a row, or a row whose language is null. Callers can't
  // tell them apart.
  return row ? row->language : nullptr;
}

int FX_GetCodePageFromCharset(int charset) {
  const CharsetRow* row = FindCharsetRow(charset);
  // The symbol charset does have a row and gives 42, so 0 means only that the charset is not in
  // the table.
  return row ? row->codePage : 0;
}

// Searches the same table by its other column: 936 gives 134. An unknown page, including the 0
// that FX_GetCodePageFromCharset returns for the default charset, gives the default charset.
int FX_GetCharsetFromCodePage(int cp) {
  for (const CharsetRow& row : kCharsetRows) {
    if (row.codePage == cp)
      return row.charset;
  }
  return FXFONT_DEFAULT_CHARSET;
}

const std::vector<uint32_t>& FX_GetCharsetSampleChars(int charset) {
  // The lists are static because the function returns a reference; a local vector would be gone by
  // the time the caller read it. This one serves the charsets without samples.
  static const std::vector<uint32_t> none;
  static const std::vector<uint32_t> japanese = {0x3042, 0x30A2, 0x65E5};
  static const std::vector<uint32_t> korean = {0xAC00, 0xD55C};
  // The simplified and traditional lists share 0x4E2D, so only their second character separates a
  // face for one from a face for the other.
  static const std::vector<uint32_t> simplified = {0x4E2D, 0x6C49};
  static const std::vector<uint32_t> traditional = {0x4E2D, 0x7E41};
  static const std::vector<uint32_t> greek = {0x0391, 0x03B1, 0x03C9};
  static const std::vector<uint32_t> turkish = {0x011F, 0x0130, 0x015F};
  static const std::vector<uint32_t> vietnamese = {0x01B0, 0x1EA1};
  static const std::vector<uint32_t> hebrew = {0x05D0, 0x05E9};
  static const std::vector<uint32_t> arabic = {0x0627, 0x0628, 0x0645};
  static const std::vector<uint32_t> baltic = {0x0101, 0x0117, 0x0173};
  static const std::vector<uint32_t> cyrillic = {0x0416, 0x0430, 0x044F};
  static const std::vector<uint32_t> thai = {0x0E01, 0x0E32};
  static const std::vector<uint32_t> easteurope = {0x0151, 0x0159, 0x017C};
  switch (charset) {
    case FXFONT_SHIFTJIS_CHARSET:
      return japanese;
    case FXFONT_HANGEUL_CHARSET:
      return korean;
    case FXFONT_GB2312_CHARSET:
      return simplified;
    case FXFONT_CHINESEBIG5_CHARSET:
      return traditional;
    case FXFONT_GREEK_CHARSET:
      return greek;
    case FXFONT_TURKISH_CHARSET:
      return turkish;
    case FXFONT_VIETNAMESE_CHARSET:
      return vietnamese;
    case FXFONT_HEBREW_CHARSET:
      return hebrew;
    case FXFONT_ARABIC_CHARSET:
      return arabic;
    case FXFONT_BALTIC_CHARSET:
      return baltic;
    case FXFONT_RUSSIAN_CHARSET:
      return cyrillic;
    case FXFONT_THAI_CHARSET:
      return thai;
    case FXFONT_EASTEUROPE_CHARSET:
      return easteurope;
    // The ANSI, default, symbol and any-charset values all end here, as does an unknown number. An
    // empty result means there is nothing to test, not that a face fails.
    default:
      return none;
  }
}

bool FX_IsCJKCharset(int charset) {
  return charset == FXFONT_SHIFTJIS_CHARSET ||
         charset == FXFONT_HANGEUL_CHARSET || charset == FXFONT_GB2312_CHARSET ||
         charset == FXFONT_CHINESEBIG5_CHARSET;
}

// Builds the form used as a lookup key: "Times-New_Roman" and "Times New Roman" both become
// "timesnewroman". Bytes outside ASCII pass through unchanged, so keys in native spelling must
// match byte for byte. Commas and '@' are kept too.
std::string FX_NormalizeFamilyKey(const std::string& name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name) {
    if (c == ' ' || c == '-' || c == '_')
      continue;
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    key.push_back(c);
  }
  return key;
}

// Looks for the whole reduced name, with no partial matching and no removal of style words: "Times
// New Roman" finds its row, but "Arial Bold" becomes "arialbold" and finds none. "@MS Gothic" is
// reduced to "@msgothic", loses the '@' and gets the Japanese list.
std::vector<std::string> FX_GetSubstituteFamilies(const std::string& faceName) {
  std::string key = FX_NormalizeFamilyKey(faceName);
  // A leading '@' names the vertical-writing variant of the same face.
  if (!key.empty() && key[0] == '@')
    key.erase(0, 1);
  for (const SubstRow& row : kSubstRows) {
    if (key == row.key)
      return FamiliesOfKind(row.kind, row.families);
  }
  return {};
}

// Chooses by script alone, without looking at any face name. The result is never empty, because
// charsets without a case of their own, unknown numbers included, get the general sans-serif list.
std::vector<std::string> FX_GetCharsetFallbackFamilies(int charset) {
  switch (charset) {
    case FXFONT_SHIFTJIS_CHARSET:
      return JapaneseFamilies();
    case FXFONT_HANGEUL_CHARSET:
      return KoreanFamilies();
    case FXFONT_GB2312_CHARSET:
      return SimplifiedChineseFamilies();
    case FXFONT_CHINESEBIG5_CHARSET:
      return TraditionalChineseFamilies();
    case FXFONT_ARABIC_CHARSET:
      return {"DejaVu Sans", "Noto Sans Arabic", "Noto Naskh Arabic",
              "Noto Kufi Arabic", "KacstOne", "FreeSerif"};
    case FXFONT_HEBREW_CHARSET:
      return {"Liberation Sans", "DejaVu Sans", "Noto Sans Hebrew",
              "FreeSans"};
    case FXFONT_THAI_CHARSET:
      return {"Noto Sans Thai", "Loma", "Garuda", "Norasi", "DejaVu Sans",
              "FreeSerif"};
    case FXFONT_SYMBOL_CHARSET:
      return {"OpenSymbol", "DejaVu Sans"};
    // Greek, Turkish, Baltic, Russian, East European and Vietnamese text is served from here along
    // with ANSI.
    default:
      return {"Liberation Sans", "DejaVu Sans", "FreeSans"};
  }
}

// Each face named here also has a row in kSubstRows, so the result can be passed to
// FX_GetSubstituteFamilies to reach Linux families. Keep that true when adding a face.
std::string FX_GetDefaultFaceForCharset(int charset) {
  switch (charset) {
    case FXFONT_ANSI_CHARSET:
    case FXFONT_GREEK_CHARSET:
    case FXFONT_TURKISH_CHARSET:
    case FXFONT_HEBREW_CHARSET:
    case FXFONT_ARABIC_CHARSET:
    case FXFONT_BALTIC_CHARSET:
    case FXFONT_RUSSIAN_CHARSET:
      return "Arial";
    case FXFONT_SYMBOL_CHARSET:
      return "Symbol";
    case FXFONT_SHIFTJIS_CHARSET:
      return "MS Gothic";
    case FXFONT_HANGEUL_CHARSET:
      return "Batang";
    case FXFONT_GB2312_CHARSET:
      return "SimSun";
    case FXFONT_CHINESEBIG5_CHARSET:
      return "MingLiU";
    case FXFONT_EASTEUROPE_CHARSET:
      return "Tahoma";
    // Thai, Vietnamese, the default charset and unknown numbers have no default face, so callers
    // must be ready for an empty string.
    default:
      return std::string();
  }
}

// Works in three steps: split a style off the name, merge it with the flags, then match the
// remaining family and pick the variant. Style in the name can add bold or italic but never
// cancels a flag, so "Times-Roman" with FXFONT_BOLD gives "Times-Bold".
std::string FX_GetStandardFontName(const std::string& name, DWORD flags) {
  bool bold = (flags & FXFONT_BOLD) != 0;
  bool italic = (flags & FXFONT_ITALIC) != 0;
  std::string base = name;
  // Style given in the name: "Base,Bold", "Base-BoldOblique", ...
  size_t cut = base.find(',');
  // Suffixes are tried only when there is no comma; a comma already marks where the style starts.
  if (cut == std::string::npos) {
    for (const char* suffix : {"-BoldOblique", "-BoldItalic", "-Bold",
                               "-Oblique", "-Italic", "-Roman"}) {
      size_t n = std::strlen(suffix);
      // The name must be longer than the suffix, so a name that is nothing but "-Bold" is not
      // reduced to an empty family.
      if (base.size() > n && EqualsNoCase(base.substr(base.size() - n), suffix)) {
        cut = base.size() - n;
        break;
      }
    }
  }
  if (cut != std::string::npos) {
    // Skips the comma or dash at the cut. "Helvetica,Bold Italic" yields "bolditalic", which sets
    // both styles, and the answer is "Helvetica-BoldOblique". The style has to be read before the
    // erase below removes it.
    std::string style = FX_NormalizeFamilyKey(base.substr(cut + 1));
    if (style.find("bold") != std::string::npos)
      bold = true;
    if (style.find("italic") != std::string::npos ||
        style.find("oblique") != std::string::npos)
      italic = true;
    base.erase(cut);
  }
  std::string key = FX_NormalizeFamilyKey(base);
  // Helvetica and Courier name their slanted variants Oblique, while Times uses Italic and calls
  // its plain face "Times-Roman", so each family needs its own set of names.
  if (key == "helvetica") {
    return bold ? (italic ? "Helvetica-BoldOblique" : "Helvetica-Bold")
                : (italic ? "Helvetica-Oblique" : "Helvetica");
  }
  if (key == "courier") {
    return bold ? (italic ? "Courier-BoldOblique" : "Courier-Bold")
                : (italic ? "Courier-Oblique" : "Courier");
  }
  // "Times-Roman" arrives here as "times", its suffix already cut, while "Times Roman" has no dash
  // to cut at and arrives as "timesroman".
  if (key == "times" || key == "timesroman") {
    return bold ? (italic ? "Times-BoldItalic" : "Times-Bold")
                : (italic ? "Times-Italic" : "Times-Roman");
  }
  // Symbol and ZapfDingbats have a single face each, so bold and italic are ignored from here on.
  if (key == "symbol")
    return "Symbol";
  if (key == "zapfdingbats" || key == "dingbats")
    return "ZapfDingbats";
  return std::string();
}
