/*
 * Computes message digests with OpenSSL's EVP functions, reached through the table that Crypto()
 * returns. m_bReady links the calls: Reset sets it once the context is initialised, Update clears
 * it on failure, and Finish needs it. If the library is not loaded, the context stays null and the
 * calls return FALSE.
 */
#include "engine/core/CFX_Digest.h"

#include "engine/core/fx_crypto_lib.h"

using engine::detail::Crypto;

namespace {

const EVP_MD* MessageDigest(CFX_Digest::Algorithm algorithm) {
  const auto& lib = Crypto();
  // The function pointers are called just when the library is loaded.
  if (!lib.loaded) return nullptr;
  switch (algorithm) {
    case CFX_Digest::kMD5:
      return lib.md5();
    case CFX_Digest::kSHA1:
      return lib.sha1();
    case CFX_Digest::kSHA256:
      return lib.sha256();
    case CFX_Digest::kSHA384:
      return lib.sha384();
    case CFX_Digest::kSHA512:
      return lib.sha512();
  }
  return nullptr;
}

}  // namespace

CFX_Digest::CFX_Digest(Algorithm algorithm)
    : m_Algorithm(algorithm), m_pCtx(Crypto().loaded ? Crypto().MD_CTX_new() : nullptr) {
  Reset();
}

CFX_Digest::~CFX_Digest() {
  if (m_pCtx) Crypto().MD_CTX_free(m_pCtx);
}

size_t CFX_Digest::GetDigestSize(Algorithm algorithm) {
  switch (algorithm) {
    case kMD5:
      return 16;
    case kSHA1:
      return 20;
    case kSHA256:
      return 32;
    case kSHA384:
      return 48;
    case kSHA512:
      return 64;
  }
  return 0;
}

BOOL CFX_Digest::Reset() {
  const EVP_MD* md = MessageDigest(m_Algorithm);
  m_bReady = m_pCtx && md && Crypto().DigestInit_ex(m_pCtx, md, nullptr) == 1;
  return m_bReady;
}

BOOL CFX_Digest::Update(const void* data, size_t size) {
  if (!m_bReady) return FALSE;
  if (size == 0) return TRUE;
  if (!data || Crypto().DigestUpdate(m_pCtx, data, size) != 1) {
    // Bars Finish from giving a digest of incomplete data until Reset succeeds.
    m_bReady = false;
    return FALSE;
  }
  return TRUE;
}

BOOL CFX_Digest::Finish(BYTE* digest) {
  if (!m_bReady || !digest) return FALSE;
  unsigned int len = 0;
  BOOL ok = Crypto().DigestFinal_ex(m_pCtx, digest, &len) == 1;
  // The finalised context must be initialised again before more data; ok already holds this
  // message's result.
  Reset();
  return ok;
}
