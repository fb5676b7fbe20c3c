#pragma once

// Tables that tie the Windows font world (face names, charset numbers, code
// pages) to what is installed on Linux (fontconfig families and languages).

#include <string>
#include <vector>

#include "engine/core/fx_system.h"

// Windows charset numbers (LOGFONT lfCharSet).
constexpr int FXFONT_ANSI_CHARSET = 0;
constexpr int FXFONT_DEFAULT_CHARSET = 1;
constexpr int FXFONT_SYMBOL_CHARSET = 2;
constexpr int FXFONT_SHIFTJIS_CHARSET = 128;
constexpr int FXFONT_HANGEUL_CHARSET = 129;
constexpr int FXFONT_GB2312_CHARSET = 134;
constexpr int FXFONT_CHINESEBIG5_CHARSET = 136;
constexpr int FXFONT_GREEK_CHARSET = 161;
constexpr int FXFONT_TURKISH_CHARSET = 162;
constexpr int FXFONT_VIETNAMESE_CHARSET = 163;
constexpr int FXFONT_HEBREW_CHARSET = 177;
constexpr int FXFONT_ARABIC_CHARSET = 178;
constexpr int FXFONT_BALTIC_CHARSET = 186;
constexpr int FXFONT_RUSSIAN_CHARSET = 204;
constexpr int FXFONT_THAI_CHARSET = 222;
constexpr int FXFONT_EASTEUROPE_CHARSET = 238;
// Any charset: used for embedded fonts whose charset is unknown.
constexpr int FXFONT_ANY_CHARSET = 0x7FFFFFFF;

// Style flags, PDF font-descriptor bits (the same definitions as CFX_Font.h).
#ifndef FXFONT_FIXED_PITCH
#define FXFONT_FIXED_PITCH 0x01
#endif
#ifndef FXFONT_SERIF
#define FXFONT_SERIF 0x02
#endif
#ifndef FXFONT_SYMBOLIC
#define FXFONT_SYMBOLIC 0x04
#endif
#ifndef FXFONT_SCRIPT
#define FXFONT_SCRIPT 0x08
#endif
#ifndef FXFONT_ITALIC
#define FXFONT_ITALIC 0x40
#endif
#ifndef FXFONT_BOLD
#define FXFONT_BOLD 0x40000
#endif

// The charsets a font can be asked for, in the order the tables list them.
const std::vector<int>& FX_GetKnownCharsets();

// The fontconfig language tag of a charset ("en" for 0, "ja" for 128, "ar"
// for 178, ...); null for the default and symbol charsets and unknown ones.
const char* FX_GetCharsetLanguage(int charset);

// Windows ANSI code page of a charset (1252 for 0, 932 for 128, ...); 0 when
// the charset has none.
int FX_GetCodePageFromCharset(int charset);

// The charset whose ANSI code page is cp; 1 (default) when none.
int FX_GetCharsetFromCodePage(int cp);

// Characters a face must have to count as serving a charset. Empty for 0/1
// (basic Latin is checked instead) and for the symbol charset.
const std::vector<uint32_t>& FX_GetCharsetSampleChars(int charset);

// Whether the charset is one of the four CJK charsets.
bool FX_IsCJKCharset(int charset);

// Linux families that stand in for a Windows or PostScript face name, best
// first. Names compare without case and without blanks, dashes and
// underscores ("TimesNewRoman" finds "Times New Roman"). Empty when the name
// is not in the table.
std::vector<std::string> FX_GetSubstituteFamilies(const std::string& faceName);

// Installed-looking families tried for a charset when the asked family is not
// available (CJK faces for 128/129/134/136, DejaVu Sans for scripts Liberation
// does not cover, ...).
std::vector<std::string> FX_GetCharsetFallbackFamilies(int charset);

// The Windows face the system uses by default for a charset: "Arial" for 0,
// 161, 162, 177, 178, 186 and 204, "Symbol" for 2, "MS Gothic" for 128,
// "Batang" for 129, "SimSun" for 134, "MingLiU" for 136, "Tahoma" for 238;
// empty otherwise.
std::string FX_GetDefaultFaceForCharset(int charset);

// A family name reduced for comparison: lower case ASCII, blanks, '-' and '_'
// removed.
std::string FX_NormalizeFamilyKey(const std::string& name);

// The canonical standard-14 font name ("Helvetica-Bold", "Times-Roman",
// "Symbol", ...) for a standard family name plus style flags, or empty when
// the name is not a standard family. Style suffixes in the name count too:
// "Helvetica,Bold" and "Helvetica" with FXFONT_BOLD both give
// "Helvetica-Bold"; "Times Roman" and "Times" give "Times-Roman".
std::string FX_GetStandardFontName(const std::string& name, DWORD flags);
