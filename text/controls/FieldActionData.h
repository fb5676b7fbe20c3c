#pragma once

// A keystroke, format or validate event of a form field as its script sees
// it, and the script's verdict (rc nonzero accepts).

#include <cstdint>

#include "engine/core/CFX_WideString.h"

struct FieldActionData {
  FieldActionData();
  ~FieldActionData();

  int32_t modifier;   // Ctrl is down
  int32_t shift;      // Shift is down (nonzero)
  int32_t commitKey;  // how the value is committed
  CFX_WideString change;
  CFX_WideString changeEx;
  int32_t keyDown;
  int32_t selEnd;
  int32_t selStart;
  CFX_WideString value;
  int32_t willCommit;
  int32_t fieldFull;
  int32_t rc;
};
