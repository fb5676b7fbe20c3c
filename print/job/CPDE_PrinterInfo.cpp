/*
 * Lists the installed printers, loads a device mode for each on demand and opens the device
 * context to print on. EnumeratePrinters fills a table whose entries point into m_EnumBuffer, so
 * listing again ends them all. CreatePrinterDC looks the entry up by exact name, has LoadDevMode
 * fill its mode and applies the paper to it. Because that lookup is exact, chosen and default
 * names first go through MatchPrinterName to get the list's spelling. Given device modes sit in a
 * second table that listing does not touch.
 */
#include "print/job/CPDE_PrinterInfo.h"

#include <cstring>

#include "api/IPDE_AppPrinterSetup.h"
#include "api/IReader_PrintProvider.h"
#include "api/IReader_RegistryManager.h"
#include "platform/ddi/last_error.h"
#include "platform/ddi/printer_spooler.h"
#include "platform/print/PrinterDC.h"
#include "platform/ui/win_ui_types.h"
#include "print/job/print_messages.h"
#include "print/job/print_registry.h"

namespace {

// A private copy of a device mode: its public part and its driver's bytes.
std::vector<BYTE> CopyDevMode(const DEVMODEW* pMode) {
  // A mode whose public part is shorter than this DEVMODEW yields an empty vector, which callers
  // take as no mode.
  if (!pMode || pMode->dmSize < sizeof(DEVMODEW))
    return {};
  const BYTE* p = reinterpret_cast<const BYTE*>(pMode);
  std::vector<BYTE> copy(p, p + pMode->dmSize + pMode->dmDriverExtra);
  return copy;
}

// The device mode a level of GetPrinterW gives (8 global, 9 the user's).
bool ReadPrinterLevel(const CFX_WideString& printer, DWORD level, std::vector<BYTE>* pMode) {
  HANDLE hPrinter = nullptr;
  if (!platform::spooler::OpenPrinterW(printer.c_str(), &hPrinter))
    return false;
  bool found = false;
  DWORD needed = 0;
  platform::GetPrinterW(hPrinter, level, nullptr, 0, &needed);
  if (needed > 8) {
    std::vector<BYTE> block(needed, 0);
    if (platform::GetPrinterW(hPrinter, level, block.data(), needed, &needed)) {
      // Levels 8 and 9 share this layout, a lone device mode pointer. It points into block, hence
      // the copy before block is freed.
      const auto* pInfo = reinterpret_cast<const platform::PRINTER_INFO_8W*>(block.data());
      *pMode = CopyDevMode(pInfo->pDevMode);
      found = !pMode->empty();
    }
  }
  platform::spooler::ClosePrinter(hPrinter);
  return found;
}

}  // namespace

CPDE_PrinterInfo::PrinterEntry* CPDE_PrinterInfo::Table::Find(const CFX_WideString& name) const {
  auto it = index.find(name);
  return it != index.end() ? entries[it->second].get() : nullptr;
}

// The index stores positions, so the name is entered before the entry is appended: the size is
// then the new entry's position. Entries are held by pointer, so their addresses survive growth of
// the vector until Clear.
void CPDE_PrinterInfo::Table::Add(std::unique_ptr<PrinterEntry> pEntry) {
  // A later printer of the same name is the one the name finds; both stay
  // in the table.
  index[pEntry->name] = entries.size();
  entries.push_back(std::move(pEntry));
}

void CPDE_PrinterInfo::Table::Clear() {
  index.clear();
  entries.clear();
}

CPDE_PrinterInfo::CPDE_PrinterInfo() { InstallPrinterPropertiesPrompt(); }

CPDE_PrinterInfo::~CPDE_PrinterInfo() {
  m_pDC.reset();
  m_Table.Clear();
  m_Given.Clear();
}

// The old entries go first because their pInfo points into the buffer replaced below; pointers
// handed out by FindPrinter or GetPrinterRecord end here too. The result is the system call's, not
// a count.
int CPDE_PrinterInfo::EnumeratePrinters() {
  m_Table.Clear();
  m_bListed = true;
  DWORD needed = 0;
  DWORD count = 0;
  const DWORD flags = platform::PRINTER_ENUM_LOCAL | platform::PRINTER_ENUM_CONNECTIONS;
  platform::EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed ? needed : 1, 0);
  const BOOL ok = platform::EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &count);
  // Moving keeps the heap block in place, so the string and device mode pointers inside the
  // records stay valid.
  m_EnumBuffer = std::move(buffer);
  if (!ok || count == 0) {
    // No printer queue is no failure: the size query's "buffer too small"
    // must not reach a caller that reports the last error.
    if (ok)
      platform::SetLastError(0);
    return 0;
  }
  const auto* pRecords = reinterpret_cast<const platform::PRINTER_INFO_2W*>(m_EnumBuffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const platform::PRINTER_INFO_2W* pInfo = pRecords + i;
    auto pEntry = std::make_unique<PrinterEntry>();
    pEntry->name = pInfo->pPrinterName ? CFX_WideString(pInfo->pPrinterName) : CFX_WideString();
    pEntry->pInfo = pInfo;
    // Nameless records are skipped, so no listed entry has the empty name.
    if (!pEntry->name.IsEmpty())
      m_Table.Add(std::move(pEntry));
  }
  return ok;
}

