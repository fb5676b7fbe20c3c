#pragma once

// The policy library "MarlowenPDE_Policies.xml": named policies with their
// passwords and recipients sealed for the current user. It lives in the
// folder of the setting ("Security", "PolicyFilePath"), else the one the
// security module chooses (the application-data folder); it is written
// through a temporary file and a rename, so a failed write keeps the old
// library.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDE_ProtectorPolicyArray;
class CXML_Element;
class IPDE_App;

class CPDE_ProtectorPolicyFile {
 public:
  static constexpr const char* kFileName = "MarlowenPDE_Policies.xml";
  // A larger file is not read.
  static constexpr long long kMaxFileSize = 16ll << 20;

  CPDE_ProtectorPolicyFile(IPDE_App* pApp, HWND hOwner) : m_pApp(pApp), m_hOwner(hOwner) {}

  // Appends the library's policies; false (array unchanged) when there is
  // no library, it cannot be read or parsed, or it is too large.
  bool Load(CPDE_ProtectorPolicyArray* pArray);
  // False when the library could not be written (the old file then stays).
  bool Save(const CPDE_ProtectorPolicyArray& array);
  // The library's path; empty when no folder can be had.
  CFX_WideString GetFilePath();

  // The stored date text in the current language's form (empty for
  // 12-hour texts and texts without a four-digit year).
  static CFX_WideString LocalizeDate(IPDE_App* pApp, const CFX_WideString& stored);

 private:
  CXML_Element* BuildTree(const CPDE_ProtectorPolicyArray& array);

  IPDE_App* m_pApp;
  HWND m_hOwner;
};
