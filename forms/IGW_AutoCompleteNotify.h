#pragma once

// What the auto-complete list window tells its owner.

#include "engine/core/CFX_WideString.h"

class IGW_AutoCompleteNotify {
 public:
  virtual ~IGW_AutoCompleteNotify() = default;
  virtual void OnReserved0(int a, int b) { (void)a; (void)b; }
  // The user chose the item.
  virtual void OnItemSelected(int index, const CFX_WideString& text) = 0;
  // The list should follow its field again.
  virtual void UpdatePosition() = 0;
};
