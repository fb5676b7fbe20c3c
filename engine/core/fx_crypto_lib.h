#pragma once

// Private to engine/core: the OpenSSL functions that hashing and encryption
// use, from libcrypto opened on their first use (fx_dynamic_lib.h) instead of
// at every process start. Without the library every function is null and
// `loaded` false: hashes and ciphers then fail as their callers report.

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace engine::detail {

struct CryptoLib {
  bool loaded = false;
  decltype(&::EVP_MD_CTX_new) MD_CTX_new = nullptr;
  decltype(&::EVP_MD_CTX_free) MD_CTX_free = nullptr;
  decltype(&::EVP_DigestInit_ex) DigestInit_ex = nullptr;
  decltype(&::EVP_DigestUpdate) DigestUpdate = nullptr;
  decltype(&::EVP_DigestFinal_ex) DigestFinal_ex = nullptr;
  decltype(&::EVP_md5) md5 = nullptr;
  decltype(&::EVP_sha1) sha1 = nullptr;
  decltype(&::EVP_sha256) sha256 = nullptr;
  decltype(&::EVP_sha384) sha384 = nullptr;
  decltype(&::EVP_sha512) sha512 = nullptr;
  decltype(&::EVP_CIPHER_CTX_new) CIPHER_CTX_new = nullptr;
  decltype(&::EVP_CIPHER_CTX_free) CIPHER_CTX_free = nullptr;
  decltype(&::EVP_CIPHER_CTX_ctrl) CIPHER_CTX_ctrl = nullptr;
  decltype(&::EVP_CIPHER_CTX_set_padding) CIPHER_CTX_set_padding = nullptr;
  decltype(&::EVP_CipherInit_ex) CipherInit_ex = nullptr;
  decltype(&::EVP_CipherUpdate) CipherUpdate = nullptr;
  decltype(&::EVP_CipherFinal_ex) CipherFinal_ex = nullptr;
  decltype(&::EVP_aes_128_cbc) aes_128_cbc = nullptr;
  decltype(&::EVP_aes_192_cbc) aes_192_cbc = nullptr;
  decltype(&::EVP_aes_256_cbc) aes_256_cbc = nullptr;
  decltype(&::EVP_aes_128_gcm) aes_128_gcm = nullptr;
  decltype(&::EVP_aes_192_gcm) aes_192_gcm = nullptr;
  decltype(&::EVP_aes_256_gcm) aes_256_gcm = nullptr;
  decltype(&::RAND_bytes) RAND_bytes = nullptr;
};

// Opens libcrypto on the first call (thread-safe); the same table afterwards.
const CryptoLib& Crypto();

}  // namespace engine::detail
