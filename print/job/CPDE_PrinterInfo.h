#pragma once

// The printers of one print job: the installed printers (their PRINTER_INFO
// records as the last enumeration gave them) with a private device mode per
// printer, the name of the printer the job uses, the device modes a caller
// gave, and the printer device context the job prints on. It also decides
// where the suite's own virtual printer takes its device mode from and
// which printers are driven with PCL output.
//
// Names the print core's loop uses for the same operations (the printer
// list of the core): GetCurrentPrinterName, GetDefaultPrinterName (the
// system default looked up in the list), GetPrinterInfo (= GetPrinterRecord).

#include <map>
#include <memory>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ddi/printer_interface.h"
#include "platform/print/printer_api.h"

class IReader_PrintProvider;
namespace platform {
class PrinterDC;
}

class CPDE_PrinterInfo {
 public:
  struct PrinterEntry {
    CFX_WideString name;
    // Into the enumeration buffer; null for a given device mode.
    const platform::PRINTER_INFO_2W* pInfo = nullptr;
    // The private copy (dmSize + dmDriverExtra bytes); empty until loaded.
    std::vector<BYTE> devMode;
    int orientation = 0;  // the copy's dmOrientation when it was loaded
    int pclOutput = 0;    // 1: the printer is driven with PCL output
    DEVMODEW* GetDevMode() {
      return devMode.size() >= sizeof(DEVMODEW) ? reinterpret_cast<DEVMODEW*>(devMode.data()) : nullptr;
    }
  };
  using Record = PrinterEntry;

  CPDE_PrinterInfo();
  ~CPDE_PrinterInfo();
  CPDE_PrinterInfo(const CPDE_PrinterInfo&) = delete;
  CPDE_PrinterInfo& operator=(const CPDE_PrinterInfo&) = delete;

  // Lists the printers afresh (local and connected, level 2); every device
  // mode loaded before is dropped. Nonzero when printers were listed.
  int EnumeratePrinters();
  // Whether the list was enumerated once (also when it came out empty).
  bool IsListed() const { return m_bListed; }
  int CountPrinters() const { return static_cast<int>(m_Entries.size()); }
  // Appends every entry's name in table order.
  void CollectPrinterNames(std::vector<CFX_WideString>& names) const;
  // Exact lookup; an empty name gives null. Of two printers of one name the
  // later one is found.
  PrinterEntry* FindPrinter(const CFX_WideString& name);
  const platform::PRINTER_INFO_2W* GetPrinterRecord(const CFX_WideString& name);
  const platform::PRINTER_INFO_2W* GetPrinterInfo(const CFX_WideString& name) { return GetPrinterRecord(name); }
  // The name of the first entry equal to `name` ignoring case; the name
  // itself when none is.
  CFX_WideString MatchPrinterName(const CFX_WideString& name) const;
  // The system's default printer, matched against the list.
  CFX_WideString GetSystemDefaultPrinter();
  // Loads the entry's device mode when it has none: the application's when
  // the window's printer is this one, else the driver's, else the record's.
  void LoadDevMode(PrinterEntry* pEntry);
  // The device mode the driver gives: the virtual printer's from its own
  // library, any other printer's per-user default, else its global default.
  // 1 with the block, 0 when none was obtained.
  int GetDriverDevMode(const CFX_WideString& driver, const CFX_WideString& printer, std::vector<BYTE>* pMode);
  // Makes the printer device context for the printer, with that paper
  // (-1 keeps the device mode's) and paper source (7 keeps it); the changes
  // stay in the entry's device mode. The list itself, or null (after a
  // message when the job prints for a window).
  CPDE_PrinterInfo* CreatePrinterDC(const CFX_WideString& name, int paperSize = -1, int paperSource = 7);
  platform::PrinterDC* GetDC() const { return m_pDC.get(); }
  // Settings ("printer", "PCLOptimization" and "PCLlist") decide whether
  // the entry's driver is printed with PCL output.
  void CheckPCLPrinter(PrinterEntry* pEntry);
  int Reserved(int value) {
    (void)value;
    return 0;
  }

  // The chosen printer.
  void SetPrinterName(const CFX_WideString& name) { m_Chosen = name; }
  const CFX_WideString& GetChosenName() const { return m_Chosen; }
  // The chosen name as the list spells it, stored back.
  CFX_WideString GetPrinterName();
  // The chosen name as the system lists it (compared without case); empty
  // when no installed printer has it.
  CFX_WideString GetCurrentPrinterName();
  void SetCurrentPrinterName(const CFX_WideString& name) { m_Chosen = name; }
  // The system default printer when the list has it; empty otherwise.
  CFX_WideString GetDefaultPrinterName();

  void SetProvider(IReader_PrintProvider* pProvider) { m_pProvider = pProvider; }
  IReader_PrintProvider* GetProvider() const { return m_pProvider; }

  // A device mode a caller gives for a printer (kept, never read back by
  // printing).
  void SetGivenDevMode(const CFX_WideString& name, const DEVMODEW& mode);
  const PrinterEntry* FindGivenDevMode(const CFX_WideString& name) const;

 private:
  struct Table {
    std::map<CFX_WideString, size_t> index;
    std::vector<std::unique_ptr<PrinterEntry>> entries;
    PrinterEntry* Find(const CFX_WideString& name) const;
    void Add(std::unique_ptr<PrinterEntry> pEntry);
    void Clear();
  };

  std::vector<BYTE> m_EnumBuffer;
  Table m_Table;
  Table m_Given;
  std::vector<std::unique_ptr<PrinterEntry>>& m_Entries = m_Table.entries;
  CFX_WideString m_Chosen;
  IReader_PrintProvider* m_pProvider = nullptr;
  std::unique_ptr<platform::PrinterDC> m_pDC;
  bool m_bListed = false;
};