void CPDE_PrinterInfo::CollectPrinterNames(std::vector<CFX_WideString>& names) const {
  for (const auto& pEntry : m_Table.entries)
    names.push_back(pEntry->name);
}

CPDE_PrinterInfo::PrinterEntry* CPDE_PrinterInfo::FindPrinter(const CFX_WideString& name) {
  return name.IsEmpty() ? nullptr : m_Table.Find(name);
}

const platform::PRINTER_INFO_2W* CPDE_PrinterInfo::GetPrinterRecord(const CFX_WideString& name) {
  PrinterEntry* pEntry = FindPrinter(name);
  return pEntry ? pEntry->pInfo : nullptr;
}

CFX_WideString CPDE_PrinterInfo::MatchPrinterName(const CFX_WideString& name) const {
  for (const auto& pEntry : m_Table.entries) {
    if (pEntry->name.CompareNoCase(name) == 0)
      return pEntry->name;
  }
  return name;
}

CFX_WideString CPDE_PrinterInfo::GetSystemDefaultPrinter() {
  WCHAR buffer[512] = {};
  DWORD size = 512;
  // A failed query searches for the empty name, which no listed entry has, so the result is empty.
  if (!platform::GetDefaultPrinterW(buffer, &size))
    return MatchPrinterName(CFX_WideString());
  return MatchPrinterName(CFX_WideString(buffer));
}

CFX_WideString CPDE_PrinterInfo::GetPrinterName() {
  m_Chosen = MatchPrinterName(m_Chosen);
  return m_Chosen;
}

// Unlike GetPrinterName, which keeps a name the list lacks, this overwrites the choice with an
// empty one. Called before EnumeratePrinters, it therefore clears the chosen name.
CFX_WideString CPDE_PrinterInfo::GetCurrentPrinterName() {
  const CFX_WideString found = MatchPrinterName(m_Chosen);
  m_Chosen = m_Table.Find(found) ? found : CFX_WideString();
  return m_Chosen;
}

CFX_WideString CPDE_PrinterInfo::GetDefaultPrinterName() {
  const CFX_WideString found = GetSystemDefaultPrinter();
  return m_Table.Find(found) ? found : CFX_WideString();
}

int CPDE_PrinterInfo::GetDriverDevMode(const CFX_WideString& driver, const CFX_WideString& printer,
                                       std::vector<BYTE>* pMode) {
  pMode->clear();
  // The suite's own virtual printer (and its engine-branded sibling) makes
  // its device mode itself, private part included.
  if (driver.CompareNoCase(platform::kVirtualPrinterDriver) == 0 ||
      driver.CompareNoCase(u"Marlowen Reader PDF Printer Driver") == 0) {
    HANDLE hPrinter = nullptr;
    if (platform::spooler::OpenPrinterW(printer.c_str(), &hPrinter)) {
      // Mode 0 returns the size of the full block, driver bytes included; the second call fills
      // it.
      const LONG size = platform::DocumentPropertiesW(nullptr, hPrinter, printer.c_str(), nullptr, nullptr, 0);
      if (size >= static_cast<LONG>(sizeof(DEVMODEW))) {
        std::vector<BYTE> block(static_cast<size_t>(size), 0);
        reinterpret_cast<DEVMODEW*>(block.data())->dmSize = sizeof(DEVMODEW);
        if (platform::DocumentPropertiesW(nullptr, hPrinter, printer.c_str(), reinterpret_cast<DEVMODEW*>(block.data()),
                                          nullptr, DM_OUT_BUFFER) == IDOK) {
          *pMode = std::move(block);
        }
      }
      platform::spooler::ClosePrinter(hPrinter);
      if (!pMode->empty())
        return 1;
    }
  }
  // The user's default, else the printer's global default.
  if (ReadPrinterLevel(printer, 9, pMode) || ReadPrinterLevel(printer, 8, pMode))
    return 1;
  return 0;
}

