// Making self-signed certificates and reading what certificates say: key
// usage, validity, trust and the viewer's description.

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypt/crypto_objects.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {
namespace {

using namespace crypt_internal;

std::string NameLine(const X509_NAME* name) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return {};
  X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  std::string text = size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
  BIO_free(bio);
  return text;
}

std::string TimeText(const ASN1_TIME* time) {
  struct tm parts = {};
  if (!time || !ASN1_TIME_to_tm(time, &parts)) return {};
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

ASN1_TIME* AsnTimeOf(const SYSTEMTIME& st) {
  struct tm parts = {};
  parts.tm_year = st.wYear - 1900;
  parts.tm_mon = st.wMonth - 1;
  parts.tm_mday = st.wDay;
  parts.tm_hour = st.wHour;
  parts.tm_min = st.wMinute;
  parts.tm_sec = st.wSecond;
  const time_t moment = timegm(&parts);
  return moment == static_cast<time_t>(-1) ? nullptr : ASN1_TIME_set(nullptr, moment);
}

// The certificates of one of the user's system stores (new references).
std::vector<X509*> SystemStoreCertificates(const char* name) {
  std::vector<X509*> certs;
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0,
                                   CERT_STORE_OPEN_EXISTING_FLAG | CERT_STORE_READONLY_FLAG, name);
  if (!store) return certs;
  {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    for (CertObject* cert : AsStore(store)->certs) {
      X509_up_ref(cert->x509);
      certs.push_back(cert->x509);
    }
  }
  CertCloseStore(store, 0);
  return certs;
}

}  // namespace

BOOL CryptEncodeObject(DWORD, LPCSTR lpszStructType, const void* pvStructInfo, BYTE* pbEncoded, DWORD* pcbEncoded) {
  if (!pvStructInfo || !pcbEncoded) return Fail(E_INVALIDARG, FALSE);
  const bool keyUsage = lpszStructType == X509_KEY_USAGE ||
                        (reinterpret_cast<uintptr_t>(lpszStructType) > 0xFFFF && std::strcmp(lpszStructType, szOID_KEY_USAGE) == 0);
  if (!keyUsage) return Fail(CRYPT_E_UNKNOWN_ALGO, FALSE);
  const auto* bits = static_cast<const CRYPT_BIT_BLOB*>(pvStructInfo);
  if ((bits->cbData && !bits->pbData) || bits->cUnusedBits > 7) return Fail(E_INVALIDARG, FALSE);
  ASN1_BIT_STRING* string = ASN1_BIT_STRING_new();
  if (!string) return Fail(NTE_FAIL, FALSE);
  std::vector<BYTE> value(bits->pbData, bits->pbData + bits->cbData);
  if (!value.empty()) value.back() &= static_cast<BYTE>(0xFF << bits->cUnusedBits);
  ASN1_BIT_STRING_set(string, value.data(), static_cast<int>(value.size()));
  // The unused bits as given, not the ones the encoder would infer.
  string->flags &= ~(ASN1_STRING_FLAG_BITS_LEFT | 0x07);
  string->flags |= ASN1_STRING_FLAG_BITS_LEFT | static_cast<long>(bits->cUnusedBits);
  unsigned char* der = nullptr;
  const int size = i2d_ASN1_BIT_STRING(string, &der);
  ASN1_BIT_STRING_free(string);
  if (size <= 0) return Fail(NTE_FAIL, FALSE);
  const BOOL ok = CopyToBuffer(der, static_cast<DWORD>(size), pbEncoded, pcbEncoded);
  OPENSSL_free(der);
  return ok;
}

