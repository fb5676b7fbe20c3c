#include "platform/print/printer_api.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/ddi/last_error.h"
#include "platform/ddi/printer_spooler.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/print_system.h"
#include "platform/spool/PrinterInterfaceLibrary.h"

namespace platform {

const char16_t kVirtualPrinterDriver[] = u"Quillon Printer Driver";

namespace {

std::mutex& PromptMutex() {
  static std::mutex m;
  return m;
}
DevModePrompt& Prompt() {
  static DevModePrompt prompt;
  return prompt;
}

// Lays records and their strings out in one caller buffer: the records
// first, then the device modes, then the strings.
class EnumWriter {
 public:
  EnumWriter(BYTE* buffer, DWORD size, size_t recordSize, size_t count)
      : m_pBuffer(buffer), m_Size(size), m_Fixed(recordSize * count), m_Used(recordSize * count) {}

  // Reserves room and returns where it lies in the buffer (null when the
  // buffer is too small or absent: only the size is counted then).
  BYTE* Reserve(size_t bytes) {
    // Keep everything aligned for the records that point into it.
    m_Used = (m_Used + 7) & ~static_cast<size_t>(7);
    BYTE* at = Fits() && m_Used + bytes <= m_Size ? m_pBuffer + m_Used : nullptr;
    m_Used += bytes;
    return at;
  }
  LPWSTR String(const CFX_WideString& text) {
    const size_t chars = static_cast<size_t>(text.GetLength()) + 1;
    auto* at = reinterpret_cast<LPWSTR>(Reserve(chars * sizeof(WCHAR)));
    if (at) {
      if (text.GetLength() > 0)
        std::memcpy(at, text.c_str(), (chars - 1) * sizeof(WCHAR));
      at[chars - 1] = 0;
    }
    return at;
  }
  DEVMODEW* DevMode(const DEVMODEW& mode) {
    auto* at = reinterpret_cast<DEVMODEW*>(Reserve(sizeof(DEVMODEW)));
    if (at)
      *at = mode;
    return at;
  }
  BYTE* Record(size_t index, size_t recordSize) {
    return Fits() && m_Fixed <= m_Size ? m_pBuffer + index * recordSize : nullptr;
  }
  size_t Needed() const { return m_Used; }
  bool Fits() const { return m_pBuffer != nullptr; }

