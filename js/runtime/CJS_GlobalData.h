#pragma once

// The store of the global object's persistent variables: one list of named
// values (numbers, booleans, texts, null) kept in one enciphered file in the
// application-data folder, read when the store is made and written by Save
// through a temporary file renamed over the old one.
//
// File (little-endian, the whole file RC4-enciphered): "FX" magic (0x5846),
// version (3 when written; 1 to 3 read), record count, body length (file
// length - 12), records. Record: name length, name, type (0 number, 1
// boolean, 2 UTF-8 text, 4 null), then an 8-byte double (versions 2, 3) or
// an unsigned 32-bit integer (version 1), 2 bytes 0/1, length and text, or
// nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IPDE_App;

struct CJS_GlobalValue {
  enum Type { kNumber = 0, kBoolean = 1, kString = 2, kNull = 4 };
  int type = kNull;
  double number = 0;
  bool boolean = false;
  CFX_ByteString text;  // UTF-8

  bool operator==(const CJS_GlobalValue& other) const;
};

struct CJS_GlobalData_Element {
  CFX_ByteString name;
  CJS_GlobalValue value;
  int persistent = 0;
};

class CJS_GlobalData {
 public:
  static constexpr int kMaxBody = 4088;
  static constexpr int kKeyLength = 100;
  static constexpr const FX_WCHAR* kKeySetting = u"GlobalDataKey";  // in the "JavaScript" section

  // The file in the host's application-data folder, under the key of the
  // settings; reads it at once.
  explicit CJS_GlobalData(IPDE_App* pApp);
  // A store on an explicit file and key (empty key: the built-in one).
  CJS_GlobalData(const CFX_WideString& filePath, const CFX_ByteString& key);
  // Saves, then drops the elements.
  ~CJS_GlobalData();

  static CFX_WideString FileNameFor(const CFX_ByteString& appName);
  static CFX_ByteString DefaultKey();

  const CFX_WideString& GetFilePath() const { return m_FilePath; }

  int FindVariable(const CFX_ByteString& name) const;
  CJS_GlobalData_Element* GetVariable(const CFX_ByteString& name);
  // The name as given; an empty name does nothing. A new element is not
  // persistent.
  void SetVariable(const CFX_ByteString& name, const CJS_GlobalValue& value);
  // Names trimmed of white space at both ends; 0 when empty or unknown.
  int SetVariablePersistent(const CFX_ByteString& name, int bPersistent);
  int DeleteVariable(const CFX_ByteString& name);
  void RemoveElement(int index) { m_Elements.erase(m_Elements.begin() + index); }
  int GetCount() const { return static_cast<int>(m_Elements.size()); }
  CJS_GlobalData_Element* GetElement(int index) { return m_Elements[index].get(); }

  // Writes the persistent elements. Those that do not fit the body are left
  // out and named in `pLeftOut`. False when the file could not be written
  // (the old one is then unchanged).
  bool Save(std::vector<CFX_ByteString>* pLeftOut = nullptr);

  // The file's bytes for the persistent elements, enciphered.
  CFX_ByteString Encode(std::vector<CFX_ByteString>* pLeftOut) const;
  // Reads enciphered file bytes into the store; records read before a fault
  // are kept.
  void Decode(const CFX_ByteString& bytes);
  // One record: name, type and value.
  static void EncodeElement(const CFX_ByteString& name, const CJS_GlobalValue& value, CFX_ByteString& buffer);

 private:
  void Load();
  // The whole file; false when it cannot be read in full.
  static bool ReadFileBytes(const std::string& path, std::string& bytes);
  // Writes a new file beside `path` (mode 0600) and renames it over `path`:
  // a failure at any point leaves the old file as it was.
  static bool WriteFileBytes(const std::string& path, const std::string& bytes);

  std::vector<std::unique_ptr<CJS_GlobalData_Element>> m_Elements;
  CFX_WideString m_FilePath;
  CFX_ByteString m_Key;
};
