#pragma once

// The loaded-file content of one open document: the engine parser and,
// through it, the engine document of the file, the file's permission masks,
// and the back pointer to the document object. Opening is a loop: every
// parser error goes through HandleOpenError, which either supplies a password
// and asks for another attempt, or tells the user why the file cannot be
// opened and gives up. The password comes from the caller (tried once), the
// document's password callback, or the password prompt of the modal service;
// it never reaches the log and is wiped from every copy the open made.

#include <functional>
#include <memory>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Parser;
class IFX_FileRead;
class IInner_ContentProvider;

class IReader_ContentProviderEx {
 public:
  IReader_ContentProviderEx();
  virtual ~IReader_ContentProviderEx();
  IReader_ContentProviderEx(const IReader_ContentProviderEx&) = delete;
  IReader_ContentProviderEx& operator=(const IReader_ContentProviderEx&) = delete;

  // Parses from a file reader (not taken over; read at once) or from a
  // memory block, trying the password first when it is not empty. 1 on
  // success, 0 when the open failed or was given up.
  int OpenFile(IFX_FileRead* pFile, const CFX_WideString& password, int nParserOption);
  int OpenMemory(const BYTE* pData, size_t size, const CFX_WideString& password,
                 int nParserOption);
  // 1 to try again (a password was set on the parser), 0 to give up.
  int HandleOpenError(const CFX_WideString& password, DWORD nError, int& bUntriedPassword);
  // 1 when the file is protected by the "FOPN_foweb" security handler.
  int IsFileOpenSecurity() const;

  // A document that exists only in memory (not owned: its owner keeps it).
  void SetDocument(CPDF_Document* pDoc);

  CPDF_Parser* GetParser() const { return m_pParser.get(); }
  CPDF_Document* GetDocument() const { return m_pPDFDoc; }
  DWORD GetPermissions() const { return m_dwPermissions; }
  DWORD GetExtraPermissions() const { return m_dwExtraPermissions; }
  // The permission record's two setters: they only store (the document
  // object announces the change).
  void SetPermissionBits(DWORD dwPermissions) { m_dwPermissions = dwPermissions; }
  void SetExtraPermissionMask(DWORD dwMask) { m_dwExtraPermissions = dwMask; }

  // The document object the content belongs to.
  void SetPEDocument(IPDE_PEDocument* pDoc) { m_pPEDoc = pDoc; }
  IPDE_PEDocument* GetPEDocument() const { return m_pPEDoc; }
  // The path shown in the password prompt.
  void SetPath(const CFX_WideString& path) { m_wsPath = path; }
  const CFX_WideString& GetPath() const { return m_wsPath; }
  // The name reported for the file (the path, or the container's name).
  void SetFileName(const CFX_WideString& name) { m_wsFileName = name; }
  const CFX_WideString& GetFileName() const { return m_wsFileName; }
  // The content source the bytes come from, or null for a file.
  void SetContentSource(IInner_ContentProvider* pSource) { m_pContentSource = pSource; }
  IInner_ContentProvider* GetContentSource() const { return m_pContentSource; }
  int IsPromptAllowed() const { return m_bPromptAllowed; }
  void SetPromptAllowed(int bAllowed) { m_bPromptAllowed = bAllowed; }

 private:
  int OpenLoop(const std::function<DWORD()>& parse, const CFX_WideString& password);
  // A language text about this file, below its path.
  void ShowOpenMessage(UINT nTextId, UINT nStyle);
  void SetParserPassword(const CFX_WideString& password);
  void SetParserPassword(CFX_ByteString& password);

  CFX_WideString m_wsPath;
  CFX_WideString m_wsFileName;
  std::unique_ptr<CPDF_Parser> m_pParser;
  CPDF_Document* m_pPDFDoc = nullptr;
  DWORD m_dwPermissions = 0xFFFFFFFF;
  DWORD m_dwExtraPermissions = 0xFFFFFFFF;
  IPDE_PEDocument* m_pPEDoc = nullptr;
  IInner_ContentProvider* m_pContentSource = nullptr;
  int m_bPromptAllowed = 1;
  int m_bCallbackTried = 0;
};

// Overwrites the characters of a string that holds a secret, then empties
// it. Copies that share its buffer are wiped too.
void WipeSecret(CFX_WideString& secret);
void WipeSecret(CFX_ByteString& secret);
