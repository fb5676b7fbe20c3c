/*
 * Runs the printer driver's entry points inside the test process and records what the driver
 * reports. A session first redirects its folders, then attaches the library, writes a job settings
 * file and opens the printer; Enable then builds the device and its locked surface, on which
 * PrintPages prints. Teardown goes the opposite way, and the destructor can rely on Disable
 * whatever state Enable left. The sink collects sent and posted messages in one list, in order of
 * arrival. The two functions at the end read a produced file back so that tests can look into its
 * streams.
 */
#include "printer/driver/tests/driver_session.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ddi/engine_objects.h"
#include "platform/ddi/engine_services.h"
#include "platform/ddi/printer_spooler.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"
#include "platform/ini/private_profile.h"
#include "printer/core/CFXC_DataExchange.h"
#include "printer/core/device_mode.h"
#include "printer/core/settings_store.h"
#include "printer/driver/spoolix_drv_entry.h"

namespace driver_test {
namespace {

// Only the address matters: it stands in for the module instance, and attach and detach must be
// given the same one.
int g_instanceMarker;

}  // namespace

// Answers as if the user had pressed OK, so no test waits for input. Only the text is kept;
// caption and flags are dropped.
int RecordingSink::ShowMessage(const std::u16string& text, const std::u16string& caption,
                               UINT flags) {
  messages.push_back(text);
  return IDOK;
}

// Class, title and the `converterWindow` switch must all agree, otherwise the window counts as
// absent. The handle is just the address of a static, a non-null token with no window behind it.
HWND RecordingSink::FindWindow(const std::u16string& className, const std::u16string& title) {
  static int converter;
  return converterWindow && className == u"#32770" && title == u"Quillon Creator - converting status."
             ? reinterpret_cast<HWND>(&converter)
             : nullptr;
}

HWND RecordingSink::OpenProgressDialog() {
  ++dialogsOpened;
  static int marker;
  return reinterpret_cast<HWND>(&marker);
}

LRESULT RecordingSink::SendProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  std::u16string text;
  // WM_SETTEXT passes a pointer to the caller's text, so the text is copied here while the call
  // lasts. For other messages lParam isn't interpreted and the text stays empty.
  if (message == WM_SETTEXT && lParam) text = reinterpret_cast<const char16_t*>(lParam);
  sent.push_back(Sent{control, message, wParam, text});
  return 1;
}

void RecordingSink::PostProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
  sent.push_back(Sent{control, message, wParam, std::u16string()});
}

// Picks the progress bar positions out of all recorded messages, whether sent or posted, in their
// order of arrival and with repeats kept.
std::vector<int> RecordingSink::Positions() const {
  std::vector<int> positions;
  for (const Sent& s : sent) {
    if (s.message == platform::ddi::PBM_SETPOS) positions.push_back(static_cast<int>(s.wParam));
  }
  return positions;
}

DriverSession::DriverSession() {
  // The companion program is looked up in the component folder; tests put
  // one there when they need it.
  for (const char* name : {"FOLIVANE_REGISTRY_DIR", "FOLIVANE_APPDATA_DIR",
                           "FOLIVANE_LOCALAPPDATA_DIR", "HOME"}) {
    // Each variable gets its own folder, created before the variable points to it. `env_` is
    // declared after `dir`, so the variables are restored before the temporary folder object is
    // destroyed.
    const std::string folder = dir.Child(std::string("env-") + name);
    std::filesystem::create_directories(folder);
    env_.push_back(std::make_unique<fvtest::ScopedEnv>(name, folder));
  }
  env_.push_back(std::make_unique<fvtest::ScopedEnv>("FOLIVANE_COMPONENT_DIR", dir.path()));
  // Comes after the registry folder is switched, so that hives opened earlier don't carry over
  // into this session.
  platform::RegCloseHives();
  platform::ddi::SetDriverUiSink(&sink);
  FXC_DllMain(&g_instanceMarker, DLL_PROCESS_ATTACH, nullptr);
  CFXC_DataExchange job;
  job.CreateFile();
  // The header/footer page writes its switch with the user's default (off);
  // a file without it would ask for headers and footers.
  job.WriteInt(u"HeadAndFoot", u"AddHeadfoot", 0);
  // The path is the link between this file and the rest of the session: MakeDevMode puts it into
  // the device mode, and the WriteJob functions reopen the file through it.
  jobFile_ = job.GetFilePath();
  platform::spooler::OpenPrinterW(u"Quillon Printer", &printer_);
}

// The device goes first, while the library is still attached. The sink is a member of this object,
// so it is unregistered before it is destroyed, and the hives are closed while the variables still
// name this session's folders.
DriverSession::~DriverSession() {
  Disable();
  FXC_DllMain(&g_instanceMarker, DLL_PROCESS_DETACH, nullptr);
  if (printer_) platform::spooler::ClosePrinter(printer_);
  platform::ddi::SetDriverUiSink(nullptr);
  platform::RegCloseHives();
}

FXC_DEVMODE DriverSession::MakeDevMode() const {
  FXC_DEVMODE dm = {};
  const std::u16string name = u"Quillon Printer";
  // Copies no terminator; the structure was zeroed above, which supplies it.
  std::copy(name.begin(), name.end(), dm.dmDeviceName);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = FXC_DEVMODE_PUBLIC_SIZE;
  dm.dmDriverExtra = FXC_DEVMODE_PRIVATE_SIZE;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_SCALE;
  dm.dmOrientation = 1;
  dm.dmPaperSize = 9;
  dm.dmScale = 100;
  dm.dmPrintQuality = 300;
  dm.dmYResolution = 300;
  WriteSettingsFilePath(&dm, jobFile_.c_str());
  return dm;
}

