#include "js/app/util_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/fx_number_text.h"
#include "js/form/date_text.h"

namespace {

constexpr int kMaxWidth = 4096;

// A directive of one printf piece, as C printf reads it.
struct Directive {
  std::string flags;
  int width = -1;
  int precision = -1;
  char conversion = 0;  // 0: none recognised
  int end = 0;          // index after the conversion in the piece
};

Directive ReadDirective(const CFX_WideString& piece) {
  Directive d;
  int i = 1;
  bool bInPrecision = false;
  for (; i < piece.GetLength(); ++i) {
    const FX_WCHAR c = piece[i];
    if (c == u'.') {
      bInPrecision = true;
      if (d.precision < 0)
        d.precision = 0;
    } else if (c >= u'0' && c <= u'9') {
      if (bInPrecision) {
        d.precision = d.precision * 10 + (c - u'0');
        if (d.precision > kMaxWidth)
          d.precision = kMaxWidth;
      } else if (c == u'0' && d.width < 0) {
        if (d.flags.find('0') == std::string::npos)
          d.flags += '0';
      } else {
        d.width = (d.width < 0 ? 0 : d.width) * 10 + (c - u'0');
        if (d.width > kMaxWidth)
          d.width = kMaxWidth;
      }
    } else if (c == u' ' || c == u'#' || c == u'+' || c == u'-') {
      if (d.flags.find(static_cast<char>(c)) == std::string::npos)
        d.flags += static_cast<char>(c);
    } else {
      break;
    }
  }
  d.end = i + 1;
  if (i < piece.GetLength()) {
    const FX_WCHAR c = piece[i];
    if (c < 0x80 && std::string("cCdiouxXeEfgGsSnp").find(static_cast<char>(c)) != std::string::npos)
      d.conversion = static_cast<char>(c);
  }
  return d;
}

// One directive formatted in the C locale.
template <typename T>
CFX_WideString FormatOne(const std::string& directive, T value) {
  return CFX_WideString::FromUTF8(FX_FormatCLocale(directive.c_str(), value));
}

// Width and left adjustment applied to a ready text.
CFX_WideString Pad(const CFX_WideString& text, const Directive& d) {
  if (d.width <= text.GetLength())
    return text;
  CFX_WideString padding;
  for (int i = text.GetLength(); i < d.width; ++i)
    padding += u' ';
  return d.flags.find('-') != std::string::npos ? text + padding : padding + text;
}

std::string DirectiveText(const Directive& d, const char* length = "") {
  std::string text = "%" + d.flags;
  if (d.width >= 0)
    text += std::to_string(d.width);
  if (d.precision >= 0)
    text += "." + std::to_string(d.precision);
  return text + length + d.conversion;
}

int32_t ToInt32(double value) {
  if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0)
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

CFX_WideString FormatPiece(const CFX_WideString& piece, const Directive& d, const PrintfArgument& arg) {
  CFX_WideString out;
  switch (d.conversion) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      out = FormatOne(DirectiveText(d), ToInt32(arg.number));
      break;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
      // The number goes through single precision first, as the floating
      // pieces have always printed it (1/3 shows 0.3333333433).
      out = FormatOne(DirectiveText(d), static_cast<double>(static_cast<float>(arg.number)));
      break;
    case 'c':
    case 'C': {
      const int32_t code = ToInt32(arg.number);
      CFX_WideString ch;
      if (code & 0xFFFF)
        ch += static_cast<FX_WCHAR>(code & 0xFFFF);
      out = Pad(ch, d);
      break;
    }
    case 's':
    case 'S':
      out = Pad(d.precision >= 0 ? arg.text.Left(d.precision) : arg.text, d);
      break;
    case 'p':
      out = Pad(u"(nil)", d);
      break;
    default:  // 'n': nothing produced, nothing stored
      break;
  }
  return out + piece.Mid(d.end);
}

CFX_WideString Two(int value) {
  CFX_WideString out;
  out += static_cast<FX_WCHAR>(u'0' + (value / 10) % 10);
  out += static_cast<FX_WCHAR>(u'0' + value % 10);
  return out;
}

CFX_WideString Decimal(int value) { return CFX_WideString::FromUTF8(std::to_string(value)); }

