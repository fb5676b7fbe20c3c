#pragma once

// The driver's windows as Qt windows: message boxes and the progress dialog
// 3000 (resource section "spoolix_drv") on the application's main thread,
// for a job that runs on another thread while a person watches.

#include <string>

#include "platform/ddi/driver_ui.h"

namespace platform {

class QtDriverSink : public ddi::IDriverUiSink {
 public:
  QtDriverSink();
  ~QtDriverSink() override;

  int ShowMessage(const std::u16string& text, const std::u16string& caption, UINT flags) override;
  HWND OpenProgressDialog() override;
  LRESULT SendProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                              LPARAM lParam) override;
  void PostProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                           LPARAM lParam) override;
  void ReportStatus(const std::u16string& text) override;
  bool IsInteractive() override { return true; }
  HWND FindWindow(const std::u16string& className, const std::u16string& title) override;
};

}  // namespace platform
