/*
 * Writes the driver's message boxes, progress texts and status reports as prefixed lines to one
 * stream, each under the sink's mutex so that lines from different threads do not mix. A
 * process-wide flag decides whether a lookup of the converter's window finds the same dummy handle
 * that serves as the progress dialog.
 */
#include "platform/spool/driver_sinks.h"

#include <atomic>

#include "platform/ddi/property_sheet_ui.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {
namespace {

// A dummy handle for the progress lines of the console sink.
HWND ConsoleProgressHandle() {
  // Just the address is used, as a non-null value that stays the same for the whole process.
  static int marker;
  return reinterpret_cast<HWND>(&marker);
}

std::atomic<bool> g_converterWindowShown{false};

}  // namespace

// The icon of a message box is a field of its flags (0x10 error, 0x30
// warning, ...), not a set of bits.
bool IsErrorBox(UINT flags) { return (flags & 0xF0) == ddi::MB_ICONERROR; }

int ConsoleDriverSink::ShowMessage(const std::u16string& text, const std::u16string& caption,
                                   UINT flags) {
  std::lock_guard<std::mutex> guard(lock_);
  err_ << (IsErrorBox(flags) ? "ERROR: " : "WARNING: ")
       << Utf16ToUtf8(text) << "\n";
  err_.flush();
  return IDOK;
}

bool IsConverterWindow(const std::u16string& className, const std::u16string& title) {
  // Both strings must match exactly, and while the flag is off no window is found.
  return g_converterWindowShown && className == u"#32770" &&
         title == u"Quillon Creator - converting status.";
}

void SetConverterWindowShown(bool shown) { g_converterWindowShown = shown; }

HWND ConsoleDriverSink::FindWindow(const std::u16string& className, const std::u16string& title) {
  return IsConverterWindow(className, title) ? ConsoleProgressHandle() : nullptr;
}

HWND ConsoleDriverSink::OpenProgressDialog() { return ConsoleProgressHandle(); }

LRESULT ConsoleDriverSink::SendProgressMessage(HWND dialog, int control, UINT message,
                                               WPARAM wParam, LPARAM lParam) {
  // For WM_SETTEXT, lParam carries a pointer to zero-terminated UTF-16 text; anything else is
  // ignored with 0.
  if (quiet_ || control != ddi::kProgressTextId || message != WM_SETTEXT || !lParam) return 0;
  std::lock_guard<std::mutex> guard(lock_);
  err_ << "INFO: " << Utf16ToUtf8(reinterpret_cast<const char16_t*>(lParam)) << "\n";
  err_.flush();
  return 1;
}

void ConsoleDriverSink::PostProgressMessage(HWND dialog, int control, UINT message,
                                            WPARAM wParam, LPARAM lParam) {}

void ConsoleDriverSink::ReportStatus(const std::u16string& text) {
  if (quiet_) return;
  std::lock_guard<std::mutex> guard(lock_);
  err_ << "INFO: " << Utf16ToUtf8(text) << "\n";
  err_.flush();
}

}  // namespace platform
