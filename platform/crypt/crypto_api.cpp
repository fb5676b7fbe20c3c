#include "platform/crypt/crypto_api.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/random.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

thread_local DWORD t_lastError = 0;

template <typename T>
T Fail(DWORD error, T result) {
  t_lastError = error;
  return result;
}

constexpr uint32_t kCertMagic = 0x43455254;   // "CERT"
constexpr uint32_t kStoreMagic = 0x53544F52;  // "STOR"
constexpr uint32_t kProvMagic = 0x50524F56;   // "PROV"
constexpr uint32_t kHashMagic = 0x48415348;   // "HASH"
constexpr uint32_t kMsgMagic = 0x434D5347;    // "CMSG"

// One lock for stores, their contents and the reference counts of contexts.
std::mutex g_storeMutex;

struct StoreObject;

// A certificate context and what it is made of.
struct CertObject : CERT_CONTEXT {
  uint32_t magic = kCertMagic;
  int refs = 1;
  std::vector<BYTE> der;
  std::vector<BYTE> serial;
  std::vector<BYTE> issuer;
  std::vector<BYTE> subject;
  CERT_INFO info = {};
  X509* x509 = nullptr;
  StoreObject* store = nullptr;  // the store holding it as one of its copies

  ~CertObject() {
    magic = 0;
    X509_free(x509);
  }
};

struct StoreObject {
  uint32_t magic = kStoreMagic;
  std::vector<CertObject*> certs;  // one reference each
};

CertObject* AsCert(PCCERT_CONTEXT context) {
  auto* object = static_cast<CertObject*>(const_cast<CERT_CONTEXT*>(context));
  return object && object->magic == kCertMagic ? object : nullptr;
}

StoreObject* AsStore(HCERTSTORE store) {
  auto* object = static_cast<StoreObject*>(store);
  return object && object->magic == kStoreMagic ? object : nullptr;
}

// Under g_storeMutex.
void ReleaseLocked(CertObject* cert) {
  if (cert && --cert->refs == 0) delete cert;
}

CertObject* RetainLocked(CertObject* cert) {
  if (cert) ++cert->refs;
  return cert;
}

std::vector<BYTE> NameDer(const X509_NAME* name) {
  unsigned char* out = nullptr;
  const int size = i2d_X509_NAME(name, &out);
  std::vector<BYTE> bytes;
  if (size > 0) bytes.assign(out, out + size);
  OPENSSL_free(out);
  return bytes;
}

CRYPT_INTEGER_BLOB Blob(std::vector<BYTE>& bytes) {
  return CRYPT_INTEGER_BLOB{static_cast<DWORD>(bytes.size()), bytes.data()};
}

// A new context over a copy of the DER bytes; null when they are not one
// whole certificate.
CertObject* MakeCert(const BYTE* der, DWORD size) {
  if (!der || size == 0) return nullptr;
  const unsigned char* p = der;
  X509* x509 = d2i_X509(nullptr, &p, static_cast<long>(size));
  if (!x509) return nullptr;
  if (p != der + size) {  // bytes after the certificate
    X509_free(x509);
    return nullptr;
  }
  auto* cert = new CertObject();
  *static_cast<CERT_CONTEXT*>(cert) = CERT_CONTEXT{};
  cert->x509 = x509;
  cert->der.assign(der, der + size);
  const ASN1_INTEGER* serial = X509_get0_serialNumber(x509);
  cert->serial.assign(ASN1_STRING_get0_data(serial),
                      ASN1_STRING_get0_data(serial) + ASN1_STRING_length(serial));
  cert->issuer = NameDer(X509_get_issuer_name(x509));
  cert->subject = NameDer(X509_get_subject_name(x509));
  cert->info.dwVersion = static_cast<DWORD>(X509_get_version(x509));
  cert->info.SerialNumber = Blob(cert->serial);
  cert->info.Issuer = Blob(cert->issuer);
  cert->info.Subject = Blob(cert->subject);
  cert->info.Encoded = Blob(cert->der);
  cert->dwCertEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
  cert->pbCertEncoded = cert->der.data();
  cert->cbCertEncoded = size;
  cert->pCertInfo = &cert->info;
  cert->hCertStore = nullptr;
  return cert;
}

