#include "platform/crypt/crypto_api.h"

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/random.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/crypt/base64_text.h"
#include "platform/crypt/cert_store_files.h"
#include "platform/paths/utf16_conversion.h"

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
  std::map<uint32_t, std::vector<BYTE>> props;  // context properties by id

  ~CertObject() {
    magic = 0;
    X509_free(x509);
  }
};

struct StoreObject {
  uint32_t magic = kStoreMagic;
  std::vector<CertObject*> certs;  // one reference each
  std::string filePath;             // a system or file store: changes go there
  bool readOnly = false;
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
  // Decoding: the message read, and its clear content once decrypted.
  bool decode = false;
  CMS_ContentInfo* cms = nullptr;
  bool decrypted = false;
  ~MsgObject() {
    magic = 0;
    OPENSSL_cleanse(content.data(), content.size());
    CMS_ContentInfo_free(cms);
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
  EVP_PKEY* key = nullptr;  // the container's private key, when it has one
  DWORD keySpec = AT_KEYEXCHANGE;
  std::string container;    // the named container it was acquired on (empty: none)
  ~ProvObject() {
    magic = 0;
    EVP_PKEY_free(key);
  }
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

// A private key from unencrypted PKCS #8 DER; null for anything else.
EVP_PKEY* KeyFromPkcs8(const std::string& der) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size()));
  if (!info) return nullptr;
  EVP_PKEY* key = p == reinterpret_cast<const unsigned char*>(der.data()) + der.size()
                      ? EVP_PKCS82PKEY_ex(info, MessageLibraryContext(), nullptr)
                      : nullptr;
  PKCS8_PRIV_KEY_INFO_free(info);
  return key;
}

// Opens a named container into the provider: 1, or 0 with the error set.
int OpenContainer(const std::string& name, ProvObject* prov) {
  std::string pkcs8;
  const int read = detail::ReadKeyContainer(name, &pkcs8);
  if (read == 0) return Fail(NTE_BAD_KEYSET, 0);
  if (read < 0) return Fail(NTE_BAD_DATA, 0);
  if (!pkcs8.empty()) {
    prov->key = KeyFromPkcs8(pkcs8);
    OPENSSL_cleanse(pkcs8.data(), pkcs8.size());
    if (!prov->key) return Fail(NTE_BAD_DATA, 0);
  }
  return 1;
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

// ---- System stores and properties ----------------------------------------------

constexpr const char* kSystemStores[] = {"MY", "Root", "CA", "AddressBook"};

// The file of a system store of the current user; empty for a name that is
// none of them (compared without case).
std::string SystemStorePath(const std::string& name) {
  for (const char* known : kSystemStores) {
    if (name.size() != std::strlen(known)) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) ==
             std::tolower(static_cast<unsigned char>(known[i]));
    if (!same) continue;
    const std::string folder = GetCertificateStoreFolder();
    return folder.empty() ? std::string() : folder + "/" + known + ".fvcs";
  }
  return {};
}

// Under g_storeMutex.
std::vector<detail::SerializedCert> SnapshotLocked(const StoreObject* store) {
  std::vector<detail::SerializedCert> certs;
  for (const CertObject* cert : store->certs) certs.push_back(detail::SerializedCert{cert->der, cert->props});
  return certs;
}

bool SameBlob(const std::vector<BYTE>& bytes, const CRYPT_INTEGER_BLOB& blob) {
  return blob.cbData == bytes.size() && (bytes.empty() || std::memcmp(blob.pbData, bytes.data(), bytes.size()) == 0);
}

bool SameIssuerAndSerial(const CertObject* cert, const CERT_INFO& id) {
  return SameBlob(cert->issuer, id.Issuer) && SameBlob(cert->serial, id.SerialNumber);
}

void PutU32(std::vector<BYTE>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<BYTE>(v >> (8 * i)));
}

uint32_t GetU32(const BYTE* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

size_t WideLength(const char16_t* text) {
  size_t n = 0;
  while (text && text[n]) ++n;
  return n;
}

// Provider type, flags, key kind, then the container's UTF-16 name.
std::vector<BYTE> EncodeKeyProvInfo(const CRYPT_KEY_PROV_INFO& info) {
  std::vector<BYTE> out;
  PutU32(&out, info.dwProvType);
  PutU32(&out, info.dwFlags);
  PutU32(&out, info.dwKeySpec);
  const size_t units = WideLength(info.pwszContainerName);
  PutU32(&out, static_cast<uint32_t>(units));
  for (size_t i = 0; i < units; ++i) {
    out.push_back(static_cast<BYTE>(info.pwszContainerName[i] & 0xFF));
    out.push_back(static_cast<BYTE>(info.pwszContainerName[i] >> 8));
  }
  return out;
}

bool ReadKeyProvInfo(const std::vector<BYTE>& value, DWORD* provType, DWORD* keySpec,
                     std::u16string* container) {
  if (value.size() < 16) return false;
  const uint32_t units = GetU32(value.data() + 12);
  if ((value.size() - 16) / 2 != units || (value.size() - 16) % 2) return false;
  *provType = GetU32(value.data());
  *keySpec = GetU32(value.data() + 8);
  container->clear();
  for (uint32_t i = 0; i < units; ++i)
    container->push_back(static_cast<char16_t>(value[16 + 2 * i] | (value[17 + 2 * i] << 8)));
  return true;
}

// The record laid out in the caller's buffer, the name behind it.
BOOL DecodeKeyProvInfo(const std::vector<BYTE>& value, void* pvData, DWORD* pcbData) {
  DWORD provType = 0, keySpec = 0;
  std::u16string container;
  if (!ReadKeyProvInfo(value, &provType, &keySpec, &container)) return Fail(ERROR_INVALID_DATA, FALSE);
  const DWORD size = static_cast<DWORD>(sizeof(CRYPT_KEY_PROV_INFO) + (container.size() + 1) * sizeof(char16_t));
  if (!pvData) {
    *pcbData = size;
    return TRUE;
  }
  if (*pcbData < size) {
    *pcbData = size;
    return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  }
  auto* info = static_cast<CRYPT_KEY_PROV_INFO*>(pvData);
  *info = CRYPT_KEY_PROV_INFO{};
  auto* name = reinterpret_cast<char16_t*>(info + 1);
  std::copy(container.begin(), container.end(), name);
  name[container.size()] = 0;
  info->pwszContainerName = name;
  info->dwProvType = provType;
  info->dwKeySpec = keySpec;
  *pcbData = size;
  return TRUE;
}

}  // namespace

DWORD GetCryptoLastError() { return t_lastError; }

void SetCryptoLastError(DWORD error) { t_lastError = error; }

void SecureZeroMemory(void* data, size_t size) {
  if (data && size) OPENSSL_cleanse(data, size);
}

// ---- Certificates and stores ----------------------------------------------------

