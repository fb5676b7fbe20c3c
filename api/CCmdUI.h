#pragma once

// The command-update object a frame hands to whoever decides the state of a
// command while menus and toolbars are refreshed: the UI manager's module
// items, toolbar buttons and command-message handlers write into it.

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CCmdUI {
 public:
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL bOn = TRUE) = 0;
  // 0 unchecked, 1 checked, 2 indeterminate.
  virtual void SetCheck(int nCheck = 1) = 0;
  virtual void SetText(const CFX_WideString& text) = 0;

  UINT m_nID = 0;  // the command being updated
};
