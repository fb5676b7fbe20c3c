/*
 * Derives per-object keys from a file key and runs RC4 or AES-CBC over whole buffers with them.
 * Init must succeed first: until then the cipher is none and both content methods return FALSE.
 * The key is derived anew for each call, so data has to be decrypted under the object and
 * generation numbers it was encrypted with, except with a 32-byte AES key, where the numbers play
 * no part.
 */
#include "engine/pdf/CPDF_StandardCryptoHandler.h"

#include <algorithm>

#include "engine/core/fx_crypt.h"

CPDF_StandardCryptoHandler::~CPDF_StandardCryptoHandler() {
  // The file key does not outlive the handler in memory.
  std::fill(m_Key.begin(), m_Key.end(), 0);
}

BOOL CPDF_StandardCryptoHandler::Init(int cipher, const BYTE* key, int keylen) {
  if (!key) return FALSE;
  if (cipher == FXCIPHER_RC4 && (keylen < 5 || keylen > 16)) return FALSE;
  if (cipher == FXCIPHER_AES && keylen != 16 && keylen != 32) return FALSE;
  if (cipher != FXCIPHER_RC4 && cipher != FXCIPHER_AES) return FALSE;
  // The checks come before the old key is wiped, so a refused call leaves the previous key and
  // cipher in force.
  std::fill(m_Key.begin(), m_Key.end(), 0);
  m_Key.assign(key, key + keylen);
  m_Cipher = cipher;
  return TRUE;
}

std::vector<BYTE> CPDF_StandardCryptoHandler::ObjectKey(DWORD objnum, DWORD gennum) const {
  if (m_Cipher == FXCIPHER_AES && m_Key.size() == 32) return m_Key;
  std::vector<BYTE> seed = m_Key;
  // Low bytes first: object 258 gives 2, 1, 0.
  const BYTE tail[5] = {BYTE(objnum), BYTE(objnum >> 8), BYTE(objnum >> 16), BYTE(gennum), BYTE(gennum >> 8)};
  seed.insert(seed.end(), tail, tail + 5);
  if (m_Cipher == FXCIPHER_AES) seed.insert(seed.end(), {'s', 'A', 'l', 'T'});
  BYTE digest[16];
  CRYPT_MD5Generate(seed.data(), seed.size(), digest);
  // A 5-byte key gives a 10-byte object key; from 11 bytes on the whole digest is used.
  return std::vector<BYTE>(digest, digest + std::min<size_t>(m_Key.size() + 5, 16));
}

BOOL CPDF_StandardCryptoHandler::EncryptContent(DWORD objnum, DWORD gennum, const BYTE* src, DWORD size,
                                                std::vector<BYTE>* pOut) const {
  if (!pOut || m_Cipher == FXCIPHER_NONE || (!src && size)) return FALSE;
  std::vector<BYTE> key = ObjectKey(objnum, gennum);
  if (m_Cipher == FXCIPHER_RC4) {
    pOut->assign(src, src + size);
    if (size) CRYPT_ArcFourCryptBlock(pOut->data(), pOut->size(), key.data(), key.size());
    return TRUE;
  }
  BYTE iv[16];
  if (!CRYPT_RandomBytes(iv, sizeof iv)) return FALSE;
  std::vector<BYTE> body;
  static const BYTE kEmpty = 0;
  if (!CRYPT_AESCBCEncrypt(key.data(), key.size(), iv, size ? src : &kEmpty, size, TRUE, &body)) return FALSE;
  pOut->assign(iv, iv + 16);
  pOut->insert(pOut->end(), body.begin(), body.end());
  return TRUE;
}

BOOL CPDF_StandardCryptoHandler::DecryptContent(DWORD objnum, DWORD gennum, const BYTE* src, DWORD size,
                                                std::vector<BYTE>* pOut) const {
  if (!pOut || m_Cipher == FXCIPHER_NONE || (!src && size)) return FALSE;
  std::vector<BYTE> key = ObjectKey(objnum, gennum);
  if (m_Cipher == FXCIPHER_RC4) {
    pOut->assign(src, src + size);
    // RC4 is its own inverse, hence the same call as in encryption.
    if (size) CRYPT_ArcFourCryptBlock(pOut->data(), pOut->size(), key.data(), key.size());
    return TRUE;
  }
  // Padding turns even empty content into one block, so vector and data take at least 32 bytes.
  if (size < 32 || size % 16 != 0) return FALSE;
  return CRYPT_AESCBCDecrypt(key.data(), key.size(), src, src + 16, size - 16, TRUE, pOut);
}
