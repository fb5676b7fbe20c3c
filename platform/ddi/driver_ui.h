#pragma once

// Where a printer driver's windows go. The driver runs inside the spooler
// stand-in, which decides what a person sees: it installs a sink that shows
// message boxes and the progress dialog, or none, and then the default sink
// writes messages to the standard error stream, answers IDOK and never
// blocks.
//
// The progress dialog is the driver's template 3000: static text 3001,
// progress bar 3002 (range 0..100), button 3003 "Hide"; message 0x464 closes
// it. The driver talks to it with window messages, as on Windows.

#include <string>

#include "engine/core/fx_system.h"
#include "platform/win_types.h"
#include "platform/win_window_types.h"

namespace platform::ddi {

constexpr int kProgressDialogId = 3000;
constexpr int kProgressTextId = 3001;
constexpr int kProgressBarId = 3002;
constexpr int kProgressHideId = 3003;
// Progress bar messages.
constexpr UINT PBM_SETRANGE = 0x0401;
constexpr UINT PBM_SETPOS = 0x0402;
// What the driver sends its progress dialog to close it.
constexpr UINT kProgressCloseMessage = 0x0464;

// Message box flags and answers the driver uses (the rest are in
// win_ui_types.h).
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_SETFOREGROUND = 0x00010000;

class IDriverUiSink {
 public:
  virtual ~IDriverUiSink() = default;
  // A message box; answers the button pressed (IDOK, IDCANCEL, ...).
  virtual int ShowMessage(const std::u16string& text, const std::u16string& caption, UINT flags);
  // Opens the progress dialog; a handle for the messages below, or null
  // when no dialog is shown.
  virtual HWND OpenProgressDialog() { return nullptr; }
  // A message to the dialog (control 0) or to one of its controls:
  // WM_SETTEXT carries an LPCWSTR in lParam, PBM_SETPOS the position in
  // wParam. Sent messages wait for their answer, posted ones do not.
  virtual LRESULT SendProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
    return 0;
  }
  virtual void PostProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                                   LPARAM lParam) {}
  // A line of information about the job (where the output goes, ...).
  virtual void ReportStatus(const std::u16string& text);
  // Whether a person watches the run: only then is the result opened.
  virtual bool IsInteractive() { return false; }
  // A top-level window of the process that prints (FindWindowW): the
  // converter that handed over map data shows its progress there. Null
  // when there is none.
  virtual HWND FindWindow(const std::u16string& className, const std::u16string& title) {
    return nullptr;
  }
};

// The installed sink, the default one when none is installed.
IDriverUiSink* GetDriverUiSink();
// Installs a sink (not owned); null puts the default back.
void SetDriverUiSink(IDriverUiSink* sink);

// MessageBoxW and MessageBoxA through the sink (the narrow texts in the
// system code page).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// FindWindowW through the sink.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);

}  // namespace platform::ddi