// Loads once per entry: a loaded mode is kept until the next enumeration, and an entry without a
// record is left alone. When no source holds a full DEVMODEW the entry stays empty and GetDevMode
// gives null.
void CPDE_PrinterInfo::LoadDevMode(PrinterEntry* pEntry) {
  if (!pEntry || pEntry->GetDevMode() || !pEntry->pInfo)
    return;
  // The application's device mode serves the printer the window prints on.
  const std::vector<BYTE> appMode = LockAppDevMode();
  CFX_WideString windowPrinter;
  if (m_pProvider)
    m_pProvider->GetDefaultPrinterName(windowPrinter);
  const bool useApp = appMode.size() >= sizeof(DEVMODEW) && !windowPrinter.IsEmpty() && windowPrinter == pEntry->name;
  std::vector<BYTE> source;
  if (useApp) {
    source = appMode;
  } else {
    const CFX_WideString driver =
        pEntry->pInfo->pDriverName ? CFX_WideString(pEntry->pInfo->pDriverName) : CFX_WideString();
    if (!GetDriverDevMode(driver, pEntry->name, &source))
      source = CopyDevMode(pEntry->pInfo->pDevMode);
  }
  if (source.size() < sizeof(DEVMODEW))
    return;
  pEntry->devMode = std::move(source);
  DEVMODEW* pMode = pEntry->GetDevMode();
  if (useApp) {
    // The window's printer keeps the application's paper and orientation.
    const auto* pApp = reinterpret_cast<const DEVMODEW*>(appMode.data());
    pMode->dmOrientation = pApp->dmOrientation;
    pMode->dmDefaultSource = pApp->dmDefaultSource;
    pMode->dmPaperSize = pApp->dmPaperSize;
    std::memcpy(pMode->dmFormName, pApp->dmFormName, sizeof(pMode->dmFormName));
  }
  pEntry->orientation = pMode->dmOrientation;
}

// The old device context is dropped first, so after a failure GetDC gives null. Paper changes go
// into the entry's own mode: a call with paper 9 followed by one with -1 still uses 9, since
// LoadDevMode does not reload. If the entry has no mode, the paper arguments go unused and
// CreateDCW gets a null mode.
CPDE_PrinterInfo* CPDE_PrinterInfo::CreatePrinterDC(const CFX_WideString& name, int paperSize, int paperSource) {
  m_pDC.reset();
  if (name.IsEmpty()) {
    if (m_pProvider)
      ShowPrintMessage(m_pProvider, u"The printer name is invalid.Please re-install it.", MB_OK);
    return nullptr;
  }
  PrinterEntry* pEntry = FindPrinter(name);
  if (!pEntry) {
    if (m_pProvider)
      ShowPrintMessage(m_pProvider, u"Could not get the information of printer.", MB_OK);
    return nullptr;
  }
  LoadDevMode(pEntry);
  DEVMODEW* pMode = pEntry->GetDevMode();
  if (pMode) {
    if (paperSize != -1)
      pMode->dmPaperSize = static_cast<short>(paperSize);
    if (paperSource != platform::DMBIN_AUTO)
      pMode->dmDefaultSource = static_cast<short>(paperSource);
  }
  const platform::PRINTER_INFO_2W* pInfo = pEntry->pInfo;
  m_pDC = platform::CreateDCW(pInfo ? pInfo->pDriverName : nullptr, pEntry->name.c_str(),
                              pInfo ? pInfo->pPortName : nullptr, pMode);
  return m_pDC ? this : nullptr;
}

// Needs PCLOptimization to be 1 and the driver name to equal a listed name exactly, case included.
// This sets the flag but does not clear it; entries from a new enumeration start at 0.
void CPDE_PrinterInfo::CheckPCLPrinter(PrinterEntry* pEntry) {
  if (!pEntry || !pEntry->pInfo)
    return;
  IReader_RegistryManager* pRegistry = GetPrintRegistry();
  if (!pRegistry)
    return;
  CFX_WideString optimize;
  pRegistry->GetString(optimize, u"printer", u"PCLOptimization", u"");
  if (optimize.CompareNoCase(u"1") != 0)
    return;
  CFX_WideString list;
  pRegistry->GetString(list, u"printer", u"PCLlist", u"");
  const CFX_WideString driver = pEntry->pInfo->pDriverName ? CFX_WideString(pEntry->pInfo->pDriverName) : CFX_WideString();
  // Names between commas as written: nothing trimmed, empty names kept.
  int start = 0;
  // For "A, B" the first comma is at 1, giving "A"; start becomes 2 and the rest is " B" with its
  // blank, which does not match a driver named "B".
  for (;;) {
    const int comma = list.Find(u',', start);
    const CFX_WideString name = comma < 0 ? list.Mid(start) : list.Mid(start, comma - start);
    if (name == driver) {
      pEntry->pclOutput = 1;
      return;
    }
    if (comma < 0)
      return;
    start = comma + 1;
  }
}

// The mode must be followed in memory by its dmDriverExtra bytes, as CopyDevMode reads them too.
// If dmSize is below sizeof(DEVMODEW), just the public struct is stored. Giving a second mode for
// a name adds an entry that hides the first.
void CPDE_PrinterInfo::SetGivenDevMode(const CFX_WideString& name, const DEVMODEW& mode) {
  auto pEntry = std::make_unique<PrinterEntry>();
  pEntry->name = name;
  pEntry->devMode = CopyDevMode(&mode);
  if (pEntry->devMode.empty()) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&mode);
    pEntry->devMode.assign(p, p + sizeof(DEVMODEW));
  }
  m_Given.Add(std::move(pEntry));
}

const CPDE_PrinterInfo::PrinterEntry* CPDE_PrinterInfo::FindGivenDevMode(const CFX_WideString& name) const {
  return m_Given.Find(name);
}
