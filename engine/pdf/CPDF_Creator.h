#pragma once

// Writes a CPDF_Document: a full file, or an incremental update appended to
// the bytes the document was read from; in one step or progressively.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/IFX_Pause.h"
#include "engine/core/IFX_StreamWrite.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Document;
class FX_FileReplacement;
class CPDF_StandardCryptoHandler;
class CPDF_StandardProgressiveEncryptHandler;
class IFX_FileStream;

// Creation flags.
#define FPDFCREATE_INCREMENTAL 1
#define FPDFCREATE_NO_ORIGINAL 2
#define FPDFCREATE_PROGRESSIVE 4
#define FPDFCREATE_OBJECTSTREAM 8

// Standard security methods for SetStandardSecurity.
#define FPDFCREATE_SECURITY_RC4_128 1   // V2 / R3
#define FPDFCREATE_SECURITY_AES_128 2   // V4 / R4
#define FPDFCREATE_SECURITY_AES_256 3   // V5 / R6
#define FPDFCREATE_SECURITY_RC4_40 4    // V1 / R2

class CPDF_Creator {
 public:
  explicit CPDF_Creator(CPDF_Document* pDoc);
  ~CPDF_Creator();
  CPDF_Creator(const CPDF_Creator&) = delete;
  CPDF_Creator& operator=(const CPDF_Creator&) = delete;

  // Writes to a path through a temporary file in the same folder that
  // replaces the target only after a complete write.
  BOOL Create(const char* filename, DWORD flags = 0);
  // Writes to a stream. With FPDFCREATE_PROGRESSIVE only the start happens
  // here; Continue does the rest. FALSE when the write cannot start.
  BOOL Create(IFX_StreamWrite* pFile, DWORD flags = 0);
  // Progressive writing: 0 when done, -1 on an error, 1 when paused.
  int Continue(IFX_Pause* pPause = nullptr);

  // Encrypts the output with the standard security handler. Permissions are
  // the P bits (the reserved bits are set as the format requires).
  BOOL SetStandardSecurity(int method, const CFX_ByteString& userPassword, const CFX_ByteString& ownerPassword,
                           DWORD permissions);
  // The engine's form: cipher 1 RC4 or 2 AES, key bytes 5 (RC4 only), 16 or
  // 32 (AES only). The Encrypt dictionary is built when the file is written
  // (an indirect object of the document): RC4 with 5 bytes V1/R2, RC4 with
  // 16 bytes V2/R3 (V4/R4 with a V2 crypt filter when metadata stays clear),
  // AES with 16 bytes V4/R4, AES with 32 bytes V5/R6 (in a file of PDF 1.7
  // with extension level 8, or 2.0). FALSE for combinations the format
  // does not have.
  BOOL SetStandardSecurity(DWORD permissions, const CFX_ByteString& userPassword,
                           const CFX_ByteString& ownerPassword, int cipher, int keyBytes, BOOL bEncryptMetadata);
  // Encrypts the output with a handler of the caller's (certificate
  // security): pEncryptDict is an indirect dictionary of the document that
  // becomes the trailer's Encrypt entry; the handler must outlive the writes.
  // With bEncryptMetadata FALSE, Metadata streams stay unencrypted.
  BOOL SetCustomSecurity(CPDF_Dictionary* pEncryptDict, const CPDF_StandardCryptoHandler* pHandler,
                         BOOL bEncryptMetadata);
  // For a document read from an AES-256 file (R 5 or 6) whose security is
  // kept (or was updated this way before): writes a copy of its Encrypt dictionary with the same file key, new
  // P and metadata flag and a new Perms; with bChangeUser also new U/UE from
  // the user password and O/OE from the owner password (the user password
  // when that is empty); with bChangeOwner only new O/OE. FALSE otherwise.
  BOOL UpdateAES256Security(BOOL bUpdatePermissions, DWORD permissions, BOOL bEncryptMetadata, BOOL bChangeUser,
                            const CFX_ByteString& userPassword, BOOL bChangeOwner,
                            const CFX_ByteString& ownerPassword);
  // Writes the output without encryption.
  void RemoveSecurity();
  // Large files: encrypted output is staged in the handler's temporary
  // stream rather than kept in memory until it is written. The writer owns
  // the handler and deletes the one it held before; null drops it.
  void SetProgressiveEncryptHandler(CPDF_StandardProgressiveEncryptHandler* pHandler);
  CPDF_StandardProgressiveEncryptHandler* GetProgressiveEncryptHandler() const {
    return m_pProgressiveHandler.get();
  }
  // Takes over what another writer of the same document has staged for the
  // next save (its security, the handlers it owns, its progressive handler);
  // the other writer is left writing as the file was read.
  void TakeSecurityFrom(CPDF_Creator* pOther);
  // Whether the next write changes the security: 0 keeps the file's own, 1
  // writes none, 2 writes staged security.
  int GetSecurityState() const { return m_SecurityMethod < 0 ? 0 : m_SecurityMethod == 0 ? 1 : 2; }

  // What went wrong in the last write, for logs and probes.
  const CFX_ByteString& GetLastError() const { return m_LastError; }

 private:
  BOOL Generate(DWORD flags);
  BOOL GenerateImpl(DWORD flags);
  // Puts signature Contents back in clear in m_Bytes from offset `from` on;
  // the clear values go to *pClear by object number when it is given.
  void RestoreSignatureContents(size_t from, std::map<DWORD, CFX_ByteString>* pClear = nullptr);

  CPDF_Document* m_pDocument;
  IFX_StreamWrite* m_pOutput = nullptr;
  DWORD m_Flags = 0;
  static constexpr int kCustomSecurity = 100;
  static constexpr int kBuiltStandardSecurity = 101;
  BOOL PrepareBuiltSecurity();
  bool m_bBuiltRevision6 = false;
  CFX_ByteString m_BuiltFileId;
  int m_BuiltCipher = 0;
  int m_BuiltKeyBytes = 0;
  DWORD m_BuiltEncryptObjNum = 0;
  std::unique_ptr<CPDF_StandardCryptoHandler> m_pOwnHandler;
  int m_SecurityMethod = -1;  // -1 keep as read, 0 remove, kCustomSecurity, else FPDFCREATE_SECURITY_*
  DWORD m_CustomEncryptObjNum = 0;
  const CPDF_StandardCryptoHandler* m_pCryptoHandler = nullptr;
  bool m_bEncryptMetadata = true;
  CFX_ByteString m_UserPassword;
  CFX_ByteString m_OwnerPassword;
  DWORD m_Permissions = 0xFFFFFFFC;
  std::unique_ptr<CPDF_StandardProgressiveEncryptHandler> m_pProgressiveHandler;
  IFX_FileStream* m_pStaged = nullptr;  // the encrypted output, when staged
  FX_FILESIZE m_StagedSize = 0;
  BOOL StageOutput();
  void ReleaseStaged();
  std::vector<BYTE> m_Bytes;  // generated file bytes not yet written
  // A save to a file name: the file being written. A plain full write
  // goes straight into it (m_bWroteDirect), never whole into memory.
  FX_FileReplacement* m_pDirectFile = nullptr;
  bool m_bWroteDirect = false;
  size_t m_Written = 0;
  int m_Stage = 0;  // 0 idle, 1 started, 2 writing
  CFX_ByteString m_LastError;
};
