#pragma once

// Thin registry routines used by the host, the localisation, the file
// associations and the shell. Each opens and closes its keys and reports
// failure by its result.

#include "engine/core/CFX_WideString.h"
#include "platform/registry/registry.h"

// The 32-bit value; 0 when the key or value cannot be read.
DWORD ReadRegistryDword(platform::HKEY hRoot, const CFX_WideString& subKey,
                        const CFX_WideString& name);
// The text (at most 129 characters); empty when the key or value cannot be
// read or the value is longer.
CFX_WideString ReadRegistryString(platform::HKEY hRoot, const CFX_WideString& subKey,
                                  const CFX_WideString& name);
// Writes REG_SZ with its terminator; 1 only when the value was written.
int WriteRegistryString(platform::HKEY hRoot, const CFX_WideString& subKey,
                        const CFX_WideString& name, const CFX_WideString& text);
// 1 when the value was deleted.
int DeleteRegistryValue(platform::HKEY hRoot, const CFX_WideString& subKey,
                        const CFX_WideString& name);
void DeleteRegistryKey(platform::HKEY hRoot, const CFX_WideString& subKey);
// 1 when the key and everything below it were deleted.
int DeleteRegistryTree(platform::HKEY hRoot, const CFX_WideString& subKey);
