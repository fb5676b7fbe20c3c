#pragma once

// Builds the Encrypt dictionary of the standard security handler and the
// file key that goes with it, from passwords, permissions, cipher and key
// length:
//   RC4, 5 bytes                      -> V 1, R 2, Length 40
//   RC4, 16 bytes, metadata encrypted -> V 2, R 3, Length 128, no crypt filters
//   RC4, 16 bytes, metadata clear     -> V 4, R 4, StdCF with /CFM /V2
//   AES, 16 bytes                     -> V 4, R 4, StdCF with /CFM /AESV2
//   AES, 32 bytes                     -> V 5, R 5 (R 6 on request), StdCF with /CFM /AESV3
//                                        (OE, UE, Perms)
// /EncryptMetadata false is written only when metadata stays clear.

#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;

class CPDF_StandardSecurityHandler {
 public:
  // cipher is 1 (RC4) or 2 (AES); id0 is the first string of the file's ID
  // (used by revisions 2 to 4). An empty owner password takes the user
  // password's place. Null for combinations the format does not have.
  static std::unique_ptr<CPDF_Dictionary> BuildEncryptDict(const CFX_ByteString& userPassword,
                                                           const CFX_ByteString& ownerPassword, DWORD permissions,
                                                           int cipher, int keyBytes, BOOL bEncryptMetadata,
                                                           const CFX_ByteString& id0, std::vector<BYTE>* pFileKey,
                                                           BOOL bRevision6 = FALSE);

  // A copy of an AES-256 dictionary (R 5 or 6) for the same 32-byte file key
  // with new permissions and metadata flag and a new Perms; with
  // bChangeUser, U/UE from the user password and O/OE from the owner
  // password (the user password when that is empty); with bChangeOwner only
  // O/OE. Null when the dictionary is not AES-256 or the key is not 32 bytes.
  static std::unique_ptr<CPDF_Dictionary> UpdateAES256Dict(const CPDF_Dictionary* pCurrent,
                                                           const std::vector<BYTE>& fileKey, DWORD permissions,
                                                           BOOL bEncryptMetadata, BOOL bChangeUser,
                                                           const CFX_ByteString& userPassword, BOOL bChangeOwner,
                                                           const CFX_ByteString& ownerPassword);

  // Tests password bytes against a file's Standard Encrypt dictionary as the
  // user password or as the owner password (revisions 2 to 6; id0 is the
  // first string of the file's ID, used by revisions 2 to 4).
  static BOOL CheckPassword(const CPDF_Dictionary* pEncrypt, const CFX_ByteString& id0,
                            const CFX_ByteString& password, BOOL bOwner);
  // Revisions 2 to 4: the padded 32-byte user password that the O entry
  // yields for an owner password; empty for other revisions.
  static CFX_ByteString GetUserPasswordFromOwner(const CPDF_Dictionary* pEncrypt,
                                                 const CFX_ByteString& ownerPassword);
  // A password of 32 bytes or more cut where the standard padding begins
  // (the first position from which the rest of the 32 bytes equals the
  // beginning of the padding string); shorter ones stay.
  static CFX_ByteString StripPasswordPadding(const CFX_ByteString& padded);
};