bool SameCertificate(const CertObject* a, const CertObject* b) { return a->der == b->der; }

// ---- Names ------------------------------------------------------------------

std::u16string Utf8ToUtf16Text(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t cp;
    size_t extra;
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      cp = 0xFFFD;
      extra = 0;
    }
    if (i + extra >= text.size() && extra) {
      out.push_back(0xFFFD);
      break;
    }
    for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string EntryText(const X509_NAME_ENTRY* entry) {
  unsigned char* utf8 = nullptr;
  const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
  std::string text;
  if (n > 0) text.assign(reinterpret_cast<char*>(utf8), static_cast<size_t>(n));
  OPENSSL_free(utf8);
  return text;
}

bool FindNamePart(const X509_NAME* name, int nid, std::string* text) {
  const int index = X509_NAME_get_index_by_NID(name, nid, -1);
  if (index < 0) return false;
  *text = EntryText(X509_NAME_get_entry(name, index));
  return true;
}

std::string AlternativeEmail(X509* x509, bool issuer) {
  auto* names = static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(x509, issuer ? NID_issuer_alt_name : NID_subject_alt_name, nullptr,
                       nullptr));
  std::string email;
  for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    if (name->type != GEN_EMAIL) continue;
    const ASN1_IA5STRING* value = name->d.rfc822Name;
    email.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                 static_cast<size_t>(ASN1_STRING_length(value)));
    break;
  }
  GENERAL_NAMES_free(names);
  return email;
}

std::string NameOf(X509* x509, DWORD type, bool issuer) {
  const X509_NAME* name = issuer ? X509_get_issuer_name(x509) : X509_get_subject_name(x509);
  std::string text;
  if (type == CERT_NAME_EMAIL_TYPE) {
    text = AlternativeEmail(x509, issuer);
    if (text.empty()) FindNamePart(name, NID_pkcs9_emailAddress, &text);
    return text;
  }
  if (type == CERT_NAME_SIMPLE_DISPLAY_TYPE) {
    for (int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName}) {
      if (FindNamePart(name, nid, &text) && !text.empty()) return text;
    }
    text = AlternativeEmail(x509, issuer);
    if (!text.empty()) return text;
    if (FindNamePart(name, NID_pkcs9_emailAddress, &text) && !text.empty()) return text;
    if (X509_NAME_entry_count(name) > 0) return EntryText(X509_NAME_get_entry(name, 0));
  }
  return {};
}

// ---- Library context with the legacy provider -------------------------------

struct CryptoContext {
  OSSL_LIB_CTX* libctx = nullptr;
};

// RC4 lives in OpenSSL's legacy provider; it is loaded into a library
// context of this layer's own so that nothing else in the process sees
// legacy algorithms.
OSSL_LIB_CTX* MessageLibraryContext() {
  static CryptoContext context;
  static std::once_flag once;
  std::call_once(once, [] {
    OSSL_LIB_CTX* libctx = OSSL_LIB_CTX_new();
    if (!libctx) return;
    OSSL_PROVIDER_load(libctx, "default");
    OSSL_PROVIDER_load(libctx, "legacy");
    context.libctx = libctx;
  });
  return context.libctx;
}

// ---- Messages -----------------------------------------------------------------

struct MsgObject {
  uint32_t magic = kMsgMagic;
  std::string cipherOid;
  std::vector<std::vector<BYTE>> recipients;  // DER certificates
  std::string content;
  bool final = false;
  std::vector<BYTE> encoded;
  ~MsgObject() {
    magic = 0;
    OPENSSL_cleanse(content.data(), content.size());
  }
};

MsgObject* AsMsg(HCRYPTMSG msg) {
  auto* object = static_cast<MsgObject*>(msg);
  return object && object->magic == kMsgMagic ? object : nullptr;
}

