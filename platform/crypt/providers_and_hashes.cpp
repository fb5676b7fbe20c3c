// Providers over key containers, their keys, random bytes and hashes, and
// the private keys of certificates.

#include <algorithm>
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

// Wraps OpenSSL digests and keys in heap objects and hands them to callers as numeric handles. A
// provider handle is the entry point for random bytes, hashes and key generation; when it names a
// container, a generated key is also written there. A hash collects data until its value is read
// and then takes no more. Certificates reach their keys through a property that names a container:
// the import writes it, the acquire call reads it back. Handles are given out once their object is
// complete, so a failing call leaves no half-built object behind.
struct HashObject {
  static constexpr uint32_t kMagic = 0x48415348;  // "HASH"
  uint32_t magic = kMagic;
  EVP_MD_CTX* ctx = nullptr;
  bool finished = false;
  std::vector<BYTE> value;
  ~HashObject() {
    magic = 0;
    EVP_MD_CTX_free(ctx);
  }
};

// Owns one reference to the key. CryptGenKey leaves a second one with the provider, so either
// handle can be destroyed first.
struct KeyObject {
  static constexpr uint32_t kMagic = 0x4B455920;  // "KEY "
  uint32_t magic = kMagic;
  EVP_PKEY* key = nullptr;
  DWORD keySpec = AT_KEYEXCHANGE;
  ~KeyObject() {
    magic = 0;
    EVP_PKEY_free(key);
  }
};

HashObject* AsHash(HCRYPTHASH hash) { return ObjectOf<HashObject>(hash); }

KeyObject* AsKey(HCRYPTKEY key) { return ObjectOf<KeyObject>(key); }

}  // namespace

// A container is touched only with a non-empty name and without CRYPT_VERIFYCONTEXT; otherwise the
// provider has none and its generated keys stay in memory. Deletion is tested before creation, so
// it wins when both flags are set.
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
      // Deleting succeeds with *phProv still 0, so the caller has no handle to release.
      if (!detail::DeleteKeyContainer(container)) return Fail(NTE_BAD_KEYSET, FALSE);
      return TRUE;
    }
    if (dwFlags & CRYPT_NEWKEYSET) {
      bool exists = false;
      // The new container starts with empty key data, which CryptGenKey replaces later. The exists
      // flag tells a name already taken from any other failure.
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
  return DestroyObject<ProvObject>(hProv);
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
  // The unique_ptr frees the context on this early return through the destructor of HashObject.
  if (!hash->ctx || EVP_DigestInit_ex(hash->ctx, md, nullptr) != 1) return Fail(NTE_FAIL, FALSE);
  *phHash = reinterpret_cast<HCRYPTHASH>(hash.release());
  return TRUE;
}

BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD) {
  HashObject* hash = AsHash(hHash);
  if (!hash || (!pbData && dwDataLen)) return Fail(E_INVALIDARG, FALSE);
  // The context has been finalized once the value was read, and OpenSSL takes no updates after
  // that.
  if (hash->finished) return Fail(NTE_BAD_HASH, FALSE);
  return EVP_DigestUpdate(hash->ctx, pbData, dwDataLen) == 1 ? TRUE : Fail(NTE_FAIL, FALSE);
}

BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen,
                       DWORD) {
  HashObject* hash = AsHash(hHash);
  if (!hash || !pdwDataLen) return Fail(E_INVALIDARG, FALSE);
  const DWORD size = static_cast<DWORD>(EVP_MD_CTX_get_size(hash->ctx));
  if (dwParam == HP_HASHSIZE) return CopyDwordToBuffer(size, pbData, pdwDataLen);
  if (dwParam != HP_HASHVAL) return Fail(E_INVALIDARG, FALSE);
  BOOL answer = TRUE;
  // The buffer is checked before the digest is closed, so a size query or a short buffer leaves
  // the hash open. With SHA-256, a buffer of 4 bytes is refused for 32, and CryptHashData still
  // works afterwards.
  if (!BufferTakes(size, pbData, pdwDataLen, &answer)) return answer;
  // A digest can be finalized once per initialization, so the result is kept and later reads copy
  // it.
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
  return DestroyObject<HashObject>(hHash);
}

BOOL CryptGenKey(HCRYPTPROV hProv, ALG_ID Algid, DWORD dwFlags, HCRYPTKEY* phKey) {
  if (phKey) *phKey = 0;
  ProvObject* prov = AsProv(hProv);
  if (!prov || !phKey) return Fail(E_INVALIDARG, FALSE);
  if (Algid != AT_SIGNATURE && Algid != AT_KEYEXCHANGE) return Fail(NTE_BAD_ALGID, FALSE);
  // The upper 16 bits of the flags carry the key length: 0x04000000 gives 1024 bits, and 0 there
  // means 2048.
  const unsigned bits = (dwFlags >> 16) ? (dwFlags >> 16) : 2048;
  if (bits < 512 || bits > 16384) return Fail(NTE_BAD_FLAGS, FALSE);
  EVP_PKEY* key = EVP_PKEY_Q_keygen(MessageLibraryContext(), nullptr, "RSA", static_cast<size_t>(bits));
  if (!key) return Fail(NTE_FAIL, FALSE);
  // The container is written before the provider changes, so a failed write leaves the provider
  // with its former key. The PKCS #8 copy is wiped on both outcomes.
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
  // The provider took over the reference from key generation; the key handle needs its own, or
  // destroying one would free the key under the other.
  EVP_PKEY_up_ref(key);
  object->key = key;
  object->keySpec = Algid;
  *phKey = reinterpret_cast<HCRYPTKEY>(object.release());
  return TRUE;
}

BOOL CryptDestroyKey(HCRYPTKEY hKey) {
  return DestroyObject<KeyObject>(hKey);
}

BOOL CryptSetKeyParam(HCRYPTKEY hKey, DWORD, const BYTE*, DWORD) {
  if (!AsKey(hKey)) return Fail(E_INVALIDARG, FALSE);
  return Fail(NTE_BAD_TYPE, FALSE);
}

// ---- Private keys of certificates -------------------------------------------------

BOOL CryptAcquireCertificatePrivateKey(PCCERT_CONTEXT pCert, DWORD, void*, HCRYPTPROV* phCryptProv,
                                       DWORD* pdwKeySpec, BOOL* pfCallerFreeProv) {
  if (phCryptProv) *phCryptProv = 0;
  if (!pCert || !phCryptProv) return Fail(E_INVALIDARG, FALSE);
  std::vector<BYTE> value;
  X509* x509 = nullptr;
  {
    // Only the property bytes and a reference to the X509 are taken under the lock. The container
    // can then be opened without holding it, even if the certificate is freed meanwhile.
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
  // The three outcomes are worked out beforehand so that this one call releases the reference
  // ahead of every return below.
  X509_free(x509);
  if (!named) return Fail(CRYPT_E_NO_KEY_PROPERTY, FALSE);
  if (!opened) return FALSE;
  if (!matches) return Fail(NTE_NO_KEY, FALSE);
  // A property without a key spec counts as a key exchange key.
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
    // The pair is checked before a container is made, so a wrong key leaves nothing behind.
    // Unreadable PKCS #8 data gives a null key and ends in the same NTE_BAD_DATA.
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
    // Without this, the orphaned container would make a second attempt fail with NTE_EXISTS.
    detail::DeleteKeyContainer(container);
    return FALSE;
  }
  return TRUE;
}

}  // namespace platform
