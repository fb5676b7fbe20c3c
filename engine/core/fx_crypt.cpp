/*
 * Implements the digests, AES modes and random bytes on top of the OpenSSL table that Crypto()
 * returns, and RC4 in plain code that needs no library. The AES entry points share one worker per
 * mode, with a flag for the direction. Each worker checks its arguments, runs the cipher into a
 * local buffer and moves that to the caller only after the final step succeeds, so a failure there
 * leaves the output empty.
 */
#include "engine/core/fx_crypt.h"

#include <climits>
#include <memory>
#include <utility>

#include "engine/core/CFX_Digest.h"
#include "engine/core/fx_crypto_lib.h"

using engine::detail::Crypto;

namespace {

// The digest length is not checked here: `digest` must have room for the chosen algorithm's full
// result, from 16 bytes for MD5 to 64 for SHA-512.
void Generate(CFX_Digest::Algorithm algorithm, const BYTE* data, size_t size, BYTE* digest) {
  CFX_Digest md(algorithm);
  md.Update(data, size);
  md.Finish(digest);
}

// unique_ptr skips the deleter for a null pointer, so the table is used here only for a context it
// created.
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { Crypto().CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Null stands for both an unloaded library and an unsupported key length. The workers test it
// before they use any other table entry, so they need no `loaded` check of their own.
const EVP_CIPHER* AesCbc(size_t keyLen) {
  const auto& lib = Crypto();
  if (!lib.loaded) return nullptr;
  switch (keyLen) {
    case 16:
      return lib.aes_128_cbc();
    case 24:
      return lib.aes_192_cbc();
    case 32:
      return lib.aes_256_cbc();
  }
  return nullptr;
}

const EVP_CIPHER* AesGcm(size_t keyLen) {
  const auto& lib = Crypto();
  if (!lib.loaded) return nullptr;
  switch (keyLen) {
    case 16:
      return lib.aes_128_gcm();
    case 24:
      return lib.aes_192_gcm();
    case 32:
      return lib.aes_256_gcm();
  }
  return nullptr;
}

// EVP takes int lengths; data is fed in slices so any size_t works.
constexpr size_t kSlice = 1 << 30;

// A null `out` is how EVP takes additional authenticated data: the bytes are absorbed and nothing
// is written. With size 0 no call is made and the result is true. Otherwise `out` needs room for
// the whole input plus what the cipher holds back between calls.
bool UpdateAll(EVP_CIPHER_CTX* ctx, const BYTE* data, size_t size, BYTE* out, size_t* written) {
  *written = 0;
  while (size > 0) {
    int chunk = static_cast<int>(size < kSlice ? size : kSlice);
    int len = 0;
    if (Crypto().CipherUpdate(ctx, out ? out + *written : nullptr, &len, data, chunk) != 1) return false;
    *written += static_cast<size_t>(len);
    data += chunk;
    size -= static_cast<size_t>(chunk);
  }
  return true;
}

BOOL AesCbc(bool encrypt, const BYTE* key, size_t keyLen, const BYTE* iv, const BYTE* data,
            size_t size, BOOL padding, std::vector<BYTE>* out) {
  if (!out) return FALSE;
  out->clear();
  const EVP_CIPHER* cipher = AesCbc(keyLen);
  if (!cipher || !key || !iv || (size > 0 && !data)) return FALSE;
  if (!padding && size % 16 != 0) return FALSE;
  // PKCS#7 adds 1 to 16 bytes, so padded ciphertext is never empty: 16 bytes of plaintext become
  // 32.
  if (!encrypt && padding && (size == 0 || size % 16 != 0)) return FALSE;
  CipherCtx ctx(Crypto().CIPHER_CTX_new());
  if (!ctx || Crypto().CipherInit_ex(ctx.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1)
    return FALSE;
  Crypto().CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
  // Two spare blocks leave room for the padding block. Enciphering 20 bytes with padding writes 16
  // in the update and 16 in the final step, and the 52-byte buffer is then cut to 32.
  std::vector<BYTE> result(size + 32);
  size_t written = 0;
  int tail = 0;
  if (!UpdateAll(ctx.get(), data, size, result.data(), &written) ||
      Crypto().CipherFinal_ex(ctx.get(), result.data() + written, &tail) != 1)
    return FALSE;
  result.resize(written + static_cast<size_t>(tail));
  *out = std::move(result);
  return TRUE;
}

BOOL AesGcm(bool encrypt, const BYTE* key, size_t keyLen, const BYTE* iv, size_t ivLen,
            const BYTE* aad, size_t aadLen, const BYTE* data, size_t size, BYTE* tag,
            std::vector<BYTE>* out) {
  if (!out) return FALSE;
  out->clear();
  const EVP_CIPHER* cipher = AesGcm(keyLen);
  if (!cipher || !key || !iv || ivLen == 0 || ivLen > INT_MAX || !tag) return FALSE;
  if ((size > 0 && !data) || (aadLen > 0 && !aad)) return FALSE;
  CipherCtx ctx(Crypto().CIPHER_CTX_new());
  int enc = encrypt ? 1 : 0;
  // Initialised in two steps because the IV length must be set after the cipher is chosen but
  // before the IV is read; otherwise the default of 12 bytes would apply.
  if (!ctx || Crypto().CipherInit_ex(ctx.get(), cipher, nullptr, nullptr, nullptr, enc) != 1 ||
      Crypto().CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(ivLen), nullptr) !=
          1 ||
      Crypto().CipherInit_ex(ctx.get(), nullptr, nullptr, key, iv, enc) != 1)
    return FALSE;
  size_t ignored = 0;
  // GCM takes all additional data before the first byte of the message.
  if (aadLen > 0 && !UpdateAll(ctx.get(), aad, aadLen, nullptr, &ignored)) return FALSE;
  std::vector<BYTE> result(size + 16);
  size_t written = 0;
  if (!UpdateAll(ctx.get(), data, size, result.data(), &written)) return FALSE;
  // When deciphering, the expected tag must be in place before the final call, which does the
  // comparison. Until that succeeds the plaintext in `result` is unverified, so it stays local.
  if (!encrypt && Crypto().CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag) != 1) return FALSE;
  int tail = 0;
  if (Crypto().CipherFinal_ex(ctx.get(), result.data() + written, &tail) != 1) return FALSE;
  // The tag exists only once the final call has processed everything, so it is fetched last.
  if (encrypt && Crypto().CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag) != 1) return FALSE;
  result.resize(written + static_cast<size_t>(tail));
  *out = std::move(result);
  return TRUE;
}

}  // namespace

