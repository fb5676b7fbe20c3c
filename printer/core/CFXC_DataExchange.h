#pragma once

// The job settings file "FXCPrivate_<hex>.ini" in the application-data folder
// "Tessal\Quillon Creator", over the private-profile calls.

#include "printer/core/IFXC_DataExchange.h"

class CFXC_DataExchange : public IFXC_DataExchange {
 public:
  CFXC_DataExchange();
  ~CFXC_DataExchange() override;

  BOOL CreateFile() override;
  BOOL DeleteFile() override;
  void SetFilePath(const FX_WCHAR* path) override;
  BOOL FileExists() override;
  const FX_WCHAR* GetFilePath() override { return m_szPath; }

  BOOL WriteString(const FX_WCHAR* section, const FX_WCHAR* key, const FX_WCHAR* text) override;
  int ReadString(const FX_WCHAR* section, const FX_WCHAR* key, FX_WCHAR* out,
                 const FX_WCHAR* defaultText, int capacity) override;
  BOOL WriteInt(const FX_WCHAR* section, const FX_WCHAR* key, int value) override;
  int ReadInt(const FX_WCHAR* section, const FX_WCHAR* key, int* out, int defaultValue) override;
  BOOL WriteFloat(const FX_WCHAR* section, const FX_WCHAR* key, float value) override;
  int ReadFloat(const FX_WCHAR* section, const FX_WCHAR* key, float* out,
                float defaultValue) override;
  BOOL WriteAnsiString(const FX_WCHAR* section, const FX_WCHAR* key, const char* text) override;
  int ReadAnsiString(const FX_WCHAR* section, const FX_WCHAR* key, char* out,
                     const char* defaultText, int capacity) override;
  BOOL WriteStruct(const FX_WCHAR* section, const FX_WCHAR* key, const void* data,
                   UINT size) override;
  BOOL ReadStruct(const FX_WCHAR* section, const FX_WCHAR* key, void* data, UINT size) override;
  BOOL WriteProtectedData(const FX_WCHAR* section, const FX_WCHAR* key,
                          const std::string& data) override;
  BOOL ReadProtectedData(const FX_WCHAR* section, const FX_WCHAR* key,
                         std::string* data) override;
  BOOL WriteSecret(const FX_WCHAR* section, const FX_WCHAR* key,
                   const CFX_WideString& secret) override;
  BOOL ReadSecret(const FX_WCHAR* section, const FX_WCHAR* key, CFX_WideString* secret) override;

  // The folder job settings files are created in (made when missing); empty
  // when it cannot be had.
  static std::u16string GetSettingsFolder();

 private:
  // Reads a raw value; FXC_DATA_FILE_MISSING when the file does not exist.
  int ReadRaw(const FX_WCHAR* section, const FX_WCHAR* key, const FX_WCHAR* defaultText,
              std::u16string* value, int capacity);

  FX_WCHAR m_szPath[260];
};
