#pragma once

// The program's command line parsed into switch names with their values,
// kept by the application object. The same parser reads the argument lists
// that later starts hand over to the running program.
//
// Argument classes: a raw argument starts with "arg=" or "UmlimitedArgs=";
// a switch has at least two characters, starts with "-" or "/" and its
// second character is no decimal digit; everything else is a value. Since
// absolute paths start with "/" here, a "/" switch must be one word without a
// further "/" that names no existing file or folder.

#include <map>
#include <vector>

#include "api/IReader_CommandLineMgr.h"

class CPE_CommandLine : public IReader_CommandLineMgr {
 public:
  CPE_CommandLine() = default;
  CPE_CommandLine(const CPE_CommandLine& other) = default;
  CPE_CommandLine& operator=(const CPE_CommandLine& other) = default;
  ~CPE_CommandLine() override;

  int HasSwitch(const CFX_WideString& name) override;
  CFX_WideString& GetSwitchValueOr(CFX_WideString& out, const CFX_WideString& name, int index,
                                   const CFX_WideString& defValue) override;
  CFX_WideString& GetSwitchValue(CFX_WideString& out, const CFX_WideString& name,
                                 int index) override;
  int GetSwitchValueCount(const CFX_WideString& name) override;

  // Parses the argument vector (index 0, the program, is skipped) into the
  // emptied map. The number of names, or -1 when a switch name came out
  // empty ("--"); what was parsed before stays.
  int Parse(int argc, const CFX_WideString* argv);
  int Parse(const std::vector<CFX_WideString>& args);
  CFX_WideString& GetRawArgument(CFX_WideString& out) const;
  void Clear();
  // Overwrites the values of a switch that carry a secret ("pwd") and
  // forgets them; the switch stays given.
  void WipeSwitchValues(const CFX_WideString& name);

  int GetUnregisterFlag() const { return m_bUnregister; }
  void SetUnregisterFlag(int bValue) { m_bUnregister = bValue; }

  static bool IsSwitch(const CFX_WideString& arg);

  // The arguments with the paths among them made absolute against `folder`
  // (an absolute folder): every value of "file" and the first value of
  // "p", "h" and "t", unless it is absolute already or an address with a
  // scheme. A later start hands its arguments over this way, so that the
  // running program, whose folder differs, finds the caller's files.
  static std::vector<CFX_WideString> MakePathsAbsolute(const std::vector<CFX_WideString>& args,
                                                       const CFX_WideString& folder);

 private:
  // Switch names compared by code unit, with their values in order.
  std::map<CFX_WideString, std::vector<CFX_WideString>> m_Switches;
  // For each switch, the argument index each of its values came from.
  std::map<CFX_WideString, std::vector<int>> m_ValueArgs;
  CFX_WideString m_wsRawArgument;
  int m_bUnregister = 0;
};
