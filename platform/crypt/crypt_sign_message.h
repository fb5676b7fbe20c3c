#pragma once

// CryptSignMessage over OpenSSL 3: a CMS (PKCS #7) SignedData message over
// content given in pieces, read as one byte sequence, signed with the private
// key of the signer certificate's key container (crypto_api.h).

#include "platform/crypt/crypto_api.h"

namespace platform {

struct CRYPT_ATTRIBUTE;

struct CRYPT_SIGN_MESSAGE_PARA {
  DWORD cbSize;
  DWORD dwMsgEncodingType;
  PCCERT_CONTEXT pSigningCert;
  CRYPT_ALGORITHM_IDENTIFIER HashAlgorithm;  // szOID_NIST_SHA256 or szOID_OIWSEC_sha1
  void* pvHashAuxInfo;                       // not used
  DWORD cMsgCert;                            // certificates the message carries
  PCCERT_CONTEXT* rgpMsgCert;
  DWORD cMsgCrl;  // must be 0: no revocation lists
  void* rgpMsgCrl;
  DWORD cAuthAttr;  // must be 0: the signed attributes are always content
  CRYPT_ATTRIBUTE* rgAuthAttr;  // type, message digest and signing time
  DWORD cUnauthAttr;  // must be 0
  CRYPT_ATTRIBUTE* rgUnauthAttr;
  DWORD dwFlags;
  DWORD dwInnerContentType;
};

inline constexpr char szOID_NIST_SHA256[] = "2.16.840.1.101.3.4.2.1";
inline constexpr char szOID_OIWSEC_sha1[] = "1.3.14.3.2.26";

// The DER message, detached (the content not inside) when fDetachedSignature
// is TRUE, binary, with the signed attributes content type, message digest
// and signing time (no S/MIME capabilities) and the certificates of
// rgpMsgCert. With no pbSignedBlob the size is answered: a message signed
// over no content, whose size is that of any content's message for a key
// with signatures of fixed length (RSA). A short buffer fails with
// ERROR_MORE_DATA and the size. FALSE with CRYPT_E_NO_KEY_PROPERTY (no key
// container), NTE_NO_KEY (the container lacks the certificate's key),
// NTE_BAD_ALGID (another digest), E_INVALIDARG or NTE_FAIL.
BOOL CryptSignMessage(CRYPT_SIGN_MESSAGE_PARA* pSignPara, BOOL fDetachedSignature, DWORD cToBeSigned,
                      const BYTE* rgpbToBeSigned[], DWORD rgcbToBeSigned[], BYTE* pbSignedBlob,
                      DWORD* pcbSignedBlob);

}  // namespace platform
