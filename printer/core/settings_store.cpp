#include "printer/core/settings_store.h"

#include <algorithm>
#include <cstring>

#include "platform/paths/user_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"
#include "platform/ddi/printer_spooler.h"

namespace {

constexpr char16_t kSettingsRoot[] = u"Software\\Tessal\\Docweaver\\";
constexpr char16_t kDriverDataKey[] = u"PrinterDriverData";

std::u16string& UserKeyPath() {
  static std::u16string path;
  return path;
}

// Finds a value by its exact name (names in the registry compare without
// case, so the lookup walks the values itself) and reads it when its type is
// the wanted one.
bool ReadExactValue(const FX_WCHAR* name, DWORD wantedType, std::string* data) {
  if (!name) return false;
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, GetUserSettingsKeyPath().c_str(), 0,
                             platform::KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  std::u16string_view wanted(name);
  bool found = false;
  std::vector<char16_t> nameBuf(16384);
  for (DWORD index = 0;; ++index) {
    DWORD nameLen = static_cast<DWORD>(nameBuf.size());
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = platform::RegEnumValue(key, index, nameBuf.data(), &nameLen, nullptr, &type,
                                     nullptr, &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) continue;
    if (std::u16string_view(nameBuf.data(), nameLen) != wanted) continue;
    if (type != wantedType) break;
    std::string bytes(size, '\0');
    DWORD got = size;
    if (platform::RegQueryValueEx(key, name, nullptr, &type,
                                  reinterpret_cast<BYTE*>(bytes.data()),
                                  &got) == ERROR_SUCCESS &&
        type == wantedType) {
      bytes.resize(got);
      *data = std::move(bytes);
      found = true;
    }
    break;
  }
  platform::RegCloseKey(key);
  return found;
}

// Opens the user's settings key, creating it when it is missing.
bool CreateSettingsKey(platform::HKEY* key) {
  return platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, GetUserSettingsKeyPath().c_str(),
                                  0, nullptr, platform::REG_OPTION_NON_VOLATILE,
                                  platform::KEY_ALL_ACCESS, nullptr, key,
                                  nullptr) == ERROR_SUCCESS;
}

BOOL WriteValue(const FX_WCHAR* name, DWORD type, const BYTE* data, DWORD size) {
  if (!name) return FALSE;
  platform::HKEY key = nullptr;
  if (!CreateSettingsKey(&key)) return FALSE;
  LONG rc = platform::RegSetValueEx(key, name, 0, type, data, size);
  platform::RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

void CopyCut(std::u16string_view text, FX_WCHAR* buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
}

}  // namespace

std::u16string GetUserSettingsKeyPath() {
  std::u16string& path = UserKeyPath();
  if (path.empty()) {
    std::u16string user = platform::Utf8ToUtf16(platform::GetUserName());
    if (user.size() > 256) user.resize(256);
    // A backslash would add key levels; the account name never holds one on
    // Windows.
    std::replace(user.begin(), user.end(), u'\\', u'_');
    path = kSettingsRoot + user;
  }
  return path;
}

BOOL CreateUserSettingsKey() {
  UserKeyPath().clear();
  platform::HKEY key = nullptr;
  if (!CreateSettingsKey(&key)) return FALSE;
  platform::RegCloseKey(key);
  return TRUE;
}

DWORD ReadUserDword(const FX_WCHAR* name, DWORD defaultValue) {
  std::string data;
  if (!ReadExactValue(name, platform::REG_DWORD, &data) || data.size() != 4) return defaultValue;
  DWORD value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<DWORD>(static_cast<BYTE>(data[i])) << (8 * i);
  return value;
}

BOOL WriteUserDword(const FX_WCHAR* name, DWORD value) {
  BYTE bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
  return WriteValue(name, platform::REG_DWORD, bytes, 4);
}

void ReadUserString(const FX_WCHAR* name, FX_WCHAR* buffer, int capacity,
                    const FX_WCHAR* defaultText) {
  std::string data;
  if (ReadExactValue(name, platform::REG_MULTI_SZ, &data)) {
    std::u16string text;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
      char16_t c = static_cast<char16_t>(static_cast<BYTE>(data[i]) |
                                         (static_cast<BYTE>(data[i + 1]) << 8));
      if (c == 0) break;
      text.push_back(c);
    }
    CopyCut(text, buffer, capacity);
    return;
  }
  CopyCut(defaultText ? std::u16string_view(defaultText) : std::u16string_view(), buffer,
          capacity);
}

BOOL WriteUserString(const FX_WCHAR* name, const FX_WCHAR* text) {
  std::u16string value = text ? text : u"";
  std::string bytes;
  for (char16_t c : value) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  bytes.append(2, '\0');
  return WriteValue(name, platform::REG_MULTI_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                    static_cast<DWORD>(bytes.size()));
}

BOOL GetPrinterDriverData(HANDLE printer, const FX_WCHAR* name, std::vector<BYTE>* buffer) {
  if (!buffer) return FALSE;
  DWORD type = 0;
  DWORD needed = 0;
  LONG rc = platform::spooler::GetPrinterDataExW(printer, kDriverDataKey, name, &type,
                                                 buffer->data(),
                                                 static_cast<DWORD>(buffer->size()), &needed);
  if (rc == ERROR_MORE_DATA) {
    buffer->assign(needed, 0);
    rc = platform::spooler::GetPrinterDataExW(printer, kDriverDataKey, name, &type,
                                              buffer->data(),
                                              static_cast<DWORD>(buffer->size()), &needed);
  }
  if (rc != ERROR_SUCCESS) return FALSE;
  buffer->resize(needed);
  return TRUE;
}

LONG SetPrinterDriverData(HANDLE printer, const FX_WCHAR* name, const BYTE* data) {
  if (!data) return ERROR_INVALID_PARAMETER;
  DWORD size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<DWORD>(data[i]) << (8 * i);
  if (size < 4) return ERROR_INVALID_PARAMETER;
  return platform::spooler::SetPrinterDataExW(printer, kDriverDataKey, name, platform::REG_BINARY,
                                              data, size);
}