HCERTSTORE CertOpenStore(LPCSTR lpszStoreProvider, DWORD, HCRYPTPROV, DWORD dwFlags,
                         const void* pvPara) {
  if (lpszStoreProvider == CERT_STORE_PROV_MEMORY) return new StoreObject();
  std::vector<detail::SerializedCert> certs;
  std::string path;
  if (lpszStoreProvider == CERT_STORE_PROV_SERIALIZED) {
    const auto* blob = static_cast<const CRYPT_DATA_BLOB*>(pvPara);
    if (!blob || !blob->pbData || !detail::ParseStore(blob->pbData, blob->cbData, &certs))
      return Fail<HCERTSTORE>(CRYPT_E_FILE_ERROR, nullptr);
  } else if (lpszStoreProvider == CERT_STORE_PROV_FILENAME_A ||
             lpszStoreProvider == CERT_STORE_PROV_FILENAME_W) {
    if (!pvPara) return Fail<HCERTSTORE>(E_INVALIDARG, nullptr);
    path = lpszStoreProvider == CERT_STORE_PROV_FILENAME_A
               ? std::string(static_cast<const char*>(pvPara))
               : Utf16ToUtf8(static_cast<const char16_t*>(pvPara));
  } else if (lpszStoreProvider == CERT_STORE_PROV_SYSTEM_A ||
             lpszStoreProvider == CERT_STORE_PROV_SYSTEM_W) {
    if (!pvPara) return Fail<HCERTSTORE>(E_INVALIDARG, nullptr);
    const std::string name = lpszStoreProvider == CERT_STORE_PROV_SYSTEM_A
                                 ? std::string(static_cast<const char*>(pvPara))
                                 : Utf16ToUtf8(static_cast<const char16_t*>(pvPara));
    path = SystemStorePath(name);
    if (path.empty()) return Fail<HCERTSTORE>(CRYPT_E_NOT_FOUND, nullptr);
  } else {
    return Fail<HCERTSTORE>(E_INVALIDARG, nullptr);
  }
  if (!path.empty()) {
    const int read = detail::ReadStoreFile(path, &certs);
    if (read < 0) return Fail<HCERTSTORE>(CRYPT_E_FILE_ERROR, nullptr);
    if (read == 0 && (dwFlags & CERT_STORE_OPEN_EXISTING_FLAG))
      return Fail<HCERTSTORE>(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), nullptr);
  }
  auto store = std::make_unique<StoreObject>();
  store->filePath = path;
  store->readOnly = (dwFlags & CERT_STORE_READONLY_FLAG) != 0;
  std::lock_guard<std::mutex> lock(g_storeMutex);
  for (const detail::SerializedCert& entry : certs) {
    CertObject* cert = MakeCert(entry.der.data(), static_cast<DWORD>(entry.der.size()));
    if (!cert) continue;  // a certificate this layer cannot read stays in the file
    cert->props = entry.props;
    cert->store = store.get();
    cert->hCertStore = store.get();
    store->certs.push_back(cert);
  }
  return store.release();
}

HCERTSTORE CertOpenSystemStoreA(HCRYPTPROV hProv, LPCSTR szSubsystemProtocol) {
  return CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, hProv, CERT_SYSTEM_STORE_CURRENT_USER,
                       szSubsystemProtocol);
}

BOOL CertEnumSystemStore(DWORD dwFlags, void*, void* pvArg, PFN_CERT_ENUM_SYSTEM_STORE pfnEnum) {
  if (!pfnEnum) return Fail(E_INVALIDARG, FALSE);
  for (const char* name : kSystemStores) {
    const std::u16string wide = Utf8ToUtf16(name);
    if (!pfnEnum(wide.c_str(), dwFlags, nullptr, nullptr, pvArg)) break;
  }
  return TRUE;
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

BOOL CertSaveStore(HCERTSTORE hCertStore, DWORD, DWORD dwSaveAs, DWORD dwSaveTo, void* pvSaveToPara,
                   DWORD) {
  std::vector<BYTE> bytes;
  {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    StoreObject* store = AsStore(hCertStore);
    if (!store || dwSaveAs != CERT_STORE_SAVE_AS_STORE || !pvSaveToPara) return Fail(E_INVALIDARG, FALSE);
    bytes = detail::SerializeStore(SnapshotLocked(store));
  }
  if (dwSaveTo == CERT_STORE_SAVE_TO_FILENAME_A) {
    return detail::WriteFileAtomically(static_cast<const char*>(pvSaveToPara), bytes)
               ? TRUE
               : Fail(CRYPT_E_FILE_ERROR, FALSE);
  }
  if (dwSaveTo != CERT_STORE_SAVE_TO_MEMORY) return Fail(E_INVALIDARG, FALSE);
  auto* blob = static_cast<CRYPT_DATA_BLOB*>(pvSaveToPara);
  const DWORD size = static_cast<DWORD>(bytes.size());
  if (!blob->pbData) {
    blob->cbData = size;
    return TRUE;
  }
  if (blob->cbData < size) {
    blob->cbData = size;
    return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  }
  std::memcpy(blob->pbData, bytes.data(), size);
  blob->cbData = size;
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
  std::unique_lock<std::mutex> lock(g_storeMutex);
  StoreObject* store = AsStore(hCertStore);
  CertObject* cert = AsCert(pCertContext);
  if (!store || !cert) return Fail(E_INVALIDARG, FALSE);
  if (store->readOnly) return Fail(static_cast<DWORD>(ERROR_ACCESS_DENIED), FALSE);
  auto existing = std::find_if(store->certs.begin(), store->certs.end(),
                               [&](CertObject* c) { return SameCertificate(c, cert); });
  CertObject* kept = nullptr;
  bool changed = false;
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
    kept->props = cert->props;  // the store's copy takes the properties along
    kept->store = store;
    kept->hCertStore = store;
    store->certs.push_back(kept);
    changed = true;
  }
  RetainLocked(kept);
  const std::vector<BYTE> der = kept->der;
  const auto props = kept->props;
  const std::string path = store->filePath;
  lock.unlock();
  if (changed && !path.empty()) {
    const bool written = detail::UpdateStoreFile(path, [&](std::vector<detail::SerializedCert>* certs) {
      auto at = std::find_if(certs->begin(), certs->end(),
                             [&](const detail::SerializedCert& c) { return c.der == der; });
      if (at != certs->end())
        at->props = props;
      else
        certs->push_back(detail::SerializedCert{der, props});
    });
    if (!written) {
      CertFreeCertificateContext(kept);
      return Fail(CRYPT_E_FILE_ERROR, FALSE);
    }
  }
  if (ppStoreContext)
    *ppStoreContext = kept;
  else
    CertFreeCertificateContext(kept);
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
  const auto* id = dwFindType == CERT_FIND_SUBJECT_CERT ? static_cast<const CERT_INFO*>(pvFindPara)
                                                        : nullptr;
  CertObject* found = nullptr;
  DWORD error = CRYPT_E_NOT_FOUND;
  if (!store ||
      (dwFindType != CERT_FIND_ANY && dwFindType != CERT_FIND_EXISTING &&
       dwFindType != CERT_FIND_SUBJECT_CERT) ||
      (dwFindType == CERT_FIND_EXISTING && !wanted) || (dwFindType == CERT_FIND_SUBJECT_CERT && !id)) {
    error = E_INVALIDARG;
  } else {
    size_t start = 0;
    if (previous) {
      auto at = std::find(store->certs.begin(), store->certs.end(), previous);
      start = at == store->certs.end() ? store->certs.size()
                                       : static_cast<size_t>(at - store->certs.begin()) + 1;
    }
    for (size_t i = start; i < store->certs.size() && !found; ++i) {
      CertObject* candidate = store->certs[i];
      if (wanted ? SameCertificate(candidate, wanted) : id ? SameIssuerAndSerial(candidate, *id) : true)
        found = candidate;
    }
  }
  ReleaseLocked(previous);
  if (!found) return Fail<PCCERT_CONTEXT>(error, nullptr);
  return RetainLocked(found);
}

