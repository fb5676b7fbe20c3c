// CMS SignedData verification behind CryptVerifyDetachedMessageSignature and
// CryptVerifyMessageSignature, over this layer's certificate contexts.

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypt/crypto_api.h"
#include "platform/crypt/crypto_objects.h"

namespace platform {
namespace {

using namespace crypt_internal;

// Verifies one signer; the content comes from `content` (detached) or from
// the message. The clear content read goes to *pContent when it is given.
BOOL Verify(CRYPT_VERIFY_MESSAGE_PARA* para, DWORD index, const BYTE* blob, DWORD size, BIO* content,
            std::string* pContent, PCCERT_CONTEXT* ppSignerCert) {
  // Cleared first, so that a failure from here on leaves the caller no stale context to free.
  if (ppSignerCert) *ppSignerCert = nullptr;
  if (!para || !blob || !size) return Fail(E_INVALIDARG, FALSE);
  const unsigned char* p = blob;
  std::unique_ptr<CMS_ContentInfo, CmsFree> cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(size)));
  // Other CMS content types, such as enveloped data, parse correctly too and have to be turned
  // away by type.
  if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) return Fail(CRYPT_E_ASN1_BADTAG, FALSE);
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
  if (!signers || static_cast<int>(index) >= sk_CMS_SignerInfo_num(signers)) return Fail(CRYPT_E_SIGNER_NOT_FOUND, FALSE);
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, static_cast<int>(index));

  // The message's certificates, as a store for the callback.
  HCERTSTORE messageStore = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  // This call returns a new stack with a reference on each certificate, or null when the message
  // carries none; both are released together further down.
  STACK_OF(X509)* certs = CMS_get1_certs(cms.get());
  X509* named = nullptr;  // the message's certificate the signer names
  for (int i = 0; certs && i < sk_X509_num(certs); ++i) {
    X509* x = sk_X509_value(certs, i);
    const std::vector<BYTE> der = CertDer(x);
    PCCERT_CONTEXT c = der.empty() ? nullptr
                                   : CertCreateCertificateContext(X509_ASN_ENCODING, der.data(),
                                                                  static_cast<DWORD>(der.size()));
    // A certificate the message repeats is added once. The context made for the call is released
    // straight after it.
    if (c) CertAddCertificateContextToStore(messageStore, c, CERT_STORE_ADD_USE_EXISTING, nullptr);
    CertFreeCertificateContext(c);
    // A result of 0 means the certificate fits the signer's identifier, and the first fit is kept.
    // The pointer is borrowed from certs and ends with that stack.
    if (!named && CMS_SignerInfo_cert_cmp(signer, x) == 0) named = x;
  }
  // The signer's issuer and serial number.
  std::vector<BYTE> issuer, serial;
  ASN1_OCTET_STRING* keyId = nullptr;
  X509_NAME* issuerName = nullptr;
  ASN1_INTEGER* serialNumber = nullptr;
  // A signer is identified either by issuer and serial number or by a subject key identifier. In
  // the second form the issuer is null, and the names are taken from the matching certificate in
  // the message.
  if (CMS_SignerInfo_get0_signer_id(signer, &keyId, &issuerName, &serialNumber) == 1 && issuerName && serialNumber) {
    issuer = NameDer(issuerName);
    serial.assign(ASN1_STRING_get0_data(serialNumber),
                  ASN1_STRING_get0_data(serialNumber) + ASN1_STRING_length(serialNumber));
  } else if (named) {
    issuer = NameDer(X509_get_issuer_name(named));
    const ASN1_INTEGER* s = X509_get0_serialNumber(named);
    serial.assign(ASN1_STRING_get0_data(s), ASN1_STRING_get0_data(s) + ASN1_STRING_length(s));
  }
  // The id only points into the two vectors, which therefore have to stay unchanged until the
  // lookup is over.
  CERT_INFO id = {};
  id.Issuer = CRYPT_INTEGER_BLOB{static_cast<DWORD>(issuer.size()), issuer.data()};
  id.SerialNumber = CRYPT_INTEGER_BLOB{static_cast<DWORD>(serial.size()), serial.data()};
  PCCERT_CONTEXT signerCert = nullptr;
  // Without an issuer, as for a key identifier that no enclosed certificate matches, the callback
  // is not asked and the signer counts as not found.
  if (!issuer.empty()) {
    // The caller's callback replaces the built-in search and can supply a certificate that the
    // message does not contain. The context it returns becomes this function's to free or pass on.
    signerCert = para->pfnGetSignerCertificate
                     ? para->pfnGetSignerCertificate(para->pvGetArg, para->dwMsgAndCertEncodingType, &id, messageStore)
                     : CertGetSubjectCertificateFromStore(messageStore, X509_ASN_ENCODING, &id);
  }
  sk_X509_pop_free(certs, X509_free);
  // The store closes before the signer's certificate is used, so that context has to hold its own
  // reference.
  CertCloseStore(messageStore, 0);
  if (!signerCert) return Fail(CRYPT_E_SIGNER_NOT_FOUND, FALSE);
  // Decoding moves the pointer it is given, so it works on a copy and leaves the context's field
  // alone.
  const unsigned char* cp = signerCert->pbCertEncoded;
  std::unique_ptr<X509, X509Free> x509(d2i_X509(nullptr, &cp, static_cast<long>(signerCert->cbCertEncoded)));
  // From here on each return goes through this function exactly once. The signer's context passes
  // to the caller only on success and when asked for; otherwise it is freed here.
  auto done = [&](BOOL ok, DWORD error) {
    if (ok && ppSignerCert)
      *ppSignerCert = signerCert;
    else
      CertFreeCertificateContext(signerCert);
    return ok ? TRUE : Fail(error, FALSE);
  };
  // The callback's answer is not taken on faith: a certificate that does not fit the signer's
  // identifier is refused. Success later means the signature matches this certificate; its chain
  // and validity dates are not part of the result.
  if (!x509 || CMS_SignerInfo_cert_cmp(signer, x509.get()) != 0) return done(FALSE, CRYPT_E_SIGNER_NOT_FOUND);
  // The signer needs a certificate attached for its public key before either verification call
  // below. It takes its own reference, so x509 still frees its own.
  CMS_SignerInfo_set1_signer_cert(signer, x509.get());

  // Digest the content the way the message says.
  ERR_clear_error();
  // Puts digest filters in front of the content. With a null `content` the chain reads what is
  // embedded in the message.
  BIO* chain = CMS_dataInit(cms.get(), content);
  if (!chain) return done(FALSE, NTE_BAD_ALGID);
  char buffer[16384];
  for (;;) {
    // Reading is what feeds the digests, so the loop must run to the end even when nobody wants
    // the data.
    const int n = BIO_read(chain, buffer, sizeof buffer);
    if (n <= 0) break;
    if (pContent) pContent->append(buffer, static_cast<size_t>(n));
  }
  bool ok = true;
  DWORD error = 0;
  // The count is -1 when there are no signed attributes. In that case the signature covers the
  // content directly and the next step alone checks it.
  if (CMS_signed_get_attr_count(signer) >= 0) {
    // Signed attributes: their signature, then the digest they carry.
    if (CMS_SignerInfo_verify(signer) != 1) {
      ok = false;
      error = NTE_BAD_SIGNATURE;
    }
  }
  // Takes the digest from the chain, so it must come after the reading and before the chain is
  // freed. With signed attributes it compares that digest with the one they carry, which ties the
  // content to the signature checked above.
  if (ok && CMS_SignerInfo_verify_content(signer, chain) != 1) {
    ok = false;
    // With attributes the signature has already passed, so only the content differs; without them
    // a mismatch is a bad signature.
    error = CMS_signed_get_attr_count(signer) >= 0 ? CRYPT_E_HASH_VALUE : NTE_BAD_SIGNATURE;
  }
  // The digest BIOs go; `content`, at the end of the chain, stays the caller's.
  while (chain && chain != content) {
    // For embedded content `content` is null, so the loop runs to the end and also frees the
    // source that CMS_dataInit made.
    BIO* next = BIO_pop(chain);
    BIO_free(chain);
    chain = next;
  }
  return done(ok ? TRUE : FALSE, error);
}

}  // namespace

