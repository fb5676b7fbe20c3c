/*
 * Turns numbers, names, strings, dates and binary data into the byte forms that PDF syntax takes,
 * each function giving back finished text or appending to a caller's buffer. Nothing is kept
 * between calls, so they can be used in any order. Numbers pass through one range limit first,
 * string bytes through one escaping routine, and both date forms through one local time
 * calculation. Picture rows are filtered one at a time and then go through the same zlib call as
 * other data.
 */
#include "printer/driver/pdf_encoders.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/fx_number_text.h"
#include "platform/sysinfo/code_page.h"

namespace {

// A number a PDF reader takes: integers reach 2^31 - 1, and these writers
// write no exponents, so a value beyond (a job's width of 1e30, say) is
// written at that limit; one that is no number is written as 0.
double WithinPdfRange(double value) {
  // Infinity fails isfinite as NaN does, so it becomes 0 and not the limit.
  return std::isfinite(value) ? std::clamp(value, -2147483647.0, 2147483647.0) : 0;
}

}  // namespace

CFX_ByteString FormatNumber(double value) {
  // Three decimals as "%.3f" writes them (to_chars rounds the same way),
  // without printf's cost: a page's text writes several numbers a glyph.
  char text[32];
  // The range limit is what makes 32 bytes enough: the longest text is a sign, ten digits, the
  // point and three decimals, 15 characters.
  const auto [end, ec] = std::to_chars(text, text + sizeof(text), WithinPdfRange(value),
                                       std::chars_format::fixed, 3);
  size_t length = ec == std::errc() ? static_cast<size_t>(end - text) : 0;
  // Zeros are cut only when a point is there, and cutting stops at it, so 100.000 becomes 100 and
  // not 1.
  if (std::memchr(text, '.', length)) {
    while (length > 0 && text[length - 1] == '0') --length;
    if (length > 0 && text[length - 1] == '.') --length;
  }
  return CFX_ByteString(std::string_view(text, length));
}

CFX_ByteString FormatInteger(int value) { return CFX_ByteString::FormatInteger(value); }

