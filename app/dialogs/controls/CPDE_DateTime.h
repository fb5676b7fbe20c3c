#pragma once

// A date as PDF stores it (D:YYYYMMDDHHmmSSOHH'mm'): the wall-clock time in
// its own zone plus that zone's offset from UTC. A plain copyable value; the
// one date type of the whole program (annotation and document dates, comment
// time stamps, the dates written when saving).
//
// The offset is zone hour and zone minute; the sign of the whole offset is the
// sign of zone hour, so an offset of minus zero hours cannot be held
// (-00'30' becomes +00'30'). Nothing checks the ranges of the fields.

#include <cstdint>

#include "engine/core/CFX_ByteString.h"
#include "platform/sysinfo/local_time.h"

// The Windows broken-down time record.
using SYSTEMTIME = platform::SystemTime;

class CPDE_DateTime {
 public:
  // Now, in the local zone.
  CPDE_DateTime();
  // Now, then the string read over it (fields it does not reach keep now).
  explicit CPDE_DateTime(const CFX_ByteString& pdfDate);
  explicit CPDE_DateTime(const SYSTEMTIME& st);

  // The current local date and time with the offset valid now (daylight
  // saving included).
  CPDE_DateTime& SetToNow();
  // Date and time from the record (day of week and milliseconds ignored),
  // zone: the local offset valid at that moment.
  CPDE_DateTime& FromSystemTime(const SYSTEMTIME& st);
  CPDE_DateTime& FromPDFDate(const CFX_ByteString& pdfDate) { return ParsePDFDate(pdfDate); }
  // Reads a PDF date string over the current fields; stops at the first field
  // it cannot complete. Never fails.
  CPDE_DateTime& ParsePDFDate(const CFX_ByteString& text);

  CFX_ByteString ToPDFDateString() const;
  // The fields taken as local time and normalised through the C library;
  // `out` is left untouched outside 1970..3000.
  void ToLocalSystemTime(SYSTEMTIME* out) const;
  // A copy moved to UTC (zone 0).
  CPDE_DateTime ToGMT() const;
  // A copy moved to local time with the offset valid at that moment; its
  // zone fields are 0.
  CPDE_DateTime ToLocalTime() const;

  CPDE_DateTime& AddDays(short days);
  CPDE_DateTime& AddSeconds(int seconds);

  BOOL IsDifferent(const CPDE_DateTime& other) const;
  BOOL IsLaterThan(const CPDE_DateTime& other) const;
  BOOL IsLaterOrEqual(const CPDE_DateTime& other) const;

  // The zone's offset from UTC in seconds.
  int GetZoneSeconds() const;

  static BOOL IsLeapYear(int year);
  static int GetDaysInYear(int year);
  static int GetDaysInMonth(int year, int month);

  int16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  int8_t tzHour = 0;
  uint8_t tzMinute = 0;

 private:
  void SetZoneFromOffset(long offsetSeconds);
};
