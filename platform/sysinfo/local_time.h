#pragma once

// Local time and the time-zone bias the way Windows reports them
// (GetLocalTime, GetSystemTime, GetTimeZoneInformation), from the C library's
// zone data. The zone is read again from TZ on every call, so a changed TZ
// takes effect at once.

#include <cstdint>
#include <ctime>
#include <string>

#include "engine/core/fx_system.h"

namespace platform {

// The fields of a Windows SYSTEMTIME, in its order.
struct SystemTime {
  WORD wYear = 0;
  WORD wMonth = 0;      // 1-12
  WORD wDayOfWeek = 0;  // 0 = Sunday
  WORD wDay = 0;
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

// The current local time.
SystemTime GetLocalTime();
// The current time in UTC.
SystemTime GetSystemTimeUtc();

// A moment given as milliseconds since 1970-01-01 UTC, broken down as local
// time or as UTC.
SystemTime ToLocalSystemTime(int64_t unixMilliseconds);
SystemTime ToUtcSystemTime(int64_t unixMilliseconds);

// UTC minus local time in minutes at `moment`, daylight saving included:
// Europe/Berlin gives -60 in winter and -120 in summer, America/New_York 300
// and 240, UTC 0.
LONG GetTimeZoneBias(time_t moment);
// The same for now.
LONG GetTimeZoneBias();

// What GetTimeZoneInformation fills in.
struct TimeZoneInfo {
  LONG Bias = 0;          // standard time: UTC = local + Bias (minutes)
  LONG StandardBias = 0;  // always 0, as Windows reports it
  LONG DaylightBias = 0;  // added to Bias during daylight saving (usually -60)
  std::string StandardName;
  std::string DaylightName;
};

// Return values of GetTimeZoneInformation.
constexpr DWORD kTimeZoneIdUnknown = 0;   // the zone has no daylight saving
constexpr DWORD kTimeZoneIdStandard = 1;
constexpr DWORD kTimeZoneIdDaylight = 2;

// Fills `info` for the zone's rules in the year of `moment` and tells whether
// `moment` falls in standard or daylight time.
DWORD GetTimeZoneInformation(TimeZoneInfo* info, time_t moment);
DWORD GetTimeZoneInformation(TimeZoneInfo* info);

}  // namespace platform