void ReplaceAll(CFX_WideString& text, const FX_WCHAR* token, const FX_WCHAR* replacement) {
  const CFX_WideString t = token;
  const CFX_WideString r = replacement;
  FX_STRSIZE at = text.Find(t.AsStringView());
  while (at >= 0) {
    text = text.Left(at) + r + text.Mid(at + t.GetLength());
    at = text.Find(t.AsStringView(), at);
  }
}

void ReplaceLetter(CFX_WideString& text, FX_WCHAR letter, int value) {
  CFX_WideString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == letter && !(i > 0 && text[i - 1] == u'%'))
      out += Decimal(value);
    else
      out += text[i];
  }
  text = out;
}

const FX_WCHAR* const kWeekdays[7] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday",
                                      u"Thursday", u"Friday", u"Saturday"};

}  // namespace

CFX_WideString UtilPrintf(const CFX_WideString& formatIn, const std::vector<PrintfArgument>& args) {
  CFX_WideString format = formatIn;
  format.Replace(u"%,", u"%");
  FX_STRSIZE at = format.Find(u'%');
  CFX_WideString result = at < 0 ? format : format.Left(at);
  size_t argIndex = 0;
  while (at >= 0) {
    FX_STRSIZE next = format.Find(u'%', at + 1);
    const CFX_WideString piece = next < 0 ? format.Mid(at) : format.Mid(at, next - at);
    if (argIndex >= args.size())
      break;
    const PrintfArgument& arg = args[argIndex++];
    const Directive d = ReadDirective(piece);
    if (d.conversion)
      result += FormatPiece(piece, d, arg);
    at = next;
  }
  return result.IsEmpty() ? format : result;
}

CFX_WideString ExpandDatePicture(const CFX_WideString& pictureIn, const JSDateFields& date) {
  if (date.year < 100 || date.year > 9999)
    return u"Invalid DateTime";
  CFX_WideString picture = pictureIn;
  static const FX_WCHAR* const kTokens[][2] = {
      {u"mmmm", u"%B"}, {u"mmm", u"%b"}, {u"mm", u"%m"}, {u"dddd", u"%A"}, {u"ddd", u"%a"},
      {u"dd", u"%d"},   {u"yyyy", u"%Y"}, {u"yy", u"%y"}, {u"HH", u"%H"},   {u"hh", u"%I"},
      {u"MM", u"%M"},   {u"ss", u"%S"},   {u"tt", u"%p"},
  };
  for (const auto& token : kTokens)
    ReplaceAll(picture, token[0], token[1]);
  ReplaceLetter(picture, u'm', date.month);
  ReplaceLetter(picture, u'd', date.day);
  ReplaceLetter(picture, u'H', date.hour);
  ReplaceLetter(picture, u'h', date.hour > 12 ? date.hour - 12 : date.hour);
  ReplaceLetter(picture, u'M', date.minute);
  ReplaceLetter(picture, u's', date.second);

  const int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
  CFX_WideString out;
  for (int i = 0; i < picture.GetLength() && out.GetLength() < 255; ++i) {
    const FX_WCHAR c = picture[i];
    if (c != u'%' || i + 1 >= picture.GetLength()) {
      out += c;
      continue;
    }
    const FX_WCHAR d = picture[i + 1];
    CFX_WideString piece;
    switch (d) {
      case u'B': piece = kFullMonthNames[date.month - 1]; break;
      case u'b': piece = kShortMonthNames[date.month - 1]; break;
      case u'A': piece = kWeekdays[date.weekday]; break;
      case u'a': piece = CFX_WideString(kWeekdays[date.weekday]).Left(3); break;
      case u'p': piece = date.hour < 12 ? u"AM" : u"PM"; break;
      case u'd': piece = Two(date.day); break;
      case u'm': piece = Two(date.month); break;
      case u'H': piece = Two(date.hour); break;
      case u'I': piece = Two(hour12); break;
      case u'M': piece = Two(date.minute); break;
      case u'S': piece = Two(date.second); break;
      case u'Y': piece = Decimal(date.year); break;
      case u'y': piece = Two(date.year % 100); break;
      case u'%': piece = u"%"; break;
      default:
        out += c;
        continue;
    }
    out += piece;
    ++i;
  }
  return out.Left(255);
}
