#pragma once

// Where spoolix-spool sends the driver's windows.
// - ConsoleDriverSink: the form a CUPS backend uses on the standard error
//   stream: "INFO: Printing page 3", "WARNING: ...", "ERROR: ...". Message
//   boxes answer IDOK at once. With `quiet` only warnings and errors appear.
// - QtDriverSink (platform/spool/qt/qt_driver_sink.h): message boxes and
//   the progress dialog on the application's main thread.

#include <memory>
#include <mutex>
#include <ostream>

#include "platform/ddi/driver_ui.h"

namespace platform {

// While a converter of this process has handed map data to the printer, its
// progress window is what the driver finds under the converter's class and
// title: the sink's progress display, opened once.
void SetConverterWindowShown(bool shown);
// Whether the driver looks for that window.
bool IsConverterWindow(const std::u16string& className, const std::u16string& title);

// Whether a message box's flags ask for the error icon.
bool IsErrorBox(UINT flags);

class ConsoleDriverSink : public ddi::IDriverUiSink {
 public:
  ConsoleDriverSink(std::ostream& err, bool quiet) : err_(err), quiet_(quiet) {}

  int ShowMessage(const std::u16string& text, const std::u16string& caption, UINT flags) override;
  HWND OpenProgressDialog() override;
  LRESULT SendProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                              LPARAM lParam) override;
  void PostProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                           LPARAM lParam) override;
  void ReportStatus(const std::u16string& text) override;
  bool IsInteractive() override { return false; }
  HWND FindWindow(const std::u16string& className, const std::u16string& title) override;

 private:
  std::ostream& err_;
  bool quiet_;
  std::mutex lock_;
};

}  // namespace platform