PCCERT_CONTEXT CertGetSubjectCertificateFromStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType,
                                                  PCERT_INFO pCertId) {
  if (!pCertId) return Fail<PCCERT_CONTEXT>(E_INVALIDARG, nullptr);
  return CertFindCertificateInStore(hCertStore, dwCertEncodingType, 0, CERT_FIND_SUBJECT_CERT, pCertId,
                                    nullptr);
}

PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE hCertStore,
                                           PCCERT_CONTEXT pPrevCertContext) {
  return CertFindCertificateInStore(hCertStore, X509_ASN_ENCODING, 0, CERT_FIND_ANY, nullptr,
                                    pPrevCertContext);
}

BOOL CertDeleteCertificateFromStore(PCCERT_CONTEXT pCertContext) {
  std::unique_lock<std::mutex> lock(g_storeMutex);
  CertObject* cert = AsCert(pCertContext);
  if (!cert) return Fail(E_INVALIDARG, FALSE);
  StoreObject* store = cert->store;
  BOOL removed = FALSE;
  std::string path;
  std::vector<BYTE> der;
  if (store && store->readOnly) {
    ReleaseLocked(cert);
    return Fail(static_cast<DWORD>(ERROR_ACCESS_DENIED), FALSE);
  }
  if (store) {
    auto at = std::find(store->certs.begin(), store->certs.end(), cert);
    if (at != store->certs.end()) {
      store->certs.erase(at);
      cert->store = nullptr;
      cert->hCertStore = nullptr;
      path = store->filePath;
      der = cert->der;
      ReleaseLocked(cert);  // the store's reference
      removed = TRUE;
    }
  }
  ReleaseLocked(cert);  // the caller's
  lock.unlock();
  if (removed && !path.empty()) {
    const bool written = detail::UpdateStoreFile(path, [&](std::vector<detail::SerializedCert>* certs) {
      certs->erase(std::remove_if(certs->begin(), certs->end(),
                                  [&](const detail::SerializedCert& c) { return c.der == der; }),
                   certs->end());
    });
    if (!written) return Fail(CRYPT_E_FILE_ERROR, FALSE);
  }
  return removed ? TRUE : Fail(CRYPT_E_NOT_FOUND, FALSE);
}

BOOL CertSetCertificateContextProperty(PCCERT_CONTEXT pCertContext, DWORD dwPropId, DWORD,
                                       const void* pvData) {
  std::vector<BYTE> value;
  if (pvData) {
    if (dwPropId == CERT_KEY_PROV_INFO_PROP_ID) {
      value = EncodeKeyProvInfo(*static_cast<const CRYPT_KEY_PROV_INFO*>(pvData));
    } else {
      const auto* blob = static_cast<const CRYPT_DATA_BLOB*>(pvData);
      if (blob->cbData && !blob->pbData) return Fail(E_INVALIDARG, FALSE);
      value.assign(blob->pbData, blob->pbData + blob->cbData);
    }
  }
  std::unique_lock<std::mutex> lock(g_storeMutex);
  CertObject* cert = AsCert(pCertContext);
  if (!cert) return Fail(E_INVALIDARG, FALSE);
  if (cert->store && cert->store->readOnly) return Fail(static_cast<DWORD>(ERROR_ACCESS_DENIED), FALSE);
  if (pvData)
    cert->props[dwPropId] = value;
  else
    cert->props.erase(dwPropId);
  const std::string path = cert->store ? cert->store->filePath : std::string();
  const std::vector<BYTE> der = cert->der;
  lock.unlock();
  if (path.empty()) return TRUE;
  const bool written = detail::UpdateStoreFile(path, [&](std::vector<detail::SerializedCert>* certs) {
    for (detail::SerializedCert& entry : *certs) {
      if (entry.der != der) continue;
      if (pvData)
        entry.props[dwPropId] = value;
      else
        entry.props.erase(dwPropId);
    }
  });
  return written ? TRUE : Fail(CRYPT_E_FILE_ERROR, FALSE);
}