void CRYPT_MD5Generate(const BYTE* data, size_t size, BYTE digest[16]) {
  Generate(CFX_Digest::kMD5, data, size, digest);
}

void CRYPT_SHA1Generate(const BYTE* data, size_t size, BYTE digest[20]) {
  Generate(CFX_Digest::kSHA1, data, size, digest);
}

void CRYPT_SHA256Generate(const BYTE* data, size_t size, BYTE digest[32]) {
  Generate(CFX_Digest::kSHA256, data, size, digest);
}

void CRYPT_SHA384Generate(const BYTE* data, size_t size, BYTE digest[48]) {
  Generate(CFX_Digest::kSHA384, data, size, digest);
}

void CRYPT_SHA512Generate(const BYTE* data, size_t size, BYTE digest[64]) {
  Generate(CFX_Digest::kSHA512, data, size, digest);
}

void CRYPT_ArcFourSetup(CRYPT_rc4_context* context, const BYTE* key, size_t keyLen) {
  context->x = context->y = 0;
  for (int i = 0; i < 256; ++i) context->m[i] = static_cast<BYTE>(i);
  // Without a key the flag stays false and CRYPT_ArcFourCrypt returns early, leaving the data as
  // it was.
  context->keyed = key && keyLen > 0;
  if (!context->keyed) return;
  if (keyLen > 256) keyLen = 256;
  int j = 0;
  for (int i = 0; i < 256; ++i) {
    // Shorter keys repeat through the modulo: with 5 bytes, step 7 uses key[2].
    j = (j + context->m[i] + key[i % keyLen]) & 0xFF;
    std::swap(context->m[i], context->m[j]);
  }
}

