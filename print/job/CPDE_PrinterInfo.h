#pragma once

// The print manager's printers: the installed printers with their device
// modes, and the one the job prints on.

#include <map>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ddi/printer_interface.h"

class CPDE_PrinterInfo {
 public:
  struct Record {
    CFX_WideString name;
    DEVMODEW devMode;
    int pclOutput = 0;
  };
  // The installed printers (names as the print system lists them).
  void Load();
  // For tests: these printers, the first one the default.
  void SetPrinters(const std::vector<CFX_WideString>& names);
  const std::vector<CFX_WideString>& GetNames() const { return m_Names; }
  // Whether the list was made (loaded or set), also when it is empty.
  bool IsListed() const { return m_bListed; }

  void SetCurrentPrinterName(const CFX_WideString& name) { m_Current = name; }
  // The current name as the system lists it (compared without case); empty
  // when no installed printer has it.
  CFX_WideString GetCurrentPrinterName();
  CFX_WideString GetDefaultPrinterName();
  // The installed spelling of a name (the first printer equal to it
  // ignoring case); the name itself when none is.
  CFX_WideString MatchPrinterName(const CFX_WideString& name) const;
  // The record of a printer (its device mode made on first request); null
  // for a printer that is not installed under exactly that name.
  Record* FindPrinter(const CFX_WideString& name);
  // A device mode the caller gives for a printer (a private copy); the
  // printer's record starts from it.
  void SetGivenDevMode(const CFX_WideString& name, const DEVMODEW& mode);

 private:
  std::vector<CFX_WideString> m_Names;
  bool m_bListed = false;
  CFX_WideString m_Default;
  CFX_WideString m_Current;
  std::map<CFX_WideString, Record> m_Records;
  std::map<CFX_WideString, DEVMODEW> m_GivenModes;
};