 private:
  BYTE* m_pBuffer;
  DWORD m_Size;
  size_t m_Fixed;
  size_t m_Used;
};

// A printer's record as PRINTER_INFO_2W, its strings and device mode laid
// out by the writer (record null: counted only).
void WriteInfo2(EnumWriter& writer, PRINTER_INFO_2W* pRecord, const PrinterDescription& printer) {
  PRINTER_INFO_2W info{};
  info.pServerName = nullptr;
  info.pPrinterName = writer.String(printer.name);
  info.pShareName = writer.String(printer.name);
  info.pPortName = writer.String(printer.port);
  info.pDriverName = writer.String(printer.driver);
  info.pComment = writer.String(printer.comment);
  info.pLocation = writer.String(printer.location);
  info.pDevMode = writer.DevMode(printer.globalDefaults);
  info.pSepFile = writer.String(CFX_WideString());
  info.pPrintProcessor = writer.String(u"cups");
  info.pDatatype = writer.String(u"RAW");
  info.pParameters = writer.String(CFX_WideString());
  info.Attributes = printer.attributes;
  info.Priority = info.DefaultPriority = 1;
  if (pRecord)
    *pRecord = info;
}

void WriteInfo1(EnumWriter& writer, PRINTER_INFO_1W* pRecord, const PrinterDescription& printer) {
  PRINTER_INFO_1W info{};
  info.Flags = 0x00800000;  // PRINTER_ENUM_ICON8: a printer
  info.pDescription = writer.String(printer.name + u"," + printer.driver + u"," + printer.location);
  info.pName = writer.String(printer.name);
  info.pComment = writer.String(printer.comment);
  if (pRecord)
    *pRecord = info;
}

const PrinterDescription* FindDescription(const std::vector<PrinterDescription>& printers,
                                          const CFX_WideString& name) {
  for (const PrinterDescription& printer : printers) {
    if (printer.name == name)
      return &printer;
  }
  return nullptr;
}

// The device mode a printer starts from: the user's defaults, else the
// printer's own.
DEVMODEW StartingDevMode(const PrinterDescription& printer) {
  DEVMODEW mode = printer.userDefaults.dmSize ? printer.userDefaults : printer.globalDefaults;
  if (!mode.dmSize)
    mode = MakeDefaultDevMode(printer.name);
  return mode;
}

// The public fields the caller's device mode declares.
void MergeDevMode(DEVMODEW& mode, const DEVMODEW& in) {
  const DWORD f = in.dmFields;
  if (f & DM_ORIENTATION)
    mode.dmOrientation = in.dmOrientation;
  if (f & DM_PAPERSIZE)
    mode.dmPaperSize = in.dmPaperSize;
  if (f & DM_PAPERLENGTH)
    mode.dmPaperLength = in.dmPaperLength;
  if (f & DM_PAPERWIDTH)
    mode.dmPaperWidth = in.dmPaperWidth;
  if (f & DM_SCALE)
    mode.dmScale = in.dmScale;
  if (f & DM_COPIES)
    mode.dmCopies = in.dmCopies;
  if (f & DM_DEFAULTSOURCE)
    mode.dmDefaultSource = in.dmDefaultSource;
  if (f & DM_PRINTQUALITY)
    mode.dmPrintQuality = in.dmPrintQuality;
  if (f & DM_COLOR)
    mode.dmColor = in.dmColor;
  if (f & DM_DUPLEX)
    mode.dmDuplex = in.dmDuplex;
  if (f & DM_COLLATE)
    mode.dmCollate = in.dmCollate;
  if (f & DM_FORMNAME)
    std::memcpy(mode.dmFormName, in.dmFormName, sizeof(mode.dmFormName));
  mode.dmFields |= f & (DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                        DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_COLLATE | DM_FORMNAME);
}

// The virtual printer's interface library, loaded once from the program's
// own folder (by absolute path, never through the library search path).
PrinterInterfaceLibrary* VirtualPrinterLibrary() {
  static std::mutex m;
  static std::unique_ptr<PrinterInterfaceLibrary> library;
  static bool tried = false;
  std::lock_guard<std::mutex> lock(m);
  if (!tried) {
    tried = true;
    auto candidate = std::make_unique<PrinterInterfaceLibrary>();
    const std::string path = GetPrinterInterfaceLibraryPath();
    if (!path.empty() && path[0] == '/' && candidate->Load(path, nullptr))
      library = std::move(candidate);
  }
  return library.get();
}

// DocumentPropertiesW of the virtual printer, answered by its own library:
// the size of its device mode, or the device mode itself.
LONG VirtualPrinterProperties(HANDLE hPrinter, const CFX_WideString& name, DEVMODEW* pOut, const DEVMODEW* pIn,
                              DWORD fMode) {
  PrinterInterfaceLibrary* pLibrary = VirtualPrinterLibrary();
  if (!pLibrary || !pLibrary->DrvDocumentPropertySheets)
    return -1;
  std::vector<WCHAR> printerName(name.c_str(), name.c_str() + name.GetLength());
  printerName.push_back(0);
  DOCUMENTPROPERTYHEADER header = {};
  header.cbSize = sizeof(header);
  header.hPrinter = hPrinter;
  header.pszPrinterName = printerName.data();
  const LONG size = pLibrary->DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header));
  if (fMode == 0 || size < static_cast<LONG>(sizeof(DEVMODEW)))
    return size;
  if (!pOut)
    return -1;
  std::vector<BYTE> in;
  if ((fMode & DM_IN_BUFFER) && pIn) {
    in.assign(reinterpret_cast<const BYTE*>(pIn),
              reinterpret_cast<const BYTE*>(pIn) + pIn->dmSize + pIn->dmDriverExtra);
    header.pdmIn = reinterpret_cast<DEVMODEW*>(in.data());
  }
  header.pdmOut = pOut;
  header.cbOut = static_cast<DWORD>(size);
  header.fMode = DM_OUT_BUFFER | (header.pdmIn ? DM_IN_BUFFER : 0);
  return pLibrary->DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)) > 0 ? IDOK : -1;
}

}  // namespace

