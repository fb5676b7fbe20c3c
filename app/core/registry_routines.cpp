#include "app/core/registry_routines.h"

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
