#pragma once

// The printer's settings stores:
// - the per-user key HKEY_CURRENT_USER "Software\Tessal\Docweaver\<user>",
//   where numbers are REG_DWORD and texts REG_MULTI_SZ (one string and its
//   NUL). Reads look the value up by its exact, case-sensitive name and
//   accept only the expected type; anything else gives the caller's default.
// - the printer's "PrinterDriverData" key (shared by all users), whose values
//   record their own size in their first 32-bit word.

#include <string>
#include <vector>

#include "engine/core/fx_system.h"
#include "platform/win_types.h"

// Forms the per-user key path and creates the key. 1 on success.
BOOL CreateUserSettingsKey();

// "Software\Tessal\Docweaver\" followed by the account name (at most 256
// units), as CreateUserSettingsKey forms it.
std::u16string GetUserSettingsKeyPath();

DWORD ReadUserDword(const FX_WCHAR* name, DWORD defaultValue);
BOOL WriteUserDword(const FX_WCHAR* name, DWORD value);

// Copies the value (or the default) into `buffer`, cut to capacity - 1 units
// and terminated. A null default counts as empty.
void ReadUserString(const FX_WCHAR* name, FX_WCHAR* buffer, int capacity,
                    const FX_WCHAR* defaultText);
BOOL WriteUserString(const FX_WCHAR* name, const FX_WCHAR* text);

// Reads a "PrinterDriverData" value into `buffer`; a buffer too small is
// grown to the needed size and the read repeated once. On success the buffer
// holds exactly the value's bytes.
BOOL GetPrinterDriverData(HANDLE printer, const FX_WCHAR* name, std::vector<BYTE>* buffer);

// Writes a "PrinterDriverData" value (REG_BINARY) whose length is the first
// little-endian 32-bit word of `data`. ERROR_INVALID_PARAMETER when that
// length is below 4.
LONG SetPrinterDriverData(HANDLE printer, const FX_WCHAR* name, const BYTE* data);
