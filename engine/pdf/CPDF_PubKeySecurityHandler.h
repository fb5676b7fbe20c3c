#pragma once

// The public-key security handler (/Filter /Adobe.PubSec, SubFilters
// adbe.pkcs7.s3, s4 and s5): the file key comes from the Recipients
// envelope that the user can open. The engine cannot open envelopes itself;
// a decryption callback does, and gets each Recipients entry in turn until
// one yields its 24 bytes (a 20-byte seed and 4 permission bytes). The key is
// then SHA-1 (SHA-256 for 32-byte keys) over the seed, every Recipients
// entry and, when metadata stays clear, FF FF FF FF; the permissions are
// bytes 20 to 23, most significant first.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;

// Opens one envelope: non-zero on success, with the content in `out` and
// its length in *pOutLen (which holds the buffer's size, 24, on entry).
typedef int (*PDF_CertDecryptProc)(const BYTE* envelope, DWORD envelopeLen, BYTE* out, DWORD* pOutLen);

class CPDF_PubKeySecurityHandler {
 public:
  // The callback every parser uses unless it was given its own; null
  // removes it (certificate-secured files then fail with code 5).
  static void SetDecryptProc(PDF_CertDecryptProc proc);
  static PDF_CertDecryptProc GetDecryptProc();

  // Reads the dictionary and asks proc for the file key. FALSE when the
  // dictionary is not one of this handler's, names a cipher it does not
  // know, or no Recipients entry opens.
  BOOL OnInit(const CPDF_Dictionary* pEncrypt, PDF_CertDecryptProc proc);

  int GetVersion() const { return m_Version; }
  // FXCIPHER_RC4, FXCIPHER_AES, or FXCIPHER_NONE for Identity.
  int GetCipher() const { return m_Cipher; }
  const std::vector<BYTE>& GetFileKey() const { return m_Key; }
  DWORD GetPermissions() const { return m_Permissions; }
  BOOL IsMetadataEncrypted() const { return m_bEncryptMetadata; }

  // A Standard-handler dictionary ("<< ... >>") of exactly `length` bytes
  // with the same ciphers and permissions (and, see StandInYieldsKey, under
  // which the empty user password yields this file key): it lets a reader of the standard handler open
  // the file in place of the original dictionary without moving an offset.
  // Empty when it does not fit.
  CFX_ByteString MakeStandardStandIn(size_t length) const;
  // Whether the stand-in's empty password yields the key; where the
  // backend's standard handler cannot express this file's ciphers so, the
  // reader must put the key into the backend's crypt state itself.
  BOOL StandInYieldsKey() const;

  ~CPDF_PubKeySecurityHandler();

 private:
  int m_Version = 0;
  int m_Cipher = 0;
  CFX_ByteString m_StmF;  // crypt filter names as the file gives them
  CFX_ByteString m_StrF;
  CFX_ByteString m_EFF;
  CFX_ByteString m_CFM;   // V2, AESV2, AESV3, or empty (V 1 and 2)
  std::vector<BYTE> m_Key;
  DWORD m_Permissions = 0;
  BOOL m_bEncryptMetadata = TRUE;
};
