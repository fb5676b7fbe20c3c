/*
 * Checks how CPDE_DateTime reads and writes PDF date strings, calculates across calendar borders
 * and converts between time zones. Most tests run a table of cases: Make builds a value from plain
 * numbers, the operation runs, and Fields turns the result into one line of text, so a wrong field
 * shows in the failure message. The tests that depend on the local zone set TZ for their own scope
 * and need the system's zone data installed.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/dialogs/controls/CPDE_DateTime.h"
#include "testing/ScopedEnv.h"
#include "testing/needs.h"

namespace {

using fvtest::ScopedEnv;

// Nothing is checked or normalised here, so impossible dates such as 31 June can be built on
// purpose. The zone's sign sits in the hour alone: -3 and 30 mean three and a half hours west.
CPDE_DateTime Make(int y, int mo, int d, int h, int mi, int s, int zh = 0, int zm = 0) {
  CPDE_DateTime t;
  t.year = static_cast<int16_t>(y);
  t.month = static_cast<uint8_t>(mo);
  t.day = static_cast<uint8_t>(d);
  t.hour = static_cast<uint8_t>(h);
  t.minute = static_cast<uint8_t>(mi);
  t.second = static_cast<uint8_t>(s);
  t.tzHour = static_cast<int8_t>(zh);
  t.tzMinute = static_cast<uint8_t>(zm);
  return t;
}

// Year and zone are printed without padding, so a year cut short to 20 reads "20-09-09" and cannot
// pass for a full one.
std::string Fields(const CPDE_DateTime& t) {
  char buf[64];
  snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d %d/%d", t.year, t.month, t.day, t.hour,
           t.minute, t.second, t.tzHour, t.tzMinute);
  return buf;
}

// Parsed over a known starting value, so fields the parse does not reach show.
TEST(PdfDate, ParseTable) {
  // The base differs from the parsed values, so leftovers are visible: "D:2023070112" sets
  // everything down to hour 12 and leaves minute and second at 9.
  const CPDE_DateTime base = Make(1999, 9, 9, 9, 9, 9, 7, 45);
  struct Case {
    const char* text;
    const char* fields;
  } cases[] = {
      {"D:20230701120000-05'00'", "2023-07-01 12:00:00 -5/0"},
      {"D:20230701120000Z", "2023-07-01 12:00:00 7/45"},
      {"D:20230701120000", "2023-07-01 12:00:00 7/45"},
      {"D:2023", "2023-09-09 09:09:09 7/45"},
      {"D:202307", "2023-07-09 09:09:09 7/45"},
      {"D:2023070112", "2023-07-01 12:09:09 7/45"},
      {"2023-07-01 12:30:45+02'00'", "2023-07-01 12:30:45 2/0"},
      {"D:20230701120000+05", "2023-07-01 12:00:00 5/45"},
      {"D:20230701120000+05'", "2023-07-01 12:00:00 5/0"},
      {"D:20230701120000-00'30'", "2023-07-01 12:00:00 0/30"},
      {"D:19991231235959+05'30'", "1999-12-31 23:59:59 5/30"},
      {"", "1999-09-09 09:09:09 7/45"},
      {"D:no digits", "1999-09-09 09:09:09 7/45"},
      // A short year ends the parse after the digits folded in so far.
      {"D:20", "20-09-09 09:09:09 7/45"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so nothing carries over from the string before.
    CPDE_DateTime t = base;
    t.ParsePDFDate(c.text);
    EXPECT_EQ(Fields(t), c.fields) << c.text;
  }
}

TEST(PdfDate, WriteTableAndRoundTrip) {
  struct Case {
    CPDE_DateTime value;
    const char* text;
  } cases[] = {
      {Make(2023, 7, 1, 12, 0, 0, -5, 0), "D:20230701120000-05'00'"},
      {Make(2023, 7, 1, 12, 0, 0, 0, 0), "D:20230701120000+00'00'"},
      {Make(2024, 2, 29, 1, 2, 3, -3, 30), "D:20240229010203-03'30'"},
      {Make(2024, 2, 29, 1, 2, 3, 0, 30), "D:20240229010203+00'30'"},
      {Make(987, 1, 2, 3, 4, 5, 14, 0), "D:09870102030405+14'00'"},
  };
  for (const Case& c : cases) {
    // Year 987 shows the padding: it is written as "0987", since the format needs four digits.
    EXPECT_EQ(std::string(c.value.ToPDFDateString().c_str()), c.text);
    CPDE_DateTime back(CFX_ByteString(c.text));
    EXPECT_FALSE(back.IsDifferent(c.value)) << c.text << " read back as " << Fields(back);
  }
  // -00'30' cannot be held: it is read and written as +00'30'.
  EXPECT_STREQ(CPDE_DateTime(CFX_ByteString("D:20230701120000-00'30'")).ToPDFDateString().c_str(),
               "D:20230701120000+00'30'");
}

// The table covers both century rules, 1900 without a leap day and 2000 with one. Going back 366
// days from 1 March 2021 passes 1 March 2020 after 365 and ends on 29 February.
TEST(PdfDate, ArithmeticAcrossMonthsYearsAndLeapDays) {
  struct Case {
    CPDE_DateTime start;
    int days;
    int seconds;
    const char* result;
  } cases[] = {
      {Make(2023, 12, 31, 23, 30, 0), 0, 3600, "2024-01-01 00:30:00 0/0"},
      {Make(2024, 3, 1, 0, 0, 0), 0, -1, "2024-02-29 23:59:59 0/0"},
      {Make(2023, 2, 28, 8, 0, 0), 1, 0, "2023-03-01 08:00:00 0/0"},
      {Make(2024, 2, 28, 8, 0, 0), 1, 0, "2024-02-29 08:00:00 0/0"},
      {Make(2020, 2, 29, 8, 0, 0), 366, 0, "2021-03-01 08:00:00 0/0"},
      {Make(2024, 1, 3, 8, 0, 0), -5, 0, "2023-12-29 08:00:00 0/0"},
      {Make(2021, 3, 1, 8, 0, 0), -366, 0, "2020-02-29 08:00:00 0/0"},
      {Make(1900, 2, 28, 0, 0, 0), 1, 0, "1900-03-01 00:00:00 0/0"},
      {Make(2000, 2, 28, 0, 0, 0), 1, 0, "2000-02-29 00:00:00 0/0"},
      {Make(2023, 1, 1, 0, 0, 0), 32767, 0, "2112-09-18 00:00:00 0/0"},
      {Make(2023, 6, 15, 10, 0, 0, 2, 0), 0, -3 * 86400 - 1, "2023-06-12 09:59:59 2/0"},
  };
  for (const Case& c : cases) {
    CPDE_DateTime t = c.start;
    // The day count is passed as a short, so 32767 in the table is the largest step forward one
    // call can take.
    if (c.days) t.AddDays(static_cast<short>(c.days));
    if (c.seconds) t.AddSeconds(c.seconds);
    EXPECT_EQ(Fields(t), c.result) << Fields(c.start) << " + " << c.days << "d " << c.seconds << "s";
  }
}

TEST(PdfDate, ComparisonsAreInUtc) {
  // 10:00 at two hours east is 08:00 UTC, the same moment as the value below.
  const CPDE_DateTime east = Make(2023, 1, 1, 10, 0, 0, 2, 0);
  const CPDE_DateTime utc = Make(2023, 1, 1, 8, 0, 0);
  EXPECT_FALSE(east.IsLaterThan(utc));
  EXPECT_FALSE(utc.IsLaterThan(east));
  EXPECT_TRUE(east.IsLaterOrEqual(utc));
  EXPECT_TRUE(utc.IsLaterOrEqual(east));
  // IsDifferent compares the stored fields and zone, so two values for the same moment can still
  // differ.
  EXPECT_TRUE(east.IsDifferent(utc));

  // Adding the five hours carries into the next day, month and year.
  EXPECT_EQ(Fields(Make(2023, 12, 31, 23, 0, 0, -5, 0).ToGMT()), "2024-01-01 04:00:00 0/0");
  // Negative zones count their minutes westward too.
  EXPECT_EQ(Fields(Make(2023, 6, 1, 12, 0, 0, -3, 30).ToGMT()), "2023-06-01 15:30:00 0/0");
  // A second later on another day, across zones.
  EXPECT_TRUE(Make(2023, 6, 2, 0, 0, 1, 1, 0).IsLaterThan(Make(2023, 6, 1, 23, 0, 0)));
  // Midnight one hour east is exactly 23:00 UTC the day before, so the two are equal and neither
  // is later.
  EXPECT_FALSE(Make(2023, 6, 2, 0, 0, 0, 1, 0).IsLaterThan(Make(2023, 6, 1, 23, 0, 0)));
}

// The local offset is the one valid at the moment in question, daylight
// saving included.
TEST(PdfDate, ZoneOffsetsOfTheMoment) {
  // Without zone data the C library falls back to UTC, and the offsets below would all be wrong.
  ASSERT_TRUE(fvtest::NeedPackage("tzdata"));
  struct Case {
    const char* zone;
    // The third number is the weekday and the fourth the day: {2024, 1, 1, 15, 12, ...} is Monday,
    // 15 January, at 12:00.
    SYSTEMTIME local;
    const char* text;
  } cases[] = {
      {"Europe/Berlin", {2024, 1, 1, 15, 12, 0, 0, 0}, "D:20240115120000+01'00'"},
      {"Europe/Berlin", {2024, 7, 1, 15, 12, 0, 0, 0}, "D:20240715120000+02'00'"},
      {"Asia/Kolkata", {2024, 7, 1, 15, 12, 0, 0, 0}, "D:20240715120000+05'30'"},
      {"America/St_Johns", {2024, 1, 1, 15, 12, 0, 0, 0}, "D:20240115120000-03'30'"},
      {"America/St_Johns", {2024, 7, 1, 15, 12, 0, 0, 0}, "D:20240715120000-02'30'"},
  };
  for (const Case& c : cases) {
    ScopedEnv tz("TZ", std::string(c.zone));
    CPDE_DateTime t(c.local);
    EXPECT_STREQ(t.ToPDFDateString().c_str(), c.text) << c.zone;
    // Now carries the offset of now; written and read back it is the same value.
    CPDE_DateTime now;
    // The clock is read once and compared with its own text, so time passing during the test does
    // not matter.
    EXPECT_FALSE(CPDE_DateTime(now.ToPDFDateString()).IsDifferent(now)) << c.zone;
  }
}

TEST(PdfDate, LocalTimeUsesTheOffsetOfThatMoment) {
  ASSERT_TRUE(fvtest::NeedPackage("tzdata"));
  ScopedEnv tz("TZ", "Europe/Berlin");
  // Noon UTC in summer and in winter.
  EXPECT_EQ(Fields(Make(2024, 7, 15, 12, 0, 0).ToLocalTime()), "2024-07-15 14:00:00 0/0");
  // Berlin is one hour ahead in winter and two in summer. The result carries zone 0/0, so
  // converting it again would shift it a second time.
  EXPECT_EQ(Fields(Make(2024, 1, 15, 12, 0, 0).ToLocalTime()), "2024-01-15 13:00:00 0/0");
  // From New York summer time straight into Berlin summer time.
  EXPECT_EQ(Fields(Make(2024, 7, 15, 8, 0, 0, -4, 0).ToLocalTime()), "2024-07-15 14:00:00 0/0");

  SYSTEMTIME st{};
  Make(2024, 7, 15, 14, 0, 0).ToLocalSystemTime(&st);
  EXPECT_EQ(st.wYear, 2024);
  // The hour is taken over as it stands; the Berlin offset is not added here.
  EXPECT_EQ(st.wHour, 14);
  EXPECT_EQ(st.wDayOfWeek, 1);  // a Monday
  // Normalised: 31 June is 1 July.
  Make(2024, 6, 31, 10, 0, 0).ToLocalSystemTime(&st);
  EXPECT_EQ(st.wMonth, 7);
  EXPECT_EQ(st.wDay, 1);
  // Outside the range the record is left alone.
  SYSTEMTIME untouched{};
  // A marker year that shows whether the call wrote to the record.
  untouched.wYear = 4242;
  Make(1960, 5, 5, 5, 5, 5).ToLocalSystemTime(&untouched);
  EXPECT_EQ(untouched.wYear, 4242);
}

}  // namespace
