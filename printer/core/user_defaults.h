#pragma once

// The per-user values with their defaults, in the order of the pages that
// own them. Where metric and letter defaults differ, IsMetricLocale picks.

#include <vector>

#include "engine/core/fx_system.h"

struct FXC_USER_DEFAULT {
  const FX_WCHAR* name;
  BOOL isText;          // REG_MULTI_SZ text, else REG_DWORD number
  DWORD metricNumber;
  DWORD letterNumber;
  const FX_WCHAR* metricText;
  const FX_WCHAR* letterText;
};

const std::vector<FXC_USER_DEFAULT>& FXC_GetUserDefaults();

// Null for a name the table does not hold (exact comparison).
const FXC_USER_DEFAULT* FXC_FindUserDefault(const FX_WCHAR* name);

// The stored number, or the table's default for the locale (0 for a name
// the table does not hold).
DWORD ReadUserSettingDword(const FX_WCHAR* name);

// The stored text, or the table's default for the locale, cut to
// capacity - 1 units.
void ReadUserSettingString(const FX_WCHAR* name, FX_WCHAR* buffer, int capacity);
