#pragma once

// The number layouts of form fields: the value rounded to a number of
// decimals from its correctly rounded 17-digit form, with the decimal and
// thousands marks of a separator style, never through a locale.

#include <string>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

struct FixedDigits {
  std::string digits;  // no sign, no point
  int position = 0;    // of the decimal point from the first digit
  bool bNegative = false;
};

// `value` rounded half away from zero to `decimals` places (at most 347
// digits): 0.5 with 0 decimals gives "1" at 1, 0.001 with 2 no digits at -2.
FixedDigits FixedPointDigits(double value, int decimals);

// The digits laid out with the marks of `sepStyle` (0 "1,234.5", 1
// "1234.5", 2 "1.234,5", 3 "1234,5"; others as 0).
std::string LayOutDigits(std::string digits, int position, int sepStyle);

// The number of a field value as AFNumber_Format and AFPercent_Format show
// it (no currency, no sign): the negative flag comes back apart. A value
// with no digits left formats as zero.
FixedDigits RoundForDisplay(double value, int decimals);
