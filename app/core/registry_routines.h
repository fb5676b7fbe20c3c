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

// Reads the value into the buffer when it exists with type REG_SZ,
// REG_EXPAND_SZ or REG_DWORD and fits; 1 then. Otherwise the default text
// (UTF-16 with its terminator, cut to the buffer) is copied in and the
// result is 0. The sub-key is created when missing.
int ReadRegistryValue(void* pBuffer, DWORD nBufferSize, const CFX_WideString& subKey,
                      platform::HKEY hRoot, const CFX_WideString& defaultText,
                      const CFX_WideString& name);
// Writes the value's 4 bytes with the given type into the sub-key of
// HKEY_CURRENT_USER (created when missing), or into hKey itself when the
// sub-key is empty. Nothing happens when the key cannot be opened.
void WriteRegistryDword(const CFX_WideString& name, DWORD value, DWORD type, platform::HKEY hKey,
                        const CFX_WideString& subKey);
