#pragma once

// The service of the format-tools module ("Toolbar"), reached with
// GetToolbarService.

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"

class IPDE_SysFont;
class IPDE_FormatTools;
class IPDE_PropertyTools;

class IPDE_Toolbar {
 public:
  // The installed-font list, created on first call; null when it cannot be
  // had.
  virtual IPDE_SysFont* GetSysFont() { return nullptr; }
  virtual ~IPDE_Toolbar() = default;
};

// What the "Toolbar" module offers to name lookups (GetToolbarService,
// GetFormatTools, GetPropertyTools).
class IPDE_ToolbarAccess {
 public:
  virtual ~IPDE_ToolbarAccess() = default;
  // The module's toolbar service, created on first use.
  virtual IPDE_Toolbar* GetToolbar() = 0;
  virtual IPDE_FormatTools* GetFormatTools() { return nullptr; }
  virtual IPDE_PropertyTools* GetPropertyTools() { return nullptr; }
};

// The IPDE_Toolbar of the module named "Toolbar"; null when the module is
// absent or offers none.
inline IPDE_Toolbar* GetToolbarService(IPDE_App* pApp) {
  if (!pApp)
    return nullptr;
  auto* pAccess = dynamic_cast<IPDE_ToolbarAccess*>(pApp->GetModuleByName("Toolbar"));
  return pAccess ? pAccess->GetToolbar() : nullptr;
}