PCCERT_CONTEXT CertCreateSelfSignCertificate(HCRYPTPROV hProv, CERT_NAME_BLOB* pSubjectIssuerBlob, DWORD,
                                             CRYPT_KEY_PROV_INFO* pKeyProvInfo,
                                             CRYPT_ALGORITHM_IDENTIFIER* pSignatureAlgorithm,
                                             SYSTEMTIME* pStartTime, SYSTEMTIME* pEndTime,
                                             PCERT_EXTENSIONS pExtensions) {
  if (!pSubjectIssuerBlob || !pSubjectIssuerBlob->pbData) return Fail<PCCERT_CONTEXT>(E_INVALIDARG, nullptr);
  std::unique_ptr<EVP_PKEY, PkeyFree> key;
  if (ProvObject* prov = AsProv(hProv)) {
    if (prov->key) {
      EVP_PKEY_up_ref(prov->key);
      key.reset(prov->key);
    }
  } else if (hProv) {
    return Fail<PCCERT_CONTEXT>(E_INVALIDARG, nullptr);
  }
  if (!key && pKeyProvInfo && pKeyProvInfo->pwszContainerName) {
    ProvObject opened;
    if (OpenContainer(Utf16ToUtf8(pKeyProvInfo->pwszContainerName), &opened) && opened.key) {
      key.reset(opened.key);
      opened.key = nullptr;
    }
  }
  if (!key) return Fail<PCCERT_CONTEXT>(NTE_NO_KEY, nullptr);
  const EVP_MD* md = EVP_sha256();
  if (pSignatureAlgorithm && pSignatureAlgorithm->pszObjId) {
    if (std::strcmp(pSignatureAlgorithm->pszObjId, szOID_RSA_SHA1RSA) == 0)
      md = EVP_sha1();
    else if (std::strcmp(pSignatureAlgorithm->pszObjId, szOID_RSA_SHA256RSA) != 0)
      return Fail<PCCERT_CONTEXT>(NTE_BAD_ALGID, nullptr);
  }
  const unsigned char* p = pSubjectIssuerBlob->pbData;
  std::unique_ptr<X509_NAME, X509NameFree> name(
      d2i_X509_NAME(nullptr, &p, static_cast<long>(pSubjectIssuerBlob->cbData)));
  if (!name) return Fail<PCCERT_CONTEXT>(CRYPT_E_ASN1_BADTAG, nullptr);
  std::unique_ptr<X509, X509Free> x509(X509_new());
  bool ok = x509 && X509_set_version(x509.get(), 2) == 1;
  // A positive random serial number of 16 bytes.
  BYTE serial[16];
  ok = ok && FillRandom(serial, sizeof serial);
  if (ok) {
    serial[0] = static_cast<BYTE>((serial[0] & 0x7F) | 0x40);
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    ok = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x509.get())) != nullptr;
    BN_free(bn);
  }
  ok = ok && X509_set_subject_name(x509.get(), name.get()) == 1 && X509_set_issuer_name(x509.get(), name.get()) == 1;
  ASN1_TIME* start = pStartTime ? AsnTimeOf(*pStartTime) : ASN1_TIME_set(nullptr, time(nullptr));
  ASN1_TIME* end = nullptr;
  if (pEndTime) {
    end = AsnTimeOf(*pEndTime);
  } else if (start) {
    time_t from = 0;
    struct tm parts = {};
    if (ASN1_TIME_to_tm(start, &parts)) {
      parts.tm_year += 1;
      from = timegm(&parts);
    }
    end = from > 0 ? ASN1_TIME_set(nullptr, from) : nullptr;
  }
  ok = ok && start && end && X509_set1_notBefore(x509.get(), start) == 1 && X509_set1_notAfter(x509.get(), end) == 1;
  ASN1_TIME_free(start);
  ASN1_TIME_free(end);
  ok = ok && X509_set_pubkey(x509.get(), key.get()) == 1;
  for (DWORD i = 0; ok && pExtensions && i < pExtensions->cExtension; ++i) {
    const CERT_EXTENSION& ext = pExtensions->rgExtension[i];
    ASN1_OBJECT* object = ext.pszObjId ? OBJ_txt2obj(ext.pszObjId, 1) : nullptr;
    ASN1_OCTET_STRING* value = ASN1_OCTET_STRING_new();
    ok = object && value && ASN1_OCTET_STRING_set(value, ext.Value.pbData, static_cast<int>(ext.Value.cbData)) == 1;
    X509_EXTENSION* made = ok ? X509_EXTENSION_create_by_OBJ(nullptr, object, ext.fCritical ? 1 : 0, value) : nullptr;
    ok = made && X509_add_ext(x509.get(), made, -1) == 1;
    X509_EXTENSION_free(made);
    ASN1_OCTET_STRING_free(value);
    ASN1_OBJECT_free(object);
  }
  ok = ok && X509_sign(x509.get(), key.get(), md) > 0;
  if (!ok) return Fail<PCCERT_CONTEXT>(NTE_FAIL, nullptr);
  const std::vector<BYTE> der = CertDer(x509.get());
  PCCERT_CONTEXT made =
      der.empty() ? nullptr : CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
  if (!made) return Fail<PCCERT_CONTEXT>(NTE_FAIL, nullptr);
  if (pKeyProvInfo && !CertSetCertificateContextProperty(made, CERT_KEY_PROV_INFO_PROP_ID, 0, pKeyProvInfo)) {
    CertFreeCertificateContext(made);
    return nullptr;
  }
  return made;
}

