#pragma once

// The settings store over the per-user registry key
// HKEY_CURRENT_USER\Software\<company>\<product>. The application key is
// opened on first need and kept until the store is destroyed; section keys
// live for one call or between OpenSectionKey and CloseKey.

#include "api/IReader_RegistryManager.h"
#include "engine/core/CFX_WideString.h"

class CReader_RegistryManager : public IReader_RegistryManager {
 public:
  CReader_RegistryManager();
  ~CReader_RegistryManager() override;

  CReader_RegistryManager(const CReader_RegistryManager&) = delete;
  CReader_RegistryManager& operator=(const CReader_RegistryManager&) = delete;

  // IReader_RegistryManager:
  int SetKeyInt(HKEY hKey, const FX_WCHAR* name, int value) override;
  int WriteInt(const FX_WCHAR* section, const FX_WCHAR* name, int value) override;
  int SetKeyBinary(HKEY hKey, const FX_WCHAR* name, const BYTE* data, int count) override;
  int WriteBinary(const FX_WCHAR* section, const FX_WCHAR* name, const BYTE* data, int count) override;
  int SetKeyString(HKEY hKey, const FX_WCHAR* name, const FX_WCHAR* text) override;
  int WriteString(const FX_WCHAR* section, const FX_WCHAR* name, const FX_WCHAR* text) override;
  int GetKeyInt(HKEY hKey, const FX_WCHAR* name, int defValue) override;
  int GetInt(const FX_WCHAR* section, const FX_WCHAR* name, int defValue) override;
  int GetKeyBinary(HKEY hKey, const FX_WCHAR* name, BYTE** ppData, int* pCount) override;
  int GetBinary(const FX_WCHAR* section, const FX_WCHAR* name, BYTE** ppData, int* pCount) override;
  CFX_WideString& GetKeyString(CFX_WideString& out, HKEY hKey, const FX_WCHAR* name,
                               const FX_WCHAR* defValue) override;
  CFX_WideString& GetString(CFX_WideString& out, const FX_WCHAR* section, const FX_WCHAR* name,
                            const FX_WCHAR* defValue) override;
  int CountValues(const FX_WCHAR* section) override;
  CFX_WideString& GetKeyValueName(CFX_WideString& out, HKEY hKey, int index) override;
  CFX_WideString& GetValueName(CFX_WideString& out, const FX_WCHAR* section, int index) override;
  LONG DeleteSection(const FX_WCHAR* section) override;
  int DeleteValue(const FX_WCHAR* section, const FX_WCHAR* name) override;
  int CountSubKeys(const FX_WCHAR* section) override;
  CFX_WideString& GetSubKeyName(CFX_WideString& out, const FX_WCHAR* section, int index) override;
  CFX_WideString& GetRootPath(CFX_WideString& out) override;
  HKEY OpenSectionKey(const FX_WCHAR* section) override;
  LONG CloseKey(HKEY hKey) override;

  // Takes the company and product names from the application object when they
  // are not known yet; 1 when both are non-empty.
  int ResolveNames();
  // The cached application key, built on first need; null when unavailable.
  HKEY GetAppKey();
  // Creates (bCreate 1) or opens the section below the application key.
  HKEY OpenKey(const FX_WCHAR* section, int bCreate);
  // Deletes the sub-key with everything below it; 0 or the system error.
  static LONG DeleteKeyTree(HKEY hParent, const FX_WCHAR* subKey);

 private:
  HKEY m_hRootKey;
  HKEY m_hAppKey = nullptr;
  CFX_WideString m_wsCompany;
  CFX_WideString m_wsProduct;
};
