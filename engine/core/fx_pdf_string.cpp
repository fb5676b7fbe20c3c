/*
 * Converts UTF-16 text to and from PDF string bytes, and bytes to and from their written forms.
 * Writing text takes two steps: PDF_EncodeText picks the byte encoding, then PDF_EncodeString adds
 * delimiters and escapes. Reading runs the other way, a body decoder first and PDF_DecodeText
 * after it. Both text directions use the same two tables, so a changed entry affects encoding and
 * decoding together. No function keeps state between calls, and the decoders report no malformed
 * input: they skip, keep or pad it.
 */
#include "engine/core/fx_pdf_string.h"

#include <string>

namespace {

// PDFDocEncoding codes 0x18..0x1F and 0x80..0xA0 that differ from Latin-1;
// 0 marks an undefined code.
constexpr FX_WCHAR kDocEncoding18[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                        0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr FX_WCHAR kDocEncoding80[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000, 0x20AC};

FX_WCHAR DocEncodingToUnicode(BYTE b) {
  if (b >= 0x18 && b <= 0x1F)
    return kDocEncoding18[b - 0x18];
  if (b >= 0x80 && b <= 0xA0) {
    FX_WCHAR c = kDocEncoding80[b - 0x80];
    // The zero entry is code 0x9F: it decodes to U+009F, which PDF_DocEncodingCode refuses, so
    // encoding that text again gives UTF-16.
    return c ? c : b;
  }
  return b;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

int PDF_DocEncodingCode(FX_WCHAR ch) {
  // Tab, line feed and carriage return are the only defined controls.
  if (ch == 0x09 || ch == 0x0A || ch == 0x0D)
    return ch;
  if (ch < 0x18)
    return -1;
  if (ch >= 0x20 && ch < 0x7F)
    return ch;
  // U+00A0 is left out because code 0xA0 means the euro sign here, and U+00AD because its code
  // counts as undefined; both end at -1.
  if (ch >= 0xA1 && ch <= 0xFF && ch != 0xAD)
    return ch;
  // The tables are searched in reverse and the index gives the code: U+2022, at index 0 of the
  // second table, yields 0x80. U+0018 to U+001F match nothing, since those codes stand for
  // accents.
  for (int i = 0; i < 8; ++i) {
    if (kDocEncoding18[i] == ch)
      return 0x18 + i;
  }
  for (int i = 0; i < 33; ++i) {
    if (kDocEncoding80[i] && kDocEncoding80[i] == ch)
      return 0x80 + i;
  }
  return -1;
}

CFX_ByteString PDF_EncodeText(const CFX_WideString& text) {
  std::u16string_view chars = text.AsStringView();
  std::string out;
  out.reserve(chars.size());
  for (FX_WCHAR c : chars) {
    int code = PDF_DocEncodingCode(c);
    if (code < 0) {
      // One character without a code discards the bytes gathered so far and encodes the whole text
      // again, as the two encodings cannot be mixed. "A" with a euro sign gives 41 A0; "A" with
      // U+0416 gives FE FF 00 41 04 16.
      out = "\xFE\xFF";
      out += text.UTF16BE_Encode().AsStringView();
      return CFX_ByteString(out);
    }
    out.push_back(static_cast<char>(code));
  }
  return CFX_ByteString(out);
}

CFX_ByteString PDF_EncodeText(const FX_WCHAR* text, FX_STRSIZE len) {
  return PDF_EncodeText(CFX_WideString(text, len));
}

CFX_WideString PDF_DecodeText(std::string_view bytes) {
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  size_t n = bytes.size();
  if (n >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
    std::u16string out;
    out.reserve((n - 2) / 2);
    bool in_escape = false;
    // Needs a full pair of bytes, so an odd last byte is dropped.
    for (size_t i = 2; i + 1 < n; i += 2) {
      FX_WCHAR c = static_cast<FX_WCHAR>((data[i] << 8) | data[i + 1]);
      if (c == 0x001B) {
        // ESC language code ESC: a language marker, not text.
        in_escape = !in_escape;
        // The marker is dropped as well as what it encloses; an escape that is never closed drops
        // the rest of the text.
        continue;
      }
      if (!in_escape)
        out.push_back(c);
    }
    return CFX_WideString(out);
  }
  if (n >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
    return CFX_WideString::FromUTF8(bytes.substr(3));
  std::u16string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i)
    out.push_back(DocEncodingToUnicode(data[i]));
  return CFX_WideString(out);
}

CFX_WideString PDF_DecodeText(const BYTE* data, FX_STRSIZE len) {
  // A negative length must stop here, as it would turn into a huge size_t in the view below.
  if (!data || len <= 0)
    return CFX_WideString();
  return PDF_DecodeText(std::string_view(reinterpret_cast<const char*>(data), len));
}

CFX_ByteString PDF_EncodeString(std::string_view bytes, BOOL bHex) {
  std::string out;
  if (bHex) {
    out.reserve(bytes.size() * 2 + 2);
    out.push_back('<');
    for (char c : bytes) {
      auto b = static_cast<BYTE>(c);
      out.push_back(kHexDigits[b >> 4]);
      out.push_back(kHexDigits[b & 0x0F]);
    }
    out.push_back('>');
    return CFX_ByteString(out);
  }
  out.reserve(bytes.size() + 2);
  out.push_back('(');
  for (char c : bytes) {
    auto b = static_cast<BYTE>(c);
    switch (c) {
      case '(':
      case ')':
      case '\\':
        out.push_back('\\');
        out.push_back(c);
        break;
      case '\n': out += "\\n"; break;
      // A raw carriage return would be read back as a line feed, so it has to be escaped to
      // survive.
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (b < 0x20 || b == 0x7F) {
          // Three digits are written even for small values, so that a digit that follows is not
          // taken into the escape: byte 01 before the character 7 becomes \0017, which reads back
          // as 01 and 7. Bytes from 0x80 up go out raw.
          out.push_back('\\');
          out.push_back(static_cast<char>('0' + (b >> 6)));
          out.push_back(static_cast<char>('0' + ((b >> 3) & 7)));
          out.push_back(static_cast<char>('0' + (b & 7)));
        } else {
          out.push_back(c);
        }
        break;
    }
  }
  out.push_back(')');
  return CFX_ByteString(out);
}

CFX_ByteString PDF_DecodeLiteralString(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  size_t i = 0;
  const size_t n = body.size();
  while (i < n) {
    char c = body[i++];
    if (c == '\r') {
      // A bare end of line of any kind reads as one line feed.
      if (i < n && body[i] == '\n')
        ++i;
      out.push_back('\n');
      continue;
    }
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (i >= n)
      break;  // a lone trailing backslash is dropped
    char e = body[i++];
    switch (e) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case '\r':
        if (i < n && body[i] == '\n')
          ++i;
        break;  // line continuation
      case '\n':
        break;
      default:
        if (e >= '0' && e <= '7') {
          int v = e - '0';
          // Takes at most two more digits and stops early at any other character: \53 gives 0x2B,
          // while \0534 gives 0x2B and then the character 4.
          for (int k = 0; k < 2 && i < n && body[i] >= '0' && body[i] <= '7'; ++k)
            v = v * 8 + (body[i++] - '0');
          out.push_back(static_cast<char>(v & 0xFF));  // overflow of the high digit is ignored
        } else {
          out.push_back(e);  // \( \) \\ and unknown escapes give the character
        }
        break;
    }
  }
  return CFX_ByteString(out);
}

CFX_ByteString PDF_DecodeHexString(std::string_view body) {
  std::string out;
  out.reserve(body.size() / 2 + 1);
  // The first digit of a pair waits here; -1 means that none is waiting. Skipped characters do not
  // break a pair: "4 1" gives 0x41, and "417" gives 0x41 0x70.
  int high = -1;
  for (char c : body) {
    int v = HexValue(c);
    if (v < 0)
      continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>((high << 4) | v));
      high = -1;
    }
  }
  if (high >= 0)
    out.push_back(static_cast<char>(high << 4));
  return CFX_ByteString(out);
}

