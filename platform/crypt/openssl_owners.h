#pragma once

// Owners of OpenSSL objects and the error return shared by this layer's
// message signing and verification.

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/crypt/crypto_api.h"

namespace platform {
namespace crypt_internal {

// Sets the layer's last error and answers `result`.
template <typename T>
T Fail(DWORD error, T result) {
  SetCryptoLastError(error);
  return result;
}

struct CmsFree {
  void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free_all(bio); }
};
struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

}  // namespace crypt_internal
}  // namespace platform
