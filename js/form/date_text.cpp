/*
 * Turns date and time text into date values and back, guided by format strings in which runs of d,
 * m, y, h, H, M, s and t are tokens. ParseDateText drives the reading: ParseDateByFormat comes
 * first, ParseDateLoosely follows when the format does not fit, and the raw text goes to the
 * script parser when the result is NaN. Both readers report a mismatch through bWrongFormat, not
 * through the returned number, so callers need to test the flag. FormatDate cuts its format into
 * the same runs, and ParseJSDateString reads the text form of a script Date.
 */
#include "js/form/date_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "js/form/date_value.h"
#include "js/form/number_text.h"

// The position plus one is the month number, both when a name is read and when one is written.
const FX_WCHAR* const kShortMonthNames[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                              u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const FX_WCHAR* const kFullMonthNames[12] = {u"January", u"February", u"March",     u"April",
                                             u"May",     u"June",     u"July",      u"August",
                                             u"September", u"October", u"November", u"December"};
// Letter case carries meaning here: m is the month and M the minutes, H the 24-hour clock and h
// the 12-hour one.
const FX_WCHAR* const kDateFormats[14] = {u"m/d",         u"m/d/yy",       u"mm/dd/yy",       u"mm/yy",
                                          u"d-mmm",       u"d-mmm-yy",     u"dd-mmm-yy",      u"yy-mm-dd",
                                          u"mmm-yy",      u"mmmm-yy",      u"mmm d, yyyy",    u"mmmm d, yyyy",
                                          u"m/d/yy h:MM tt", u"m/d/yy HH:MM"};
const FX_WCHAR* const kTimeFormats[4] = {u"HH:MM", u"h:MM tt", u"HH:MM:ss", u"h:MM:ss tt"};

namespace {

bool IsDigit(FX_WCHAR c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(FX_WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsToken(FX_WCHAR c) {
  return c == u'H' || c == u'M' || c == u'd' || c == u'h' || c == u'm' || c == u's' || c == u't' || c == u'y';
}
FX_WCHAR Lower(FX_WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<FX_WCHAR>(c + 32) : c; }

// The value's character at `i`; 0 past its end.
FX_WCHAR At(const CFX_WideString& text, int i) { return i >= 0 && i < text.GetLength() ? text[i] : 0; }

// Builds the digits from the last one backwards; the do loop yields one digit even for 0. The
// value is widened before it is negated because the lowest int has no positive counterpart. The
// sign goes on after the padding, so -5 at width 2 becomes -05.
CFX_WideString Number(int value, int width) {
  std::u16string digits;
  const bool bNegative = value < 0;
  int64_t v = bNegative ? -static_cast<int64_t>(value) : value;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
    v /= 10;
  } while (v);
  while (static_cast<int>(digits.size()) < width)
    digits.insert(digits.begin(), u'0');
  if (bNegative)
    digits.insert(digits.begin(), u'-');
  return CFX_WideString(digits);
}

}  // namespace

// The cap of 11 digits keeps the sum well inside int64_t, and a result above the int range is
// clamped: 99999999999 gives 2147483647. count holds the digits consumed, which lets a caller tell
// a written 0 from no digit at all.
int ReadDigitRun(const CFX_WideString& text, int start, int& count, int maxDigits) {
  count = 0;
  if (maxDigits > 11)
    maxDigits = 11;
  int64_t value = 0;
  for (int i = start; i >= 0 && i < text.GetLength() && count < maxDigits && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - u'0');
    ++count;
  }
  if (value > std::numeric_limits<int>::max())
    value = std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

CFX_WideString ParseStringLetters(const CFX_WideString& text, int start, int& count) {
  count = 0;
  CFX_WideString letters;
  for (int i = start; i >= 0 && i < text.GetLength() && IsLetter(text[i]); ++i) {
    letters += text[i];
    ++count;
  }
  return letters;
}

// Drops everything before the first digit from 1 to 9, letters and separators included: "/05"
// becomes "5" and "00" becomes empty.
void StripLeadingZeros(CFX_WideString& text) {
  int i = 0;
  while (i < text.GetLength() && !(text[i] >= u'1' && text[i] <= u'9'))
    ++i;
  text = text.Mid(i);
}

// Cuts the text after its first two digit runs, strips each part and joins them with spaces, so
// "03/05/2024" becomes "3 5 2024". What follows the second cut stays whole, so a time behind a
// full date keeps its colons.
void NormalizeDateNumbers(CFX_WideString& text) {
  const int length = text.GetLength();
  // Starting at 1 gives the first part at least one character even when the text opens with a
  // separator.
  int p = 1;
  while (p < length && IsDigit(text[p]))
    ++p;
  CFX_WideString first;
  CFX_WideString rest;
  if (p < length) {
    first = text.Left(p);
    StripLeadingZeros(first);
    first += u' ';
    if (p == length - 1) {
      text = first;
      return;
    }
    rest = text.Mid(p + 1);
  } else {
    rest = text;
  }
  StripLeadingZeros(rest);
  const int restLength = rest.GetLength();
  int q = 1;
  while (q < restLength && IsDigit(rest[q]))
    ++q;
  CFX_WideString second;
  CFX_WideString third;
  if (q < restLength) {
    second = rest.Left(q);
    StripLeadingZeros(second);
    second += u' ';
    third = rest.Mid(q + 1);
    StripLeadingZeros(third);
  } else {
    second = rest;
  }
  text = first + second + third;
}

// Takes the first ordering that fits, so an ambiguous pair is read month first: 3, 4 is March 4,
// while 25, 12 is December 25. With three numbers the year must stand out, above 12 in front or
// above 31 at the end: 13, 5, 20 is May 20 of year 13. Outputs are written on success only, and a
// pair leaves the year as it was.
bool CheckDateNumbers(int count, int a, int b, int c, int& year, int& month, int& day) {
  if (count == 2) {
    if (a >= 1 && a <= 12 && b >= 1 && b <= 31) {
      month = a;
      day = b;
      return true;
    }
    if (a >= 1 && a <= 31 && b >= 1 && b <= 12) {
      day = a;
      month = b;
      return true;
    }
    return false;
  }
  if (count < 3)
    return false;
  if (a > 12 && b >= 1 && b <= 12 && c >= 1 && c <= 31) {
    year = a;
    month = b;
    day = c;
    return true;
  }
  if (a >= 1 && a <= 12 && b >= 1 && b <= 31 && c > 31) {
    month = a;
    day = b;
    year = c;
    return true;
  }
  if (a <= 31 && b >= 1 && b <= 12 && c > 31) {
    day = a;
    month = b;
    year = c;
    return true;
  }
  return false;
}

// Writes its outputs only when the numbers are in range; with two numbers the seconds become 0.
bool CheckTimeNumbers(int count, int a, int b, int c, int& hour, int& minute, int& second) {
  if (count != 2 && count != 3)
    return false;
  if (a < 0 || a > 23 || b < 0 || b > 59 || (count == 3 && (c < 0 || c > 59)))
    return false;
  hour = a;
  minute = b;
  second = count == 3 ? c : 0;
  return true;
}

// Walks the format with j and the value with i. Date fields that the format does not name keep
// today's values and time fields stay 0, so "3/5" under "m/d" is March 5 of the current year at
// midnight.
double ParseDateByFormat(const CFX_WideString& value, const CFX_WideString& format, bool& bWrongFormat,
                         bool& bMinutesRead) {
  const JSDateFields now = JS_ReadDateValue(JS_LocalNow());
  int year = now.year, month = now.month, day = now.day, hour = 0, minute = 0, second = 0;
  bool bPM = false;
  bool bAM = false;
  bWrongFormat = false;
  bMinutesRead = false;
  const int vlen = value.GetLength();
  const int flen = format.GetLength();
  int i = 0;
  int j = 0;
  bool bStop = false;
  while (j < flen && !bStop) {
    const FX_WCHAR c = format[j];
    if (IsToken(c)) {
      const int start = i;
      int run = 1;
      // The run length is capped at 5. A run that long gives up one character as plain text and
      // the rest is measured again, so "mmmmm" is a literal m followed by mmmm.
      while (run < 5 && j + run < flen && format[j + run] == c)
        ++run;
      int count = 0;
      if (run >= 5) {
        if (At(value, i) == c)
          ++i;
        j += 1;
      } else {
        switch (c) {
          case u'y':
            if (run == 1) {
              ++i;
            } else if (run == 2) {
              // Up to four digits are taken, so yy accepts 2024 as well as 24, which is raised to
              // 2024 after the loop.
              year = ReadDigitRun(value, i, count, 4);
              i += count;
            } else if (run == 3) {
              bWrongFormat = true;
              bStop = true;
            } else {
              year = ReadDigitRun(value, i, count, 4);
              i += count;
              // yyyy takes no short year: 24 is flagged here and the value is left to the loose
              // reader.
              if (year < 100) {
                bWrongFormat = true;
                year = -1;
              }
            }
            break;
          case u'm':
            if (run <= 2) {
              month = ReadDigitRun(value, i, count, 2);
              i += count;
            } else if (run == 3) {
              // The whole run of letters is compared, so "mar" matches but "March" does not.
              // Without a match the month may be written in digits; if there are none, nothing is
              // consumed and the check after the switch rejects the value.
              const CFX_WideString letters = ParseStringLetters(value, i, count);
              int found = 0;
              for (int m = 0; m < 12 && !found && count > 0; ++m) {
                if (letters.EqualNoCase(kShortMonthNames[m]))
                  found = m + 1;
              }
              if (found) {
                month = found;
                i += count;
              } else {
                month = ReadDigitRun(value, i, count, 3);
                i += count;
              }
            } else {
              CFX_WideString letters = ParseStringLetters(value, i, count);
              letters.MakeLower();
              for (int m = 0; m < 12; ++m) {
                CFX_WideString name = kFullMonthNames[m];
                name.MakeLower();
                // Part of a name is enough and the first month that contains it wins: "ju" gives
                // June, not July.
                if (name.Find(letters.AsStringView()) >= 0) {
                  month = m + 1;
                  i += count;
                  break;
                }
              }
            }
            break;
          case u'd':
            if (run <= 2) {
              // A dd that closes the format reads up to four digits, so that a longer number fails
              // the range test: "3/2024" under "m/dd" gives day 2024, where a limit of two would
              // accept day 20.
              day = ReadDigitRun(value, i, count, run == 2 && j + 2 == flen ? 4 : 2);
              i += count;
            } else {
              i += run;
            }
            break;
          case u'H':
          case u'h':
            if (run <= 2) {
              hour = ReadDigitRun(value, i, count, 2);
              i += count;
            } else {
              i += run;
            }
            break;
          case u'M':
            if (run <= 2) {
              minute = ReadDigitRun(value, i, count, 2);
              i += count;
              bMinutesRead = true;
            } else {
              i += run;
            }
            break;
          case u's':
            if (run <= 2) {
              second = ReadDigitRun(value, i, count, 2);
              i += count;
            } else {
              i += run;
            }
            break;
          case u't':
            if (run == 1) {
              const FX_WCHAR t = Lower(At(value, i));
              bPM = t == u'p';
              bAM = t == u'a';
              i += 1;
            } else if (run == 2) {
              const FX_WCHAR t = Lower(At(value, i));
              const bool bM = Lower(At(value, i + 1)) == u'm';
              bPM = bM && t == u'p';
              bAM = bM && t == u'a';
              i += 2;
            } else {
              i += run;
            }
            break;
        }
        j += run;
      }
      // A token that consumed nothing does not fit, as with "3/" under "m/d", where no digit is
      // left for the day.
      if (!bStop && i == start) {
        bWrongFormat = true;
        bStop = true;
      }
    } else if (i < vlen) {
      // Literals need to agree only in being a digit or not, so "3-5" passes under "m/d".
      if (IsDigit(c) != IsDigit(value[i])) {
        bWrongFormat = true;
        bStop = true;
      }
      ++i;
      ++j;
    } else {
      // A value that ends at a literal is no error: "3" under "m/d" gives month 3 with today's
      // day.
      bStop = true;
    }
  }
  // Typed "PM" counts as "pm", and 12 pm stays noon (12 am is midnight):
  // adding 12 to every afternoon hour would move 12:30 pm to half past
  // midnight of the next day, and an upper-case PM would read as morning.
  if (bPM && hour < 12)
    hour += 12;
  else if (bAM && hour == 12)
    hour = 0;
  if (year >= 0 && year <= 99)
    year += 2000;
  // An hour of 24 and a minute or second of 60 still pass and go to JS_MakeDateValue as they are.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 24 || minute < 0 || minute > 60 ||
      second < 0 || second > 60)
    bWrongFormat = true;
  if (bWrongFormat)
    return 0;
  return JS_MakeDateValue(year, month, day, hour, minute, second, 0);
}

// Collects up to six numbers, lets their count and the presence of a colon decide what they mean,
// and writes the fields out as month/day/year hour:minute:second for jsParse. Fields that were not
// read stay at the current date and time, so a usable number can come back while bWrongFormat is
// true.
double ParseDateLoosely(const CFX_WideString& value, bool& bWrongFormat, const JSDateParser& jsParse,
                        bool bMinutesRead) {
  const JSDateFields now = JS_ReadDateValue(JS_LocalNow());
  int year = now.year, month = now.month, day = now.day, hour = now.hour, minute = now.minute,
      second = now.second;
  CFX_WideString text = value;
  NormalizeDateNumbers(text);
  int numbers[6] = {0, 0, 0, 0, 0, 0};
  int count = 0;
  bool bColon = false;
  for (int i = 0; i < text.GetLength() && count < 6;) {
    if (IsDigit(text[i])) {
      int read = 0;
      // One number takes at most four digits, so an unbroken 20240305 counts as two, 2024 and 305.
      numbers[count++] = ReadDigitRun(text, i, read, 4);
      i += read;
      continue;
    }
    if (text[i] == u':')
      bColon = true;
    ++i;
  }
  const int x1 = numbers[0], x2 = numbers[1], x3 = numbers[2], x4 = numbers[3], x5 = numbers[4], x6 = numbers[5];
  bWrongFormat = true;
  bool bDone = false;
  // Both checks of a case run: what one that passed wrote stays even when
  // the other fails (a failed date check keeps the time that was read).
  if (bColon) {
    if (count <= 3) {
      bDone = CheckTimeNumbers(count, x1, x2, x3, hour, minute, second);
    } else if (count == 4) {
      const bool bDate = CheckDateNumbers(2, x1, x2, 0, year, month, day);
      const bool bTime = CheckTimeNumbers(2, x3, x4, 0, hour, minute, second);
      bDone = bDate && bTime;
    } else if (count == 5) {
      // Five numbers are tried as a full date with hour and minute, then as month and day with a
      // full time. For 3, 5, 10, 20, 30 the first reading fails because 10 cannot be the year, and
      // the second gives March 5, 10:20:30.
      const bool bDate = CheckDateNumbers(3, x1, x2, x3, year, month, day);
      const bool bTime = CheckTimeNumbers(2, x4, x5, 0, hour, minute, second);
      bDone = bDate && bTime;
      if (!bDone) {
        const bool bDate2 = CheckDateNumbers(2, x1, x2, 0, year, month, day);
        const bool bTime2 = CheckTimeNumbers(3, x3, x4, x5, hour, minute, second);
        bDone = bDate2 && bTime2;
      }
    } else {
      const bool bDate = CheckDateNumbers(3, x1, x2, x3, year, month, day);
      const bool bTime = CheckTimeNumbers(3, x4, x5, x6, hour, minute, second);
      bDone = bDate && bTime;
    }
    if (bDone)
      bWrongFormat = false;
  }
  // Once the format has read minutes, the numbers are not retried as a date: "30:10" under "HH:MM"
  // fails on its hour and would otherwise become October 30. With more than three numbers the date
  // is taken from the first three, but the flag stays set.
  if (!bDone && !bMinutesRead && CheckDateNumbers(count, x1, x2, x3, year, month, day))
    bWrongFormat = count > 3;
  const std::string text8 = std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year) + " " +
                            std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
  if (!jsParse)
    return std::numeric_limits<double>::quiet_NaN();
  return jsParse(CFX_ByteString(text8.c_str()));
}

