/*
 * Holds a snapshot of the printer names and the default, taken by Load or supplied through
 * SetPrinters, and answers lookups from it. Device modes are built on first request and kept by
 * name.
 */
#include "print/job/PrinterList.h"

#include "platform/print/print_system.h"

void PrinterList::Load() {
  m_Names = platform::ListPrinterNames();
  m_Default = platform::DefaultPrinterName();
}

void PrinterList::SetPrinters(const std::vector<CFX_WideString>& names) {
  m_Names = names;
  m_Default = names.empty() ? CFX_WideString() : names.front();
}

CFX_WideString PrinterList::GetCurrentPrinterName() {
  CFX_WideString found;
  for (const CFX_WideString& name : m_Names) {
    if (name.CompareNoCase(m_Current) == 0) {
      found = name;
      break;
    }
  }
  // Stores the match back in the list's own spelling; a current printer that is no longer listed
  // is thereby reset to empty.
  m_Current = found;
  return found;
}

CFX_WideString PrinterList::GetDefaultPrinterName() {
  for (const CFX_WideString& name : m_Names) {
    if (name.CompareNoCase(m_Default) == 0)
      return name;
  }
  return CFX_WideString();
}

PrinterList::Record* PrinterList::FindPrinter(const CFX_WideString& name) {
  bool installed = false;
  for (const CFX_WideString& n : m_Names)
    installed = installed || n == name;
  // Checked before the records, so a record kept from an earlier list is not returned for a
  // printer that has gone.
  if (!installed || name.IsEmpty())
    return nullptr;
  auto it = m_Records.find(name);
  if (it == m_Records.end()) {
    Record record;
    record.name = name;
    record.devMode = platform::MakeDefaultDevMode(name);
    it = m_Records.emplace(name, record).first;
  }
  return &it->second;
}
