#pragma once

// What the CryptoAPI stand-in's tests share.

#include <string>

#include "platform/crypt/crypto_api.h"

namespace platform {

// A certificate context from DER bytes.
inline PCCERT_CONTEXT Context(const std::string& der) {
  return CertCreateCertificateContext(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
                                      reinterpret_cast<const BYTE*>(der.data()),
                                      static_cast<DWORD>(der.size()));
}

}  // namespace platform