BOOL CertGetIntendedKeyUsage(DWORD, PCERT_INFO pCertInfo, BYTE* pbKeyUsage, DWORD cbKeyUsage) {
  if (!pCertInfo || !pCertInfo->Encoded.pbData) return Fail(E_INVALIDARG, FALSE);
  const unsigned char* p = pCertInfo->Encoded.pbData;
  std::unique_ptr<X509, X509Free> x509(d2i_X509(nullptr, &p, static_cast<long>(pCertInfo->Encoded.cbData)));
  if (!x509) return Fail(CRYPT_E_ASN1_BADTAG, FALSE);
  if (!(X509_get_extension_flags(x509.get()) & EXFLAG_KUSAGE)) return Fail(0u, FALSE);
  const uint32_t usage = X509_get_key_usage(x509.get());
  if (pbKeyUsage) {
    for (DWORD i = 0; i < cbKeyUsage; ++i) pbKeyUsage[i] = 0;
    if (cbKeyUsage > 0) pbKeyUsage[0] = static_cast<BYTE>(usage & 0xFF);
    if (cbKeyUsage > 1) pbKeyUsage[1] = static_cast<BYTE>((usage >> 8) & 0xFF);
  }
  return TRUE;
}

BOOL CertCompareCertificate(DWORD, PCERT_INFO pCertId1, PCERT_INFO pCertId2) {
  if (!pCertId1 || !pCertId2) return FALSE;
  auto same = [](const CRYPT_INTEGER_BLOB& a, const CRYPT_INTEGER_BLOB& b) {
    return a.cbData == b.cbData && (a.cbData == 0 || std::memcmp(a.pbData, b.pbData, a.cbData) == 0);
  };
  return same(pCertId1->Issuer, pCertId2->Issuer) && same(pCertId1->SerialNumber, pCertId2->SerialNumber) ? TRUE
                                                                                                          : FALSE;
}

BOOL IsCertificateOutsideValidity(PCCERT_CONTEXT pCertContext) {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  CertObject* cert = AsCert(pCertContext);
  if (!cert) return FALSE;
  time_t now = time(nullptr);
  return X509_cmp_time(X509_get0_notBefore(cert->x509), &now) > 0 ||
                 X509_cmp_time(X509_get0_notAfter(cert->x509), &now) < 0
             ? TRUE
             : FALSE;
}

BOOL VerifyCertificateChain(PCCERT_CONTEXT pCertContext, const PCCERT_CONTEXT* extras, DWORD extraCount) {
  X509* leaf = nullptr;
  std::vector<X509*> intermediates;
  {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    CertObject* cert = AsCert(pCertContext);
    if (!cert) return Fail(E_INVALIDARG, FALSE);
    leaf = cert->x509;
    X509_up_ref(leaf);
    for (DWORD i = 0; extras && i < extraCount; ++i) {
      if (CertObject* extra = AsCert(extras[i])) {
        X509_up_ref(extra->x509);
        intermediates.push_back(extra->x509);
      }
    }
  }
  std::vector<X509*> anchors = SystemStoreCertificates("Root");
  for (X509* x : SystemStoreCertificates("CA")) intermediates.push_back(x);
  std::unique_ptr<X509_STORE, X509StoreFree> trusted(X509_STORE_new());
  bool ok = trusted != nullptr;
  if (ok) {
    X509_STORE_set_default_paths(trusted.get());
    for (X509* anchor : anchors) X509_STORE_add_cert(trusted.get(), anchor);
  }
  STACK_OF(X509)* chain = sk_X509_new_null();
  for (X509* x : intermediates) sk_X509_push(chain, x);
  std::unique_ptr<X509_STORE_CTX, X509StoreCtxFree> ctx(X509_STORE_CTX_new());
  ok = ok && chain && ctx && X509_STORE_CTX_init(ctx.get(), trusted.get(), leaf, chain) == 1;
  if (ok) {
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
    X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_NO_CHECK_TIME);
    ok = X509_verify_cert(ctx.get()) == 1;
  }
  ctx.reset();
  sk_X509_free(chain);
  for (X509* x : intermediates) X509_free(x);
  for (X509* x : anchors) X509_free(x);
  X509_free(leaf);
  return ok ? TRUE : Fail(static_cast<DWORD>(CERT_E_UNTRUSTEDROOT), FALSE);
}

// ---- Certificate viewer ---------------------------------------------------------------

bool DescribeCertificate(PCCERT_CONTEXT pCertContext, CertificateDescription* description) {
  if (!description) return false;
  std::lock_guard<std::mutex> lock(g_storeMutex);
  CertObject* cert = AsCert(pCertContext);
  if (!cert) return false;
  X509* x509 = cert->x509;
  description->subject = NameLine(X509_get_subject_name(x509));
  description->issuer = NameLine(X509_get_issuer_name(x509));
  description->serialNumber = HexBytes(cert->serial.data(), cert->serial.size(), nullptr);
  description->notBefore = TimeText(X509_get0_notBefore(x509));
  description->notAfter = TimeText(X509_get0_notAfter(x509));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!X509_digest(x509, EVP_sha256(), digest, &size)) return false;
  description->sha256 = HexBytes(digest, size, ":");
  return true;
}

}  // namespace platform
