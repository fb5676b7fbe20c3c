/*
 * Holds a wall-clock date with its zone offset, reads and writes it as a PDF date string, and
 * shifts and compares it. AddSeconds carries whole days into AddDays, which converts the date to a
 * day count since 1970 and back. The later-than comparisons bring both sides to UTC with ToGMT
 * first, so the zone fields must belong to the wall-clock fields. Local offsets are looked up for
 * a given moment, because daylight saving makes them vary over the year.
 */
#include "app/dialogs/controls/CPDE_DateTime.h"

#include <cstdlib>
#include <ctime>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at the year's end. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe
  // 135080; 4 * 146097 + 135080 - 719468 gives 0.
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, int* m, int* d) {
  z += 719468;
  // The inverse of DaysFromCivil. Subtracting 146096 first makes the division round down for
  // negative counts, which keeps doe within 0 to 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = yoe + era * 400 + (*m <= 2 ? 1 : 0);
}

// The moment of a wall-clock time in the local zone (daylight saving decided
// by the library); -1 when it cannot be converted.
time_t LocalMoment(int year, int month, int day, int hour, int minute, int second) {
  tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  tzset();
  return mktime(&t);
}

// UTC minus local time in seconds at the moment (daylight saving included).
long LocalOffsetAt(time_t moment) {
  // A bias of -60 minutes becomes 3600, which ToLocalTime adds to UTC and SetZoneFromOffset
  // stores.
  return -static_cast<long>(platform::GetTimeZoneBias(moment)) * 60;
}

}  // namespace

CPDE_DateTime::CPDE_DateTime() { SetToNow(); }

CPDE_DateTime::CPDE_DateTime(const CFX_ByteString& pdfDate) {
  SetToNow();
  ParsePDFDate(pdfDate);
}

CPDE_DateTime::CPDE_DateTime(const SYSTEMTIME& st) { FromSystemTime(st); }

BOOL CPDE_DateTime::IsLeapYear(int y) {
  return (y % 400 == 0 || (y % 4 == 0 && y % 100 != 0)) ? TRUE : FALSE;
}

int CPDE_DateTime::GetDaysInYear(int y) { return IsLeapYear(y) ? 366 : 365; }

int CPDE_DateTime::GetDaysInMonth(int y, int m) {
  switch (m) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return IsLeapYear(y) ? 29 : 28;
    default: return 0;
  }
}

void CPDE_DateTime::SetZoneFromOffset(long offset) {
  // Hours truncated toward zero; the minutes count in the same direction.
  tzHour = static_cast<int8_t>(offset / 3600);
  // An offset of -12600 gives tzHour -3 and tzMinute 30: the minutes are unsigned, so the sign is
  // dropped before the remainder is taken.
  tzMinute = static_cast<uint8_t>((std::labs(offset) % 3600) / 60);
}

CPDE_DateTime& CPDE_DateTime::SetToNow() {
  // localtime_r need not read the zone setting itself, so tzset runs first.
  tzset();
  const time_t now = time(nullptr);
  tm t{};
  localtime_r(&now, &t);
  year = static_cast<int16_t>(t.tm_year + 1900);
  month = static_cast<uint8_t>(t.tm_mon + 1);
  day = static_cast<uint8_t>(t.tm_mday);
  hour = static_cast<uint8_t>(t.tm_hour);
  minute = static_cast<uint8_t>(t.tm_min);
  // A leap second can make tm_sec 60; it is stored as 59.
  second = static_cast<uint8_t>(t.tm_sec > 59 ? 59 : t.tm_sec);
  SetZoneFromOffset(LocalOffsetAt(now));
  return *this;
}

CPDE_DateTime& CPDE_DateTime::FromSystemTime(const SYSTEMTIME& st) {
  year = static_cast<int16_t>(st.wYear);
  month = static_cast<uint8_t>(st.wMonth);
  day = static_cast<uint8_t>(st.wDay);
  hour = static_cast<uint8_t>(st.wHour);
  minute = static_cast<uint8_t>(st.wMinute);
  second = static_cast<uint8_t>(st.wSecond);
  // mktime normalises a copy, so out-of-range fields stay as the record gave them. If no moment
  // results, the offset valid now is used.
  time_t moment = LocalMoment(year, month, day, hour, minute, second);
  if (moment == static_cast<time_t>(-1)) moment = time(nullptr);
  SetZoneFromOffset(LocalOffsetAt(moment));
  return *this;
}

