#pragma once

// The current local time as a PDE_DateTime, for the host's system handler and
// for controls that run without one.

#include "api/PDE_DateTime.h"
#include "platform/sysinfo/local_time.h"

inline PDE_DateTime PDE_DateTimeFromSystemTime(const platform::SystemTime& st) {
  PDE_DateTime time;
  time.wYear = st.wYear;
  time.wMonth = st.wMonth;
  time.wDayOfWeek = st.wDayOfWeek;
  time.wDay = st.wDay;
  time.wHour = st.wHour;
  time.wMinute = st.wMinute;
  time.wSecond = st.wSecond;
  time.wMilliseconds = st.wMilliseconds;
  return time;
}

inline PDE_DateTime PDE_LocalDateTime() {
  return PDE_DateTimeFromSystemTime(platform::GetLocalTime());
}
