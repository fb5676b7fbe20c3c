/*
 * Checks two look-ups on single UTF-16 units: a packed property word that holds a character type
 * and a bidirectional class, and a charset number that for some ranges depends on the ANSI code
 * page passed in. The property test takes the word apart by hand and then compares the accessor
 * functions with the same expected values, so a change of the bit layout has to be made in both
 * places.
 */
#include <gtest/gtest.h>

#include "engine/core/fx_charset.h"
#include "engine/core/fx_unicode.h"

namespace {

TEST(UnicodeProperties, TypeAndBidiClassOfRepresentativeCharacters) {
  struct Case {
    FX_WCHAR ch;
    FX_CHARTYPE type;
    FX_BIDICLASS bidi;
  };
  // Type and class vary independently: the Arabic-Indic digit shares its type with the non-joining
  // hamza but has the number class AN, and the Arabic comma has the separator class CS.
  const Case cases[] = {
      {u'\t', FX_CHARTYPE_Tab, FX_BIDICLASS_S},
      {u' ', FX_CHARTYPE_Space, FX_BIDICLASS_WS},
      {u'\u3000', FX_CHARTYPE_Space, FX_BIDICLASS_WS},
      {u'\u200E', FX_CHARTYPE_Control, FX_BIDICLASS_L},  // left-to-right mark
      {u'\u202E', FX_CHARTYPE_Control, FX_BIDICLASS_RLO},
      {u'\n', FX_CHARTYPE_Control, FX_BIDICLASS_B},
      {u'\u0301', FX_CHARTYPE_Combination, FX_BIDICLASS_NSM},
      {u'\u064E', FX_CHARTYPE_Combination, FX_BIDICLASS_NSM},  // Arabic fatha
      {u'7', FX_CHARTYPE_Numeric, FX_BIDICLASS_EN},
      {u'A', FX_CHARTYPE_Normal, FX_BIDICLASS_L},
      {u'\u05D0', FX_CHARTYPE_Normal, FX_BIDICLASS_R},                      // Hebrew alef
      {u'\u0627', FX_CHARTYPE_ArabicRightJoining, FX_BIDICLASS_AL},         // alef
      {u'\u0648', FX_CHARTYPE_ArabicRightJoining, FX_BIDICLASS_AL},         // waw
      {u'\u0628', FX_CHARTYPE_ArabicDualJoining, FX_BIDICLASS_AL},          // beh
      {u'\u0644', FX_CHARTYPE_ArabicDualJoining, FX_BIDICLASS_AL},          // lam
      {u'\u0640', FX_CHARTYPE_ArabicJoinCausing, FX_BIDICLASS_AL},          // tatweel
      {u'\u0621', FX_CHARTYPE_ArabicNormal, FX_BIDICLASS_AL},               // hamza joins nothing
      {u'\u0661', FX_CHARTYPE_ArabicNormal, FX_BIDICLASS_AN},               // Arabic-Indic one
      {u'\u060C', FX_CHARTYPE_ArabicNormal, FX_BIDICLASS_CS},               // Arabic comma
      {u'\uFE8D', FX_CHARTYPE_ArabicForm, FX_BIDICLASS_AL},                 // alef isolated form
      {u'\uFEFB', FX_CHARTYPE_ArabicForm, FX_BIDICLASS_AL},                 // lam-alef ligature
      {u'\uFEFF', FX_CHARTYPE_Control, FX_BIDICLASS_BN},                    // byte-order mark
      {static_cast<FX_WCHAR>(0xD83D), FX_CHARTYPE_Normal, FX_BIDICLASS_L},  // lone surrogate unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.ch));
    DWORD word = FX_GetUnicodeProperties(c.ch);
    // The type constants are already shifted into place, so the masked word is compared directly.
    // The class is a plain number and has to be moved down from bits 6 to 10 first.
    EXPECT_EQ(word & FX_CHARTYPEBITSMASK, static_cast<DWORD>(c.type));
    EXPECT_EQ((word >> 6) & 31, static_cast<DWORD>(c.bidi));
    // 0x7FC0 covers the five class bits from 6 and the four type bits from 11; whatever remains
    // after masking them out must be zero.
    EXPECT_EQ(word & ~0x7FC0u, 0u) << "only bits 6-14 are used";
    EXPECT_EQ(FX_GetCharType(c.ch), c.type);
    EXPECT_EQ(FX_GetBidiClass(c.ch), c.bidi);
  }
  // These two fix the numeric values of the shifted constants: type 1 is 0x0800 and type 11 is
  // 0x5800.
  EXPECT_EQ(FX_CHARTYPE_Tab >> 11, 1);
  EXPECT_EQ(FX_CHARTYPE_ArabicForm >> 11, 11);
}

TEST(CharSetFromUnicode, FollowsTheFontMapTable) {
  struct Case {
    FX_WCHAR ch;
    int charset;
  };
  // Several rows stand at the edge of a range: 0x7E gives 0 but 0x7F gives 1, and 0xFEFC gives 178
  // but 0xFEFD gives 1.
  const Case cases[] = {
      {u'A', 0},     {0x7E, 0},     {0x7F, 1},     {0xE9, 1},     {0x20A9, 129}, {0x4E2D, 134},
      {0x2013, 134}, {0xE7C7, 134}, {0x3001, 134}, {0x3042, 128}, {0x30A2, 128}, {0xFF61, 128},
      {0xAC00, 129}, {0x3131, 129}, {0x0E01, 222}, {0x03A9, 161}, {0x1F00, 161}, {0x0627, 178},
      {0xFEFC, 178}, {0xFEFD, 1},   {0x05D0, 177}, {0x0416, 204}, {0x011E, 162}, {0x0131, 162},
      {0x0100, 238}, {0x024F, 238}, {0x1EA0, 163}, {0x9FA6, 1},   {0xFF10, 1},   {0x2E80, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.ch));
    // 1252 is not a CJK code page, so the shared ranges use their fallback: 0x4E2D and 0x3001 give
    // 134, while 0xFF10 and 0x2E80 give 1.
    EXPECT_EQ(CharSetFromUnicode(c.ch, 1252), c.charset);
  }
}

TEST(CharSetFromUnicode, SharedCJKRangesFollowTheAnsiCodePage) {
  // U+4E2D (Han), U+3001 (ideographic comma), U+FF10 (full-width digit).
  for (FX_WCHAR ch : {u'\u4E2D', u'\u3001', u'\uFF10', u'\u2E80'}) {
    // For these four characters the code page alone decides, and both Chinese pages, 936 and 950,
    // lead to 134.
    EXPECT_EQ(CharSetFromUnicode(ch, 932), 128);
    EXPECT_EQ(CharSetFromUnicode(ch, 936), 134);
    EXPECT_EQ(CharSetFromUnicode(ch, 949), 129);
    EXPECT_EQ(CharSetFromUnicode(ch, 950), 134);
  }
  // Outside the shared ranges the code page does not matter.
  EXPECT_EQ(CharSetFromUnicode(0x3042, 949), 128);
  EXPECT_EQ(CharSetFromUnicode(u'a', 932), 0);
}

}  // namespace