CPDE_DateTime& CPDE_DateTime::ParsePDFDate(const CFX_ByteString& text) {
  const FX_STRSIZE length = text.GetLength();
  if (length == 0) return *this;
  const char* s = text.c_str();
  FX_STRSIZE pos = 0;
  while (pos < length && !IsDigit(s[pos])) ++pos;
  if (pos >= length) return *this;

  // Reads at most `limit` characters, folding each in as a digit; a
  // non-digit ends the field after it has been folded in and stays unread.
  auto foldField = [&](int limit, int* count) {
    int value = 0;
    *count = 0;
    while (*count < limit && pos < length) {
      const char c = s[pos];
      value = value * 10 + (c - '0');
      ++*count;
      if (!IsDigit(c)) break;
      ++pos;
    }
    return value;
  };

  int count = 0;
  const int yearValue = foldField(4, &count);
  year = static_cast<int16_t>(static_cast<uint16_t>(yearValue));
  if (pos >= length || count < 4) return *this;

  uint8_t* const twoDigitFields[] = {&month, &day, &hour, &minute, &second};
  for (uint8_t* field : twoDigitFields) {
    int digits = 0;
    int value = 0;
    // Separators are skipped: in 2024-03-05 the month loop passes over the dash and reads 03. The
    // field is written even when the text ends after one digit, so 20241 gives month 1.
    while (digits < 2 && pos < length) {
      const char c = s[pos++];
      if (!IsDigit(c)) continue;
      value = value * 10 + (c - '0');
      ++digits;
    }
    *field = static_cast<uint8_t>(value);
    if (pos >= length || digits < 2) return *this;
  }

  // The loop returned if the text was used up, so a character is left here. For +05'30' tzHour
  // becomes 5 and tzMinute 30.
  const char sign = s[pos++];
  int factor = 0;
  if (sign == '-') {
    factor = -1;
  } else if (sign == '+') {
    factor = 1;
  } else {
    return *this;
  }
  tzHour = static_cast<int8_t>(factor);
  const int hours = foldField(2, &count);
  tzHour = static_cast<int8_t>(hours * factor);
  if (pos >= length || count < 2) return *this;
  if (s[pos++] != '\'') return *this;
  const int minutes = foldField(2, &count);
  tzMinute = static_cast<uint8_t>(minutes);
  return *this;
}

