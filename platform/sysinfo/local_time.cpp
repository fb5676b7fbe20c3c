/*
 * Moments are split into seconds and milliseconds, broken down by the C library and copied into
 * Windows-style fields. The zone's rules are not read directly but found by sampling a year, one
 * day in each month. Local conversions go through LocalAt, which reloads the zone first.
 */
#include "platform/sysinfo/local_time.h"

#include <sys/time.h>

namespace platform {

namespace {

SystemTime FromTm(const tm& t, int milliseconds) {
  SystemTime out;
  // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
  out.wYear = static_cast<WORD>(t.tm_year + 1900);
  out.wMonth = static_cast<WORD>(t.tm_mon + 1);
  out.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  out.wDay = static_cast<WORD>(t.tm_mday);
  out.wHour = static_cast<WORD>(t.tm_hour);
  out.wMinute = static_cast<WORD>(t.tm_min);
  // A leap second (60) is shown as 59, as Windows never reports one.
  out.wSecond = static_cast<WORD>(t.tm_sec > 59 ? 59 : t.tm_sec);
  out.wMilliseconds = static_cast<WORD>(milliseconds);
  return out;
}

int64_t NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Splits milliseconds into whole seconds (rounded down) and the rest.
void Split(int64_t unixMilliseconds, time_t* seconds, int* milliseconds) {
  int64_t s = unixMilliseconds / 1000;
  int64_t ms = unixMilliseconds % 1000;
  // Division truncates towards zero, so moments before 1970 leave a negative rest: -1 ms gives 0
  // and -1, corrected to second -1 and 999 ms.
  if (ms < 0) {
    ms += 1000;
    --s;
  }
  *seconds = static_cast<time_t>(s);
  *milliseconds = static_cast<int>(ms);
}

bool LocalAt(time_t moment, tm* out) {
  // localtime_r need not look at TZ by itself, so the zone is loaded explicitly.
  tzset();
  return localtime_r(&moment, out) != nullptr;
}

LONG BiasOf(const tm& t) {
  // tm_gmtoff is seconds east of UTC and the bias counts minutes the other way: 3600 becomes -60.
  return static_cast<LONG>(-t.tm_gmtoff / 60);
}

}  // namespace

SystemTime ToLocalSystemTime(int64_t unixMilliseconds) {
  time_t seconds;
  int ms;
  Split(unixMilliseconds, &seconds, &ms);
  tm t{};
  // A moment that cannot be broken down gives a SystemTime of zeros, recognisable by month 0.
  if (!LocalAt(seconds, &t)) return {};
  return FromTm(t, ms);
}

SystemTime ToUtcSystemTime(int64_t unixMilliseconds) {
  time_t seconds;
  int ms;
  Split(unixMilliseconds, &seconds, &ms);
  tm t{};
  if (!gmtime_r(&seconds, &t)) return {};
  return FromTm(t, ms);
}

SystemTime GetLocalTime() {
  return ToLocalSystemTime(NowMilliseconds());
}

SystemTime GetSystemTimeUtc() {
  return ToUtcSystemTime(NowMilliseconds());
}

LONG GetTimeZoneBias(time_t moment) {
  tm t{};
  if (!LocalAt(moment, &t)) return 0;
  return BiasOf(t);
}

LONG GetTimeZoneBias() {
  return GetTimeZoneBias(time(nullptr));
}

DWORD GetTimeZoneInformation(TimeZoneInfo* info, time_t moment) {
  tm now{};
  // In this case `*info` is left untouched.
  if (!info || !LocalAt(moment, &now)) return kTimeZoneIdUnknown;
  *info = TimeZoneInfo();
  // Look at the middle of every month of that year for a standard-time and a
  // daylight-time offset (this covers both hemispheres).
  bool haveStandard = false;
  bool haveDaylight = false;
  tm standard{};
  tm daylight{};
  for (int month = 0; month < 12; ++month) {
    tm probe{};
    probe.tm_year = now.tm_year;
    probe.tm_mon = month;
    probe.tm_mday = 15;
    probe.tm_hour = 12;
    // A negative value lets mktime decide whether daylight time applies on that day.
    probe.tm_isdst = -1;
    const time_t at = mktime(&probe);
    tm t{};
    if (at == static_cast<time_t>(-1) || !localtime_r(&at, &t)) continue;
    // The first month of each kind is kept. For Berlin that is January for standard time and April
    // for daylight time.
    if (t.tm_isdst > 0 && !haveDaylight) {
      daylight = t;
      haveDaylight = true;
    } else if (t.tm_isdst == 0 && !haveStandard) {
      standard = t;
      haveStandard = true;
    }
  }
  if (!haveStandard) {
    // A zone in daylight time all year long: take the moment itself.
    standard = now;
  }
  info->Bias = BiasOf(standard);
  info->StandardName = standard.tm_zone ? standard.tm_zone : "";
  if (haveDaylight) {
    // Relative to standard time: for Berlin -120 - (-60) = -60.
    info->DaylightBias = BiasOf(daylight) - info->Bias;
    info->DaylightName = daylight.tm_zone ? daylight.tm_zone : "";
  }
  // A zone without daylight time returns the same value as a failure, although `info` has been
  // filled in.
  if (!haveDaylight) return kTimeZoneIdUnknown;
  return now.tm_isdst > 0 ? kTimeZoneIdDaylight : kTimeZoneIdStandard;
}

DWORD GetTimeZoneInformation(TimeZoneInfo* info) {
  return GetTimeZoneInformation(info, time(nullptr));
}

}  // namespace platform
