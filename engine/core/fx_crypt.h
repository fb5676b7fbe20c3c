#pragma once

// Hashes, ciphers and random bytes for the engine: digests through OpenSSL,
// the RC4 stream cipher (our own, so OpenSSL's legacy provider is never
// needed), AES in CBC and GCM mode, and random bytes from the system's
// cryptographic generator.

#include <cstddef>
#include <vector>

#include "engine/core/fx_system.h"

// One-shot digests. Null data with size 0 is the empty message.
void CRYPT_MD5Generate(const BYTE* data, size_t size, BYTE digest[16]);
void CRYPT_SHA1Generate(const BYTE* data, size_t size, BYTE digest[20]);
void CRYPT_SHA256Generate(const BYTE* data, size_t size, BYTE digest[32]);
void CRYPT_SHA384Generate(const BYTE* data, size_t size, BYTE digest[48]);
void CRYPT_SHA512Generate(const BYTE* data, size_t size, BYTE digest[64]);

// RC4 state. Setup with a key of 1 to 256 bytes (longer keys use their first
// 256 bytes, an empty key leaves the state as a copy-through), then Crypt
// en- or deciphers in place, continuing the key stream across calls.
struct CRYPT_rc4_context {
  int x;
  int y;
  BYTE m[256];
  bool keyed;
};
void CRYPT_ArcFourSetup(CRYPT_rc4_context* context, const BYTE* key, size_t keyLen);
void CRYPT_ArcFourCrypt(CRYPT_rc4_context* context, BYTE* data, size_t size);
// Setup and Crypt in one call.
void CRYPT_ArcFourCryptBlock(BYTE* data, size_t size, const BYTE* key, size_t keyLen);

// AES-CBC with a key of 16, 24 or 32 bytes and a 16-byte IV. With `padding`
// the plaintext is padded as PKCS#7 (the scheme PDF's AESV2/AESV3 use);
// without it the input length must be a multiple of 16. FALSE (output empty)
// on a bad key length, a bad length without padding or, when deciphering
// with padding, bad padding.
BOOL CRYPT_AESCBCEncrypt(const BYTE* key, size_t keyLen, const BYTE iv[16], const BYTE* data,
                         size_t size, BOOL padding, std::vector<BYTE>* out);
BOOL CRYPT_AESCBCDecrypt(const BYTE* key, size_t keyLen, const BYTE iv[16], const BYTE* data,
                         size_t size, BOOL padding, std::vector<BYTE>* out);

// AES-GCM with a key of 16, 24 or 32 bytes, an IV of at least one byte (12 is
// the usual length), optional additional data and a 16-byte tag. Decryption
// fails (output empty) when the tag does not match.
BOOL CRYPT_AESGCMEncrypt(const BYTE* key, size_t keyLen, const BYTE* iv, size_t ivLen,
                         const BYTE* aad, size_t aadLen, const BYTE* data, size_t size,
                         std::vector<BYTE>* out, BYTE tag[16]);
BOOL CRYPT_AESGCMDecrypt(const BYTE* key, size_t keyLen, const BYTE* iv, size_t ivLen,
                         const BYTE* aad, size_t aadLen, const BYTE* data, size_t size,
                         const BYTE tag[16], std::vector<BYTE>* out);

// Fills `buffer` with `size` bytes from the cryptographic generator.
BOOL CRYPT_RandomBytes(BYTE* buffer, size_t size);
