/*
 * Reads and writes file names and embedded data on a file spec that is either a string or a
 * dictionary. Each method first resolves m_pObj through GetDirect, so a reference works like the
 * object itself. Names pass through EncodeFileName on the way in and DecodeFileName on the way
 * out, except URLs marked in a dictionary, which skip both. CreateFileSpec makes the dictionary
 * that SetEmbeddedFile needs, because a plain string has no place for a stream.
 */
#include "engine/doc/CPDF_FileSpec.h"

#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"

CPDF_Dictionary* CPDF_FileSpec::GetDict() const {
  CPDF_Object* pObj = m_pObj ? m_pObj->GetDirect() : nullptr;
  return pObj ? pObj->AsDictionary() : nullptr;
}

BOOL CPDF_FileSpec::IsURL() const {
  CPDF_Dictionary* pDict = GetDict();
  return pDict && pDict->GetString("FS") == "URL";
}

CFX_WideString CPDF_FileSpec::DecodeFileName(const CFX_WideString& filepath) {
  // The local form here is the PDF form itself ("/" separators, absolute
  // paths from the root); only "\/" (a literal slash inside a name part) is
  // undone. Other backslashes stay: files made on Windows often hold plain
  // "C:\dir\file" paths, which must not lose their separators.
  CFX_WideString result;
  FX_STRSIZE len = filepath.GetLength();
  for (FX_STRSIZE i = 0; i < len; ++i) {
    FX_WCHAR ch = filepath.GetAt(i);
    // The look-ahead needs a following character, so a backslash at the very end is copied as it
    // is.
    if (ch == u'\\' && i + 1 < len && filepath.GetAt(i + 1) == u'/') {
      result += filepath.GetAt(++i);
      continue;
    }
    result += ch;
  }
  return result;
}

CFX_WideString CPDF_FileSpec::EncodeFileName(const CFX_WideString& filepath) {
  // A Windows drive path "C:\dir\file" becomes "/C/dir/file"; backslash
  // separators become "/".
  CFX_WideString result;
  FX_STRSIZE len = filepath.GetLength();
  FX_STRSIZE start = 0;
  if (len >= 2 && filepath.GetAt(1) == u':' &&
      ((filepath.GetAt(0) >= u'A' && filepath.GetAt(0) <= u'Z') ||
       (filepath.GetAt(0) >= u'a' && filepath.GetAt(0) <= u'z'))) {
    result += u'/';
    result += filepath.GetAt(0);
    // "C:file" has no separator after the drive, so one is added and it becomes "/C/file". In
    // "C:\file" the loop below supplies it from the backslash, and "C:" alone becomes "/C".
    if (len > 2 && filepath.GetAt(2) != u'\\' && filepath.GetAt(2) != u'/')
      result += u'/';
    start = 2;
  }
  for (FX_STRSIZE i = start; i < len; ++i) {
    FX_WCHAR ch = filepath.GetAt(i);
    result += ch == u'\\' ? u'/' : ch;
  }
  return result;
}

// csFileName is left untouched when the result is FALSE.
BOOL CPDF_FileSpec::GetFileName(CFX_WideString& csFileName) const {
  CPDF_Object* pObj = m_pObj ? m_pObj->GetDirect() : nullptr;
  if (!pObj)
    return FALSE;
  if (CPDF_Dictionary* pDict = pObj->AsDictionary()) {
    // The first key that holds a string wins; a value of another type is passed over, so a bad UF
    // still lets F supply the name.
    const char* const keys[] = {"UF", "F", "Unix", "DOS", "Mac"};
    BOOL bFound = FALSE;
    for (const char* key : keys) {
      CPDF_Object* pValue = pDict->GetElementValue(key);
      if (pValue && pValue->IsString()) {
        csFileName = pValue->GetUnicodeText();
        bFound = TRUE;
        break;
      }
    }
    if (!bFound)
      return FALSE;
    // A URL is returned as stored, because undoing "\/" could change its text.
    if (pDict->GetString("FS") == "URL")
      return TRUE;
  } else if (pObj->IsString()) {
    csFileName = pObj->GetUnicodeText();
  } else {
    return FALSE;
  }
  csFileName = DecodeFileName(csFileName);
  return TRUE;
}

