#pragma once

// The formatting cores of util.printf and util.printd: plain functions of
// texts and numbers, in the C locale whatever the process's locale is.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "js/form/date_value.h"

// One argument of printf: its number value and its text.
struct PrintfArgument {
  double number = 0;
  CFX_WideString text;
};

// util.printf: the format cut at each "%" into pieces, piece k formatted
// with argument k. "%," is read as "%". Integer pieces take the number
// truncated to 32 bits, floating pieces the double, text pieces the text.
// Widths and precisions above 4096 count as 4096; "%n" gives nothing and
// "%p" a fixed text. Formatting stops at the first piece without an
// argument; an empty result gives the format back.
CFX_WideString UtilPrintf(const CFX_WideString& format, const std::vector<PrintfArgument>& args);

// util.printd's picture: tokens (mmmm, mmm, mm, dddd ... tt) become
// strftime directives, single letters m, d, H, h, M, s the numbers, and
// the result is expanded for the date (English names, at most 255
// characters; a "%" before anything else is kept as text). A year outside
// 100 to 9999 gives "Invalid DateTime".
CFX_WideString ExpandDatePicture(const CFX_WideString& picture, const JSDateFields& date);