CFX_ByteString PDF_NameEncode(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    auto b = static_cast<BYTE>(c);
    // '#' has to be in the set, or a name that holds a literal "#41" would be decoded to "A".
    bool escape = b < 0x21 || b > 0x7E ||
                  std::string_view("#()<>[]{}/%").find(c) != std::string_view::npos;
    if (escape) {
      out.push_back('#');
      out.push_back(kHexDigits[b >> 4]);
      out.push_back(kHexDigits[b & 0x0F]);
    } else {
      out.push_back(c);
    }
  }
  return CFX_ByteString(out);
}

CFX_ByteString PDF_NameDecode(std::string_view encoded) {
  if (encoded.find('#') == std::string_view::npos)
    return CFX_ByteString(encoded);
  std::string out;
  out.reserve(encoded.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    char c = encoded[i];
    // Both digits must lie inside the text, so a '#' with fewer than two characters after it is
    // copied as it stands. "A#20B" gives "A B"; "A#2" stays "A#2".
    if (c == '#' && i + 2 < encoded.size()) {
      int hi = HexValue(encoded[i + 1]);
      int lo = HexValue(encoded[i + 2]);
      if (hi >= 0 && lo >= 0 && (hi | lo) != 0) {
        out.push_back(static_cast<char>((hi << 4) | lo));
        // Steps over the two digits; the loop's own increment steps over the '#'.
        i += 2;
        continue;
      }
    }
    out.push_back(c);
  }
  return CFX_ByteString(out);
}