void CRYPT_ArcFourCrypt(CRYPT_rc4_context* context, BYTE* data, size_t size) {
  if (!context->keyed || !data) return;
  // The indices are loaded here and stored back after the loop, so ciphering 4 bytes and then 6
  // gives the same result as 10 at once.
  int x = context->x;
  int y = context->y;
  BYTE* m = context->m;
  for (size_t i = 0; i < size; ++i) {
    x = (x + 1) & 0xFF;
    y = (y + m[x]) & 0xFF;
    // The swap comes before the output byte is picked; both sides must keep this order to get the
    // same key stream.
    std::swap(m[x], m[y]);
    data[i] ^= m[(m[x] + m[y]) & 0xFF];
  }
  context->x = x;
  context->y = y;
}

void CRYPT_ArcFourCryptBlock(BYTE* data, size_t size, const BYTE* key, size_t keyLen) {
  CRYPT_rc4_context context;
  CRYPT_ArcFourSetup(&context, key, keyLen);
  CRYPT_ArcFourCrypt(&context, data, size);
}

BOOL CRYPT_AESCBCEncrypt(const BYTE* key, size_t keyLen, const BYTE iv[16], const BYTE* data,
                         size_t size, BOOL padding, std::vector<BYTE>* out) {
  return AesCbc(true, key, keyLen, iv, data, size, padding, out);
}

BOOL CRYPT_AESCBCDecrypt(const BYTE* key, size_t keyLen, const BYTE iv[16], const BYTE* data,
                         size_t size, BOOL padding, std::vector<BYTE>* out) {
  return AesCbc(false, key, keyLen, iv, data, size, padding, out);
}

BOOL CRYPT_AESGCMEncrypt(const BYTE* key, size_t keyLen, const BYTE* iv, size_t ivLen,
                         const BYTE* aad, size_t aadLen, const BYTE* data, size_t size,
                         std::vector<BYTE>* out, BYTE tag[16]) {
  return AesGcm(true, key, keyLen, iv, ivLen, aad, aadLen, data, size, tag, out);
}

BOOL CRYPT_AESGCMDecrypt(const BYTE* key, size_t keyLen, const BYTE* iv, size_t ivLen,
                         const BYTE* aad, size_t aadLen, const BYTE* data, size_t size,
                         const BYTE tag[16], std::vector<BYTE>* out) {
  // The shared worker takes a writable tag because encryption fills it in, so the caller's const
  // tag is copied first.
  BYTE expected[16];
  if (!tag) return FALSE;
  for (int i = 0; i < 16; ++i) expected[i] = tag[i];
  return AesGcm(false, key, keyLen, iv, ivLen, aad, aadLen, data, size, expected, out);
}

BOOL CRYPT_RandomBytes(BYTE* buffer, size_t size) {
  // Asking for nothing succeeds even with a null buffer or no library.
  if (size == 0) return TRUE;
  if (!buffer || !Crypto().loaded) return FALSE;
  while (size > 0) {
    int chunk = static_cast<int>(size < kSlice ? size : kSlice);
    // A failure in a later slice leaves the earlier ones already filled, so the buffer counts only
    // when TRUE is returned.
    if (Crypto().RAND_bytes(buffer, chunk) != 1) return FALSE;
    buffer += chunk;
    size -= static_cast<size_t>(chunk);
  }
  return TRUE;
}