// The pieces are joined in order, so "ab" and "c" verify exactly like "abc". With no pieces the
// signature is checked over empty content.
BOOL CryptVerifyDetachedMessageSignature(CRYPT_VERIFY_MESSAGE_PARA* pVerifyPara, DWORD dwSignerIndex,
                                         const BYTE* pbDetachedSignBlob, DWORD cbDetachedSignBlob,
                                         DWORD cToBeSigned, const BYTE* rgpbToBeSigned[], DWORD rgcbToBeSigned[],
                                         PCCERT_CONTEXT* ppSignerCert) {
  if (cToBeSigned && (!rgpbToBeSigned || !rgcbToBeSigned)) return Fail(E_INVALIDARG, FALSE);
  std::string data;
  for (DWORD i = 0; i < cToBeSigned; ++i) {
    // A null piece is accepted only with length 0.
    if (rgcbToBeSigned[i] && !rgpbToBeSigned[i]) return Fail(E_INVALIDARG, FALSE);
    data.append(reinterpret_cast<const char*>(rgpbToBeSigned[i]), rgcbToBeSigned[i]);
  }
  // The BIO reads the string's memory without copying it, so data must stay unchanged until Verify
  // returns.
  std::unique_ptr<BIO, BioFree> content(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
  if (!content) return Fail(NTE_FAIL, FALSE);
  return Verify(pVerifyPara, dwSignerIndex, pbDetachedSignBlob, cbDetachedSignBlob, content.get(), nullptr,
                ppSignerCert);
}

BOOL CryptVerifyMessageSignature(CRYPT_VERIFY_MESSAGE_PARA* pVerifyPara, DWORD dwSignerIndex, const BYTE* pbSignedBlob,
                                 DWORD cbSignedBlob, BYTE* pbDecoded, DWORD* pcbDecoded, PCCERT_CONTEXT* ppSignerCert) {
  std::string content;
  // The content is collected in a local string, and none of it reaches the caller unless
  // verification succeeds.
  if (!Verify(pVerifyPara, dwSignerIndex, pbSignedBlob, cbSignedBlob, nullptr, &content, ppSignerCert)) return FALSE;
  // Without a size pointer the call only verifies, and pbDecoded is not written. The size query
  // below also verifies in full and hands out a signer context, so a query followed by a fetch
  // yields two contexts to free.
  if (!pcbDecoded) return TRUE;
  const DWORD size = static_cast<DWORD>(content.size());
  if (!pbDecoded) {
    *pcbDecoded = size;
    return TRUE;
  }
  if (*pcbDecoded < size) {
    *pcbDecoded = size;
    // Verify has already handed the context over. This call now fails, so it is taken back and the
    // caller has nothing to free.
    if (ppSignerCert && *ppSignerCert) {
      CertFreeCertificateContext(*ppSignerCert);
      *ppSignerCert = nullptr;
    }
    return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  }
  if (size) std::memcpy(pbDecoded, content.data(), size);
  *pcbDecoded = size;
  return TRUE;
}

}  // namespace platform