double ParseDateText(const CFX_WideString& value, const CFX_WideString& format, bool& bWrongFormat,
                     const JSDateParser& jsParse) {
  bWrongFormat = false;
  bool bMinutesRead = false;
  double result = ParseDateByFormat(value, format, bWrongFormat, bMinutesRead);
  if (bWrongFormat) {
    // The flag is cleared so that the caller sees the verdict of the loose reader alone.
    bWrongFormat = false;
    result = ParseDateLoosely(value, bWrongFormat, jsParse, bMinutesRead);
  }
  // The last attempt gets the value as typed and does not touch bWrongFormat.
  if (std::isnan(result))
    result = jsParse ? jsParse(value.UTF8Encode()) : std::numeric_limits<double>::quiet_NaN();
  return result;
}

// Expects words in the order "Tue Mar 05 2024 14:30:15 GMT+0100", split at spaces and colons. The
// weekday and zone words are not used, so the clock time is kept as written. Too few words give 0,
// an unknown month name gives NaN, and month names must match in case.
double ParseJSDateString(const CFX_WideString& value) {
  std::vector<CFX_WideString> words(1);
  for (int i = 0; i < value.GetLength(); ++i) {
    if (value[i] == u' ' || value[i] == u':')
      words.emplace_back();
    else
      words.back() += value[i];
  }
  // Eight words also guarantee that the indexes up to 6 used below exist.
  if (words.size() < 8)
    return 0;
  int month = 0;
  for (int m = 0; m < 12 && !month; ++m) {
    if (words[1] == kShortMonthNames[m])
      month = m + 1;
  }
  if (!month)
    return std::numeric_limits<double>::quiet_NaN();
  auto number = [&](int index) {
    // The bound keeps the cast to int defined; a number that is not finite or is too large counts
    // as 0.
    const double v = std::trunc(ParseNumberValue(words[index]));
    return std::isfinite(v) && std::fabs(v) < 2.0e9 ? static_cast<int>(v) : 0;
  };
  return JS_MakeDateValue(number(3), month, number(2), number(4), number(5), number(6), 0);
}