BOOL CertGetCertificateContextProperty(PCCERT_CONTEXT pCertContext, DWORD dwPropId, void* pvData,
                                       DWORD* pcbData) {
  if (!pcbData) return Fail(E_INVALIDARG, FALSE);
  std::vector<BYTE> value;
  {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    CertObject* cert = AsCert(pCertContext);
    if (!cert) return Fail(E_INVALIDARG, FALSE);
    auto at = cert->props.find(dwPropId);
    if (at == cert->props.end()) return Fail(CRYPT_E_NOT_FOUND, FALSE);
    value = at->second;
  }
  if (dwPropId == CERT_KEY_PROV_INFO_PROP_ID) return DecodeKeyProvInfo(value, pvData, pcbData);
  const DWORD size = static_cast<DWORD>(value.size());
  if (!pvData) {
    *pcbData = size;
    return TRUE;
  }
  if (*pcbData < size) {
    *pcbData = size;
    return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  }
  if (size) std::memcpy(pvData, value.data(), size);
  *pcbData = size;
  return TRUE;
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

HCRYPTMSG CryptMsgOpenToDecode(DWORD dwMsgEncodingType, DWORD, DWORD dwMsgType, HCRYPTPROV, PCERT_INFO,
                               const void* pStreamInfo) {
  if (pStreamInfo || !(dwMsgEncodingType & PKCS_7_ASN_ENCODING) ||
      (dwMsgType != 0 && dwMsgType != CMSG_ENVELOPED))
    return Fail<HCRYPTMSG>(E_INVALIDARG, nullptr);
  auto msg = std::make_unique<MsgObject>();
  msg->decode = true;
  return msg.release();
}

namespace {

// Reads the DER message gathered in `content`; FALSE unless it is an
// enveloped message.
BOOL ParseDecodedMessage(MsgObject* msg) {
  OSSL_LIB_CTX* libctx = MessageLibraryContext();
  if (!libctx) return Fail(NTE_FAIL, FALSE);
  CMS_ContentInfo* cms = CMS_ContentInfo_new_ex(libctx, nullptr);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(msg->content.data());
  const unsigned char* end = p + msg->content.size();
  if (!cms || !d2i_CMS_ContentInfo(&cms, &p, static_cast<long>(msg->content.size())) || p != end) {
    CMS_ContentInfo_free(cms);
    return Fail(CRYPT_E_ASN1_BADTAG, FALSE);
  }
  if (OBJ_obj2nid(CMS_get0_type(cms)) != NID_pkcs7_enveloped) {
    CMS_ContentInfo_free(cms);
    return Fail(CRYPT_E_INVALID_MSG_TYPE, FALSE);
  }
  msg->cms = cms;
  return TRUE;
}

CMS_RecipientInfo* RecipientAt(MsgObject* msg, DWORD index) {
  STACK_OF(CMS_RecipientInfo)* infos = msg->cms ? CMS_get0_RecipientInfos(msg->cms) : nullptr;
  if (!infos || index >= static_cast<DWORD>(sk_CMS_RecipientInfo_num(infos))) return nullptr;
  return sk_CMS_RecipientInfo_value(infos, static_cast<int>(index));
}

// The recipient's issuer and serial number as a CERT_INFO laid out in the
// caller's buffer.
BOOL GetRecipientInfo(MsgObject* msg, DWORD index, void* pvData, DWORD* pcbData) {
  CMS_RecipientInfo* ri = RecipientAt(msg, index);
  ASN1_OCTET_STRING* keyId = nullptr;
  X509_NAME* issuer = nullptr;
  ASN1_INTEGER* serial = nullptr;
  if (!ri || CMS_RecipientInfo_type(ri) != CMS_RECIPINFO_TRANS ||
      !CMS_RecipientInfo_ktri_get0_signer_id(ri, &keyId, &issuer, &serial) || !issuer || !serial)
    return Fail(CRYPT_E_NOT_FOUND, FALSE);
  const std::vector<BYTE> issuerDer = NameDer(issuer);
  const BYTE* serialBytes = ASN1_STRING_get0_data(serial);
  const DWORD serialSize = static_cast<DWORD>(ASN1_STRING_length(serial));
  const DWORD size = static_cast<DWORD>(sizeof(CERT_INFO) + issuerDer.size() + serialSize);
  if (!pvData) {
    *pcbData = size;
    return TRUE;
  }
  if (*pcbData < size) {
    *pcbData = size;
    return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  }
  auto* info = static_cast<CERT_INFO*>(pvData);
  *info = CERT_INFO{};
  BYTE* at = reinterpret_cast<BYTE*>(info + 1);
  std::memcpy(at, issuerDer.data(), issuerDer.size());
  info->Issuer = CRYPT_INTEGER_BLOB{static_cast<DWORD>(issuerDer.size()), at};
  at += issuerDer.size();
  std::memcpy(at, serialBytes, serialSize);
  info->SerialNumber = CRYPT_INTEGER_BLOB{serialSize, at};
  *pcbData = size;
  return TRUE;
}

}  // namespace

BOOL CryptMsgControl(HCRYPTMSG hCryptMsg, DWORD, DWORD dwCtrlType, const void* pvCtrlPara) {
  MsgObject* msg = AsMsg(hCryptMsg);
  const auto* para = static_cast<const CMSG_CTRL_DECRYPT_PARA*>(pvCtrlPara);
  if (!msg || !msg->decode || dwCtrlType != CMSG_CTRL_DECRYPT || !para ||
      para->cbSize < sizeof(CMSG_CTRL_DECRYPT_PARA))
    return Fail(E_INVALIDARG, FALSE);
  if (!msg->cms) return Fail(CRYPT_E_STREAM_MSG_NOT_READY, FALSE);
  if (msg->decrypted) return Fail(CRYPT_E_ALREADY_DECRYPTED, FALSE);
  ProvObject* prov = AsProv(para->hCryptProv);
  if (!prov || !prov->key) return Fail(NTE_NO_KEY, FALSE);
  CMS_RecipientInfo* ri = RecipientAt(msg, para->dwRecipientIndex);
  if (!ri || CMS_RecipientInfo_type(ri) != CMS_RECIPINFO_TRANS) return Fail(CRYPT_E_NO_DECRYPT_CERT, FALSE);
  // The recipient info frees the key it holds when it is given another.
  EVP_PKEY_up_ref(prov->key);
  CMS_RecipientInfo_set0_pkey(ri, prov->key);
  const int opened = CMS_RecipientInfo_decrypt(msg->cms, ri);
  CMS_RecipientInfo_set0_pkey(ri, nullptr);
  if (opened != 1) return Fail(CRYPT_E_NO_DECRYPT_CERT, FALSE);
  // The content key is set: the content deciphers as the message is read.
  BIO* content = CMS_dataInit(msg->cms, nullptr);
  if (!content) return Fail(CRYPT_E_MSG_ERROR, FALSE);
  std::string clear;
  char buffer[4096];
  for (;;) {
    const int n = BIO_read(content, buffer, sizeof buffer);
    if (n <= 0) break;
    clear.append(buffer, static_cast<size_t>(n));
  }
  const bool complete = BIO_get_cipher_status(content) == 1;
  BIO_free_all(content);
  OPENSSL_cleanse(buffer, sizeof buffer);
  if (!complete) {
    OPENSSL_cleanse(clear.data(), clear.size());
    return Fail(CRYPT_E_MSG_ERROR, FALSE);
  }
  msg->content = std::move(clear);
  msg->decrypted = true;
  return TRUE;
}

BOOL CryptMsgUpdate(HCRYPTMSG hCryptMsg, const BYTE* pbData, DWORD cbData, BOOL fFinal) {
  MsgObject* msg = AsMsg(hCryptMsg);
  if (!msg || msg->final || (!pbData && cbData)) return Fail(E_INVALIDARG, FALSE);
  if (cbData) msg->content.append(reinterpret_cast<const char*>(pbData), cbData);
  if (!fFinal) return TRUE;
  msg->final = true;
  if (msg->decode) {
    const BOOL parsed = ParseDecodedMessage(msg);
    msg->content.clear();
    return parsed;
  }
  const bool ok = EncodeEnvelope(*msg, msg->content, &msg->encoded);
  OPENSSL_cleanse(msg->content.data(), msg->content.size());
  msg->content.clear();
  return ok ? TRUE : FALSE;
}

BOOL CryptMsgGetParam(HCRYPTMSG hCryptMsg, DWORD dwParamType, DWORD dwIndex, void* pvData,
                      DWORD* pcbData) {
  MsgObject* msg = AsMsg(hCryptMsg);
  if (!msg || !pcbData) return Fail(E_INVALIDARG, FALSE);
  const std::vector<BYTE>* bytes = &msg->encoded;
  std::vector<BYTE> clear;
  if (msg->decode) {
    if (!msg->cms) return Fail(CRYPT_E_STREAM_MSG_NOT_READY, FALSE);
    if (dwParamType == CMSG_RECIPIENT_COUNT_PARAM) {
      const DWORD count = static_cast<DWORD>(sk_CMS_RecipientInfo_num(CMS_get0_RecipientInfos(msg->cms)));
      if (!pvData) {
        *pcbData = sizeof(DWORD);
        return TRUE;
      }
      if (*pcbData < sizeof(DWORD)) return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
      std::memcpy(pvData, &count, sizeof count);
      *pcbData = sizeof(DWORD);
      return TRUE;
    }
    if (dwParamType == CMSG_RECIPIENT_INFO_PARAM) return GetRecipientInfo(msg, dwIndex, pvData, pcbData);
    if (dwParamType != CMSG_CONTENT_PARAM) return Fail(E_INVALIDARG, FALSE);
    if (!msg->decrypted) return Fail(CRYPT_E_STREAM_MSG_NOT_READY, FALSE);
    clear.assign(msg->content.begin(), msg->content.end());
    bytes = &clear;
  } else {
    if (dwParamType != CMSG_CONTENT_PARAM) return Fail(E_INVALIDARG, FALSE);
    if (!msg->final || msg->encoded.empty()) return Fail(CRYPT_E_STREAM_MSG_NOT_READY, FALSE);
  }
  const DWORD size = static_cast<DWORD>(bytes->size());
  BOOL result = TRUE;
  if (!pvData) {
    *pcbData = size;
  } else if (*pcbData < size) {
    *pcbData = size;
    result = Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  } else {
    if (size) std::memcpy(pvData, bytes->data(), size);
    *pcbData = size;
  }
  OPENSSL_cleanse(clear.data(), clear.size());
  return result;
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
  auto prov = std::make_unique<ProvObject>();
  // Without a name: the user's default container, which is always there.
  const std::string container = szContainer ? szContainer : "";
  if (!container.empty() && !(dwFlags & CRYPT_VERIFYCONTEXT)) {
    if (dwFlags & CRYPT_DELETEKEYSET) {
      if (!detail::DeleteKeyContainer(container)) return Fail(NTE_BAD_KEYSET, FALSE);
      return TRUE;
    }
    if (dwFlags & CRYPT_NEWKEYSET) {
      bool exists = false;
      if (!detail::CreateKeyContainer(container, std::string(), &exists))
        return Fail(exists ? NTE_EXISTS : NTE_FAIL, FALSE);
    } else if (!OpenContainer(container, prov.get())) {
      return FALSE;
    }
    prov->container = container;
  }
  *phProv = reinterpret_cast<HCRYPTPROV>(prov.release());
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

// ---- Private keys of certificates -------------------------------------------------

BOOL CryptAcquireCertificatePrivateKey(PCCERT_CONTEXT pCert, DWORD, void*, HCRYPTPROV* phCryptProv,
                                       DWORD* pdwKeySpec, BOOL* pfCallerFreeProv) {
  if (phCryptProv) *phCryptProv = 0;
  if (!pCert || !phCryptProv) return Fail(E_INVALIDARG, FALSE);
  std::vector<BYTE> value;
  X509* x509 = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    CertObject* cert = AsCert(pCert);
    if (!cert) return Fail(E_INVALIDARG, FALSE);
    auto at = cert->props.find(CERT_KEY_PROV_INFO_PROP_ID);
    if (at == cert->props.end()) return Fail(CRYPT_E_NO_KEY_PROPERTY, FALSE);
    value = at->second;
    x509 = cert->x509;
    X509_up_ref(x509);
  }
  DWORD provType = 0, keySpec = 0;
  std::u16string container;
  auto prov = std::make_unique<ProvObject>();
  const bool named = ReadKeyProvInfo(value, &provType, &keySpec, &container) && !container.empty();
  const bool opened = named && OpenContainer(Utf16ToUtf8(container), prov.get());
  // The key must be the one the certificate was made for.
  const bool matches = opened && prov->key && X509_check_private_key(x509, prov->key) == 1;
  X509_free(x509);
  if (!named) return Fail(CRYPT_E_NO_KEY_PROPERTY, FALSE);
  if (!opened) return FALSE;
  if (!matches) return Fail(NTE_NO_KEY, FALSE);
  prov->keySpec = keySpec ? keySpec : AT_KEYEXCHANGE;
  if (pdwKeySpec) *pdwKeySpec = prov->keySpec;
  if (pfCallerFreeProv) *pfCallerFreeProv = TRUE;
  *phCryptProv = reinterpret_cast<HCRYPTPROV>(prov.release());
  return TRUE;
}

BOOL ImportPrivateKeyForCertificate(PCCERT_CONTEXT pCertContext, LPCSTR container, const BYTE* pbPkcs8,
                                    DWORD cbPkcs8) {
  if (!pCertContext || !container || !*container || !pbPkcs8 || !cbPkcs8) return Fail(E_INVALIDARG, FALSE);
  std::string pkcs8(reinterpret_cast<const char*>(pbPkcs8), cbPkcs8);
  EVP_PKEY* key = KeyFromPkcs8(pkcs8);
  bool matches = false;
  {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    CertObject* cert = AsCert(pCertContext);
    matches = cert && key && X509_check_private_key(cert->x509, key) == 1;
  }
  EVP_PKEY_free(key);
  if (!matches) {
    OPENSSL_cleanse(pkcs8.data(), pkcs8.size());
    return Fail(NTE_BAD_DATA, FALSE);
  }
  bool exists = false;
  const bool created = detail::CreateKeyContainer(container, pkcs8, &exists);
  OPENSSL_cleanse(pkcs8.data(), pkcs8.size());
  if (!created) return Fail(exists ? NTE_EXISTS : NTE_FAIL, FALSE);
  std::u16string name = Utf8ToUtf16(container);
  CRYPT_KEY_PROV_INFO info = {};
  info.pwszContainerName = name.data();
  info.dwProvType = PROV_RSA_FULL;
  info.dwKeySpec = AT_KEYEXCHANGE;
  if (!CertSetCertificateContextProperty(pCertContext, CERT_KEY_PROV_INFO_PROP_ID, 0, &info)) {
    detail::DeleteKeyContainer(container);
    return FALSE;
  }
  return TRUE;
}

// ---- PKCS #12 -------------------------------------------------------------------------

namespace {

struct Pkcs12Free {
  void operator()(PKCS12* p) const { PKCS12_free(p); }
};

std::unique_ptr<PKCS12, Pkcs12Free> ReadPkcs12(const CRYPT_DATA_BLOB* pPFX) {
  if (!pPFX || !pPFX->pbData || !pPFX->cbData) return nullptr;
  const unsigned char* p = pPFX->pbData;
  return std::unique_ptr<PKCS12, Pkcs12Free>(d2i_PKCS12(nullptr, &p, static_cast<long>(pPFX->cbData)));
}

std::string PasswordUtf8(LPCWSTR password) {
  return password ? Utf16ToUtf8(password) : std::string();
}

// A fresh container name that no container has.
std::string NewContainerName() {
  BYTE bytes[16];
  if (!FillRandom(bytes, sizeof bytes)) return {};
  return "pfx-" + HexBytes(bytes, sizeof bytes, nullptr);
}

// Files of older programs protect their certificates with RC2 and their
// keys with 3DES, which only the legacy provider has: they are parsed in
// this layer's own library context, made the thread's default for the call.
class ScopedLegacyContext {
 public:
  ScopedLegacyContext() : m_previous(MessageLibraryContext() ? OSSL_LIB_CTX_set0_default(MessageLibraryContext()) : nullptr) {}
  ~ScopedLegacyContext() {
    if (m_previous) OSSL_LIB_CTX_set0_default(m_previous);
  }
  ScopedLegacyContext(const ScopedLegacyContext&) = delete;
  ScopedLegacyContext& operator=(const ScopedLegacyContext&) = delete;

 private:
  OSSL_LIB_CTX* m_previous;
};

}  // namespace

BOOL PFXIsPFXBlob(CRYPT_DATA_BLOB* pPFX) { return ReadPkcs12(pPFX) ? TRUE : FALSE; }

BOOL PFXVerifyPassword(CRYPT_DATA_BLOB* pPFX, LPCWSTR szPassword, DWORD) {
  std::unique_ptr<PKCS12, Pkcs12Free> p12 = ReadPkcs12(pPFX);
  if (!p12) return Fail(CRYPT_E_ASN1_BADTAG, FALSE);
  std::string password = PasswordUtf8(szPassword);
  const bool ok = PKCS12_verify_mac(p12.get(), password.c_str(), static_cast<int>(password.size())) == 1 ||
                  (password.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0) == 1);
  OPENSSL_cleanse(password.data(), password.size());
  return ok ? TRUE : Fail(static_cast<DWORD>(ERROR_INVALID_PASSWORD), FALSE);
}

