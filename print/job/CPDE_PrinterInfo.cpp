#include "print/job/CPDE_PrinterInfo.h"

#include <algorithm>

#include "platform/print/print_system.h"

void CPDE_PrinterInfo::Load() {
  m_Names = platform::ListPrinterNames();
  m_Default = platform::DefaultPrinterName();
  m_bListed = true;
}

void CPDE_PrinterInfo::SetPrinters(const std::vector<CFX_WideString>& names) {
  m_Names = names;
  m_Default = names.empty() ? CFX_WideString() : names.front();
  m_bListed = true;
}

CFX_WideString CPDE_PrinterInfo::MatchPrinterName(const CFX_WideString& name) const {
  for (const CFX_WideString& installed : m_Names) {
    if (installed.CompareNoCase(name) == 0)
      return installed;
  }
  return name;
}

CFX_WideString CPDE_PrinterInfo::GetCurrentPrinterName() {
  const CFX_WideString found = MatchPrinterName(m_Current);
  m_Current = found == m_Current && std::find(m_Names.begin(), m_Names.end(), found) == m_Names.end()
                  ? CFX_WideString()
                  : found;
  return m_Current;
}

CFX_WideString CPDE_PrinterInfo::GetDefaultPrinterName() {
  const CFX_WideString found = MatchPrinterName(m_Default);
  return std::find(m_Names.begin(), m_Names.end(), found) == m_Names.end() ? CFX_WideString() : found;
}

CPDE_PrinterInfo::Record* CPDE_PrinterInfo::FindPrinter(const CFX_WideString& name) {
  bool installed = false;
  for (const CFX_WideString& n : m_Names)
    installed = installed || n == name;
  if (!installed || name.IsEmpty())
    return nullptr;
  auto it = m_Records.find(name);
  if (it == m_Records.end()) {
    Record record;
    record.name = name;
    auto given = m_GivenModes.find(name);
    record.devMode = given != m_GivenModes.end() ? given->second : platform::MakeDefaultDevMode(name);
    it = m_Records.emplace(name, record).first;
  }
  return &it->second;
}

void CPDE_PrinterInfo::SetGivenDevMode(const CFX_WideString& name, const DEVMODEW& mode) {
  m_GivenModes[name] = mode;
  m_Records.erase(name);
}