BOOL EnumPrintersW(DWORD Flags, LPCWSTR Name, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf, DWORD* pcbNeeded,
                   DWORD* pcReturned) {
  if (pcReturned)
    *pcReturned = 0;
  if (pcbNeeded)
    *pcbNeeded = 0;
  if ((Level != 1 && Level != 2) || !pcbNeeded || !pcReturned) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only this machine's print system: no other server, no other kinds.
  if ((Name && *Name) || !(Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS))) {
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  const std::vector<PrinterDescription> printers = ListPrinterDescriptions();
  const size_t recordSize = Level == 1 ? sizeof(PRINTER_INFO_1W) : sizeof(PRINTER_INFO_2W);
  // Count first, then write when everything fits.
  EnumWriter counter(nullptr, 0, recordSize, printers.size());
  for (const PrinterDescription& printer : printers) {
    if (Level == 1)
      WriteInfo1(counter, nullptr, printer);
    else
      WriteInfo2(counter, nullptr, printer);
  }
  *pcbNeeded = static_cast<DWORD>(counter.Needed());
  if (!pPrinterEnum || cbBuf < *pcbNeeded) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  EnumWriter writer(pPrinterEnum, cbBuf, recordSize, printers.size());
  for (size_t i = 0; i < printers.size(); ++i) {
    if (Level == 1)
      WriteInfo1(writer, reinterpret_cast<PRINTER_INFO_1W*>(writer.Record(i, recordSize)), printers[i]);
    else
      WriteInfo2(writer, reinterpret_cast<PRINTER_INFO_2W*>(writer.Record(i, recordSize)), printers[i]);
  }
  *pcReturned = static_cast<DWORD>(printers.size());
  return TRUE;
}