// Reads what an envelope needs from the encoding information; false (with
// the error set) when it is not usable.
bool ReadEnvelopeInfo(DWORD encoding, DWORD msgType, const void* info, MsgObject* msg) {
  if (msgType != CMSG_ENVELOPED) return Fail(CRYPT_E_INVALID_MSG_TYPE, false);
  if (!(encoding & PKCS_7_ASN_ENCODING) || !info) return Fail(E_INVALIDARG, false);
  const auto* envelope = static_cast<const CMSG_ENVELOPED_ENCODE_INFO*>(info);
  if (envelope->cbSize < sizeof(CMSG_ENVELOPED_ENCODE_INFO) ||
      !envelope->ContentEncryptionAlgorithm.pszObjId || envelope->cRecipients == 0 ||
      !envelope->rgpRecipients)
    return Fail(E_INVALIDARG, false);
  msg->cipherOid = envelope->ContentEncryptionAlgorithm.pszObjId;
  for (DWORD i = 0; i < envelope->cRecipients; ++i) {
    const CERT_INFO* recipient = envelope->rgpRecipients[i];
    if (!recipient || !recipient->Encoded.pbData || !recipient->Encoded.cbData)
      return Fail(E_INVALIDARG, false);
    msg->recipients.emplace_back(recipient->Encoded.pbData,
                                 recipient->Encoded.pbData + recipient->Encoded.cbData);
  }
  return true;
}

struct CmsFree {
  void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};
