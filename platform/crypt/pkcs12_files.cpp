// PKCS #12 files: checking, importing into a memory store with the key in a
// new container, and exporting a store with its certificate's key.

#include <openssl/pkcs12.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypt/cert_store_files.h"
#include "platform/crypt/crypto_objects.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {
namespace {

using namespace crypt_internal;

// Converts between PKCS #12 files and certificate stores, with private keys kept in key
// containers. Checking and importing both start from ReadPkcs12, which decodes the outer structure
// without a password. Import puts the certificates into a new memory store and the key into a
// fresh container, and undoes this when a step fails. Export goes the other way: ContainerKeyOf
// follows a certificate's property back to its container, and the key found is packed with the
// store's certificates. Certificate properties and store lists are read under g_storeMutex.
std::unique_ptr<PKCS12, Pkcs12Free> ReadPkcs12(const CRYPT_DATA_BLOB* pPFX) {
  if (!pPFX || !pPFX->pbData || !pPFX->cbData) return nullptr;
  const unsigned char* p = pPFX->pbData;
  return std::unique_ptr<PKCS12, Pkcs12Free>(d2i_PKCS12(nullptr, &p, static_cast<long>(pPFX->cbData)));
}

// A null password and an empty one both come out as an empty string, a difference that matters to
// PKCS #12 and that PFXVerifyPassword makes up for.
std::string PasswordUtf8(LPCWSTR password) {
  return password ? Utf16ToUtf8(password) : std::string();
}

// A fresh container name that no container has.
std::string NewContainerName() {
  BYTE bytes[16];
  // An empty name reports the failure; the import checks for it before creating a container.
  if (!FillRandom(bytes, sizeof bytes)) return {};
  return "pfx-" + HexBytes(bytes, sizeof bytes, nullptr);
}

// Files of older programs protect their certificates with RC2 and their
// keys with 3DES, which only the legacy provider has: they are parsed in
// this layer's own library context, made the thread's default for the call.
class ScopedLegacyContext {
 public:
  // Without a library context nothing is switched and m_previous stays null, so the destructor has
  // nothing to restore.
  ScopedLegacyContext() : m_previous(MessageLibraryContext() ? OSSL_LIB_CTX_set0_default(MessageLibraryContext()) : nullptr) {}
  ~ScopedLegacyContext() {
    if (m_previous) OSSL_LIB_CTX_set0_default(m_previous);
  }
  // A copy would restore the previous context a second time, possibly after another one had been
  // set.
  ScopedLegacyContext(const ScopedLegacyContext&) = delete;
  ScopedLegacyContext& operator=(const ScopedLegacyContext&) = delete;

 private:
  OSSL_LIB_CTX* m_previous;
};

// The private key a certificate's key-provider property leads to, when the
// container holds the certificate's own key; null otherwise.
EVP_PKEY* ContainerKeyOf(CertObject* cert) {
  // Reads the certificate's properties, so the caller must hold g_storeMutex, as the export does.
  auto at = cert->props.find(CERT_KEY_PROV_INFO_PROP_ID);
  if (at == cert->props.end()) return nullptr;
  DWORD provType = 0, keySpec = 0;
  std::u16string container;
  if (!ReadKeyProvInfo(at->second, &provType, &keySpec, &container) || container.empty()) return nullptr;
  ProvObject prov;
  if (!OpenContainer(Utf16ToUtf8(container), &prov) || !prov.key) return nullptr;
  // The property is only a reference and may lead to a container holding another key; exporting
  // that one would pair the certificate with a key that does not fit.
  if (X509_check_private_key(cert->x509, prov.key) != 1) return nullptr;
  EVP_PKEY* key = prov.key;
  // The key's ownership passes to the caller, so prov must no longer refer to it.
  prov.key = nullptr;
  return key;
}

}  // namespace

// TRUE means that the outer structure decodes; it says nothing about the password or the contents.
BOOL PFXIsPFXBlob(CRYPT_DATA_BLOB* pPFX) { return ReadPkcs12(pPFX) ? TRUE : FALSE; }

BOOL PFXVerifyPassword(CRYPT_DATA_BLOB* pPFX, LPCWSTR szPassword, DWORD) {
  std::unique_ptr<PKCS12, Pkcs12Free> p12 = ReadPkcs12(pPFX);
  if (!p12) return Fail(CRYPT_E_ASN1_BADTAG, FALSE);
  std::string password = PasswordUtf8(szPassword);
  // PKCS #12 derives different MAC keys from an empty password and from none, and programs write
  // either. With no password given, both are tried before the file is refused.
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
    // The block keeps the switch as short as the parse, so the certificate and container work
    // below runs under the thread's usual context.
    ScopedLegacyContext legacy;
    parsed = PKCS12_parse(p12.get(), password.c_str(), &key, &leaf, &others);
  }
  OPENSSL_cleanse(password.data(), password.size());
  // A parse failure of whatever cause is reported as a wrong password.
  if (parsed != 1) return Fail<HCERTSTORE>(static_cast<DWORD>(ERROR_INVALID_PASSWORD), nullptr);
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  bool ok = store != nullptr;
  auto addX509 = [&](X509* x509, bool withKey) {
    const std::vector<BYTE> der = CertDer(x509);
    if (der.empty()) return false;
    PCCERT_CONTEXT cert = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
    PCCERT_CONTEXT kept = nullptr;
    // A certificate found twice in the file, such as the leaf repeated among the others, resolves
    // to the entry already in the store and does not fail the import.
    bool added = cert && CertAddCertificateContextToStore(store, cert, CERT_STORE_ADD_USE_EXISTING, &kept);
    if (added && withKey && key) {
      std::string pkcs8 = Pkcs8Of(key);
      const std::string container = NewContainerName();
      // The key is imported for kept, the context the store returned, not for cert: the cleanup
      // below finds containers through the store's own entries.
      added = !pkcs8.empty() && !container.empty() &&
              ImportPrivateKeyForCertificate(kept, container.c_str(), reinterpret_cast<const BYTE*>(pkcs8.data()),
                                             static_cast<DWORD>(pkcs8.size()));
      OPENSSL_cleanse(pkcs8.data(), pkcs8.size());
    }
    CertFreeCertificateContext(kept);
    CertFreeCertificateContext(cert);
    return added;
  };
  // The leaf goes first and is the only one to get the key. The first failure stops the rest, but
  // the parsed objects are released below either way.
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
        // The property is copied out under the lock and the container is deleted after the lock is
        // released.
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
      // The first certificate whose container holds its key becomes the leaf; the rest go along
      // without keys. With A lacking a key and B and C having one, B is the leaf, A and C are
      // extra certificates, and C's key is not exported.
      if (!leaf && (dwFlags & EXPORT_PRIVATE_KEYS)) {
        key.reset(ContainerKeyOf(cert));
        if (key) {
          leaf = cert->x509;
          X509_up_ref(leaf);
          continue;
        }
      }
      // The extra reference keeps the certificate valid after the lock is released, even if the
      // store is closed meanwhile.
      X509_up_ref(cert->x509);
      sk_X509_push(others, cert->x509);
    }
  }
  // Asking for keys when no certificate has one is an error, not a file of certificates only.
  // Without the flag, key and leaf stay null and each certificate goes into others.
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
  const BOOL ok = CopyToBuffer(der, static_cast<DWORD>(size), pPFX->pbData, &pPFX->cbData);
  // The buffer is wiped as well as freed, because it holds the packed private key.
  OPENSSL_clear_free(der, static_cast<size_t>(size));
  return ok;
}

}  // namespace platform
