#include "js/form/date_value.h"

#include <cmath>
#include <mutex>

#include "platform/sysinfo/local_time.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int kDaysBeforeMonth[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = 719162;

// Civil date of a day count from 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t z, int64_t& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

std::mutex& ClockMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<double()>& Clock() {
  static std::function<double()> clock;
  return clock;
}

}  // namespace

double JS_MakeDateValue(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const int m = static_cast<uint8_t>(month);
  const int d = static_cast<uint8_t>(day);
  double value = (static_cast<uint8_t>(hour) * 3600.0 + static_cast<uint8_t>(minute) * 60.0 +
                  static_cast<uint8_t>(second)) * 1000.0 + millisecond;
  if (year > 0) {
    const int64_t y = year - 1;
    int64_t days = 365 * y + y / 4 - y / 100 + y / 400;
    if (m >= 1 && m <= 12) {
      days += kDaysBeforeMonth[m];
      if (m > 2 && IsLeapYear(year))
        ++days;
    } else if (m > 12) {
      days += 365 + (IsLeapYear(year) ? 1 : 0);
    }
    days += d - 1;
    value += static_cast<double>(days) * kMsPerDay;
  }
  return value;
}

JSDateFields JS_ReadDateValue(double value) {
  JSDateFields fields;
  // Far beyond any calendar: read as the start.
  if (!std::isfinite(value) || std::fabs(value) > 9.0e18)
    value = 0;
  const int64_t ms = static_cast<int64_t>(std::floor(value));
  int64_t days = ms / kMsPerDay;
  int64_t rest = ms % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  int64_t year = 0;
  CivilFromDays(days - kEpochDays, year, fields.month, fields.day);
  fields.year = static_cast<int>(year);
  fields.hour = static_cast<int>(rest / 3600000);
  fields.minute = static_cast<int>(rest / 60000 % 60);
  fields.second = static_cast<int>(rest / 1000 % 60);
  fields.millisecond = static_cast<int>(rest % 1000);
  // 0001-01-01 was a Monday.
  fields.weekday = static_cast<int>(((days % 7) + 7 + 1) % 7);
  return fields;
}

double JS_AddMinutes(double value, int64_t minutes) { return value + static_cast<double>(minutes) * 60000.0; }

double JS_EpochDateValue() { return JS_MakeDateValue(1970, 1, 1, 0, 0, 0, 0); }

double JS_LocalNow() {
  {
    std::lock_guard<std::mutex> lock(ClockMutex());
    if (Clock())
      return Clock()();
  }
  const platform::SystemTime now = platform::GetLocalTime();
  return JS_MakeDateValue(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                          now.wMilliseconds);
}

void JS_SetDateClock(std::function<double()> clock) {
  std::lock_guard<std::mutex> lock(ClockMutex());
  Clock() = std::move(clock);
}