std::string FormatStreamNumber(double value) {
  if (!std::isfinite(value)) return "0";
  value = WithinPdfRange(value);
  // Below a millionth of a millionth a value is 0: written out, one near
  // the smallest doubles would take hundreds of digits, more than readers
  // keep of a number.
  if (std::fabs(value) < kSmallestStreamNumber) return "0";
  // The "%g" form turns to an exponent below 0.0001 and from 1000000 up once rounded to six
  // digits; other values are returned as they are.
  std::string text = FX_FormatG(value, 6);
  const size_t e = text.find_first_of("eE");
  if (e == std::string::npos) return text;
  // The rounded value, written with as many decimals as its six significant
  // digits need (none for large values).
  const double rounded = FX_atof(text);
  // With 0.000015 the text is 1.5e-05, so the exponent is -5 and 5 + 5 = 10 decimals are written:
  // 0.0000150000, cut below to 0.000015. With 1234567 the text is 1.23457e+06, read back as
  // 1234570 and written without decimals.
  const int exponent = FX_atoi(std::string_view(text).substr(e + 1));
  text = FX_FormatF(rounded, exponent < 0 ? 5 - exponent : 0);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

CFX_ByteString EscapeName(const CFX_ByteString& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Bytes are taken unsigned: a signed char from 0x80 up would be negative, pass the blank test by
  // accident and give a wrong index into kHex.
  for (unsigned char c : name.AsStringView()) {
    // Delimiters end a name, so they are escaped too.
    if (c <= 0x20 || c == '#' || c >= 0x7F || std::strchr("()<>[]{}/%", c)) {
      // High digit first: '/' is 0x2F and becomes "#2F".
      out.push_back('#');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return CFX_ByteString(out);
}

std::string DeflateBytes(const void* data, size_t length, int level) {
  // compressBound gives the largest size the result can have, so one call is enough; compress2
  // then puts the real length into the same variable.
  uLongf capacity = static_cast<uLongf>(compressBound(static_cast<uLong>(length)));
  std::string out(capacity, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &capacity, static_cast<const Bytef*>(data),
                static_cast<uLong>(length), level) != Z_OK)
    return std::string();
  // Even empty input gives a few bytes of zlib header and checksum, so an empty result can only
  // mean failure.
  out.resize(capacity);
  return out;
}

// Tries the five PNG filters on each row and keeps the one that leaves the smallest differences,
// since small values near 0 tend to compress better. Predictions come from the original samples,
// which are what a reader has restored by the time it needs them.
std::string DeflatePngRows(const uint8_t* samples, size_t size, int width, int height, int colors) {
  if (!samples || width <= 0 || height <= 0 || colors <= 0 ||
      size != static_cast<size_t>(width) * height * colors)
    return std::string();
  const size_t stride = static_cast<size_t>(width) * colors;
  std::vector<uint8_t> rows((stride + 1) * height);
  // One buffer per filter, reused for every row, so the winner can be copied without filtering
  // again.
  std::vector<uint8_t> trial[5];
  for (auto& t : trial) t.resize(stride);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = samples + stride * y;
    const uint8_t* up = y ? row - stride : nullptr;
    long long best = -1;
    int pick = 0;
    for (int f = 0; f < 5; ++f) {
      long long sum = 0;
      for (size_t i = 0; i < stride; ++i) {
        // a is the same colour component one pixel to the left, b the one above, c the one above
        // left. Neighbours outside the picture count as 0.
        const int a = i >= static_cast<size_t>(colors) ? row[i - colors] : 0;
        const int b = up ? up[i] : 0;
        const int c = up && i >= static_cast<size_t>(colors) ? up[i - colors] : 0;
        int predicted = 0;
        switch (f) {
          case 1:
            predicted = a;
            break;
          case 2:
            predicted = b;
            break;
          case 3:
            predicted = (a + b) / 2;
            break;
          case 4: {
            // The Paeth choice: the neighbour nearest to a + b - c, ties going to a, then b. With
            // a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is
            // taken.
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                      pc = std::abs(p - c);
            predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            break;
          }
          default:
            break;
        }
        // Differences wrap modulo 256, which the reader's addition undoes: 3 - 5 is stored as 254
        // and counted below as magnitude 2.
        const uint8_t v = static_cast<uint8_t>(row[i] - predicted);
        trial[f][i] = v;
        sum += v < 128 ? v : 256 - v;
      }
      // Only a smaller sum replaces the choice, so on a tie the lower filter number stays; best is
      // -1 until the first filter is summed.
      if (best < 0 || sum < best) {
        best = sum;
        pick = f;
      }
    }
    uint8_t* out = rows.data() + (stride + 1) * y;
    out[0] = static_cast<uint8_t>(pick);
    std::memcpy(out + 1, trial[pick].data(), stride);
  }
  return DeflateBytes(rows.data(), rows.size());
}

CFX_ByteString ToAnsi(const CFX_WideString& text) {
  return CFX_ByteString(platform::WideToCodePage(text.AsStringView()));
}

namespace {

// Declared ahead because ToPdfString calls it before its definition further down; both unnamed
// blocks are one namespace in this file.
void PutStringByte(std::string& out, unsigned char b);

}  // namespace

// The conversion itself reports whether a character was lost, and a single lost one switches the
// whole text to UTF-16.
CFX_ByteString ToPdfString(const CFX_WideString& text) {
  bool lossy = false;
  const std::string ansi = platform::WideToCodePage(text.AsStringView(), platform::kCodePageAnsi,
                                                    &lossy);
  std::string out = "(";
  if (!lossy) {
    for (unsigned char b : ansi) PutStringByte(out, b);
  } else {
    // FE FF in octal, the mark by which readers know the string as UTF-16BE. Neither byte needs
    // escaping.
    out += "\376\377";
    // Escaping works on bytes, not characters, as either half of a unit may look like a delimiter:
    // U+0428 is 04 28, and 28 is "(", so it is written 04 5C 28.
    for (char16_t unit : text.AsStringView()) {
      PutStringByte(out, static_cast<unsigned char>(unit >> 8));
      PutStringByte(out, static_cast<unsigned char>(unit & 0xFF));
    }
  }
  out += ")";
  return CFX_ByteString(out);
}

namespace {

// A reader takes a raw carriage return in a literal string as a line feed, which would damage a
// unit such as U+010D, hence the octal form. Its three full digits keep a digit that follows from
// being read as part of it.
void PutStringByte(std::string& out, unsigned char b) {
  switch (b) {
    case 0x0A: out += "\\012"; break;
    case 0x0D: out += "\\015"; break;
    case '(':
    case ')':
    case '\\':
      out.push_back('\\');
      out.push_back(static_cast<char>(b));
      break;
    default: out.push_back(static_cast<char>(b)); break;
  }
}

// Local calendar fields and the offset in minutes of local from universal
// time at the moment.
struct LocalMoment {
  struct tm local;
  int offset;
};

// Breaks the same moment down both ways and subtracts, so the offset includes daylight saving time
// as it applied then, not as it applies now.
LocalMoment Localize(time_t moment) {
  LocalMoment m = {};
  struct tm utc = {};
  localtime_r(&moment, &m.local);
  gmtime_r(&moment, &utc);
  int offset = (m.local.tm_hour - utc.tm_hour) * 60 + (m.local.tm_min - utc.tm_min);
  // Year, month and day packed into one number that grows with the date, so the comparison also
  // holds across month and year ends.
  const int localDate = (m.local.tm_year * 100 + m.local.tm_mon) * 100 + m.local.tm_mday;
  const int utcDate = (utc.tm_year * 100 + utc.tm_mon) * 100 + utc.tm_mday;
  // The hours alone are a day off when the dates differ: 01:30 local against 23:30 universal the
  // day before gives -1320, and adding 1440 makes it 120.
  if (localDate > utcDate) offset += 1440;
  if (localDate < utcDate) offset -= 1440;
  m.offset = offset;
  return m;
}

char SignOf(int offset) { return offset < 0 ? '-' : offset > 0 ? '+' : 'Z'; }

}  // namespace

// Appends to the caller's buffer and uses UTF-16 even for plain ASCII: "A" becomes 00 41.
void WriteStringLiteral(std::string& out, const CFX_WideString& text) {
  out += "(\xFE\xFF";
  for (char16_t unit : text.AsStringView()) {
    PutStringByte(out, static_cast<unsigned char>(unit >> 8));
    PutStringByte(out, static_cast<unsigned char>(unit & 0xFF));
  }
  out += ") ";
}

CFX_ByteString PdfDateString(time_t moment) {
  const LocalMoment m = Localize(moment);
  // The sign is written separately, so hours and minutes come from the magnitude: -210 gives
  // "-03'30'".
  const int offset = std::abs(m.offset);
  char text[64];
  std::snprintf(text, sizeof(text), "(D:%04d%02d%02d%02d%02d%02d%c%02d'%02d')",
                m.local.tm_year + 1900, m.local.tm_mon + 1, m.local.tm_mday, m.local.tm_hour,
                m.local.tm_min, m.local.tm_sec, SignOf(m.offset), offset / 60, offset % 60);
  return CFX_ByteString(text);
}

// Uses the same fields and offset as PdfDateString, so both forms of one moment name the same
// instant.
CFX_ByteString XmpDateString(time_t moment) {
  const LocalMoment m = Localize(moment);
  const int offset = std::abs(m.offset);
  char text[64];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                m.local.tm_year + 1900, m.local.tm_mon + 1, m.local.tm_mday, m.local.tm_hour,
                m.local.tm_min, m.local.tm_sec, SignOf(m.offset), offset / 60, offset % 60);
  return CFX_ByteString(text);
}