HCERTSTORE PFXImportCertStore(CRYPT_DATA_BLOB* pPFX, LPCWSTR szPassword, DWORD) {
  std::unique_ptr<PKCS12, Pkcs12Free> p12 = ReadPkcs12(pPFX);
  if (!p12) return Fail<HCERTSTORE>(CRYPT_E_ASN1_BADTAG, nullptr);
  std::string password = PasswordUtf8(szPassword);
  EVP_PKEY* key = nullptr;
  X509* leaf = nullptr;
  STACK_OF(X509)* others = nullptr;
  int parsed = 0;
  {
    ScopedLegacyContext legacy;
    parsed = PKCS12_parse(p12.get(), password.c_str(), &key, &leaf, &others);
  }
  OPENSSL_cleanse(password.data(), password.size());
  if (parsed != 1) return Fail<HCERTSTORE>(static_cast<DWORD>(ERROR_INVALID_PASSWORD), nullptr);
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  bool ok = store != nullptr;
  auto addX509 = [&](X509* x509, bool withKey) {
    unsigned char* der = nullptr;
    const int size = i2d_X509(x509, &der);
    if (size <= 0) return false;
    PCCERT_CONTEXT cert = CertCreateCertificateContext(X509_ASN_ENCODING, der, static_cast<DWORD>(size));
    OPENSSL_free(der);
    PCCERT_CONTEXT kept = nullptr;
    bool added = cert && CertAddCertificateContextToStore(store, cert, CERT_STORE_ADD_USE_EXISTING, &kept);
    if (added && withKey && key) {
      unsigned char* pkcs8 = nullptr;
      PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
      const int length = info ? i2d_PKCS8_PRIV_KEY_INFO(info, &pkcs8) : 0;
      PKCS8_PRIV_KEY_INFO_free(info);
      const std::string container = NewContainerName();
      added = length > 0 && !container.empty() &&
              ImportPrivateKeyForCertificate(kept, container.c_str(), pkcs8, static_cast<DWORD>(length));
      if (pkcs8) OPENSSL_clear_free(pkcs8, static_cast<size_t>(length));
    }
    CertFreeCertificateContext(kept);
    CertFreeCertificateContext(cert);
    return added;
  };
  if (ok && leaf) ok = addX509(leaf, true);
  for (int i = 0; ok && others && i < sk_X509_num(others); ++i) ok = addX509(sk_X509_value(others, i), false);
  EVP_PKEY_free(key);
  X509_free(leaf);
  sk_X509_pop_free(others, X509_free);
  if (!ok) {
    // No container of a failed import stays behind.
    for (PCCERT_CONTEXT c = store ? CertEnumCertificatesInStore(store, nullptr) : nullptr; c;
         c = CertEnumCertificatesInStore(store, c)) {
      std::vector<BYTE> value;
      {
        std::lock_guard<std::mutex> lock(g_storeMutex);
        if (CertObject* cert = AsCert(c)) {
          auto at = cert->props.find(CERT_KEY_PROV_INFO_PROP_ID);
          if (at != cert->props.end()) value = at->second;
        }
      }
      DWORD provType = 0, keySpec = 0;
      std::u16string name;
      if (ReadKeyProvInfo(value, &provType, &keySpec, &name)) detail::DeleteKeyContainer(Utf16ToUtf8(name));
    }
    CertCloseStore(store, 0);
    return Fail<HCERTSTORE>(NTE_FAIL, nullptr);
  }
  return store;
}

