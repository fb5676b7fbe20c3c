#pragma once

// The compact form of the Security tab (template 1249). The module makes one
// with the same operations as the tab, but nothing creates its window.

#include "security/protect/CPDE_ProtectorSecurityPropertyDlg.h"

class CPDE_ProtectorSecurityPropertyPage : public CPDE_ProtectorSecurityPropertyDlg {
 public:
  static constexpr UINT kCompactTemplate = 1249;
  explicit CPDE_ProtectorSecurityPropertyPage(IPDE_App* pApp) : CPDE_ProtectorSecurityPropertyDlg(pApp, nullptr, kCompactTemplate) {}
};
