#pragma once

// Drives the driver in this process the way the spooler does: attached
// library, a job settings file made as the interface library makes it, the
// printer opened, device modes, a device with its surface, and a sink that
// records what the driver shows.

#include <memory>
#include <string>
#include <vector>

#include "platform/ddi/driver_interface.h"
#include "platform/ddi/driver_ui.h"
#include "printer/core/FXC_DEVMODE.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace driver_test {

// What the driver showed and sent.
class RecordingSink : public platform::ddi::IDriverUiSink {
 public:
  struct Sent {
    int control;
    UINT message;
    WPARAM wParam;
    std::u16string text;
  };
  int ShowMessage(const std::u16string& text, const std::u16string& caption, UINT flags) override;
  HWND OpenProgressDialog() override;
  LRESULT SendProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                              LPARAM lParam) override;
  void PostProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                           LPARAM lParam) override;
  void ReportStatus(const std::u16string& text) override { statuses.push_back(text); }
  // The converter's progress window, when `converterWindow` is set.
  HWND FindWindow(const std::u16string& className, const std::u16string& title) override;

  // Positions posted to the progress bar.
  std::vector<int> Positions() const;
  std::vector<std::u16string> messages;
  std::vector<std::u16string> statuses;
  std::vector<Sent> sent;
  int dialogsOpened = 0;
  bool converterWindow = false;
};

class DriverSession {
 public:
  DriverSession();
  ~DriverSession();

  // A device mode: A4 (paper 9) portrait at 300 dpi with this job's settings
  // file in its private part.
  FXC_DEVMODE MakeDevMode() const;
  const std::u16string& JobFile() const { return jobFile_; }
  HANDLE Printer() const { return printer_; }

  // Per-user settings the driver reads at PDEV creation.
  static void SetUserDword(const char16_t* name, DWORD value);
  // The registry path the job writes to (HKCU "FileName").
  static void SetOutputPath(const std::string& path);
  static std::u16string ReadHandOff(const char16_t* name);
  // A value of the job settings file.
  void WriteJobString(const char16_t* section, const char16_t* key, const std::u16string& value);
  void WriteJobInt(const char16_t* section, const char16_t* key, int value);

  // DrvEnablePDEV, DrvCompletePDEV and DrvEnableSurface; the surface is kept
  // locked. False when the PDEV or surface could not be made.
  bool Enable(const FXC_DEVMODE& devMode);
  bool Enable() { return Enable(MakeDevMode()); }
  void Disable();
  DHPDEV Pdev() const { return dhpdev_; }
  SURFOBJ* Surface() const { return so_; }
  const GDIINFO& GdiInfo() const { return gdi_; }
  const DEVINFO& DevInfo() const { return devInfo_; }

  // StartDoc, `pages` empty pages, EndDoc; the results of StartDoc and EndDoc.
  bool PrintPages(int pages, bool* started = nullptr);

  RecordingSink sink;
  fvtest::ScopedTempDir dir;

 private:
  // Private registry, application-data, home and component folders, so
  // sessions do not see each other even within one process.
  std::vector<std::unique_ptr<fvtest::ScopedEnv>> env_;
  std::u16string jobFile_;
  HANDLE printer_ = nullptr;
  HDEV hdev_ = nullptr;
  DHPDEV dhpdev_ = nullptr;
  HSURF hsurf_ = nullptr;
  SURFOBJ* so_ = nullptr;
  GDIINFO gdi_ = {};
  DEVINFO devInfo_ = {};
};

// The bytes of a file.
std::string ReadFile(const std::string& path);
// The decompressed data of every Flate stream of a file written by the
// driver, in order.
std::vector<std::string> InflateStreams(const std::string& pdf);

}  // namespace driver_test
