/*
 * Checks the conversions between program text and the string and name forms of PDF syntax, mostly
 * with tables whose rows are run in both directions. Text goes through PDF_EncodeText and
 * PDF_DecodeText, string objects through PDF_EncodeString and its literal and hexadecimal
 * decoders, and names through PDF_NameEncode and PDF_NameDecode. Input that the encoders would not
 * write, such as language escapes or odd digit counts, is decoded on its own. Byte strings with an
 * embedded NUL are built with an explicit length, since a plain literal would end at the first
 * zero.
 */
#include <algorithm>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_pdf_string.h"

namespace {

// A row must be reversible: text has to encode to exactly these bytes, and the bytes have to
// decode to exactly this text.
struct TextCase {
  std::u16string text;
  std::string bytes;
};

TEST(PdfTextString, Encode_DocEncodingWhenEveryCharacterFits) {
  const TextCase cases[] = {
      {u"", ""},
      {u"Hello", "Hello"},
      {u"caf\u00E9 \u00A9", "caf\xE9 \xA9"},
      {u"\u2022\u20AC\u2122\uFB01\u0141\u017E", "\x80\xA0\x92\x93\x95\x9E"},
      {u"\u02D8\u02DC", "\x18\x1F"},
      {u"tab\tline\r\n", "tab\tline\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PDF_EncodeText(CFX_WideString(c.text)), c.bytes);
    EXPECT_EQ(PDF_DecodeText(c.bytes), c.text);
  }
}

// One character outside the single-byte set switches the whole string, so the letter a beside
// U+4E2D is written as 00 61. U+1F600 becomes a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose
// upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00.
TEST(PdfTextString, Encode_Utf16BeWithBomOtherwise) {
  const TextCase cases[] = {
      {u"\u4E2D", std::string("\xFE\xFF\x4E\x2D", 4)},
      {u"a\u4E2D", std::string("\xFE\xFF\x00\x61\x4E\x2D", 6)},
      {u"\U0001F600", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6)},
      // Codes that PDFDocEncoding leaves undefined force UTF-16.
      {u"\u00AD", std::string("\xFE\xFF\x00\xAD", 4)},
      {u"\u00A0", std::string("\xFE\xFF\x00\xA0", 4)},  // 0xA0 is the euro sign there
      {u"\u0001", std::string("\xFE\xFF\x00\x01", 4)},
      {u"\u007F", std::string("\xFE\xFF\x00\x7F", 4)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PDF_EncodeText(CFX_WideString(c.text)), c.bytes);
    EXPECT_EQ(PDF_DecodeText(c.bytes), c.text);
  }
  // The second argument limits how many UTF-16 units are read, so with 1 the x is left out.
  EXPECT_EQ(PDF_EncodeText(u"\u4E2Dx", 1), std::string("\xFE\xFF\x4E\x2D", 4));
}

TEST(PdfTextString, Decode_Utf8BomLanguageEscapesAndOddBytes) {
  EXPECT_EQ(PDF_DecodeText("\xEF\xBB\xBF\xE4\xB8\xAD!"), u"\u4E2D!");
  // ESC "en" ESC marks a language inside UTF-16 text.
  EXPECT_EQ(PDF_DecodeText(std::string("\xFE\xFF\x00\x1B\x00\x65\x00\x6E\x00\x1B\x00\x41", 12)),
            u"A");
  // The fifth byte is half of a unit and is dropped.
  EXPECT_EQ(PDF_DecodeText(std::string("\xFE\xFF\x00\x41\x00", 5)), u"A");
  EXPECT_EQ(PDF_DecodeText(std::string("\xFE\xFF", 2)), u"");
  EXPECT_EQ(PDF_DecodeText("\x9F"), u"\u009F");  // undefined code maps to itself
  // A null pointer gives empty text even though the length says 4.
  EXPECT_EQ(PDF_DecodeText(nullptr, 4), u"");
}

TEST(PdfTextString, RoundTripOfMixedTexts) {
  // Just the round trip is compared, so either encoding may serve a row; U+20000 has to survive as
  // a surrogate pair.
  const std::u16string texts[] = {u"Plain ASCII (1) \\ /", u"\u201CQuoted\u201D \u2026",
                                  u"\u65E5\u672C\u8A9E", u"\u05E9\u05DC\u05D5\u05DD", u"\U00020000"};
  for (const auto& text : texts)
    EXPECT_EQ(PDF_DecodeText(PDF_EncodeText(CFX_WideString(text)).AsStringView()), text);
}

// literal and hex include their delimiters, because the encoder writes them; the decoders take the
// part in between, hence the substr calls below.
struct StringCase {
  std::string bytes;
  const char* literal;
  const char* hex;
};

TEST(PdfStringObject, EncodeLiteralAndHex) {
  const StringCase cases[] = {
      {"", "()", "<>"},
      {"Hello", "(Hello)", "<48656C6C6F>"},
      {"a(b)c\\", "(a\\(b\\)c\\\\)", "<6128622963 5C>"},
      {"\n\r\t\b\f", "(\\n\\r\\t\\b\\f)", "<0A0D09080C>"},
      {std::string("\x00\x01\x1F\x7F", 4), "(\\000\\001\\037\\177)", "<00011F7F>"},
      {"\xE9\xFF", "(\xE9\xFF)", "<E9FF>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PDF_EncodeString(c.bytes), c.literal);
    std::string hex = c.hex;
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    EXPECT_EQ(PDF_EncodeString(c.bytes, TRUE), hex);
    std::string_view lit(c.literal);
    EXPECT_EQ(PDF_DecodeLiteralString(lit.substr(1, lit.size() - 2)), c.bytes);
    EXPECT_EQ(PDF_DecodeHexString(std::string_view(hex).substr(1, hex.size() - 2)), c.bytes);
  }
}

TEST(PdfStringObject, DecodeLiteral_EscapesOctalAndLineEnds) {
  // Octal 501 is 0x141, whose low byte 0x41 is A. CR LF counts as one line end, so an escaped pair
  // vanishes whole and a bare pair gives a single LF.
  const std::pair<std::string, std::string> cases[] = {
      {"\\101\\60\\7", "A0\x07"},   // one to three octal digits
      {"\\0053", "\x05" "3"},       // at most three digits are read
      {"\\501", "A"},               // overflow of the high digit is ignored
      {"a\\\nb", "ab"},             // line continuations
      {"a\\\r\nb", "ab"},
      {"a\\\rb", "ab"},
      {"a\r\nb\rc\nd", "a\nb\nc\nd"},  // bare end-of-line forms read as LF
      {"\\q\\(\\)", "q()"},          // unknown escape keeps the character
      {"(nested)", "(nested)"},
      {"end\\", "end"},
  };
  for (const auto& [body, bytes] : cases)
    EXPECT_EQ(PDF_DecodeLiteralString(body), bytes) << body;
}

TEST(PdfStringObject, DecodeHex_WhiteSpaceAndOddDigits) {
  EXPECT_EQ(PDF_DecodeHexString("48 65\n6c 6C6f"), "Hello");
  // A missing last digit counts as 0: 901FA reads as 90 1F A0, and a lone 4 as 0x40, which is @.
  EXPECT_EQ(PDF_DecodeHexString("901FA"), std::string("\x90\x1F\xA0", 3));
  EXPECT_EQ(PDF_DecodeHexString("4"), "@");
  EXPECT_EQ(PDF_DecodeHexString(""), "");
}

TEST(PdfName, EncodeAndDecode) {
  // The escape sign must itself be escaped: # is 0x23, so 1#2 becomes 1#232, read back as 1, #23,
  // 2.
  const std::pair<std::string, std::string> cases[] = {
      {"Type", "Type"},
      {"A B", "A#20B"},
      {"1#2", "1#232"},
      {"a/b(c)<d>[e]{f}%g", "a#2Fb#28c#29#3Cd#3E#5Be#5D#7Bf#7D#25g"},
      {"\xE9\x7F\t", "#E9#7F#09"},
      {"F~!", "F~!"},
  };
  for (const auto& [raw, encoded] : cases) {
    EXPECT_EQ(PDF_NameEncode(raw), encoded);
    EXPECT_EQ(PDF_NameDecode(encoded), raw);
  }
  EXPECT_EQ(PDF_NameDecode("Lime#20Green"), "Lime Green");
  EXPECT_EQ(PDF_NameDecode("paired#28#29"), "paired()");
  EXPECT_EQ(PDF_NameDecode("a#6a"), "aj");
  // Malformed escapes stay as written.
  EXPECT_EQ(PDF_NameDecode("a#zz#4"), "a#zz#4");
  // An escape for code zero is left as text, so it puts no NUL into the name.
  EXPECT_EQ(PDF_NameDecode("a#00b"), "a#00b");
  EXPECT_EQ(PDF_NameDecode("#"), "#");
}

}  // namespace