BOOL GetDefaultPrinterW(LPWSTR pszBuffer, DWORD* pcchBuffer) {
  if (!pcchBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const CFX_WideString name = DefaultPrinterName();
  if (name.IsEmpty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const DWORD needed = static_cast<DWORD>(name.GetLength()) + 1;
  if (!pszBuffer || *pcchBuffer < needed) {
    *pcchBuffer = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(pszBuffer, name.c_str(), (needed - 1) * sizeof(WCHAR));
  pszBuffer[needed - 1] = 0;
  *pcchBuffer = needed;
  return TRUE;
}

BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD cbBuf, DWORD* pcbNeeded) {
  if (!hPrinter || !pcbNeeded) {
    SetLastError(hPrinter ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *pcbNeeded = 0;
  const CFX_WideString name(spooler::GetPrinterName(hPrinter).c_str());
  const std::vector<PrinterDescription> printers = ListPrinterDescriptions();
  const PrinterDescription* pFound = FindDescription(printers, name);
  if (!pFound) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  if (Level == 2) {
    EnumWriter counter(nullptr, 0, sizeof(PRINTER_INFO_2W), 1);
    WriteInfo2(counter, nullptr, *pFound);
    *pcbNeeded = static_cast<DWORD>(counter.Needed());
    if (!pPrinter || cbBuf < *pcbNeeded) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    EnumWriter writer(pPrinter, cbBuf, sizeof(PRINTER_INFO_2W), 1);
    WriteInfo2(writer, reinterpret_cast<PRINTER_INFO_2W*>(writer.Record(0, sizeof(PRINTER_INFO_2W))), *pFound);
    return TRUE;
  }
  if (Level != 8 && Level != 9) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DEVMODEW& mode = Level == 9 ? pFound->userDefaults : pFound->globalDefaults;
  // A level without a device mode is a bare record: the caller finds
  // nothing in it.
  EnumWriter counter(nullptr, 0, sizeof(PRINTER_INFO_8W), 1);
  if (mode.dmSize)
    counter.DevMode(mode);
  *pcbNeeded = static_cast<DWORD>(counter.Needed());
  if (!pPrinter || cbBuf < *pcbNeeded) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  EnumWriter writer(pPrinter, cbBuf, sizeof(PRINTER_INFO_8W), 1);
  auto* pInfo = reinterpret_cast<PRINTER_INFO_8W*>(writer.Record(0, sizeof(PRINTER_INFO_8W)));
  pInfo->pDevMode = mode.dmSize ? writer.DevMode(mode) : nullptr;
  return TRUE;
}

LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPCWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                         const DEVMODEW* pDevModeInput, DWORD fMode) {
  CFX_WideString name = pDeviceName ? CFX_WideString(pDeviceName) : CFX_WideString();
  if (name.IsEmpty() && hPrinter)
    name = CFX_WideString(spooler::GetPrinterName(hPrinter).c_str());
  const std::vector<PrinterDescription> printers = ListPrinterDescriptions();
  const PrinterDescription* pFound = FindDescription(printers, name);
  if (!pFound) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  const bool virtualPrinter = pFound->driver == kVirtualPrinterDriver;
  if (fMode == 0) {
    if (virtualPrinter) {
      const LONG size = VirtualPrinterProperties(hPrinter, name, nullptr, nullptr, 0);
      if (size >= static_cast<LONG>(sizeof(DEVMODEW)))
        return size;
    }
    return static_cast<LONG>(sizeof(DEVMODEW));
  }
  if ((fMode & DM_OUT_BUFFER) && !pDevModeOutput) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // The device mode the printer starts from, with the caller's fields.
  std::vector<BYTE> block;
  if (virtualPrinter) {
    const LONG size = VirtualPrinterProperties(hPrinter, name, nullptr, nullptr, 0);
    if (size >= static_cast<LONG>(sizeof(DEVMODEW))) {
      block.assign(static_cast<size_t>(size), 0);
      if (VirtualPrinterProperties(hPrinter, name, reinterpret_cast<DEVMODEW*>(block.data()), pDevModeInput,
                                   DM_OUT_BUFFER | (fMode & DM_IN_BUFFER)) != IDOK)
        block.clear();
    }
  }
  if (block.empty()) {
    DEVMODEW mode = StartingDevMode(*pFound);
    if ((fMode & DM_IN_BUFFER) && pDevModeInput)
      MergeDevMode(mode, *pDevModeInput);
    // What the caller gave beyond the public part travels along.
    const size_t extra = (fMode & DM_IN_BUFFER) && pDevModeInput ? pDevModeInput->dmDriverExtra : 0;
    mode.dmDriverExtra = static_cast<WORD>(extra);
    block.assign(sizeof(DEVMODEW) + extra, 0);
    std::memcpy(block.data(), &mode, sizeof(mode));
    if (extra)
      std::memcpy(block.data() + sizeof(DEVMODEW), reinterpret_cast<const BYTE*>(pDevModeInput) + pDevModeInput->dmSize,
                  extra);
  }
  auto* pMode = reinterpret_cast<DEVMODEW*>(block.data());
  if (fMode & DM_IN_PROMPT) {
    DevModePrompt prompt;
    {
      std::lock_guard<std::mutex> lock(PromptMutex());
      prompt = Prompt();
    }
    DEVMODEW edited = *pMode;
    const int answer = prompt ? prompt(hWnd, name, edited) : IDCANCEL;
    if (answer != IDOK)
      return IDCANCEL;
    // The private part stays as the driver made it.
    const WORD extra = pMode->dmDriverExtra;
    *pMode = edited;
    pMode->dmSize = sizeof(DEVMODEW);
    pMode->dmDriverExtra = extra;
  }
  if (fMode & DM_OUT_BUFFER)
    std::memcpy(pDevModeOutput, block.data(), block.size());
  return IDOK;
}

std::unique_ptr<PrinterDC> CreateDCW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR pszPort, const DEVMODEW* pdm) {
  (void)pszDriver;
  const CFX_WideString name = pszDevice ? CFX_WideString(pszDevice) : CFX_WideString();
  const CFX_WideString port = pszPort ? CFX_WideString(pszPort) : CFX_WideString();
  if (name.IsEmpty() && port != PrintToFilePort()) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  if (!name.IsEmpty()) {
    const std::vector<PrinterDescription> printers = ListPrinterDescriptions();
    if (!FindDescription(printers, name)) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return nullptr;
    }
  }
  return std::make_unique<PrinterDC>(name, pdm);
}

CFX_WideString FormatSystemMessage(DWORD code) {
  switch (code) {
    case 0:
      return u"The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
      return u"The system cannot find the file specified.";
    case ERROR_ACCESS_DENIED:
      return u"Access is denied.";
    case ERROR_INVALID_HANDLE:
      return u"The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY:
      return u"Not enough memory resources are available to process this command.";
    case ERROR_INVALID_PARAMETER:
      return u"The parameter is incorrect.";
    case ERROR_INSUFFICIENT_BUFFER:
      return u"The data area passed to a system call is too small.";
    case ERROR_CANCELLED:
      return u"The operation was canceled by the user.";
    case ERROR_UNKNOWN_PRINTER_DRIVER:
      return u"The printer driver is unknown.";
    case ERROR_INVALID_PRINTER_NAME:
      return u"The printer name is invalid.";
    default:
      return CFX_WideString(u"Error ") + CFX_WideString::FormatInteger(static_cast<int>(code)) + u".";
  }
}

void SetDevModePrompt(DevModePrompt prompt) {
  std::lock_guard<std::mutex> lock(PromptMutex());
  Prompt() = std::move(prompt);
}

}  // namespace platform
