/*
 * Exercises CFX_WideString, whose lengths and indices count UTF-16 units, so a character outside
 * the BMP takes two. Conversions are checked in both directions against UTF-8, both UTF-16 byte
 * orders and several code pages, including what damaged or unmappable input turns into. Copies
 * share a buffer until one is edited. The formatting tests fix a printf dialect in which %s takes
 * a wide string and %hs a narrow one.
 */
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

namespace {

TEST(CFX_WideString, LengthsCountUtf16Units) {
  CFX_WideString s(u"a\U0001F600b");
  // One unit for 'a', two for the surrogate pair and one for 'b'. Index 4 is past the end and
  // reads 0.
  EXPECT_EQ(s.GetLength(), 4);
  EXPECT_EQ(s[1], 0xD83D);
  EXPECT_EQ(s[2], 0xDE00);
  EXPECT_EQ(s[4], 0);
  EXPECT_EQ(s.ToU16String(), u"a\U0001F600b");
  EXPECT_EQ(CFX_WideString(u"abc", 2), u"ab");
  EXPECT_EQ(CFX_WideString(std::u16string(u"xy")), u"xy");
  // Seen as bytes, the 16-bit terminator begins with a zero byte, so it compares as an empty C
  // string.
  EXPECT_STREQ(reinterpret_cast<const char*>(CFX_WideString().c_str()), "");
}

TEST(CFX_WideString, CopyOnWrite_CopiesShareUntilChanged) {
  CFX_WideString a(u"text");
  CFX_WideString b = a;
  EXPECT_EQ(a.GetID(), b.GetID());
  b.SetAt(0, u'T');
  EXPECT_NE(a.GetID(), b.GetID());
  EXPECT_EQ(a, u"text");
  EXPECT_EQ(b, u"Text");
  CFX_WideString c = a;
  c.MakeUpper();
  CFX_WideString d = a;
  d += u'!';
  CFX_WideString e = a;
  FX_WCHAR* buf = e.GetBuffer(2);
  buf[0] = u'n';
  // The length of 1 keeps only buf[0], so buf[1] need not be written.
  e.ReleaseBuffer(1);
  EXPECT_EQ(c, u"TEXT");
  EXPECT_EQ(d, u"text!");
  EXPECT_EQ(e, u"n");
  EXPECT_EQ(a, u"text");
}

TEST(CFX_WideString, Utf8_RoundTripAndInvalidInput) {
  const std::u16string samples[] = {u"", u"plain", u"\u00E9\u4E2D\u6587", u"\U0001F600\U00010348"};
  for (const auto& sample : samples) {
    CFX_WideString w(sample);
    // The view points into a temporary byte string, which lives until the end of the full
    // expression, so the decoder may still read it.
    EXPECT_EQ(CFX_WideString::FromUTF8(w.UTF8Encode().AsStringView()), w);
  }
  EXPECT_EQ(CFX_WideString(u"\u4E2D").UTF8Encode(), "\xE4\xB8\xAD");
  // Broken sequences and unpaired surrogates become U+FFFD.
  EXPECT_EQ(CFX_WideString::FromUTF8("a\xFF" "b"), u"a\uFFFDb");
  // Two bytes of a three-byte sequence give one replacement character, not one per byte.
  EXPECT_EQ(CFX_WideString::FromUTF8("\xE4\xB8"), u"\uFFFD");
  std::u16string lone = u"x";
  lone.push_back(static_cast<char16_t>(0xD800));
  EXPECT_EQ(CFX_WideString(lone).UTF8Encode(), "x\xEF\xBF\xBD");
  EXPECT_EQ(CFX_WideString::FromUTF8(nullptr, 3), u"");
}

TEST(CFX_WideString, Utf16_BothByteOrders) {
  CFX_WideString w(u"A\u4E2D\U0001F600");
  CFX_ByteString le = w.UTF16LE_Encode();
  CFX_ByteString be = w.UTF16BE_Encode();
  // Four units make eight bytes, with no byte order mark in front. The view needs its length
  // because the data holds zero bytes.
  EXPECT_EQ(le, std::string_view("A\0\x2D\x4E\x3D\xD8\x00\xDE", 8));
  EXPECT_EQ(be, std::string_view("\0A\x4E\x2D\xD8\x3D\xDE\x00", 8));
  EXPECT_EQ(CFX_WideString::FromUTF16LE(le.GetPtr(), le.GetLength()), w);
  EXPECT_EQ(CFX_WideString::FromUTF16BE(be.GetPtr(), be.GetLength()), w);
  // An odd trailing byte is ignored.
  EXPECT_EQ(CFX_WideString::FromUTF16BE(be.GetPtr(), 3), u"A");
  EXPECT_EQ(CFX_WideString::FromUTF16LE(nullptr, 4), u"");
}

// Each case is used in both directions, so its text must survive the code page without loss.
struct CodePageCase {
  int code_page;
  std::u16string text;
  std::string bytes;
};

TEST(CFX_WideString, CodePages_RoundTrip) {
  const CodePageCase cases[] = {
      {1252, u"caf\u00E9 \u20AC", "caf\xE9 \x80"},
      {932, u"\u65E5\u672C\u8A9E", "\x93\xFA\x96\x7B\x8C\xEA"},  // Shift-JIS
      {936, u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},                // GBK
      {949, u"\uD55C\uAD6D", "\xC7\xD1\xB1\xB9"},
      {950, u"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"},                // Big5
      {65001, u"\u00E9", "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    // The streamed code page names the failing row.
    EXPECT_EQ(CFX_WideString(c.text).ToCodePage(c.code_page), c.bytes) << c.code_page;
    EXPECT_EQ(CFX_WideString::FromCodePage(c.bytes, c.code_page), c.text) << c.code_page;
  }
  EXPECT_EQ(CFX_WideString::FromLocal("\x93\xFA", "Shift_JIS"), u"\u65E5");
  EXPECT_EQ(CFX_WideString(u"\u4E2D").ToLocal("GBK"), "\xD6\xD0");
}

TEST(CFX_WideString, CodePages_UnmappableAndUnknown) {
  EXPECT_EQ(CFX_WideString(u"a\u4E2Db").ToCodePage(1252), "a?b");
  // U+1F600 is two units but leaves a single '?', so a pair is replaced as one character.
  EXPECT_EQ(CFX_WideString(u"\u65E5\U0001F600").ToCodePage(932), "\x93\xFA?");
  // An unknown code page or charset gives an empty result, in both directions.
  EXPECT_EQ(CFX_WideString(u"x").ToCodePage(12345), "");
  EXPECT_EQ(CFX_WideString::FromCodePage("x", 12345), u"");
  EXPECT_EQ(CFX_WideString(u"x").ToLocal("no-such-charset"), "");
  // The default local charset is UTF-8 and can be changed.
  EXPECT_EQ(CFX_WideString(u"\u00E9").ToLocal(), "\xC3\xA9");
  CFX_WideString::SetLocalCharset("windows-1252");
  // The charset is a static setting that outlives this test. Both results are taken while it is
  // windows-1252, and it is set again with null before they are checked.
  CFX_ByteString local = CFX_WideString(u"\u00E9").ToLocal();
  CFX_WideString back = CFX_WideString::FromLocal("\xE9");
  CFX_WideString::SetLocalCharset(nullptr);
  EXPECT_EQ(local, "\xE9");
  EXPECT_EQ(back, u"\u00E9");
}

TEST(CFX_WideString, Format_WideStringsAndNumbers) {
  CFX_WideString s;
  s.Format(u"Change '%s' Property", u"Color");
  EXPECT_EQ(s, u"Change 'Color' Property");
  // Without a 0 flag the width pads with spaces, so month 3 prints as " 3".
  s.Format(u"%4d-%2d-%2d %2d:%2d:%2d", 2024, 3, 9, 7, 5, 0);
  EXPECT_EQ(s, u"2024- 3- 9  7: 5: 0");
  // 1.005 has no exact double and is stored slightly below, hence 1.00. In %05d the minus sign
  // counts towards the width, giving -0042. 4000000000 doesn't fit a signed int and checks that %u
  // stays unsigned.
  s.Format(u"%d%% %.2f %g %x %X %05d %u %ld %lld %I64d", 50, 1.005, 0.5, 255, 255, -42,
           4000000000u, -3L, 1LL << 40, 7LL);
  EXPECT_EQ(s, u"50% 1.00 0.5 ff FF -0042 4000000000 -3 1099511627776 7");
  // The precision in %.2s counts wide characters, so both ideographs stay and 'x' is cut. %*d
  // takes its width 4 from the arguments before the value 7. The bytes for %hs are decoded as
  // UTF-8, so C3 A9 becomes U+00E9.
  s.Format(u"[%5s][%-5s][%.2s][%*d][%c][%hs][%ls]", u"ab", u"ab", u"\u4E2D\u6587x", 4, 7,
           0x4E2D, "\xC3\xA9", u"w");
  EXPECT_EQ(s, u"[   ab][ab   ][\u4E2D\u6587][   7][\u4E2D][\u00E9][w]");
  s.Format(u"%s|%hs", static_cast<const FX_WCHAR*>(nullptr), static_cast<const char*>(nullptr));
  EXPECT_EQ(s, u"(null)|(null)");
  // %n writes nothing and keeps later arguments in step; a dangling % stays.
  int n = 123;
  s.Format(u"a%nb%d %", &n, 5);
  EXPECT_EQ(s, u"ab5 %");
  EXPECT_EQ(n, 123);
  EXPECT_EQ(CFX_WideString::FormatInteger(12), u"12");
  EXPECT_EQ(CFX_WideString::FormatFloat(0.372549f), u"0.372549");
}

TEST(CFX_WideString, NumberParsing) {
  EXPECT_FLOAT_EQ(CFX_WideString(u"  12.5pt").GetFloat(), 12.5f);
  EXPECT_FLOAT_EQ(CFX_WideString(u"-0.75").GetFloat(), -0.75f);
  EXPECT_EQ(CFX_WideString(u"\u4E2D").GetFloat(), 0.0f);
  // The ideographic space U+3000 is skipped like an ASCII space.
  EXPECT_EQ(CFX_WideString(u"\u3000 37x").GetInteger(), 37);
  EXPECT_EQ(CFX_WideString(u"+8").GetInteger(), 8);
  EXPECT_EQ(CFX_WideString().GetInteger(), 0);
}

TEST(CFX_WideString, EditingOperations) {
  CFX_WideString s(u"\u00E9t\u00E9 \u00E9t\u00E9");
  EXPECT_EQ(s.Find(u"t\u00E9"), 1);
  EXPECT_EQ(s.Find(u't', 2), 5);
  EXPECT_EQ(s.ReverseFind(u'\u00E9'), 6);
  EXPECT_EQ(s.Replace(u"\u00E9", u"e"), 4);
  EXPECT_EQ(s, u"ete ete");
  EXPECT_EQ(s.Remove(u' '), 1);
  // Insert and Delete return the new length: 6 + 1 is 7, and removing the hyphen brings it back to
  // 6.
  EXPECT_EQ(s.Insert(3, u'-'), 7);
  EXPECT_EQ(s, u"ete-ete");
  EXPECT_EQ(s.Delete(3), 6);
  EXPECT_EQ(s.Mid(2, 2), u"ee");
  EXPECT_EQ(s.Left(2), u"et");
  EXPECT_EQ(s.Right(2), u"te");
  EXPECT_EQ(s.Mid(10), u"");

  // Trim without an argument goes by Unicode white space, including the no-break space U+00A0.
  CFX_WideString t(u"\u3000\u00A0 \tword\r\n\u2003");
  t.Trim();
  EXPECT_EQ(t, u"word");
  CFX_WideString u(u"**x**");
  u.TrimLeft(u'*');
  u.TrimRight(u"*");
  EXPECT_EQ(u, u"x");
}

TEST(CFX_WideString, CaseMappingAndComparison) {
  CFX_WideString s(u"Stra\u00DFe \u0130stanbul \u00C9T\u00C9");
  CFX_WideString lower = s;
  lower.MakeLower();
  // U+0130 lowers to two units, 'i' and the combining dot U+0307, so lowering can lengthen the
  // text too.
  EXPECT_EQ(lower, u"stra\u00DFe i\u0307stanbul \u00E9t\u00E9");
  CFX_WideString upper(u"stra\u00DFe");
  upper.MakeUpper();
  EXPECT_EQ(upper, u"STRASSE");  // full mapping may change the length
  EXPECT_TRUE(CFX_WideString(u"\u00C9t\u00E9").EqualNoCase(u"\u00E9T\u00C9"));
  EXPECT_FALSE(CFX_WideString(u"abc").EqualNoCase(u"abd"));
  EXPECT_LT(CFX_WideString(u"ABC").CompareNoCase(u"abd"), 0);
  EXPECT_EQ(CFX_WideString(u"b").Compare(u"a"), 1);
  EXPECT_TRUE(CFX_WideString(u"a") < CFX_WideString(u"\u4E2D"));
  EXPECT_EQ(u"a" + CFX_WideString(u"b") + u'c' + u"d", u"abcd");
  // The two keys are built separately, so hash and equality have to go by the text for the set to
  // keep one.
  std::unordered_set<CFX_WideString> set{CFX_WideString(u"k"), CFX_WideString(std::u16string(u"k"))};
  EXPECT_EQ(set.size(), 1u);
}

}  // namespace
