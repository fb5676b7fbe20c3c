#pragma once

// The date value of the form functions: milliseconds from 1 January of year
// 1, 00:00, of the local clock, proleptic Gregorian calendar, as a double.
// Build, read back, add minutes and now; now comes from a clock that tests
// replace.

#include <cstdint>
#include <functional>

struct JSDateFields {
  int year = 0;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int weekday = 0;  // 0 = Sunday
};

// (hour * 3600 + minute * 60 + second) * 1000 + millisecond, plus the days
// before the date when the year is above 0. Month, day, hour, minute and
// second are taken as unsigned 8-bit numbers; a day past the end of its
// month, hour 24 and minute or second 60 run on into the next unit.
double JS_MakeDateValue(int year, int month, int day, int hour, int minute, int second, int millisecond);
// The calendar fields of a date value (NaN and infinities read as 0).
JSDateFields JS_ReadDateValue(double value);
double JS_AddMinutes(double value, int64_t minutes);
// The date value of 1970-01-01 00:00, the script engine's epoch.
double JS_EpochDateValue();
// Now on the local clock.
double JS_LocalNow();
// Replaces the clock that JS_LocalNow reads (a date value); null restores
// the system's local time.
void JS_SetDateClock(std::function<double()> clock);
