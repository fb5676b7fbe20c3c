/*
 * Exercises CFX_ByteString as a counted run of bytes with value semantics. Copies share one
 * buffer, which GetID exposes, until one of them is edited, and the edit must leave the others as
 * they were. The remaining tests pin down return values and the handling of out-of-range
 * positions, empty patterns and bytes above 0x7F. Code that writes through GetBuffer has to call
 * ReleaseBuffer afterwards to set the length.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

namespace {

TEST(CFX_ByteString, Construction_KeepsBytesIncludingZeros) {
  CFX_ByteString empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_STREQ(empty.c_str(), "");
  EXPECT_EQ(empty.GetID(), nullptr);

  // The explicit length carries the text past its embedded zero.
  CFX_ByteString with_zero("a\0b", 3);
  EXPECT_EQ(with_zero.GetLength(), 3);
  EXPECT_EQ(with_zero[1], 0);
  EXPECT_EQ(with_zero[2], 'b');
  EXPECT_EQ(with_zero[3], 0);   // out of range reads 0
  EXPECT_EQ(with_zero[-1], 0);

  const BYTE raw[] = {0xFF, 0x00, 0x80};
  CFX_ByteString bytes(raw, 3);
  EXPECT_EQ(bytes.GetAt(0), 0xFF);
  EXPECT_EQ(std::memcmp(bytes.GetPtr(), raw, 3), 0);

  // A length of -1 means measure up to the terminator.
  EXPECT_EQ(CFX_ByteString("abc", -1), "abc");
  EXPECT_EQ(CFX_ByteString(std::string_view("xyz")), "xyz");
  EXPECT_EQ(CFX_ByteString(nullptr), "");
}

TEST(CFX_ByteString, CopyOnWrite_CopiesShareUntilChanged) {
  CFX_ByteString a("shared text");
  CFX_ByteString b = a;
  EXPECT_EQ(a.GetID(), b.GetID());
  EXPECT_EQ(a.c_str(), b.c_str());

  b.SetAt(0, 'S');
  EXPECT_NE(a.GetID(), b.GetID());
  EXPECT_EQ(a, "shared text");
  EXPECT_EQ(b, "Shared text");

  CFX_ByteString c = a;
  c += "!";
  EXPECT_EQ(a, "shared text");
  CFX_ByteString d = a;
  // d still shares a's buffer here, so GetBuffer has to hand out a private one before strcpy
  // writes to it. ReleaseBuffer without an argument then measures up to the terminator, giving 9.
  char* buf = d.GetBuffer(20);
  std::strcpy(buf, "rewritten");
  d.ReleaseBuffer();
  EXPECT_EQ(d, "rewritten");
  EXPECT_EQ(d.GetLength(), 9);
  EXPECT_EQ(a, "shared text");
  // The unary plus turns each lambda into a function pointer, so the list has a single element
  // type. Each edit really alters "shared text"; one that changed nothing would fail the EXPECT_NE
  // below.
  for (auto edit : {+[](CFX_ByteString& s) { s.MakeUpper(); },
                    +[](CFX_ByteString& s) { s.Replace("text", "T"); },
                    +[](CFX_ByteString& s) { s.Delete(0, 2); },
                    +[](CFX_ByteString& s) { s.Insert(1, '#'); },
                    +[](CFX_ByteString& s) { s.TrimRight('t'); },
                    +[](CFX_ByteString& s) { s.Remove('e'); }}) {
    CFX_ByteString e = a;
    edit(e);
    EXPECT_NE(e, a);
    EXPECT_EQ(a, "shared text");
  }
}

TEST(CFX_ByteString, SelfAppend_DoublesText) {
  CFX_ByteString s("ab");
  // The source is the string's own buffer, which the append may have to replace while growing from
  // 2 to 4 bytes. The view two lines down points into that storage as well.
  s += s;
  EXPECT_EQ(s, "abab");
  s += s.AsStringView();
  EXPECT_EQ(s, "abababab");
}

TEST(CFX_ByteString, Comparison) {
  EXPECT_TRUE(CFX_ByteString("abc") == "abc");
  EXPECT_TRUE("abc" == CFX_ByteString("abc"));
  EXPECT_TRUE(CFX_ByteString("abc") != CFX_ByteString("abd"));
  EXPECT_TRUE(CFX_ByteString("ab") < CFX_ByteString("abc"));
  // 'a' is 0x61. As a signed char 0xE9 would be negative and sort first.
  EXPECT_TRUE(CFX_ByteString("a") < CFX_ByteString("\xE9"));  // bytes unsigned
  EXPECT_FALSE(CFX_ByteString("a\0b", 3) == "a");
  EXPECT_TRUE(CFX_ByteString("Type").EqualNoCase("tYPE"));
  EXPECT_FALSE(CFX_ByteString("Type").EqualNoCase("Types"));
  EXPECT_EQ(CFX_ByteString("ABC").CompareNoCase("abd"), -1);
  EXPECT_EQ(CFX_ByteString("b").Compare("a"), 1);
  EXPECT_EQ(CFX_ByteString().Compare(""), 0);
}

TEST(CFX_ByteString, Concatenation) {
  CFX_ByteString a("x");
  EXPECT_EQ(a + "y" + 'z' + CFX_ByteString("!"), "xyz!");
  EXPECT_EQ("<" + a + ">", "<x>");
  EXPECT_EQ('(' + a, "(x");
  CFX_ByteString b;
  b.ConcatInPlace("abcdef", 3);
  EXPECT_EQ(b, "abc");
}

TEST(CFX_ByteString, Format_PrintfStyle) {
  CFX_ByteString s;
  s.Format("D:%04d%02d%02d%02d%02d%02d", 2024, 3, 9, 7, 5, 0);
  EXPECT_EQ(s, "D:20240309070500");
  s.Format("%s=%.3f %x %X %5d|%-3s|", "w", 0.6, 255, 255, 42, "a");
  EXPECT_EQ(s, "w=0.600 ff FF    42|a  |");
  // The result is 1000 characters plus two brackets, so long output must not be cut.
  std::string big(1000, 'q');
  s.Format("[%s]", big.c_str());
  EXPECT_EQ(s.GetLength(), 1002);
  EXPECT_EQ(CFX_ByteString::FormatInteger(-17), "-17");
  // Without a second argument the result has six significant digits; with one, it sets the digits
  // after the point.
  EXPECT_EQ(CFX_ByteString::FormatFloat(18.666666f), "18.6667");
  EXPECT_EQ(CFX_ByteString::FormatFloat(2.0f, 2), "2.00");
}

TEST(CFX_ByteString, FindAndSubstrings) {
  CFX_ByteString s("one two one");
  EXPECT_EQ(s.Find("one"), 0);
  // The search begins at the given index, so the match at 0 is skipped.
  EXPECT_EQ(s.Find("one", 1), 8);
  EXPECT_EQ(s.Find("three"), -1);
  EXPECT_EQ(s.Find('t'), 4);
  EXPECT_EQ(s.Find('o', 100), -1);
  EXPECT_EQ(s.Find('o', -1), -1);
  EXPECT_EQ(s.ReverseFind('o'), 8);
  EXPECT_EQ(s.ReverseFind('z'), -1);

  EXPECT_EQ(s.Mid(4), "two one");
  EXPECT_EQ(s.Mid(4, 3), "two");
  EXPECT_EQ(s.Mid(8, 100), "one");
  // A negative start is moved to 0 and the count stays 3.
  EXPECT_EQ(s.Mid(-2, 3), "one");
  EXPECT_EQ(s.Mid(20), "");
  EXPECT_EQ(s.Mid(0, 0), "");
  EXPECT_EQ(s.Left(3), "one");
  EXPECT_EQ(s.Left(100), s);
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(s.Right(3), "one");
  EXPECT_EQ(s.Right(100), s);
  EXPECT_EQ(s.Right(0), "");
}

TEST(CFX_ByteString, EditingOperations) {
  CFX_ByteString s("a.b.c");
  // Replace and Remove return the number of changes, while Insert and Delete return the resulting
  // length.
  EXPECT_EQ(s.Replace(".", "::"), 2);
  EXPECT_EQ(s, "a::b::c");
  // An empty pattern counts as no match, not as a match at each position.
  EXPECT_EQ(s.Replace("", "x"), 0);
  EXPECT_EQ(s.Replace("zz", "x"), 0);
  EXPECT_EQ(s.Remove(':'), 4);
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(s.Insert(1, '-'), 4);
  EXPECT_EQ(s, "a-bc");
  EXPECT_EQ(s.Insert(100, '$'), 5);  // clamped to the end
  EXPECT_EQ(s, "a-bc$");
  EXPECT_EQ(s.Delete(1, 2), 3);
  EXPECT_EQ(s, "ac$");
  // The count is cut to what is left, so only '$' goes. An index past the end, as in the next
  // call, changes nothing and still returns the length.
  EXPECT_EQ(s.Delete(2, 100), 2);
  EXPECT_EQ(s.Delete(5), 2);
  EXPECT_EQ(s, "ac");

  CFX_ByteString t("  \t x y \r\n");
  t.TrimLeft();
  EXPECT_EQ(t, "x y \r\n");
  t.TrimRight();
  EXPECT_EQ(t, "x y");
  CFX_ByteString u("--==x==--");
  u.TrimLeft('-');
  EXPECT_EQ(u, "==x==--");
  // The string argument is a set of characters, not a suffix: '-' and '=' are dropped in any order
  // until 'x' stops the trim.
  u.TrimRight("-=");
  EXPECT_EQ(u, "==x");
  u.TrimLeft("=x");
  EXPECT_TRUE(u.IsEmpty());

  CFX_ByteString m("MiXeD \xC9");
  m.MakeLower();
  EXPECT_EQ(m, "mixed \xC9");  // ASCII only
  m.MakeUpper();
  EXPECT_EQ(m, "MIXED \xC9");
}

TEST(CFX_ByteString, UnicodeConversions) {
  // U+00E9 is one unit and becomes two bytes; U+1F600 is two units and becomes four.
  CFX_WideString w(u"caf\u00E9 \U0001F600");
  CFX_ByteString utf8 = CFX_ByteString::FromUnicode(w);
  EXPECT_EQ(utf8, "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(utf8.UTF8Decode(), w);
  // The length counts UTF-16 units of the input, not bytes of the result.
  EXPECT_EQ(CFX_ByteString::FromUnicode(u"ab", 1), "a");
}

TEST(CFX_ByteString, NumberParsing) {
  // Leading space is skipped and parsing stops at the first character that is no digit.
  EXPECT_EQ(CFX_ByteString(" 42abc").GetInteger(), 42);
  EXPECT_EQ(CFX_ByteString("-7").GetInteger(), -7);
  EXPECT_EQ(CFX_ByteString("x").GetInteger(), 0);
  EXPECT_FLOAT_EQ(CFX_ByteString("0.25").GetFloat(), 0.25f);
}

TEST(CFX_ByteString, ReleaseBuffer_ExplicitLengthAndEmpty) {
  CFX_ByteString s;
  char* buf = s.GetBuffer(8);
  // Six bytes are three letters, the zero and "de". The length must be passed to ReleaseBuffer,
  // since measuring to the terminator would stop at 3.
  std::memcpy(buf, "abc\0de", 6);
  s.ReleaseBuffer(6);
  EXPECT_EQ(s.GetLength(), 6);
  EXPECT_EQ(s[4], 'd');
  s.GetBuffer(0);
  s.ReleaseBuffer(0);
  EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
