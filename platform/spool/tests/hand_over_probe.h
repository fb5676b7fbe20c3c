#pragma once

// A console sink that tries the user's hand-over lock (without waiting)
// whenever the driver reports progress, that is while a job draws its
// pages: it counts how often the lock was free and how often held.

#include <ostream>

#include "platform/filemap/map_data_format.h"
#include "platform/filemap/user_lock.h"
#include "platform/spool/driver_sinks.h"

namespace platform {

class HandOverProbeSink : public ConsoleDriverSink {
 public:
  explicit HandOverProbeSink(std::ostream& err) : ConsoleDriverSink(err, true) {}
  void ReportStatus(const std::u16string& text) override {
    Probe();
    ConsoleDriverSink::ReportStatus(text);
  }
  LRESULT SendProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                              LPARAM lParam) override {
    Probe();
    return ConsoleDriverSink::SendProgressMessage(dialog, control, message, wParam, lParam);
  }
  int free = 0;
  int held = 0;

 private:
  void Probe() {
    UserLock probe;
    ++(probe.Acquire(kMapDataName, false) ? free : held);
  }
};

}  // namespace platform
