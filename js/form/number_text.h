#pragma once

// Readers of numbers in typed text, shared by the form objects and the
// global-scope functions: a lenient reader that copes with what users type
// (1,5 with spaces, $12, 3e+2), a strict shape test for keystrokes, and the
// count of decimal places. Plain functions; no state.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

// The number read from `text`. `bValid`: the text was a clean number;
// `bDot`, `bSign`, `bExp`: a decimal point, a leading minus and an exponent
// were taken. An empty text, or one of spaces only, reads 0 and is not valid.
double ParseNumberText(const CFX_WideString& text, bool& bValid, bool& bDot, bool& bSign, bool& bExp);
// ParseNumberText with the flags dropped.
double ParseNumberValue(const CFX_WideString& text);
// ParseNumberText: the number and the point flag out, the valid flag back.
bool ParseNumberWithFlag(const CFX_WideString& text, double& number, bool& bDot);

// Whether typed text has the shape of a number: one point or comma, a sign
// only first, e or E only once and only with a sign after it, digits.
// Leading and trailing spaces are ignored; the empty text answers true.
bool IsNumberText(const CFX_WideString& text);

// The decimal number at the start of `text` (after white space): sign,
// digits, point, digits, exponent, as far as they go; 0 when none.
double ReadLeadingNumber(const CFX_ByteString& text);

// Adds to `count` the characters after the last point of `text` (the first
// character is never looked at); no point adds nothing. Always true.
bool CountDecimalPlaces(const CFX_ByteString& text, int& count);
