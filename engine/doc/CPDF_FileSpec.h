#pragma once
// A file spec: a string, or a dictionary with UF/F/Unix/DOS/Mac, the
// URL file system (FS /URL) and embedded file streams (EF).
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;
class CPDF_Stream;

class CPDF_FileSpec {
 public:
  CPDF_FileSpec() = default;
  explicit CPDF_FileSpec(CPDF_Object* pObj) : m_pObj(pObj) {}

  CPDF_Object* GetObj() const { return m_pObj; }
  // The dictionary form (null for a plain string).
  CPDF_Dictionary* GetDict() const;

  // Whether the file spec names a URL (FS /URL).
  BOOL IsURL() const;
  // The path: UF, else F, Unix, DOS, Mac of a dictionary, else the string;
  // the PDF path form is turned into the local form (see DecodeFileName).
  // FALSE when there is none.
  BOOL GetFileName(CFX_WideString& csFileName) const;
  CFX_WideString GetFileName() const;
  // Writes the path (in PDF path form unless bURL) into the file spec: a
  // string file spec gets the new string, a dictionary gets F and UF and,
  // for a URL, FS /URL.
  void SetFileName(const CFX_WideString& wsFileName, BOOL bURL = FALSE);

  // The embedded file stream (EF with UF or F); null when there is none.
  CPDF_Stream* GetFileStream() const;
  // Embeds data: a new stream (Type EmbeddedFile, Flate, Params Size) under EF F
  // and EF UF. Only a dictionary file spec can hold one.
  BOOL SetEmbeddedFile(CPDF_Document* pDoc, const BYTE* pData, DWORD size);

  // Makes a new dictionary file spec (Type Filespec) for a path, as an
  // indirect object of pDoc.
  static CPDF_Dictionary* CreateFileSpec(CPDF_Document* pDoc, const CFX_WideString& wsFileName, BOOL bURL = FALSE);

  // Path conversions. A PDF path uses "/" separators and writes a drive
  // as "/C/"; "\" is the escape of a literal separator character.
  static CFX_WideString EncodeFileName(const CFX_WideString& filepath);
  static CFX_WideString DecodeFileName(const CFX_WideString& filepath);

 private:
  CPDF_Object* m_pObj = nullptr;
};
