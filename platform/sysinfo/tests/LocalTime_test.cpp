/*
 * Checks the zone bias, the broken-down system time and the zone information against moments fixed
 * in UTC. Utc builds those moments and a ScopedEnv sets TZ, so neither the machine's clock nor its
 * own zone matters to the zone checks. Tests that name real zones first require the tzdata
 * package.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/sysinfo/local_time.h"
#include "testing/ScopedEnv.h"
#include "testing/needs.h"

namespace platform {
namespace {

using fvtest::ScopedEnv;

// Seconds since 1970 for a UTC date (no time-zone data needed).
time_t Utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  // tm counts years from 1900 and months from 0, so July 2024 is 124 and 6. timegm reads the
  // fields as UTC, where mktime would apply TZ.
  tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return timegm(&t);
}

TEST(LocalTime, BiasIsUtcMinusLocalWithDaylightSaving) {
  ASSERT_TRUE(fvtest::NeedPackage("tzdata"));
  struct Case {
    const char* zone;
    time_t moment;
    // Minutes to add to local time to get UTC, so zones east of Greenwich are negative: Berlin in
    // winter, at UTC+1, has -60.
    LONG bias;
  } cases[] = {
      {"Europe/Berlin", Utc(2024, 1, 15, 12), -60},
      {"Europe/Berlin", Utc(2024, 7, 15, 12), -120},
      // The spring change at 01:00 UTC on 31 March 2024.
      {"Europe/Berlin", Utc(2024, 3, 31, 0, 59, 59), -60},
      {"Europe/Berlin", Utc(2024, 3, 31, 1, 0, 0), -120},
      {"America/New_York", Utc(2024, 1, 15, 12), 300},
      {"America/New_York", Utc(2024, 7, 15, 12), 240},
      {"Australia/Sydney", Utc(2024, 1, 15, 12), -660},
      {"Australia/Sydney", Utc(2024, 7, 15, 12), -600},
      {"Asia/Kolkata", Utc(2024, 7, 15, 12), -330},
      {"UTC", Utc(2024, 7, 15, 12), 0},
  };
  for (const Case& c : cases) {
    ScopedEnv tz("TZ", std::string(c.zone));
    EXPECT_EQ(GetTimeZoneBias(c.moment), c.bias) << c.zone << " at " << c.moment;
  }
}

TEST(LocalTime, LocalSystemTimeFollowsTheZone) {
  ASSERT_TRUE(fvtest::NeedPackage("tzdata"));
  // Two hours of summer time carry 23:34:56 UTC past midnight in Berlin, so day, weekday and hour
  // must change together.
  const int64_t ms = static_cast<int64_t>(Utc(2024, 7, 15, 23, 34, 56)) * 1000 + 789;
  {
    ScopedEnv tz("TZ", "Europe/Berlin");
    const SystemTime t = ToLocalSystemTime(ms);
    // 01:34 on Tuesday 16 July in Berlin.
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMonth, 7);
    EXPECT_EQ(t.wDay, 16);
    // Sunday is 0, so Tuesday is 2.
    EXPECT_EQ(t.wDayOfWeek, 2);
    EXPECT_EQ(t.wHour, 1);
    EXPECT_EQ(t.wMinute, 34);
    EXPECT_EQ(t.wSecond, 56);
    EXPECT_EQ(t.wMilliseconds, 789);
  }
  const SystemTime utc = ToUtcSystemTime(ms);
  EXPECT_EQ(utc.wDay, 15);
  EXPECT_EQ(utc.wDayOfWeek, 1);
  EXPECT_EQ(utc.wHour, 23);
}

TEST(LocalTime, MomentsBefore1970SplitMillisecondsDownward) {
  // Truncating division would give second 0 and -1 ms. Rounding down gives second -1 and 999 ms,
  // the last millisecond of 1969.
  const SystemTime t = ToUtcSystemTime(-1);
  EXPECT_EQ(t.wYear, 1969);
  EXPECT_EQ(t.wMonth, 12);
  EXPECT_EQ(t.wDay, 31);
  EXPECT_EQ(t.wHour, 23);
  EXPECT_EQ(t.wMinute, 59);
  EXPECT_EQ(t.wSecond, 59);
  EXPECT_EQ(t.wMilliseconds, 999);
}

TEST(LocalTime, TimeZoneInformationSeparatesStandardAndDaylight) {
  ASSERT_TRUE(fvtest::NeedPackage("tzdata"));
  struct Case {
    const char* zone;
    time_t moment;
    DWORD id;
    // The bias of standard time, whatever the moment: Berlin in July still has -60, and adding the
    // daylightBias of -60 gives the -120 in force.
    LONG bias;
    LONG daylightBias;
    const char* standardName;
  } cases[] = {
      {"Europe/Berlin", Utc(2024, 7, 15, 12), kTimeZoneIdDaylight, -60, -60, "CET"},
      {"Europe/Berlin", Utc(2024, 1, 15, 12), kTimeZoneIdStandard, -60, -60, "CET"},
      {"America/New_York", Utc(2024, 7, 15, 12), kTimeZoneIdDaylight, 300, -60, "EST"},
      // Southern summer is in January.
      {"Australia/Sydney", Utc(2024, 1, 15, 12), kTimeZoneIdDaylight, -600, -60, "AEST"},
      {"Asia/Kolkata", Utc(2024, 7, 15, 12), kTimeZoneIdUnknown, -330, 0, "IST"},
      {"UTC", Utc(2024, 7, 15, 12), kTimeZoneIdUnknown, 0, 0, "UTC"},
  };
  for (const Case& c : cases) {
    ScopedEnv tz("TZ", std::string(c.zone));
    // A fresh object for each case, so no field survives from the zone before.
    TimeZoneInfo info;
    EXPECT_EQ(GetTimeZoneInformation(&info, c.moment), c.id) << c.zone;
    EXPECT_EQ(info.Bias, c.bias) << c.zone;
    EXPECT_EQ(info.StandardBias, 0) << c.zone;
    EXPECT_EQ(info.DaylightBias, c.daylightBias) << c.zone;
    EXPECT_EQ(info.StandardName, c.standardName) << c.zone;
  }
  EXPECT_EQ(GetTimeZoneInformation(nullptr), kTimeZoneIdUnknown);
}

}  // namespace
}  // namespace platform
