#pragma once

// Encrypts and decrypts strings and streams with a file key and the
// per-object keys of the standard security handler: MD5 over the key, the
// object number and generation (and "sAlT" for AES), at most 16 bytes; a
// 32-byte AES key is used as it is.

#include <vector>

#include "engine/core/fx_system.h"

#define FXCIPHER_NONE 0
#define FXCIPHER_RC4 1
#define FXCIPHER_AES 2

class CPDF_StandardCryptoHandler {
 public:
  CPDF_StandardCryptoHandler() = default;
  ~CPDF_StandardCryptoHandler();

  // cipher is FXCIPHER_RC4 (keys of 5 to 16 bytes) or FXCIPHER_AES (16 or
  // 32 bytes). FALSE for anything else.
  BOOL Init(int cipher, const BYTE* key, int keylen);
  int GetCipher() const { return m_Cipher; }
  int GetKeyLen() const { return static_cast<int>(m_Key.size()); }

  // AES output starts with a random 16-byte initialisation vector.
  BOOL EncryptContent(DWORD objnum, DWORD gennum, const BYTE* src, DWORD size, std::vector<BYTE>* pOut) const;
  // FALSE for AES data that is not a vector followed by whole blocks with
  // valid padding.
  BOOL DecryptContent(DWORD objnum, DWORD gennum, const BYTE* src, DWORD size, std::vector<BYTE>* pOut) const;

 private:
  std::vector<BYTE> ObjectKey(DWORD objnum, DWORD gennum) const;

  int m_Cipher = FXCIPHER_NONE;
  std::vector<BYTE> m_Key;
};