// ---- PKCS #12 export ---------------------------------------------------------------------

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct X509NameFree {
  void operator()(X509_NAME* n) const { X509_NAME_free(n); }
};

// The private key a certificate's key-provider property leads to, when the
// container holds the certificate's own key; null otherwise.
EVP_PKEY* ContainerKeyOf(CertObject* cert) {
  auto at = cert->props.find(CERT_KEY_PROV_INFO_PROP_ID);
  if (at == cert->props.end()) return nullptr;
  DWORD provType = 0, keySpec = 0;
  std::u16string container;
  if (!ReadKeyProvInfo(at->second, &provType, &keySpec, &container) || container.empty()) return nullptr;
  ProvObject prov;
  if (!OpenContainer(Utf16ToUtf8(container), &prov) || !prov.key) return nullptr;
  if (X509_check_private_key(cert->x509, prov.key) != 1) return nullptr;
  EVP_PKEY* key = prov.key;
  prov.key = nullptr;
  return key;
}

}  // namespace

BOOL PFXExportCertStoreEx(HCERTSTORE hStore, CRYPT_DATA_BLOB* pPFX, LPCWSTR szPassword, void*, DWORD dwFlags) {
  if (!pPFX) return Fail(E_INVALIDARG, FALSE);
  std::unique_ptr<EVP_PKEY, PkeyFree> key;
  X509* leaf = nullptr;
  STACK_OF(X509)* others = sk_X509_new_null();
  {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    StoreObject* store = AsStore(hStore);
    if (!store || !others) {
      sk_X509_free(others);
      return Fail(E_INVALIDARG, FALSE);
    }
    for (CertObject* cert : store->certs) {
      if (!leaf && (dwFlags & EXPORT_PRIVATE_KEYS)) {
        key.reset(ContainerKeyOf(cert));
        if (key) {
          leaf = cert->x509;
          X509_up_ref(leaf);
          continue;
        }
      }
      X509_up_ref(cert->x509);
      sk_X509_push(others, cert->x509);
    }
  }
  if ((dwFlags & EXPORT_PRIVATE_KEYS) && !key) {
    sk_X509_pop_free(others, X509_free);
    return Fail(NTE_NO_KEY, FALSE);
  }
  std::string password = PasswordUtf8(szPassword);
  // Key and certificate ciphers, iterations and MAC are OpenSSL 3's
  // defaults: PBES2 with AES-256-CBC, HMAC-SHA-256.
  PKCS12* p12 = PKCS12_create(password.c_str(), nullptr, key.get(), leaf, sk_X509_num(others) ? others : nullptr, 0,
                              0, 0, 0, 0);
  OPENSSL_cleanse(password.data(), password.size());
  X509_free(leaf);
  sk_X509_pop_free(others, X509_free);
  if (!p12) return Fail(NTE_FAIL, FALSE);
  unsigned char* der = nullptr;
  const int size = i2d_PKCS12(p12, &der);
  PKCS12_free(p12);
  if (size <= 0) return Fail(NTE_FAIL, FALSE);
  BOOL ok = TRUE;
  if (!pPFX->pbData) {
    pPFX->cbData = static_cast<DWORD>(size);
  } else if (pPFX->cbData < static_cast<DWORD>(size)) {
    pPFX->cbData = static_cast<DWORD>(size);
    ok = Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  } else {
    std::memcpy(pPFX->pbData, der, static_cast<size_t>(size));
    pPFX->cbData = static_cast<DWORD>(size);
  }
  OPENSSL_clear_free(der, static_cast<size_t>(size));
  return ok;
}

