#include "app/core/registry_routines.h"

#include <algorithm>
#include <cstring>
#include <string>

using platform::HKEY;

DWORD ReadRegistryDword(HKEY hRoot, const CFX_WideString& subKey, const CFX_WideString& name) {
  HKEY hKey = nullptr;
  if (platform::RegOpenKeyEx(hRoot, subKey.c_str(), 0, platform::KEY_QUERY_VALUE, &hKey) !=
      ERROR_SUCCESS)
    return 0;
  BYTE data[4] = {};
  DWORD size = sizeof(data);
  LSTATUS status = platform::RegQueryValueEx(hKey, name.c_str(), nullptr, nullptr, data, &size);
  platform::RegCloseKey(hKey);
  if (status != ERROR_SUCCESS)
    return 0;
  return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) |
         (static_cast<DWORD>(data[2]) << 16) | (static_cast<DWORD>(data[3]) << 24);
}

CFX_WideString ReadRegistryString(HKEY hRoot, const CFX_WideString& subKey,
                                  const CFX_WideString& name) {
  HKEY hKey = nullptr;
  if (platform::RegOpenKeyEx(hRoot, subKey.c_str(), 0, platform::KEY_QUERY_VALUE, &hKey) !=
      ERROR_SUCCESS)
    return CFX_WideString();
  BYTE buffer[260] = {};
  DWORD size = sizeof(buffer);
  LSTATUS status = platform::RegQueryValueEx(hKey, name.c_str(), nullptr, nullptr, buffer, &size);
  platform::RegCloseKey(hKey);
  if (status != ERROR_SUCCESS)
    return CFX_WideString();
  CFX_WideString text = CFX_WideString::FromUTF16LE(buffer, static_cast<FX_STRSIZE>(size & ~1u));
  FX_STRSIZE zero = text.Find(u'\0');
  return zero >= 0 ? text.Left(zero) : text;
}

int WriteRegistryString(HKEY hRoot, const CFX_WideString& subKey, const CFX_WideString& name,
                        const CFX_WideString& text) {
  HKEY hKey = nullptr;
  if (platform::RegCreateKeyEx(hRoot, subKey.c_str(), 0, nullptr,
                               platform::REG_OPTION_NON_VOLATILE, platform::KEY_SET_VALUE,
                               nullptr, &hKey, nullptr) != ERROR_SUCCESS)
    return 0;
  // A failed write is a failure too, not a success.
  LSTATUS status =
      platform::RegSetString(hKey, name.c_str(), platform::REG_SZ, text.ToU16String());
  platform::RegCloseKey(hKey);
  return status == ERROR_SUCCESS;
}

int DeleteRegistryValue(HKEY hRoot, const CFX_WideString& subKey, const CFX_WideString& name) {
  HKEY hKey = nullptr;
  if (platform::RegOpenKeyEx(hRoot, subKey.c_str(), 0, platform::KEY_SET_VALUE, &hKey) !=
      ERROR_SUCCESS)
    return 0;
  LSTATUS status = platform::RegDeleteValue(hKey, name.c_str());
  platform::RegCloseKey(hKey);
  return status == ERROR_SUCCESS;
}

void DeleteRegistryKey(HKEY hRoot, const CFX_WideString& subKey) {
  DeleteRegistryTree(hRoot, subKey);
}

int DeleteRegistryTree(HKEY hRoot, const CFX_WideString& subKey) {
  HKEY hKey = nullptr;
  if (platform::RegOpenKeyEx(hRoot, subKey.c_str(), 0, platform::KEY_ALL_ACCESS, &hKey) !=
      ERROR_SUCCESS)
    return 0;
  for (;;) {
    FX_WCHAR name[256] = {};
    DWORD chars = 256;
    LSTATUS status =
        platform::RegEnumValue(hKey, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS)
      break;
    if (status != ERROR_SUCCESS || platform::RegDeleteValue(hKey, name) != ERROR_SUCCESS) {
      platform::RegCloseKey(hKey);
      return 0;
    }
  }
  for (;;) {
    FX_WCHAR name[256] = {};
    DWORD chars = 256;
    LSTATUS status =
        platform::RegEnumKeyEx(hKey, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS)
      break;
    CFX_WideString child = subKey.IsEmpty() ? CFX_WideString(name) : subKey + u"\\" + name;
    if (status != ERROR_SUCCESS || !DeleteRegistryTree(hRoot, child)) {
      platform::RegCloseKey(hKey);
      return 0;
    }
  }
  platform::RegCloseKey(hKey);
  return platform::RegDeleteKey(hRoot, subKey.c_str()) == ERROR_SUCCESS;
}

int ReadRegistryValue(void* pBuffer, DWORD nBufferSize, const CFX_WideString& subKey, HKEY hRoot,
                      const CFX_WideString& defaultText, const CFX_WideString& name) {
  if (!pBuffer)
    return 0;
  HKEY hKey = nullptr;
  if (platform::RegCreateKeyEx(hRoot, subKey.c_str(), 0, nullptr, platform::REG_OPTION_NON_VOLATILE,
                               platform::KEY_QUERY_VALUE, nullptr, &hKey, nullptr) == ERROR_SUCCESS) {
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = platform::RegQueryValueEx(hKey, name.c_str(), nullptr, &type, nullptr, &size);
    const bool readable = type == platform::REG_SZ || type == platform::REG_EXPAND_SZ ||
                          type == platform::REG_DWORD;
    if (status == ERROR_SUCCESS && readable && size <= nBufferSize) {
      size = nBufferSize;
      status = platform::RegQueryValueEx(hKey, name.c_str(), nullptr, &type,
                                         static_cast<BYTE*>(pBuffer), &size);
      platform::RegCloseKey(hKey);
      if (status == ERROR_SUCCESS)
        return 1;
    } else {
      platform::RegCloseKey(hKey);
    }
  }
  // The default text with its terminator, as much as fits.
  std::u16string text = defaultText.ToU16String();
  text.push_back(u'\0');
  const size_t bytes = std::min<size_t>(nBufferSize, text.size() * sizeof(char16_t));
  std::memset(pBuffer, 0, nBufferSize);
  std::memcpy(pBuffer, text.data(), bytes);
  return 0;
}

void WriteRegistryDword(const CFX_WideString& name, DWORD value, DWORD type, HKEY hKey,
                        const CFX_WideString& subKey) {
  HKEY hOpen = hKey;
  bool opened = false;
  if (!subKey.IsEmpty()) {
    if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr,
                                 platform::REG_OPTION_NON_VOLATILE, platform::KEY_SET_VALUE, nullptr,
                                 &hOpen, nullptr) != ERROR_SUCCESS)
      return;
    opened = true;
  }
  if (!hOpen)
    return;
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  platform::RegSetValueEx(hOpen, name.c_str(), 0, type, bytes, sizeof(bytes));
  if (opened)
    platform::RegCloseKey(hOpen);
}
