#pragma once

// The job settings file: a UTF-16 INI file that the property pages fill and
// whose path travels to the driver inside the device mode.
//
// Reads answer the count of units the private-profile read reported, or
// FXC_DATA_FILE_MISSING when the file does not exist (the output then holds
// the default): a caller that must not run on defaults (encryption, stamps)
// tells the two apart. Writes to a missing file fail instead of creating one.

#include <string>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

constexpr int FXC_DATA_FILE_MISSING = -1;

class IFXC_DataExchange {
 public:
  virtual ~IFXC_DataExchange() = default;
  // Creates a new job settings file and makes it current.
  virtual BOOL CreateFile() { return 0; }
  // Deletes the file, then its virtual-store copy; answers the second
  // deletion's result (0 when the path has no virtual-store form).
  virtual BOOL DeleteFile() { return 0; }
  // Uses an existing file (at most 259 units are kept).
  virtual void SetFilePath(const FX_WCHAR* path) {}
  virtual BOOL FileExists() { return 0; }
  virtual const FX_WCHAR* GetFilePath() { return u""; }

  // Texts are stored between square brackets.
  virtual BOOL WriteString(const FX_WCHAR* section, const FX_WCHAR* key, const FX_WCHAR* text) {
    return 0;
  }
  // The default goes through the same bracket stripping as a stored value,
  // so defaults are passed bracketed or empty.
  virtual int ReadString(const FX_WCHAR* section, const FX_WCHAR* key, FX_WCHAR* out,
                         const FX_WCHAR* defaultText, int capacity) {
    return 0;
  }
  virtual BOOL WriteInt(const FX_WCHAR* section, const FX_WCHAR* key, int value) { return 0; }
  virtual int ReadInt(const FX_WCHAR* section, const FX_WCHAR* key, int* out, int defaultValue) {
    return 0;
  }
  // Stored truncated toward zero to a whole number.
  virtual BOOL WriteFloat(const FX_WCHAR* section, const FX_WCHAR* key, float value) {
    return 0;
  }
  virtual int ReadFloat(const FX_WCHAR* section, const FX_WCHAR* key, float* out,
                        float defaultValue) {
    return 0;
  }
  // Texts in the system code page, stored without brackets.
  virtual BOOL WriteAnsiString(const FX_WCHAR* section, const FX_WCHAR* key, const char* text) {
    return 0;
  }
  virtual int ReadAnsiString(const FX_WCHAR* section, const FX_WCHAR* key, char* out,
                             const char* defaultText, int capacity) {
    return 0;
  }
  // Binary records: hexadecimal with a checksum byte.
  virtual BOOL WriteStruct(const FX_WCHAR* section, const FX_WCHAR* key, const void* data,
                           UINT size) {
    return 0;
  }
  virtual BOOL ReadStruct(const FX_WCHAR* section, const FX_WCHAR* key, void* data, UINT size) {
    return 0;
  }
  // Secret bytes (file keys): protected for the current user and stored as
  // Base64 text of the protected blob; empty data is stored as an empty text.
  virtual BOOL WriteProtectedData(const FX_WCHAR* section, const FX_WCHAR* key,
                                  const std::string& data) {
    return 0;
  }
  // FALSE when the file is missing or the value cannot be decoded or
  // unprotected; `data` is then empty. A missing or empty value is empty data
  // (TRUE).
  virtual BOOL ReadProtectedData(const FX_WCHAR* section, const FX_WCHAR* key,
                                 std::string* data) {
    return 0;
  }
  // Passwords: their UTF-16 units, stored as protected data.
  virtual BOOL WriteSecret(const FX_WCHAR* section, const FX_WCHAR* key,
                           const CFX_WideString& secret) {
    return 0;
  }
  // As ReadProtectedData.
  virtual BOOL ReadSecret(const FX_WCHAR* section, const FX_WCHAR* key, CFX_WideString* secret) {
    return 0;
  }
};

// An integer key's value; the default when the key or the file is missing.
inline int FXC_ReadJobInt(IFXC_DataExchange* job, const FX_WCHAR* section, const FX_WCHAR* key,
                          int defaultValue) {
  int value = defaultValue;
  job->ReadInt(section, key, &value, defaultValue);
  return value;
}

// A text key's value read into `capacity` units; empty when the key or the
// file is missing.
inline CFX_WideString FXC_ReadJobText(IFXC_DataExchange* job, const FX_WCHAR* section,
                                      const FX_WCHAR* key, int capacity) {
  std::u16string text(static_cast<size_t>(capacity), u'\0');
  job->ReadString(section, key, text.data(), u"", capacity);
  return CFX_WideString(text.c_str());
}