// ---- Keys, names and self-signed certificates -------------------------------------------------

namespace {

constexpr uint32_t kKeyMagic = 0x4B455920;  // "KEY "

struct KeyObject {
  uint32_t magic = kKeyMagic;
  EVP_PKEY* key = nullptr;
  DWORD keySpec = AT_KEYEXCHANGE;
  ~KeyObject() {
    magic = 0;
    EVP_PKEY_free(key);
  }
};

KeyObject* AsKey(HCRYPTKEY key) {
  auto* object = reinterpret_cast<KeyObject*>(key);
  return object && object->magic == kKeyMagic ? object : nullptr;
}

// Unencrypted PKCS #8 DER of a key; empty on failure.
std::string Pkcs8Of(EVP_PKEY* key) {
  PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
  unsigned char* der = nullptr;
  const int size = info ? i2d_PKCS8_PRIV_KEY_INFO(info, &der) : 0;
  PKCS8_PRIV_KEY_INFO_free(info);
  std::string out;
  if (size > 0) out.assign(reinterpret_cast<const char*>(der), static_cast<size_t>(size));
  if (der) OPENSSL_clear_free(der, static_cast<size_t>(size));
  return out;
}

struct NameKey {
  const char* key;
  int nid;
};
constexpr NameKey kNameKeys[] = {
    {"CN", NID_commonName},         {"C", NID_countryName},       {"L", NID_localityName},
    {"S", NID_stateOrProvinceName}, {"ST", NID_stateOrProvinceName}, {"STREET", NID_streetAddress},
    {"O", NID_organizationName},    {"OU", NID_organizationalUnitName}, {"T", NID_title},
    {"G", NID_givenName},           {"I", NID_initials},          {"SN", NID_surname},
    {"DC", NID_domainComponent},    {"E", NID_pkcs9_emailAddress}, {"Email", NID_pkcs9_emailAddress}};

bool SameKey(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The object of a name key (or of a dotted identifier); null for neither.
ASN1_OBJECT* NameObject(const std::string& key) {
  for (const NameKey& known : kNameKeys)
    if (SameKey(key, known.key)) return OBJ_nid2obj(known.nid);
  if (!key.empty() && std::isdigit(static_cast<unsigned char>(key[0]))) return OBJ_txt2obj(key.c_str(), 1);
  return nullptr;
}

const char* KeyOfNid(int nid) {
  switch (nid) {
    case NID_commonName: return "CN";
    case NID_countryName: return "C";
    case NID_localityName: return "L";
    case NID_stateOrProvinceName: return "S";
    case NID_streetAddress: return "STREET";
    case NID_organizationName: return "O";
    case NID_organizationalUnitName: return "OU";
    case NID_title: return "T";
    case NID_givenName: return "G";
    case NID_initials: return "I";
    case NID_surname: return "SN";
    case NID_domainComponent: return "DC";
    case NID_pkcs9_emailAddress: return "E";
    default: return nullptr;
  }
}

std::string Trimmed(const std::string& text) {
  size_t from = 0, to = text.size();
  while (from < to && (text[from] == ' ' || text[from] == '\t')) ++from;
  while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
  return text.substr(from, to - from);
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

}  // namespace

BOOL CryptGenKey(HCRYPTPROV hProv, ALG_ID Algid, DWORD dwFlags, HCRYPTKEY* phKey) {
  if (phKey) *phKey = 0;
  ProvObject* prov = AsProv(hProv);
  if (!prov || !phKey) return Fail(E_INVALIDARG, FALSE);
  if (Algid != AT_SIGNATURE && Algid != AT_KEYEXCHANGE) return Fail(NTE_BAD_ALGID, FALSE);
  const unsigned bits = (dwFlags >> 16) ? (dwFlags >> 16) : 2048;
  if (bits < 512 || bits > 16384) return Fail(NTE_BAD_FLAGS, FALSE);
  EVP_PKEY* key = EVP_PKEY_Q_keygen(MessageLibraryContext(), nullptr, "RSA", static_cast<size_t>(bits));
  if (!key) return Fail(NTE_FAIL, FALSE);
  if (!prov->container.empty()) {
    std::string pkcs8 = Pkcs8Of(key);
    const bool kept = !pkcs8.empty() && detail::WriteKeyContainer(prov->container, pkcs8);
    OPENSSL_cleanse(pkcs8.data(), pkcs8.size());
    if (!kept) {
      EVP_PKEY_free(key);
      return Fail(NTE_FAIL, FALSE);
    }
  }
  EVP_PKEY_free(prov->key);
  prov->key = key;
  prov->keySpec = Algid;
  auto object = std::make_unique<KeyObject>();
  EVP_PKEY_up_ref(key);
  object->key = key;
  object->keySpec = Algid;
  *phKey = reinterpret_cast<HCRYPTKEY>(object.release());
  return TRUE;
}

BOOL CryptDestroyKey(HCRYPTKEY hKey) {
  KeyObject* key = AsKey(hKey);
  if (!key) return Fail(E_INVALIDARG, FALSE);
  delete key;
  return TRUE;
}

BOOL CryptSetKeyParam(HCRYPTKEY hKey, DWORD, const BYTE*, DWORD) {
  if (!AsKey(hKey)) return Fail(E_INVALIDARG, FALSE);
  return Fail(NTE_BAD_TYPE, FALSE);
}

BOOL CertStrToNameW(DWORD, LPCWSTR pszX500, DWORD dwStrType, void*, BYTE* pbEncoded, DWORD* pcbEncoded,
                    LPCWSTR* ppszError) {
  if (ppszError) *ppszError = nullptr;
  if (!pszX500 || !pcbEncoded) return Fail(E_INVALIDARG, FALSE);
  const std::u16string text(pszX500);
  const bool byLines = (dwStrType & CERT_NAME_STR_CRLF_FLAG) != 0;
  std::unique_ptr<X509_NAME, X509NameFree> name(X509_NAME_new());
  if (!name) return Fail(NTE_FAIL, FALSE);
  size_t at = 0;
  auto fail = [&](size_t where) {
    if (ppszError) *ppszError = pszX500 + where;
    return Fail(CRYPT_E_INVALID_X500_STRING, FALSE);
  };
  while (at < text.size()) {
    const size_t partStart = at;
    // The key up to "=".
    size_t eq = text.find(u'=', at);
    if (eq == std::u16string::npos) return fail(partStart);
    const std::string key = Trimmed(Utf16ToUtf8(text.substr(at, eq - at)));
    at = eq + 1;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    std::u16string value;
    if (at < text.size() && text[at] == u'"') {
      ++at;
      for (;; ++at) {
        if (at >= text.size()) return fail(partStart);
        if (text[at] == u'"') {
          if (at + 1 < text.size() && text[at + 1] == u'"') {
            value.push_back(u'"');
            ++at;
            continue;
          }
          ++at;
          break;
        }
        value.push_back(text[at]);
      }
      while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    } else {
      while (at < text.size() && !(byLines ? (text[at] == u'\r' || text[at] == u'\n')
                                           : (text[at] == u',' || text[at] == u';'))) {
        value.push_back(text[at]);
        ++at;
      }
    }
    // The separator.
    if (at < text.size()) {
      if (byLines) {
        if (text[at] != u'\r' && text[at] != u'\n') return fail(partStart);
        while (at < text.size() && (text[at] == u'\r' || text[at] == u'\n')) ++at;
      } else {
        if (text[at] != u',' && text[at] != u';') return fail(partStart);
        ++at;
        while (at < text.size() && text[at] == u' ') ++at;
      }
    }
    ASN1_OBJECT* object = NameObject(key);
    if (!object) return fail(partStart);
    const int nid = OBJ_obj2nid(object);
    std::string utf8 = Utf16ToUtf8(value);
    if (!(nid != NID_undef && (nid == NID_countryName || nid == NID_pkcs9_emailAddress))) utf8 = Trimmed(utf8);
    int type = V_ASN1_UTF8STRING;
    if (nid == NID_countryName) type = V_ASN1_PRINTABLESTRING;
    if (nid == NID_pkcs9_emailAddress) type = V_ASN1_IA5STRING;
    bool plain = true;
    for (unsigned char c : utf8) plain = plain && c < 0x80;
    const bool added = (type == V_ASN1_UTF8STRING || plain) &&
                       X509_NAME_add_entry_by_OBJ(name.get(), object, type,
                                                  reinterpret_cast<const unsigned char*>(utf8.data()),
                                                  static_cast<int>(utf8.size()), -1, 0) == 1;
    ASN1_OBJECT_free(object);
    if (!added) return fail(partStart);
  }
  if (X509_NAME_entry_count(name.get()) == 0) return fail(0);
  const std::vector<BYTE> der = NameDer(name.get());
  if (der.empty()) return Fail(NTE_FAIL, FALSE);
  const DWORD size = static_cast<DWORD>(der.size());
  if (!pbEncoded) {
    *pcbEncoded = size;
    return TRUE;
  }
  if (*pcbEncoded < size) {
    *pcbEncoded = size;
    return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  }
  std::memcpy(pbEncoded, der.data(), size);
  *pcbEncoded = size;
  return TRUE;
}

DWORD CertNameToStrW(DWORD, const CERT_NAME_BLOB* pName, DWORD dwStrType, LPWSTR psz, DWORD csz) {
  std::string out;
  if (pName && pName->pbData) {
    const unsigned char* p = pName->pbData;
    std::unique_ptr<X509_NAME, X509NameFree> name(d2i_X509_NAME(nullptr, &p, static_cast<long>(pName->cbData)));
    const bool x500 = (dwStrType & 0xFF) == CERT_X500_NAME_STR;
    for (int i = 0; name && i < X509_NAME_entry_count(name.get()); ++i) {
      const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name.get(), i);
      std::string value = EntryText(entry);
      if (!out.empty()) out += ", ";
      if (!x500) {
        out += value;
        continue;
      }
      const ASN1_OBJECT* object = X509_NAME_ENTRY_get_object(entry);
      const char* key = KeyOfNid(OBJ_obj2nid(object));
      if (key) {
        out += key;
      } else {
        char oid[80];
        OBJ_obj2txt(oid, sizeof oid, object, 1);
        out += oid;
      }
      out += "=";
      const bool quote = value.empty() || value.front() == ' ' || value.back() == ' ' ||
                         value.find_first_of(",+=\"\r\n<>#;") != std::string::npos;
      if (quote) {
        std::string quoted = "\"";
        for (char c : value) {
          if (c == '"') quoted += '"';
          quoted += c;
        }
        value = quoted + "\"";
      }
      out += value;
    }
  }
  const std::u16string wide = Utf8ToUtf16Text(out);
  const DWORD needed = static_cast<DWORD>(wide.size()) + 1;
  if (!psz || csz == 0) return needed;
  const DWORD units = std::min<DWORD>(needed - 1, csz - 1);
  std::copy_n(wide.data(), units, psz);
  psz[units] = 0;
  return units + 1;
}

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
  BOOL ok = TRUE;
  if (!pbEncoded) {
    *pcbEncoded = static_cast<DWORD>(size);
  } else if (*pcbEncoded < static_cast<DWORD>(size)) {
    *pcbEncoded = static_cast<DWORD>(size);
    ok = Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  } else {
    std::memcpy(pbEncoded, der, static_cast<size_t>(size));
    *pcbEncoded = static_cast<DWORD>(size);
  }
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
  unsigned char* der = nullptr;
  const int size = i2d_X509(x509.get(), &der);
  PCCERT_CONTEXT made = size > 0 ? CertCreateCertificateContext(X509_ASN_ENCODING, der, static_cast<DWORD>(size)) : nullptr;
  OPENSSL_free(der);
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

// ---- Trust ------------------------------------------------------------------------------

namespace {

struct X509StoreFree {
  void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct X509StoreCtxFree {
  void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};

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

// ---- Base64 -------------------------------------------------------------------------

BOOL CryptBinaryToStringA(const BYTE* pbBinary, DWORD cbBinary, DWORD dwFlags, LPSTR pszString,
                          DWORD* pcchString) {
  if (!pcchString || (dwFlags & 0xFF) != CRYPT_STRING_BASE64 || (!pbBinary && cbBinary))
    return Fail(E_INVALIDARG, FALSE);
  const std::string plain =
      EncodeBase64(std::string_view(reinterpret_cast<const char*>(pbBinary), cbBinary));
  std::string text;
  for (size_t i = 0; i < plain.size(); i += 64) {
    text.append(plain, i, 64);
    text += "\r\n";
  }
  const DWORD needed = static_cast<DWORD>(text.size()) + 1;
  if (!pszString) {
    *pcchString = needed;
    return TRUE;
  }
  if (*pcchString < needed) {
    *pcchString = needed;
    return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  }
  std::memcpy(pszString, text.c_str(), needed);
  *pcchString = needed - 1;
  return TRUE;
}

BOOL CryptStringToBinaryA(LPCSTR pszString, DWORD cchString, DWORD dwFlags, BYTE* pbBinary,
                          DWORD* pcbBinary, DWORD* pdwSkip, DWORD* pdwFlags) {
  if (!pszString || !pcbBinary || (dwFlags & 0xFF) != CRYPT_STRING_BASE64) return Fail(E_INVALIDARG, FALSE);
  const size_t length = cchString ? cchString : std::strlen(pszString);
  std::string compact;
  for (size_t i = 0; i < length; ++i) {
    const char c = pszString[i];
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    compact.push_back(c);
  }
  std::string bytes;
  if (!DecodeBase64(compact, &bytes)) return Fail(static_cast<DWORD>(ERROR_INVALID_DATA), FALSE);
  const DWORD size = static_cast<DWORD>(bytes.size());
  if (pdwSkip) *pdwSkip = 0;
  if (pdwFlags) *pdwFlags = CRYPT_STRING_BASE64;
  if (!pbBinary) {
    *pcbBinary = size;
    return TRUE;
  }
  if (*pcbBinary < size) {
    *pcbBinary = size;
    return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  }
  if (size) std::memcpy(pbBinary, bytes.data(), size);
  *pcbBinary = size;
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
