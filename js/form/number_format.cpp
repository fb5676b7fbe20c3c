/*
 * Rounds a double to a digit string with a separate point position, then turns such a string into
 * text with decimal and thousands marks. RoundForDisplay runs FixedPointDigits and puts in a zero
 * when rounding leaves no digits. LayOutDigits takes digits and position but no sign, so bNegative
 * stays with the caller.
 */
#include "js/form/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

FixedDigits FixedPointDigits(double value, int decimals) {
  FixedDigits result;
  result.bNegative = std::signbit(value) && value != 0;
  if (decimals < 0)
    decimals = 0;
  std::string mantissa = "0";
  int exponent = 0;
  const double magnitude = std::fabs(value);
  if (std::isfinite(magnitude) && magnitude != 0) {
    char buffer[64];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 16);
    const std::string text(buffer, r.ptr);
    const size_t e = text.find('e');
    mantissa = text.substr(0, 1) + text.substr(2, e - 2);
    // The value is now 0.mantissa times 10^exponent: 12.5 gives 125 with trailing zeros and
    // exponent 2.
    exponent = std::atoi(text.c_str() + e + 1) + 1;
  } else if (!std::isfinite(magnitude)) {
    result.bNegative = false;
  }
  // Clamped before the addition below, so a huge decimals cannot overflow it.
  if (decimals > 347 - exponent)
    decimals = 347 - exponent;
  const int k = decimals + exponent;
  // The extra leading 0 catches the carry: 9.99 to 1 decimal goes from 099 to 100, and the point
  // moves one place right.
  std::string work = "0";
  for (int n = 0; n < k; ++n)
    work += n < static_cast<int>(mantissa.size()) ? mantissa[n] : '0';
  if (k >= 0) {
    const char next = k < static_cast<int>(mantissa.size()) ? mantissa[k] : '0';
    if (next >= '5') {
      int n = static_cast<int>(work.size()) - 1;
      while (n >= 0 && work[n] == '9')
        work[n--] = '0';
      if (n >= 0)
        ++work[n];
    }
  }
  if (work[0] == '1') {
    result.digits = work;
    result.position = exponent + 1;
  } else {
    result.digits = work.substr(1);
    result.position = exponent;
  }
  return result;
}

std::string LayOutDigits(std::string digits, int position, int sepStyle) {
  if (sepStyle < 0 || sepStyle > 3)
    sepStyle = 0;
  // 0.005 to 2 decimals arrives as "1" at -1 and becomes "01", ".01", then "0.01".
  if (position < 0) {
    digits.insert(0, static_cast<size_t>(-position), '0');
    position = 0;
  }
  const char decimalMark = sepStyle < 2 ? '.' : ',';
  if (static_cast<int>(digits.size()) > position) {
    digits.insert(static_cast<size_t>(position), 1, decimalMark);
    if (position == 0) {
      digits.insert(0, 1, '0');
      ++position;
    }
  }
  if (sepStyle == 0 || sepStyle == 2) {
    const char thousandsMark = sepStyle == 0 ? ',' : '.';
    // Working leftwards keeps the remaining places valid: 1234567 gets marks at 4, then at 1.
    for (int place = position - 3; place > 0; place -= 3)
      digits.insert(static_cast<size_t>(place), 1, thousandsMark);
  }
  return digits;
}

FixedDigits RoundForDisplay(double value, int decimals) {
  FixedDigits digits = FixedPointDigits(value, decimals);
  // The second call also drops the sign, so -0.001 to 2 decimals shows as a plain 0.00.
  if (digits.digits.empty())
    digits = FixedPointDigits(0, decimals);
  if (digits.digits.empty()) {
    digits.digits = "0";
    digits.position = 1;
  }
  return digits;
}
