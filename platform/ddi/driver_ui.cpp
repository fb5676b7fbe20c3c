/*
 * Routes the driver's message boxes and window lookups to one process-wide sink held in an atomic
 * pointer. The W and A entry points turn null strings into empty ones, convert narrow text to
 * UTF-16 and call whatever GetDriverUiSink returns at that moment. With no sink installed, a
 * built-in one writes to stderr.
 */
#include "platform/ddi/driver_ui.h"

#include <atomic>
#include <cstdio>

#include "platform/paths/utf16_conversion.h"
#include "platform/sysinfo/code_page.h"

namespace platform::ddi {
namespace {

std::atomic<IDriverUiSink*> g_sink{nullptr};

IDriverUiSink& DefaultSink() {
  // Created on first use and never deleted, so a call made while static objects are destroyed at
  // exit still finds a live sink.
  static IDriverUiSink* sink = new IDriverUiSink();
  return *sink;
}

}  // namespace

int IDriverUiSink::ShowMessage(const std::u16string& text, const std::u16string& caption,
                               UINT flags) {
  std::fprintf(stderr, "%s: %s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
  return IDOK;
}

void IDriverUiSink::ReportStatus(const std::u16string& text) {
  std::fprintf(stderr, "%s\n", Utf16ToUtf8(text).c_str());
}

IDriverUiSink* GetDriverUiSink() {
  // Loaded once, and that copy is both tested and returned, so a SetDriverUiSink(nullptr) in
  // between cannot make this return null.
  IDriverUiSink* sink = g_sink.load();
  return sink ? sink : &DefaultSink();
}

void SetDriverUiSink(IDriverUiSink* sink) { g_sink.store(sink); }

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return GetDriverUiSink()->ShowMessage(text ? std::u16string(text) : std::u16string(),
                                        caption ? std::u16string(caption) : std::u16string(),
                                        type);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return GetDriverUiSink()->ShowMessage(text ? CodePageToWide(text) : std::u16string(),
                                        caption ? CodePageToWide(caption) : std::u16string(),
                                        type);
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  return GetDriverUiSink()->FindWindow(className ? std::u16string(className) : std::u16string(),
                                       windowName ? std::u16string(windowName) : std::u16string());
}

}  // namespace platform::ddi