// Copies characters that are no tokens and replaces each token run by its field. The month indexes
// the name tables directly, so JS_ReadDateValue has to deliver 1 to 12.
CFX_WideString FormatDate(double value, const CFX_WideString& format) {
  const JSDateFields f = JS_ReadDateValue(value);
  const int hour12 = f.hour > 12 ? f.hour - 12 : f.hour;
  CFX_WideString out;
  const int flen = format.GetLength();
  int j = 0;
  while (j < flen) {
    const FX_WCHAR c = format[j];
    if (!IsToken(c)) {
      out += c;
      ++j;
      continue;
    }
    int run = 1;
    while (run < 5 && j + run < flen && format[j + run] == c)
      ++run;
    // As in ParseDateByFormat, one character goes out as text and the rest is measured again:
    // "mmmmm" in March gives "mMarch".
    if (run >= 5) {
      out += c;
      ++j;
      continue;
    }
    j += run;
    if (run == 1 || run == 2) {
      const int width = run == 2 ? 2 : 0;
      switch (c) {
        case u'm': out += Number(f.month, width); break;
        case u'd': out += Number(f.day, width); break;
        case u'H': out += Number(f.hour, width); break;
        case u'h': out += Number(hour12, width); break;
        case u'M': out += Number(f.minute, width); break;
        case u's': out += Number(f.second, width); break;
        // The double remainder keeps the two digits positive for years below zero: 2024 gives 24
        // and -1 gives 99.
        case u'y':
          if (run == 1)
            out += u'y';
          else
            out += Number(((f.year % 100) + 100) % 100, 2);
          break;
        case u't':
          if (run == 1)
            out += f.hour <= 12 ? u'a' : u'p';
          else
            out += f.hour < 12 ? u"am" : u"pm";
          break;
      }
      continue;
    }
    // Runs of three or four have a meaning for m, and a run of four for y; others, such as "ddd",
    // are copied unchanged.
    if (c == u'm') {
      out += run == 3 ? kShortMonthNames[f.month - 1] : kFullMonthNames[f.month - 1];
    } else if (c == u'y' && run == 4) {
      out += Number(f.year, 4);
    } else {
      for (int k = 0; k < run; ++k)
        out += c;
    }
  }
  return out;
}
