#pragma once

// Reading and writing dates in the layouts of form fields ("m/d/yy",
// "mmmm d, yyyy", "h:MM tt" ...): a reader that follows the layout, a loose
// reader that takes the numbers of a text as they come, and a writer. The
// script engine's own Date.parse is the last resort; it is handed in, so
// these functions need no engine. Values are date values (date_value.h).

#include <functional>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

// Date.parse of a UTF-8 text as a date value on the local clock, or NaN.
using JSDateParser = std::function<double(const CFX_ByteString& text)>;

// The short ("Jan") and full ("January") month names, index 0 = January.
extern const FX_WCHAR* const kShortMonthNames[12];
extern const FX_WCHAR* const kFullMonthNames[12];

// The built-in layouts of AFDate_Format (14) and AFTime_Format (4).
extern const FX_WCHAR* const kDateFormats[14];
extern const FX_WCHAR* const kTimeFormats[4];

// Up to `maxDigits` (never more than 11) decimal digits from `start`;
// `count` is how many were read (0: none, and the number is 0).
int ReadDigitRun(const CFX_WideString& text, int start, int& count, int maxDigits);
// The ASCII letters from `start` (`count`: their number).
CFX_WideString ParseStringLetters(const CFX_WideString& text, int start, int& count);
// Drops what leads up to the first digit 1-9 (007 -> 7; 0 and abc -> "").
void StripLeadingZeros(CFX_WideString& text);
// Leading zeros of the first three numbers go, the first two separators
// become single spaces: 01/02/2003 10:20 -> 1 2 2003 10:20.
void NormalizeDateNumbers(CFX_WideString& text);
// The plausibility rules of the loose reader; outputs written on success only.
bool CheckDateNumbers(int count, int a, int b, int c, int& year, int& month, int& day);
bool CheckTimeNumbers(int count, int a, int b, int c, int& hour, int& minute, int& second);

// Reads `value` by the layout `format`; 0 with `bWrongFormat` when it does
// not fit. `bMinutesRead`: a minute token took digits. am and pm compare
// without case: 12 pm is hour 12, 12 am hour 0.
double ParseDateByFormat(const CFX_WideString& value, const CFX_WideString& format, bool& bWrongFormat,
                         bool& bMinutesRead);
// Takes up to six numbers of the text as date and time; the wrong flag
// says whether they made sense. The result comes from `jsParse`.
double ParseDateLoosely(const CFX_WideString& value, bool& bWrongFormat, const JSDateParser& jsParse,
                        bool bMinutesRead);
// The layout reader, then the loose reader, then Date.parse of the text.
// The caller judges the result by the wrong flag and by NaN.
double ParseDateText(const CFX_WideString& value, const CFX_WideString& format, bool& bWrongFormat,
                     const JSDateParser& jsParse);
// The engine's Date text (Tue Jan 05 2021 10:20:30 GMT+0100): the clock
// time as written, the zone not read; 0 for fewer than 8 words, NaN for an
// unknown month name.
double ParseJSDateString(const CFX_WideString& value);
// Writes a date value by a layout.
CFX_WideString FormatDate(double value, const CFX_WideString& format);
