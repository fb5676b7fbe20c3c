/*
 * Turns numbers into display text; FormatOneDecimal rounds first, then builds on FormatNumber's
 * trimmed output.
 */
#include "print/job/CPDE_PrinterFormat.h"

#include <cstdio>
#include <string>

CFX_WideString CPDE_PrinterFormat::FormatNumber(double x) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%lf", x);
  std::string text(buf);
  // Decimal commas of the locale read as points.
  for (char& c : text) {
    if (c == ',')
      c = '.';
  }
  // Zeros go first, then the point they leave bare: 100.000000 becomes "100." and then "100".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0')
      text.pop_back();
    if (!text.empty() && text.back() == '.')
      text.pop_back();
  }
  return CFX_WideString::FromUTF8(text.c_str());
}

CFX_WideString CPDE_PrinterFormat::FormatOneDecimal(double x) {
  // For 2.375, 237 % 10 is 7, so 23 + 1 = 24 tenths gives "2.4".
  const int tenths = (static_cast<int>(x * 100) % 10 > 4 ? 1 : 0) + static_cast<int>(x * 10);
  CFX_WideString text = FormatNumber(tenths / 10.0);
  if (text.Find(u'.') < 0)
    text += u".0";
  return text;
}