void DriverSession::SetUserDword(const char16_t* name, DWORD value) {
  CreateUserSettingsKey();
  WriteUserDword(name, value);
}

void DriverSession::SetOutputPath(const std::string& path) {
  platform::HKEY key = nullptr;
  platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, u"Software\\Tessal\\Docweaver", 0, nullptr,
                           platform::REG_OPTION_NON_VOLATILE, platform::KEY_ALL_ACCESS, nullptr,
                           &key, nullptr);
  platform::RegSetString(key, u"FileName", platform::REG_SZ, platform::Utf8ToUtf16(path));
  platform::RegCloseKey(key);
}

// Returns an empty string when the key can't be opened and also when the value is missing, so a
// caller can't tell these from a value that is empty.
std::u16string DriverSession::ReadHandOff(const char16_t* name) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, u"Software\\Tessal\\Docweaver", 0,
                             platform::KEY_READ, &key) != ERROR_SUCCESS)
    return {};
  std::u16string value = platform::RegGetString(key, name, platform::REG_SZ, u"");
  platform::RegCloseKey(key);
  return value;
}

void DriverSession::WriteJobString(const char16_t* section, const char16_t* key,
                                   const std::u16string& value) {
  // A new object pointed at the existing path, without CreateFile, so the value lands in the
  // session's own file.
  CFXC_DataExchange job;
  job.SetFilePath(jobFile_.c_str());
  job.WriteString(section, key, value.c_str());
}

void DriverSession::WriteJobInt(const char16_t* section, const char16_t* key, int value) {
  CFXC_DataExchange job;
  job.SetFilePath(jobFile_.c_str());
  job.WriteInt(section, key, value);
}

bool DriverSession::Enable(const FXC_DEVMODE& devMode) {
  // Lets a test enable again with other settings without leaking the previous device.
  Disable();
  // The driver takes a non-const pointer; the copy keeps the caller's device mode unchanged.
  FXC_DEVMODE copy = devMode;
  hdev_ = platform::ddi::CreateDevice();
  HSURF patterns[HS_DDI_MAX] = {};
  WCHAR deviceName[] = u"Quillon Printer";
  dhpdev_ = DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(&copy), nullptr, HS_DDI_MAX, patterns,
                          sizeof(gdi_), reinterpret_cast<ULONG*>(&gdi_), sizeof(devInfo_),
                          &devInfo_, hdev_, deviceName, printer_);
  // `hdev_` stays set on this path; the next Disable deletes it.
  if (!dhpdev_) return false;
  // Must follow DrvEnablePDEV, which fills `devInfo_` and with it the default palette passed here.
  platform::ddi::BindDevice(hdev_, dhpdev_, devInfo_.hpalDefault);
  DrvCompletePDEV(dhpdev_, hdev_);
  hsurf_ = DrvEnableSurface(dhpdev_);
  so_ = hsurf_ ? EngLockSurface(hsurf_) : nullptr;
  return so_ != nullptr;
}

// Releases in reverse order of creation: lock, surface, PDEV, device. Each handle is tested and
// then cleared, so it copes with a half-finished Enable and a repeated call does nothing.
void DriverSession::Disable() {
  if (so_) EngUnlockSurface(so_);
  so_ = nullptr;
  if (dhpdev_) {
    if (hsurf_) DrvDisableSurface(dhpdev_);
    DrvDisablePDEV(dhpdev_);
  }
  dhpdev_ = nullptr;
  hsurf_ = nullptr;
  if (hdev_) platform::ddi::DeleteDevice(hdev_);
  hdev_ = nullptr;
}

bool DriverSession::PrintPages(int pages, bool* started) {
  WCHAR name[] = u"Test";
  const bool ok = DrvStartDoc(so_, name, 1);
  // Stored before the early return, so a caller can tell a refused StartDoc from a failed EndDoc;
  // both make the function return false.
  if (started) *started = ok;
  if (!ok) return false;
  for (int i = 0; i < pages; ++i) {
    DrvStartPage(so_);
    DrvSendPage(so_);
  }
  return DrvEndDoc(so_, 0);
}

// A file that can't be opened reads as an empty string. Binary mode keeps stream bytes free of
// newline translation.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::string> InflateStreams(const std::string& pdf) {
  std::vector<std::string> out;
  size_t pos = 0;
  while ((pos = pdf.find("stream\n", pos)) != std::string::npos) {
    const size_t start = pos + 7;
    const size_t end = pdf.find("\nendstream", start);
    if (end == std::string::npos) break;
    const std::string data = pdf.substr(start, end - start);
    // Output is limited to 1 MiB per stream. When uncompress fails, be it for a larger result or
    // for data that isn't compressed, the raw bytes are added instead, so positions in the result
    // still follow the order of the streams.
    std::string inflated(1 << 20, '\0');
    uLongf size = static_cast<uLongf>(inflated.size());
    if (uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                   reinterpret_cast<const Bytef*>(data.data()), data.size()) == Z_OK) {
      inflated.resize(size);
      out.push_back(inflated);
    } else {
      out.push_back(data);
    }
    // Skips the 10 characters of "\nendstream"; otherwise the "stream\n" at the end of that
    // keyword would be taken for the start of another stream.
    pos = end + 10;
  }
  return out;
}

}  // namespace driver_test