CFX_WideString CPDF_FileSpec::GetFileName() const {
  CFX_WideString name;
  GetFileName(name);
  return name;
}

void CPDF_FileSpec::SetFileName(const CFX_WideString& wsFileName, BOOL bURL) {
  CPDF_Object* pObj = m_pObj ? m_pObj->GetDirect() : nullptr;
  if (!pObj)
    return;
  CFX_WideString path = bURL ? wsFileName : EncodeFileName(wsFileName);
  // A string has no FS entry, so bURL only decides here whether the path is encoded.
  if (pObj->IsString()) {
    pObj->AsString()->SetString(PDF_EncodeText(path));
    return;
  }
  CPDF_Dictionary* pDict = pObj->AsDictionary();
  if (!pDict)
    return;
  // Both keys are written together; since GetFileName prefers UF, changing F alone would leave the
  // old name in view.
  pDict->SetAtString("F", PDF_EncodeText(path));
  pDict->SetAtString("UF", path);
  // Going back to a path removes an FS of URL, or the new path would still be read as a URL.
  // Another FS value stays.
  if (bURL)
    pDict->SetAtName("FS", "URL");
  else if (pDict->GetString("FS") == "URL")
    pDict->RemoveAt("FS");
}

CPDF_Stream* CPDF_FileSpec::GetFileStream() const {
  CPDF_Dictionary* pDict = GetDict();
  CPDF_Dictionary* pEF = pDict ? pDict->GetDict("EF") : nullptr;
  if (!pEF)
    return nullptr;
  const char* const keys[] = {"UF", "F", "Unix", "DOS", "Mac"};
  for (const char* key : keys) {
    if (CPDF_Stream* pStream = pEF->GetStream(key))
      return pStream;
  }
  return nullptr;
}

// Replaces the whole EF dictionary, so streams listed there before are no longer reached through
// this file spec. The file name is not changed.
BOOL CPDF_FileSpec::SetEmbeddedFile(CPDF_Document* pDoc, const BYTE* pData, DWORD size) {
  CPDF_Dictionary* pDict = GetDict();
  if (!pDict || !pDoc)
    return FALSE;
  auto* pStreamDict = new CPDF_Dictionary;
  pStreamDict->SetAtName("Type", "EmbeddedFile");
  auto* pParams = new CPDF_Dictionary;
  // Size is the length of the data before compression.
  pParams->SetAtInteger("Size", static_cast<int>(size));
  pStreamDict->SetAt("Params", pParams);
  auto* pStream = new CPDF_Stream(pStreamDict);
  // If compression fails, the bytes are stored as they are instead.
  if (!pStream->SetDataFlate(pData, size))
    pStream->SetData(pData, size);
  // The stream becomes an indirect object first, because F and UF share it through its object
  // number.
  DWORD objnum = pDoc->AddIndirectObject(pStream);
  auto* pEF = new CPDF_Dictionary;
  pEF->SetAtReference("F", pDoc, objnum);
  pEF->SetAtReference("UF", pDoc, objnum);
  pDict->SetAt("EF", pEF);
  return TRUE;
}

// Without pDoc the dictionary is not registered as an indirect object, and the caller just
// receives the pointer.
CPDF_Dictionary* CPDF_FileSpec::CreateFileSpec(CPDF_Document* pDoc, const CFX_WideString& wsFileName, BOOL bURL) {
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName("Type", "Filespec");
  if (pDoc)
    pDoc->AddIndirectObject(pDict);
  CPDF_FileSpec(pDict).SetFileName(wsFileName, bURL);
  return pDict;
}
