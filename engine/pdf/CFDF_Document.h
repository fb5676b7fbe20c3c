#pragma once

// A form-data (FDF) file: its root dictionary (with the "FDF" dictionary) and
// indirect objects, parsed from a file or bytes, or built new and written.

#include <memory>
#include <string>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;
class CPDF_Parser;

class CFDF_Document {
 public:
  ~CFDF_Document();
  CFDF_Document(const CFDF_Document&) = delete;
  CFDF_Document& operator=(const CFDF_Document&) = delete;

  // A new file: a root dictionary holding an empty "FDF" dictionary.
  static std::unique_ptr<CFDF_Document> CreateNewDoc();
  // Null when the bytes are not an FDF file (no "%FDF-" header near the
  // start, or no root dictionary).
  static std::unique_ptr<CFDF_Document> ParseFile(const char* path);
  static std::unique_ptr<CFDF_Document> ParseMemory(const BYTE* pData, DWORD size);

  CPDF_Dictionary* GetRoot() const;
  // The root's "FDF" dictionary, or null.
  CPDF_Dictionary* GetFDFDict() const;
  // The holder of the file's indirect objects (references resolve there).
  CPDF_Document* GetIndirectObjects() const;
  DWORD AddIndirectObject(CPDF_Object* pObj);

  // The document the data belong to: the "FDF" dictionary's "F" entry, a
  // string or a file spec ("UF" preferred over "F").
  CFX_WideString GetWin32Path() const;

  // The file's bytes: "%FDF-1.2", every indirect object the root reaches
  // (in object-number order), then the trailer naming the root.
  BOOL WriteBuf(CFX_ByteTextBuf& buf) const;
  std::string WriteToString() const;
  // Writes through a temporary file that replaces path after a complete write.
  BOOL WriteFile(const char* path) const;

 private:
  CFDF_Document();

  std::unique_ptr<CPDF_Parser> m_pParser;    // for parsed files
  std::unique_ptr<CPDF_Document> m_pOwnDoc;  // for new files
  CPDF_Document* m_pDoc = nullptr;
  unsigned m_RootObjNum = 0;
};
