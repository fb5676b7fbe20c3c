#include "app/core/CReader_RegistryManager.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/core/app_host.h"

using platform::HKEY;

namespace {

// Enumeration buffers: value and sub-key names up to 511 characters.
constexpr DWORD kEnumNameChars = 512;

bool EnumValueName(HKEY hKey, DWORD index, CFX_WideString* name) {
  FX_WCHAR buffer[kEnumNameChars] = {};
  DWORD chars = kEnumNameChars;
  if (platform::RegEnumValue(hKey, index, buffer, &chars, nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS)
    return false;
  if (name)
    *name = CFX_WideString(buffer, static_cast<FX_STRSIZE>(chars));
  return true;
}

bool EnumSubKeyName(HKEY hKey, DWORD index, CFX_WideString* name) {
  FX_WCHAR buffer[kEnumNameChars] = {};
  DWORD chars = kEnumNameChars;
  if (platform::RegEnumKeyEx(hKey, index, buffer, &chars, nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS)
    return false;
  if (name)
    *name = CFX_WideString(buffer, static_cast<FX_STRSIZE>(chars));
  return true;
}

}  // namespace

CReader_RegistryManager::CReader_RegistryManager() : m_hRootKey(platform::HKEY_CURRENT_USER) {}

CReader_RegistryManager::~CReader_RegistryManager() {
  if (m_hAppKey)
    platform::RegCloseKey(m_hAppKey);
}

int CReader_RegistryManager::ResolveNames() {
  if (!m_wsCompany.IsEmpty() && !m_wsProduct.IsEmpty())
    return 1;
  m_wsCompany = GetAppRegistryKeyName();
  m_wsProduct = GetAppProfileName();
  return !m_wsCompany.IsEmpty() && !m_wsProduct.IsEmpty();
}

HKEY CReader_RegistryManager::GetAppKey() {
  if (m_hAppKey)
    return m_hAppKey;
  if (!ResolveNames())
    return nullptr;
  // "Software" exists in every Windows user hive; a fresh hive here may lack
  // it, so it is made when missing.
  HKEY hSoftware = nullptr;
  if (platform::RegCreateKeyEx(m_hRootKey, u"Software", 0, nullptr,
                               platform::REG_OPTION_NON_VOLATILE,
                               platform::KEY_READ | platform::KEY_WRITE, nullptr, &hSoftware,
                               nullptr) != ERROR_SUCCESS)
    return nullptr;
  HKEY hCompany = nullptr;
  HKEY hProduct = nullptr;
  if (platform::RegCreateKeyEx(hSoftware, m_wsCompany.c_str(), 0, nullptr,
                               platform::REG_OPTION_NON_VOLATILE,
                               platform::KEY_READ | platform::KEY_WRITE, nullptr, &hCompany,
                               nullptr) == ERROR_SUCCESS) {
    if (platform::RegCreateKeyEx(hCompany, m_wsProduct.c_str(), 0, nullptr,
                                 platform::REG_OPTION_NON_VOLATILE,
                                 platform::KEY_READ | platform::KEY_WRITE, nullptr, &hProduct,
                                 nullptr) != ERROR_SUCCESS)
      hProduct = nullptr;
    platform::RegCloseKey(hCompany);
  }
  platform::RegCloseKey(hSoftware);
  m_hAppKey = hProduct;
  return m_hAppKey;
}

HKEY CReader_RegistryManager::OpenKey(const FX_WCHAR* section, int bCreate) {
  HKEY hAppKey = GetAppKey();
  if (!hAppKey || !section)
    return nullptr;
  HKEY hKey = nullptr;
  LSTATUS status;
  if (bCreate) {
    status = platform::RegCreateKeyEx(hAppKey, section, 0, nullptr,
                                      platform::REG_OPTION_NON_VOLATILE, platform::KEY_ALL_ACCESS,
                                      nullptr, &hKey, nullptr);
  } else {
    status = platform::RegOpenKeyEx(hAppKey, section, 0, platform::KEY_ALL_ACCESS, &hKey);
  }
  return status == ERROR_SUCCESS ? hKey : nullptr;
}

LONG CReader_RegistryManager::DeleteKeyTree(HKEY hParent, const FX_WCHAR* subKey) {
  HKEY hKey = nullptr;
  LONG result = platform::RegOpenKeyEx(hParent, subKey, 0,
                                       platform::KEY_READ | platform::KEY_WRITE, &hKey);
  if (result != ERROR_SUCCESS)
    return result;
  for (;;) {
    FX_WCHAR name[256] = {};
    DWORD chars = 256;
    if (platform::RegEnumKeyEx(hKey, 0, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    LONG child = DeleteKeyTree(hKey, name);
    if (child != ERROR_SUCCESS) {
      platform::RegCloseKey(hKey);
      return child;
    }
  }
  result = platform::RegDeleteKey(hParent, subKey);
  platform::RegCloseKey(hKey);
  return result;
}

int CReader_RegistryManager::SetKeyInt(HKEY hKey, const FX_WCHAR* name, int value) {
  if (!hKey)
    return 0;
  return platform::RegSetDword(hKey, name, static_cast<DWORD>(value)) == ERROR_SUCCESS;
}

int CReader_RegistryManager::WriteInt(const FX_WCHAR* section, const FX_WCHAR* name, int value) {
  HKEY hKey = OpenKey(section, 1);
  if (!hKey)
    return 0;
  int result = SetKeyInt(hKey, name, value);
  platform::RegCloseKey(hKey);
  return result;
}

int CReader_RegistryManager::SetKeyBinary(HKEY hKey, const FX_WCHAR* name, const BYTE* data,
                                          int count) {
  if (!hKey || count < 0 || (count > 0 && !data))
    return 0;
  return platform::RegSetValueEx(hKey, name, 0, platform::REG_BINARY, data,
                                 static_cast<DWORD>(count)) == ERROR_SUCCESS;
}

int CReader_RegistryManager::WriteBinary(const FX_WCHAR* section, const FX_WCHAR* name,
                                         const BYTE* data, int count) {
  HKEY hKey = OpenKey(section, 1);
  if (!hKey)
    return 0;
  int result = SetKeyBinary(hKey, name, data, count);
  platform::RegCloseKey(hKey);
  return result;
}

int CReader_RegistryManager::SetKeyString(HKEY hKey, const FX_WCHAR* name, const FX_WCHAR* text) {
  if (!hKey)
    return 0;
  if (!text)
    return platform::RegDeleteValue(hKey, name) == ERROR_SUCCESS;
  return platform::RegSetString(hKey, name, platform::REG_SZ, std::u16string(text)) ==
         ERROR_SUCCESS;
}

int CReader_RegistryManager::WriteString(const FX_WCHAR* section, const FX_WCHAR* name,
                                         const FX_WCHAR* text) {
  HKEY hKey = OpenKey(section, 1);
  if (!hKey)
    return 0;
  int result = SetKeyString(hKey, name, text);
  platform::RegCloseKey(hKey);
  return result;
}

int CReader_RegistryManager::GetKeyInt(HKEY hKey, const FX_WCHAR* name, int defValue) {
  if (!hKey)
    return defValue;
  BYTE data[4] = {};
  DWORD size = sizeof(data);
  if (platform::RegQueryValueEx(hKey, name, nullptr, nullptr, data, &size) != ERROR_SUCCESS)
    return defValue;
  return static_cast<int>(static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) |
                          (static_cast<DWORD>(data[2]) << 16) |
                          (static_cast<DWORD>(data[3]) << 24));
}

int CReader_RegistryManager::GetInt(const FX_WCHAR* section, const FX_WCHAR* name, int defValue) {
  HKEY hKey = OpenKey(section, 0);
  if (!hKey)
    return defValue;
  int result = GetKeyInt(hKey, name, defValue);
  platform::RegCloseKey(hKey);
  return result;
}

int CReader_RegistryManager::GetKeyBinary(HKEY hKey, const FX_WCHAR* name, BYTE** ppData,
                                          int* pCount) {
  if (!ppData || !pCount)
    return 0;
  *ppData = nullptr;
  *pCount = 0;
  if (!hKey)
    return 0;
  DWORD size = 0;
  if (platform::RegQueryValueEx(hKey, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return 0;
  BYTE* buffer = new (std::nothrow) BYTE[size ? size : 1];
  if (!buffer)
    return 0;
  DWORD read = size;
  if (platform::RegQueryValueEx(hKey, name, nullptr, nullptr, buffer, &read) != ERROR_SUCCESS) {
    delete[] buffer;
    return 0;
  }
  *ppData = buffer;
  *pCount = static_cast<int>(read);
  return 1;
}

int CReader_RegistryManager::GetBinary(const FX_WCHAR* section, const FX_WCHAR* name,
                                       BYTE** ppData, int* pCount) {
  if (ppData)
    *ppData = nullptr;
  if (pCount)
    *pCount = 0;
  HKEY hKey = OpenKey(section, 0);
  if (!hKey)
    return 0;
  int result = GetKeyBinary(hKey, name, ppData, pCount);
  platform::RegCloseKey(hKey);
  return result;
}

CFX_WideString& CReader_RegistryManager::GetKeyString(CFX_WideString& out, HKEY hKey,
                                                      const FX_WCHAR* name,
                                                      const FX_WCHAR* defValue) {
  out = defValue ? CFX_WideString(defValue) : CFX_WideString();
  if (!hKey)
    return out;
  DWORD size = 0;
  if (platform::RegQueryValueEx(hKey, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return out;
  std::vector<BYTE> raw(size);
  DWORD read = size;
  if (size > 0 && platform::RegQueryValueEx(hKey, name, nullptr, nullptr, raw.data(), &read) !=
                      ERROR_SUCCESS)
    return out;
  // size / 2 characters, ended at the first zero character.
  std::vector<FX_WCHAR> buffer(read / 2 + 1, 0);
  for (DWORD i = 0; i < read / 2; ++i)
    buffer[i] = static_cast<FX_WCHAR>(raw[2 * i] | (raw[2 * i + 1] << 8));
  out = CFX_WideString(buffer.data());
  return out;
}

CFX_WideString& CReader_RegistryManager::GetString(CFX_WideString& out, const FX_WCHAR* section,
                                                   const FX_WCHAR* name,
                                                   const FX_WCHAR* defValue) {
  HKEY hKey = OpenKey(section, 0);
  if (!hKey) {
    out = defValue ? CFX_WideString(defValue) : CFX_WideString();
    return out;
  }
  GetKeyString(out, hKey, name, defValue);
  platform::RegCloseKey(hKey);
  return out;
}

int CReader_RegistryManager::CountValues(const FX_WCHAR* section) {
  HKEY hKey = OpenKey(section, 0);
  if (!hKey)
    return 0;
  int count = 0;
  while (EnumValueName(hKey, static_cast<DWORD>(count), nullptr))
    ++count;
  platform::RegCloseKey(hKey);
  return count;
}

CFX_WideString& CReader_RegistryManager::GetKeyValueName(CFX_WideString& out, HKEY hKey,
                                                         int index) {
  out.Empty();
  if (!hKey || index < 0)
    return out;
  CFX_WideString name;
  for (int i = 0; i <= index; ++i) {
    if (!EnumValueName(hKey, static_cast<DWORD>(i), &name))
      return out;
  }
  out = name;
  return out;
}

CFX_WideString& CReader_RegistryManager::GetValueName(CFX_WideString& out,
                                                      const FX_WCHAR* section, int index) {
  out.Empty();
  HKEY hKey = OpenKey(section, 0);
  if (!hKey)
    return out;
  GetKeyValueName(out, hKey, index);
  platform::RegCloseKey(hKey);
  return out;
}

LONG CReader_RegistryManager::DeleteSection(const FX_WCHAR* section) {
  HKEY hAppKey = GetAppKey();
  if (!hAppKey || !section)
    return 0;
  return DeleteKeyTree(hAppKey, section);
}

int CReader_RegistryManager::DeleteValue(const FX_WCHAR* section, const FX_WCHAR* name) {
  HKEY hKey = OpenKey(section, 0);
  if (hKey) {
    platform::RegDeleteValue(hKey, name);
    platform::RegCloseKey(hKey);
  }
  return 0;
}

int CReader_RegistryManager::CountSubKeys(const FX_WCHAR* section) {
  HKEY hKey = OpenKey(section, 0);
  if (!hKey)
    return 0;
  int count = 0;
  while (EnumSubKeyName(hKey, static_cast<DWORD>(count), nullptr))
    ++count;
  platform::RegCloseKey(hKey);
  return count;
}

CFX_WideString& CReader_RegistryManager::GetSubKeyName(CFX_WideString& out,
                                                       const FX_WCHAR* section, int index) {
  out.Empty();
  HKEY hKey = OpenKey(section, 0);
  if (!hKey || index < 0) {
    if (hKey)
      platform::RegCloseKey(hKey);
    return out;
  }
  CFX_WideString name;
  bool found = true;
  for (int i = 0; i <= index && found; ++i)
    found = EnumSubKeyName(hKey, static_cast<DWORD>(i), &name);
  if (found)
    out = name;
  platform::RegCloseKey(hKey);
  return out;
}

CFX_WideString& CReader_RegistryManager::GetRootPath(CFX_WideString& out) {
  out.Empty();
  if (!ResolveNames())
    return out;
  out = CFX_WideString(u"HKEY_CURRENT_USER\\") + u"Software\\" + m_wsCompany + u"\\" + m_wsProduct;
  return out;
}

HKEY CReader_RegistryManager::OpenSectionKey(const FX_WCHAR* section) { return OpenKey(section, 1); }

LONG CReader_RegistryManager::CloseKey(HKEY hKey) { return platform::RegCloseKey(hKey); }
