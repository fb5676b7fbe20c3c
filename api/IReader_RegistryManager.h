#pragma once

// The settings store: per-user settings below the application's registry key,
// addressed by a section path (sub-keys separated by backslashes, empty for
// the application key itself) and a value name. Section operations open the
// section for one call; key operations work on a key from OpenSectionKey,
// which the caller closes with CloseKey. Failures show only in results.
//
// Byte blocks returned by GetKeyBinary and GetBinary are allocated with
// new[]; the caller releases them with delete[].

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"
#include "platform/registry/registry.h"

class IReader_RegistryManager {
 public:
  using HKEY = platform::HKEY;

  virtual ~IReader_RegistryManager() = default;
  virtual int SetKeyInt(HKEY hKey, const FX_WCHAR* name, int value) { (void)hKey; (void)name; (void)value; return 0; }
  virtual int WriteInt(const FX_WCHAR* section, const FX_WCHAR* name, int value) { (void)section; (void)name; (void)value; return 0; }
  virtual int SetKeyBinary(HKEY hKey, const FX_WCHAR* name, const BYTE* data, int count) { (void)hKey; (void)name; (void)data; (void)count; return 0; }
  virtual int WriteBinary(const FX_WCHAR* section, const FX_WCHAR* name, const BYTE* data, int count) { (void)section; (void)name; (void)data; (void)count; return 0; }
  // A null text deletes the value.
  virtual int SetKeyString(HKEY hKey, const FX_WCHAR* name, const FX_WCHAR* text) { (void)hKey; (void)name; (void)text; return 0; }
  virtual int WriteString(const FX_WCHAR* section, const FX_WCHAR* name, const FX_WCHAR* text) { (void)section; (void)name; (void)text; return 0; }
  virtual int GetKeyInt(HKEY hKey, const FX_WCHAR* name, int defValue) { (void)hKey; (void)name; return defValue; }
  virtual int GetInt(const FX_WCHAR* section, const FX_WCHAR* name, int defValue) { (void)section; (void)name; return defValue; }
  virtual int GetKeyBinary(HKEY hKey, const FX_WCHAR* name, BYTE** ppData, int* pCount) { (void)hKey; (void)name; if (ppData) *ppData = nullptr; if (pCount) *pCount = 0; return 0; }
  virtual int GetBinary(const FX_WCHAR* section, const FX_WCHAR* name, BYTE** ppData, int* pCount) { (void)section; (void)name; if (ppData) *ppData = nullptr; if (pCount) *pCount = 0; return 0; }
  virtual CFX_WideString& GetKeyString(CFX_WideString& out, HKEY hKey, const FX_WCHAR* name, const FX_WCHAR* defValue) { (void)hKey; (void)name; out = defValue ? CFX_WideString(defValue) : CFX_WideString(); return out; }
  virtual CFX_WideString& GetString(CFX_WideString& out, const FX_WCHAR* section, const FX_WCHAR* name, const FX_WCHAR* defValue) { (void)section; (void)name; out = defValue ? CFX_WideString(defValue) : CFX_WideString(); return out; }
  virtual int CountValues(const FX_WCHAR* section) { (void)section; return 0; }
  virtual CFX_WideString& GetKeyValueName(CFX_WideString& out, HKEY hKey, int index) { (void)hKey; (void)index; out.Empty(); return out; }
  virtual CFX_WideString& GetValueName(CFX_WideString& out, const FX_WCHAR* section, int index) { (void)section; (void)index; out.Empty(); return out; }
  // System error code, 0 on success.
  virtual LONG DeleteSection(const FX_WCHAR* section) { (void)section; return 0; }
  virtual int DeleteValue(const FX_WCHAR* section, const FX_WCHAR* name) { (void)section; (void)name; return 0; }
  virtual int CountSubKeys(const FX_WCHAR* section) { (void)section; return 0; }
  virtual CFX_WideString& GetSubKeyName(CFX_WideString& out, const FX_WCHAR* section, int index) { (void)section; (void)index; out.Empty(); return out; }
  virtual CFX_WideString& GetRootPath(CFX_WideString& out) { out.Empty(); return out; }
  virtual HKEY OpenSectionKey(const FX_WCHAR* section) { (void)section; return nullptr; }
  virtual LONG CloseKey(HKEY hKey) { (void)hKey; return 0; }
};
