// CMS SignedData signing behind CryptSignMessage, with the key of the signer
// certificate's key container.

#include "platform/crypt/openssl_owners.h"
#include "platform/crypt/crypt_sign_message.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypt/cert_store_files.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {
namespace {

using namespace crypt_internal;

std::unique_ptr<X509, X509Free> X509Of(PCCERT_CONTEXT cert) {
  if (!cert || !cert->pbCertEncoded || !cert->cbCertEncoded) return nullptr;
  const unsigned char* p = cert->pbCertEncoded;
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(cert->cbCertEncoded));
  return std::unique_ptr<X509, X509Free>(x);
}

// The private key in the container the certificate's key-provider property
// names, when it is the certificate's own key.
DWORD SignerKey(PCCERT_CONTEXT cert, X509* x509, std::unique_ptr<EVP_PKEY, PkeyFree>* key) {
  DWORD size = 0;
  if (!CertGetCertificateContextProperty(cert, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size) || !size)
    return CRYPT_E_NO_KEY_PROPERTY;
  std::vector<BYTE> buffer(size);
  if (!CertGetCertificateContextProperty(cert, CERT_KEY_PROV_INFO_PROP_ID, buffer.data(), &size))
    return CRYPT_E_NO_KEY_PROPERTY;
  const auto* info = reinterpret_cast<const CRYPT_KEY_PROV_INFO*>(buffer.data());
  if (!info->pwszContainerName || !*info->pwszContainerName) return CRYPT_E_NO_KEY_PROPERTY;
  std::string pkcs8;
  const int read = detail::ReadKeyContainer(Utf16ToUtf8(info->pwszContainerName), &pkcs8);
  if (read == 0) return NTE_BAD_KEYSET;
  if (read < 0) return NTE_BAD_DATA;
  if (pkcs8.empty()) return NTE_NO_KEY;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(pkcs8.data());
  PKCS8_PRIV_KEY_INFO* p8 = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(pkcs8.size()));
  EVP_PKEY* pkey = p8 ? EVP_PKCS82PKEY(p8) : nullptr;
  PKCS8_PRIV_KEY_INFO_free(p8);
  OPENSSL_cleanse(pkcs8.data(), pkcs8.size());
  key->reset(pkey);
  if (!pkey) return NTE_BAD_DATA;
  if (X509_check_private_key(x509, pkey) != 1) return NTE_NO_KEY;
  return 0;
}

}  // namespace

BOOL CryptSignMessage(CRYPT_SIGN_MESSAGE_PARA* pSignPara, BOOL fDetachedSignature, DWORD cToBeSigned,
                      const BYTE* rgpbToBeSigned[], DWORD rgcbToBeSigned[], BYTE* pbSignedBlob,
                      DWORD* pcbSignedBlob) {
  if (!pSignPara || !pcbSignedBlob || !pSignPara->pSigningCert || pSignPara->cMsgCrl || pSignPara->cAuthAttr ||
      pSignPara->cUnauthAttr || (cToBeSigned && (!rgpbToBeSigned || !rgcbToBeSigned)))
    return Fail(E_INVALIDARG, FALSE);
  const char* oid = pSignPara->HashAlgorithm.pszObjId;
  const EVP_MD* md = nullptr;
  if (oid && std::strcmp(oid, szOID_NIST_SHA256) == 0) md = EVP_sha256();
  else if (oid && std::strcmp(oid, szOID_OIWSEC_sha1) == 0) md = EVP_sha1();
  if (!md) return Fail(NTE_BAD_ALGID, FALSE);
  std::unique_ptr<X509, X509Free> signer = X509Of(pSignPara->pSigningCert);
  if (!signer) return Fail(E_INVALIDARG, FALSE);
  std::unique_ptr<EVP_PKEY, PkeyFree> key;
  if (DWORD error = SignerKey(pSignPara->pSigningCert, signer.get(), &key)) return Fail(error, FALSE);

  // The size alone: the message over no content has the size of every other.
  const bool sizeOnly = pbSignedBlob == nullptr;
  std::string content;
  if (!sizeOnly) {
    for (DWORD i = 0; i < cToBeSigned; ++i) {
      if (rgcbToBeSigned[i] && !rgpbToBeSigned[i]) return Fail(E_INVALIDARG, FALSE);
      if (rgcbToBeSigned[i]) content.append(reinterpret_cast<const char*>(rgpbToBeSigned[i]), rgcbToBeSigned[i]);
    }
  }
  const unsigned flags = CMS_BINARY | CMS_NOSMIMECAP | CMS_PARTIAL | (fDetachedSignature ? CMS_DETACHED : 0u);
  std::unique_ptr<CMS_ContentInfo, CmsFree> cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
  if (!cms || !CMS_add1_signer(cms.get(), signer.get(), key.get(), md, flags)) return Fail(NTE_FAIL, FALSE);
  for (DWORD i = 0; i < pSignPara->cMsgCert; ++i) {
    std::unique_ptr<X509, X509Free> extra = X509Of(pSignPara->rgpMsgCert ? pSignPara->rgpMsgCert[i] : nullptr);
    if (!extra) return Fail(E_INVALIDARG, FALSE);
    if (X509_cmp(extra.get(), signer.get()) == 0) continue;  // the signer's is in already
    if (!CMS_add1_cert(cms.get(), extra.get())) return Fail(NTE_FAIL, FALSE);
  }
  std::unique_ptr<BIO, BioFree> in(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
  if (!in || !CMS_final(cms.get(), in.get(), nullptr, flags)) return Fail(NTE_FAIL, FALSE);
  OPENSSL_cleanse(content.data(), content.size());
  unsigned char* der = nullptr;
  const int size = i2d_CMS_ContentInfo(cms.get(), &der);
  if (size <= 0) return Fail(NTE_FAIL, FALSE);
  const DWORD have = *pcbSignedBlob;
  *pcbSignedBlob = static_cast<DWORD>(size);
  BOOL ok = TRUE;
  if (!sizeOnly) {
    if (have < static_cast<DWORD>(size)) {
      ok = Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
    } else {
      std::memcpy(pbSignedBlob, der, static_cast<size_t>(size));
    }
  }
  OPENSSL_free(der);
  if (ok) SetCryptoLastError(0);
  return ok;
}

}  // namespace platform