// 2024-03-05 09:07:00 with tzHour -5 and tzMinute 30 gives D:20240305090700-05'30'.
CFX_ByteString CPDE_DateTime::ToPDFDateString() const {
  CFX_ByteString out;
  out.Format("D:%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second);
  out += tzHour < 0 ? "-" : "+";
  CFX_ByteString zone;
  zone.Format("%02d'%02d'", std::abs(static_cast<int>(tzHour)), tzMinute);
  out += zone;
  return out;
}

void CPDE_DateTime::ToLocalSystemTime(SYSTEMTIME* out) const {
  if (!out) return;
  tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  tzset();
  // mktime carries overflowing fields, so April 31 comes out as May 1. The object's own zone plays
  // no part.
  const time_t moment = mktime(&t);
  // The range the Windows 64-bit conversion handles: 1970 up to the end of
  // the year 3000.
  constexpr time_t kLastMoment = 32535215999;
  if (moment == static_cast<time_t>(-1) || moment < 0 || moment > kLastMoment) return;
  tm local{};
  if (!localtime_r(&moment, &local)) return;
  out->wYear = static_cast<WORD>(local.tm_year + 1900);
  out->wMonth = static_cast<WORD>(local.tm_mon + 1);
  out->wDay = static_cast<WORD>(local.tm_mday);
  out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  out->wHour = static_cast<WORD>(local.tm_hour);
  out->wMinute = static_cast<WORD>(local.tm_min);
  out->wSecond = static_cast<WORD>(local.tm_sec);
  out->wMilliseconds = 0;
}

int CPDE_DateTime::GetZoneSeconds() const {
  // For tzHour -5 and tzMinute 30 this is -18000 - 1800 = -19800.
  return tzHour >= 0 ? tzHour * 3600 + tzMinute * 60 : tzHour * 3600 - tzMinute * 60;
}

CPDE_DateTime CPDE_DateTime::ToGMT() const {
  CPDE_DateTime copy = *this;
  // 10:00 at +02'00' moves back 7200 seconds to 08:00.
  copy.AddSeconds(-GetZoneSeconds());
  copy.tzHour = 0;
  copy.tzMinute = 0;
  return copy;
}

CPDE_DateTime CPDE_DateTime::ToLocalTime() const {
  CPDE_DateTime local = ToGMT();
  const int64_t utcMoment =
      DaysFromCivil(local.year, local.month, local.day) * 86400 + local.hour * 3600 +
      local.minute * 60 + local.second;
  // The offset is the one valid at the converted moment, so a winter date handled in summer gets
  // the winter offset.
  local.AddSeconds(static_cast<int>(LocalOffsetAt(static_cast<time_t>(utcMoment))));
  return local;
}

CPDE_DateTime& CPDE_DateTime::AddDays(short days) {
  if (days == 0) return *this;
  int64_t y = 0;
  int m = 0;
  int d = 0;
  // The round trip through a day count handles month ends and leap days: 2024-02-28 plus 2 is
  // 2024-03-01.
  CivilFromDays(DaysFromCivil(year, month, day) + days, &y, &m, &d);
  year = static_cast<int16_t>(y);
  month = static_cast<uint8_t>(m);
  day = static_cast<uint8_t>(d);
  return *this;
}

CPDE_DateTime& CPDE_DateTime::AddSeconds(int seconds) {
  if (seconds == 0) return *this;
  const int64_t total = static_cast<int64_t>(seconds) + second + 60 * minute + 3600 * hour;
  // Division truncates toward zero, so a negative remainder takes off one more day: 00:00:10 minus
  // 20 seconds has total -10, days -1 and rest 86390, which is 23:59:50 the day before.
  int64_t days = total / 86400;
  if (total % 86400 < 0) --days;
  const int64_t rest = total - 86400 * days;
  hour = static_cast<uint8_t>(rest / 3600);
  minute = static_cast<uint8_t>((rest % 3600) / 60);
  second = static_cast<uint8_t>(rest % 60);
  // An int of seconds spans fewer than 25,000 days, which fits a short.
  if (days != 0) AddDays(static_cast<short>(days));
  return *this;
}

// Compares the raw fields, so one moment written in two zones counts as different.
BOOL CPDE_DateTime::IsDifferent(const CPDE_DateTime& o) const {
  return (year != o.year || month != o.month || day != o.day || hour != o.hour ||
          minute != o.minute || second != o.second || tzHour != o.tzHour ||
          tzMinute != o.tzMinute)
             ? TRUE
             : FALSE;
}

namespace {

// Month and day are bytes, so each stays within its own 256-wide band and the keys sort as the
// dates do.
int DateKey(const CPDE_DateTime& t) { return t.year * 65536 + t.month * 256 + t.day; }
int TimeKey(const CPDE_DateTime& t) { return t.hour * 65536 + t.minute * 256 + t.second; }

}  // namespace

// 10:00 at +02'00' is 08:00 UTC and so not later than 09:00 at +00'00'.
BOOL CPDE_DateTime::IsLaterThan(const CPDE_DateTime& other) const {
  const CPDE_DateTime a = ToGMT();
  const CPDE_DateTime b = other.ToGMT();
  if (DateKey(a) != DateKey(b)) return DateKey(a) > DateKey(b) ? TRUE : FALSE;
  return TimeKey(a) > TimeKey(b) ? TRUE : FALSE;
}

BOOL CPDE_DateTime::IsLaterOrEqual(const CPDE_DateTime& other) const {
  const CPDE_DateTime a = ToGMT();
  const CPDE_DateTime b = other.ToGMT();
  if (DateKey(a) != DateKey(b)) return DateKey(a) > DateKey(b) ? TRUE : FALSE;
  return TimeKey(a) >= TimeKey(b) ? TRUE : FALSE;
}
