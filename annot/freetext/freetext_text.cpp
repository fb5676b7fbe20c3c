/*
 * Converts numbers to text and back through UTF-8, with a point as the decimal sign whatever the
 * user's locale. Text that does not parse, or is out of range, reads as 0 without an error.
 */
#include "annot/freetext/freetext_text.h"

#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace {

std::string Narrow(const CFX_WideString& text) {
  const CFX_ByteString utf8 = text.UTF8Encode();
  return std::string(utf8.c_str(), utf8.GetLength());
}

}  // namespace

CFX_WideString FT_FormatInt(int value) { return CFX_WideString::FromUTF8(std::to_string(value)); }

CFX_WideString FT_FormatFixed(double value, int decimals) {
  if (!std::isfinite(value))
    value = 0;
  std::ostringstream out;
  // A locale with decimal commas would write 1.5 as "1,5", which FT_ParseNumberList splits in two.
  out.imbue(std::locale::classic());
  out.setf(std::ios::fixed);
  out.precision(decimals);
  out << value;
  return CFX_WideString::FromUTF8(out.str());
}

int FT_ParseInt(const CFX_WideString& text) {
  const std::string s = Narrow(text);
  const long value = std::strtol(s.c_str(), nullptr, 10);
  if (value > 0x7FFFFFFFL || value < -0x7FFFFFFFL - 1)
    return 0;
  return static_cast<int>(value);
}

float FT_ParseFloat(const CFX_WideString& text) {
  std::istringstream in(Narrow(text));
  in.imbue(std::locale::classic());
  double value = 0;
  // The limit lies just below the largest float, so the cast cannot overflow. Trailing text is
  // ignored: "12 pt" gives 12.
  if (!(in >> value) || !std::isfinite(value) || std::fabs(value) > 3.0e38)
    return 0;
  return static_cast<float>(value);
}

std::vector<float> FT_ParseNumberList(const CFX_WideString& text) {
  std::vector<float> out;
  const std::string s = Narrow(text);
  size_t start = 0;
  // With <=, an empty last field still counts: "5," gives 5 and 0, and empty text gives a single
  // 0.
  while (start <= s.size()) {
    size_t comma = s.find(',', start);
    if (comma == std::string::npos)
      comma = s.size();
    out.push_back(FT_ParseFloat(CFX_WideString::FromUTF8(s.substr(start, comma - start))));
    start = comma + 1;
  }
  return out;
}