struct CipherFree {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

// The DER EnvelopedData of `content` for the message's recipients.
bool EncodeEnvelope(const MsgObject& msg, const std::string& content, std::vector<BYTE>* out) {
  OSSL_LIB_CTX* libctx = MessageLibraryContext();
  if (!libctx) return Fail(NTE_FAIL, false);
  std::unique_ptr<EVP_CIPHER, CipherFree> cipher(
      EVP_CIPHER_fetch(libctx, msg.cipherOid.c_str(), nullptr));
  if (!cipher) return Fail(CRYPT_E_UNKNOWN_ALGO, false);
  std::unique_ptr<CMS_ContentInfo, CmsFree> cms(
      CMS_EnvelopedData_create_ex(cipher.get(), libctx, nullptr));
  if (!cms) return Fail(CRYPT_E_MSG_ERROR, false);
  for (const std::vector<BYTE>& der : msg.recipients) {
    X509* x509 = X509_new_ex(libctx, nullptr);
    const unsigned char* p = der.data();
    if (!x509 || !d2i_X509(&x509, &p, static_cast<long>(der.size()))) {
      X509_free(x509);
      return Fail(CRYPT_E_ASN1_BADTAG, false);
    }
    const bool added = CMS_add1_recipient_cert(cms.get(), x509, 0) != nullptr;
    X509_free(x509);
    if (!added) return Fail(CRYPT_E_MSG_ERROR, false);
  }
  // The encrypted content goes inside the message.
  CMS_set_detached(cms.get(), 0);
  std::unique_ptr<BIO, BioFree> in(
      BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
  if (!in || !CMS_final(cms.get(), in.get(), nullptr, CMS_BINARY))
    return Fail(CRYPT_E_MSG_ERROR, false);
  unsigned char* bytes = nullptr;
  const int size = i2d_CMS_ContentInfo(cms.get(), &bytes);
  if (size <= 0) return Fail(CRYPT_E_MSG_ERROR, false);
  out->assign(bytes, bytes + size);
  OPENSSL_free(bytes);
  return true;
}

// ---- Providers and hashes -----------------------------------------------------

struct ProvObject {
  uint32_t magic = kProvMagic;
  ~ProvObject() { magic = 0; }
};

struct HashObject {
  uint32_t magic = kHashMagic;
  EVP_MD_CTX* ctx = nullptr;
  bool finished = false;
  std::vector<BYTE> value;
  ~HashObject() {
    magic = 0;
    EVP_MD_CTX_free(ctx);
  }
};

ProvObject* AsProv(HCRYPTPROV prov) {
  auto* object = reinterpret_cast<ProvObject*>(prov);
  return object && object->magic == kProvMagic ? object : nullptr;
}

HashObject* AsHash(HCRYPTHASH hash) {
  auto* object = reinterpret_cast<HashObject*>(hash);
  return object && object->magic == kHashMagic ? object : nullptr;
}

std::mutex g_containerMutex;
std::set<std::string>& Containers() {
  static std::set<std::string> containers;
  return containers;
}

bool FillRandom(BYTE* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = getrandom(out + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

std::string HexBytes(const unsigned char* bytes, size_t size, const char* separator) {
  std::string out;
  char pair[4];
  for (size_t i = 0; i < size; ++i) {
    if (i && separator) out += separator;
    std::snprintf(pair, sizeof(pair), "%02X", bytes[i]);
    out += pair;
  }
  return out;
}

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

}  // namespace

DWORD GetCryptoLastError() { return t_lastError; }

void SetCryptoLastError(DWORD error) { t_lastError = error; }

void SecureZeroMemory(void* data, size_t size) {
  if (data && size) OPENSSL_cleanse(data, size);
}

// ---- Certificates and stores ----------------------------------------------------

HCERTSTORE CertOpenStore(LPCSTR lpszStoreProvider, DWORD, HCRYPTPROV, DWORD, const void*) {
  if (lpszStoreProvider != CERT_STORE_PROV_MEMORY) return Fail<HCERTSTORE>(E_INVALIDARG, nullptr);
  return new StoreObject();
}

HCERTSTORE CertOpenSystemStoreA(HCRYPTPROV, LPCSTR) {
  // The personal store is the document-security layer's file-based store,
  // which does not exist yet.
  return Fail<HCERTSTORE>(CRYPT_E_NOT_FOUND, nullptr);
}

BOOL CertCloseStore(HCERTSTORE hCertStore, DWORD) {
  if (!hCertStore) return TRUE;
  std::lock_guard<std::mutex> lock(g_storeMutex);
  StoreObject* store = AsStore(hCertStore);
  if (!store) return Fail(E_INVALIDARG, FALSE);
  for (CertObject* cert : store->certs) {
    cert->store = nullptr;
    cert->hCertStore = nullptr;
    ReleaseLocked(cert);
  }
  store->magic = 0;
  delete store;
  return TRUE;
}

PCCERT_CONTEXT CertCreateCertificateContext(DWORD dwCertEncodingType, const BYTE* pbCertEncoded,
                                            DWORD cbCertEncoded) {
  if (!(dwCertEncodingType & X509_ASN_ENCODING))
    return Fail<PCCERT_CONTEXT>(E_INVALIDARG, nullptr);
  CertObject* cert = MakeCert(pbCertEncoded, cbCertEncoded);
  if (!cert) return Fail<PCCERT_CONTEXT>(CRYPT_E_ASN1_BADTAG, nullptr);
  return cert;
}

PCCERT_CONTEXT CertDuplicateCertificateContext(PCCERT_CONTEXT pCertContext) {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  CertObject* cert = AsCert(pCertContext);
  return cert ? RetainLocked(cert) : nullptr;
}

BOOL CertFreeCertificateContext(PCCERT_CONTEXT pCertContext) {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  ReleaseLocked(AsCert(pCertContext));
  return TRUE;
}

BOOL CertAddCertificateContextToStore(HCERTSTORE hCertStore, PCCERT_CONTEXT pCertContext,
                                      DWORD dwAddDisposition, PCCERT_CONTEXT* ppStoreContext) {
  if (ppStoreContext) *ppStoreContext = nullptr;
  std::lock_guard<std::mutex> lock(g_storeMutex);
  StoreObject* store = AsStore(hCertStore);
  CertObject* cert = AsCert(pCertContext);
  if (!store || !cert) return Fail(E_INVALIDARG, FALSE);
  auto existing = std::find_if(store->certs.begin(), store->certs.end(),
                               [&](CertObject* c) { return SameCertificate(c, cert); });
  CertObject* kept = nullptr;
  if (existing != store->certs.end()) {
    switch (dwAddDisposition) {
      case CERT_STORE_ADD_NEW:
        return Fail(CRYPT_E_EXISTS, FALSE);
      case CERT_STORE_ADD_USE_EXISTING:
        kept = *existing;
        break;
      case CERT_STORE_ADD_REPLACE_EXISTING:
        (*existing)->store = nullptr;
        (*existing)->hCertStore = nullptr;
        ReleaseLocked(*existing);
        store->certs.erase(existing);
        break;
      case CERT_STORE_ADD_ALWAYS:
        break;
      default:
        return Fail(E_INVALIDARG, FALSE);
    }
  }
  if (!kept) {
    kept = MakeCert(cert->der.data(), static_cast<DWORD>(cert->der.size()));
    if (!kept) return Fail(CRYPT_E_ASN1_BADTAG, FALSE);
    kept->store = store;
    kept->hCertStore = store;
    store->certs.push_back(kept);
  }
  if (ppStoreContext) *ppStoreContext = RetainLocked(kept);
  return TRUE;
}

PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE hCertStore, DWORD, DWORD, DWORD dwFindType,
                                          const void* pvFindPara,
                                          PCCERT_CONTEXT pPrevCertContext) {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  CertObject* previous = AsCert(pPrevCertContext);
  StoreObject* store = AsStore(hCertStore);
  CertObject* wanted = dwFindType == CERT_FIND_EXISTING
                           ? AsCert(static_cast<PCCERT_CONTEXT>(pvFindPara))
                           : nullptr;
  CertObject* found = nullptr;
  DWORD error = CRYPT_E_NOT_FOUND;
  if (!store || (dwFindType != CERT_FIND_ANY && dwFindType != CERT_FIND_EXISTING) ||
      (dwFindType == CERT_FIND_EXISTING && !wanted)) {
    error = E_INVALIDARG;
  } else {
    size_t start = 0;
    if (previous) {
      auto at = std::find(store->certs.begin(), store->certs.end(), previous);
      start = at == store->certs.end() ? store->certs.size()
                                       : static_cast<size_t>(at - store->certs.begin()) + 1;
    }
    for (size_t i = start; i < store->certs.size() && !found; ++i) {
      if (!wanted || SameCertificate(store->certs[i], wanted)) found = store->certs[i];
    }
  }
  ReleaseLocked(previous);
  if (!found) return Fail<PCCERT_CONTEXT>(error, nullptr);
  return RetainLocked(found);
}

PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE hCertStore,
                                           PCCERT_CONTEXT pPrevCertContext) {
  return CertFindCertificateInStore(hCertStore, X509_ASN_ENCODING, 0, CERT_FIND_ANY, nullptr,
                                    pPrevCertContext);
}

BOOL CertDeleteCertificateFromStore(PCCERT_CONTEXT pCertContext) {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  CertObject* cert = AsCert(pCertContext);
  if (!cert) return Fail(E_INVALIDARG, FALSE);
  StoreObject* store = cert->store;
  BOOL removed = FALSE;
  if (store) {
    auto at = std::find(store->certs.begin(), store->certs.end(), cert);
    if (at != store->certs.end()) {
      store->certs.erase(at);
      cert->store = nullptr;
      cert->hCertStore = nullptr;
      ReleaseLocked(cert);  // the store's reference
      removed = TRUE;
    }
  }
  ReleaseLocked(cert);  // the caller's
  return removed ? TRUE : Fail(CRYPT_E_NOT_FOUND, FALSE);
}

DWORD CertGetNameStringW(PCCERT_CONTEXT pCertContext, DWORD dwType, DWORD dwFlags, void*,
                         LPWSTR pszNameString, DWORD cchNameString) {
  std::u16string name;
  {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    CertObject* cert = AsCert(pCertContext);
    if (cert)
      name = Utf8ToUtf16Text(NameOf(cert->x509, dwType, (dwFlags & CERT_NAME_ISSUER_FLAG) != 0));
  }
  const DWORD needed = static_cast<DWORD>(name.size()) + 1;
  if (!pszNameString || cchNameString == 0) return needed;
  const DWORD units = std::min<DWORD>(needed - 1, cchNameString - 1);
  std::copy_n(name.data(), units, pszNameString);
  pszNameString[units] = 0;
  return units + 1;
}

// ---- Messages ---------------------------------------------------------------------

DWORD CryptMsgCalculateEncodedLength(DWORD dwMsgEncodingType, DWORD, DWORD dwMsgType,
                                     const void* pvMsgEncodeInfo, LPSTR, DWORD cbData) {
  MsgObject probe;
  if (!ReadEnvelopeInfo(dwMsgEncodingType, dwMsgType, pvMsgEncodeInfo, &probe)) return 0;
  // Stream ciphers and RSA key transport give messages whose size depends
  // only on the content size and the recipients' keys, so a message of as
  // many zero bytes has the size; block ciphers get a block of room.
  std::vector<BYTE> encoded;
  if (!EncodeEnvelope(probe, std::string(cbData, '\0'), &encoded)) return 0;
  return static_cast<DWORD>(encoded.size()) + 16;
}

HCRYPTMSG CryptMsgOpenToEncode(DWORD dwMsgEncodingType, DWORD, DWORD dwMsgType,
                               const void* pvMsgEncodeInfo, LPSTR, const void* pStreamInfo) {
  if (pStreamInfo) return Fail<HCRYPTMSG>(E_INVALIDARG, nullptr);
  auto msg = std::make_unique<MsgObject>();
  if (!ReadEnvelopeInfo(dwMsgEncodingType, dwMsgType, pvMsgEncodeInfo, msg.get()))
    return nullptr;
  return msg.release();
}

BOOL CryptMsgUpdate(HCRYPTMSG hCryptMsg, const BYTE* pbData, DWORD cbData, BOOL fFinal) {
  MsgObject* msg = AsMsg(hCryptMsg);
  if (!msg || msg->final || (!pbData && cbData)) return Fail(E_INVALIDARG, FALSE);
  if (cbData) msg->content.append(reinterpret_cast<const char*>(pbData), cbData);
  if (!fFinal) return TRUE;
  msg->final = true;
  const bool ok = EncodeEnvelope(*msg, msg->content, &msg->encoded);
  OPENSSL_cleanse(msg->content.data(), msg->content.size());
  msg->content.clear();
  return ok ? TRUE : FALSE;
}

BOOL CryptMsgGetParam(HCRYPTMSG hCryptMsg, DWORD dwParamType, DWORD, void* pvData,
                      DWORD* pcbData) {
  MsgObject* msg = AsMsg(hCryptMsg);
  if (!msg || !pcbData || dwParamType != CMSG_CONTENT_PARAM) return Fail(E_INVALIDARG, FALSE);
  if (!msg->final || msg->encoded.empty()) return Fail(CRYPT_E_STREAM_MSG_NOT_READY, FALSE);
  const DWORD size = static_cast<DWORD>(msg->encoded.size());
  if (!pvData) {
    *pcbData = size;
    return TRUE;
  }
  if (*pcbData < size) {
    *pcbData = size;
    return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  }
  std::memcpy(pvData, msg->encoded.data(), size);
  *pcbData = size;
  return TRUE;
}

BOOL CryptMsgClose(HCRYPTMSG hCryptMsg) {
  if (!hCryptMsg) return TRUE;
  MsgObject* msg = AsMsg(hCryptMsg);
  if (!msg) return Fail(E_INVALIDARG, FALSE);
  delete msg;
  return TRUE;
}

// ---- Providers, random bytes and hashes ---------------------------------------------

BOOL CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR szContainer, LPCSTR, DWORD dwProvType,
                          DWORD dwFlags) {
  if (!phProv) return Fail(E_INVALIDARG, FALSE);
  *phProv = 0;
  if (dwProvType != PROV_RSA_FULL && dwProvType != PROV_RSA_AES)
    return Fail(NTE_BAD_PROV_TYPE, FALSE);
  // Without a name: the user's default container, which is always there.
  const std::string container = szContainer ? szContainer : "";
  if (!container.empty() && !(dwFlags & CRYPT_VERIFYCONTEXT)) {
    std::lock_guard<std::mutex> lock(g_containerMutex);
    std::set<std::string>& containers = Containers();
    const bool exists = containers.count(container) != 0;
    if (dwFlags & CRYPT_DELETEKEYSET) {
      if (!exists) return Fail(NTE_BAD_KEYSET, FALSE);
      containers.erase(container);
      return TRUE;
    }
    if (dwFlags & CRYPT_NEWKEYSET) {
      if (exists) return Fail(NTE_EXISTS, FALSE);
      containers.insert(container);
    } else if (!exists) {
      return Fail(NTE_BAD_KEYSET, FALSE);
    }
  }
  *phProv = reinterpret_cast<HCRYPTPROV>(new ProvObject());
  return TRUE;
}

BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD) {
  ProvObject* prov = AsProv(hProv);
  if (!prov) return Fail(E_INVALIDARG, FALSE);
  delete prov;
  return TRUE;
}

BOOL CryptGenRandom(HCRYPTPROV hProv, DWORD dwLen, BYTE* pbBuffer) {
  if (!AsProv(hProv) || (!pbBuffer && dwLen)) return Fail(E_INVALIDARG, FALSE);
  return FillRandom(pbBuffer, dwLen) ? TRUE : Fail(NTE_FAIL, FALSE);
}

BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTHASH hKey, DWORD,
                     HCRYPTHASH* phHash) {
  if (phHash) *phHash = 0;
  if (!AsProv(hProv) || !phHash || hKey) return Fail(E_INVALIDARG, FALSE);
  const EVP_MD* md = Algid == CALG_SHA1      ? EVP_sha1()
                     : Algid == CALG_MD5     ? EVP_md5()
                     : Algid == CALG_SHA_256 ? EVP_sha256()
                                             : nullptr;
  if (!md) return Fail(NTE_BAD_ALGID, FALSE);
  auto hash = std::make_unique<HashObject>();
  hash->ctx = EVP_MD_CTX_new();
  if (!hash->ctx || EVP_DigestInit_ex(hash->ctx, md, nullptr) != 1) return Fail(NTE_FAIL, FALSE);
  *phHash = reinterpret_cast<HCRYPTHASH>(hash.release());
  return TRUE;
}

BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD) {
  HashObject* hash = AsHash(hHash);
  if (!hash || (!pbData && dwDataLen)) return Fail(E_INVALIDARG, FALSE);
  if (hash->finished) return Fail(NTE_BAD_HASH, FALSE);
  return EVP_DigestUpdate(hash->ctx, pbData, dwDataLen) == 1 ? TRUE : Fail(NTE_FAIL, FALSE);
}

BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen,
                       DWORD) {
  HashObject* hash = AsHash(hHash);
  if (!hash || !pdwDataLen) return Fail(E_INVALIDARG, FALSE);
  const DWORD size = static_cast<DWORD>(EVP_MD_CTX_get_size(hash->ctx));
  if (dwParam == HP_HASHSIZE) {
    if (!pbData) {
      *pdwDataLen = sizeof(DWORD);
      return TRUE;
    }
    if (*pdwDataLen < sizeof(DWORD)) return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
    std::memcpy(pbData, &size, sizeof(DWORD));
    *pdwDataLen = sizeof(DWORD);
    return TRUE;
  }
  if (dwParam != HP_HASHVAL) return Fail(E_INVALIDARG, FALSE);
  if (!pbData) {
    *pdwDataLen = size;
    return TRUE;
  }
  if (*pdwDataLen < size) {
    *pdwDataLen = size;
    return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  }
  if (!hash->finished) {
    hash->value.resize(size);
    unsigned int written = 0;
    if (EVP_DigestFinal_ex(hash->ctx, hash->value.data(), &written) != 1)
      return Fail(NTE_FAIL, FALSE);
    hash->finished = true;
  }
  std::memcpy(pbData, hash->value.data(), size);
  *pdwDataLen = size;
  return TRUE;
}

BOOL CryptDestroyHash(HCRYPTHASH hHash) {
  HashObject* hash = AsHash(hHash);
  if (!hash) return Fail(E_INVALIDARG, FALSE);
  delete hash;
  return TRUE;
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
