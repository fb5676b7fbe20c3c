#pragma once

// Numbers as the print dialogs show them.

#include "engine/core/CFX_WideString.h"

class CPDE_PrinterFormat {
 public:
  // "%lf" without trailing zeros (and without a bare point).
  static CFX_WideString FormatNumber(double x);
  // Rounded to one decimal, always with a decimal ("2.0").
  static CFX_WideString FormatOneDecimal(double x);
};
