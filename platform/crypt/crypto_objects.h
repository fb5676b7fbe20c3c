#pragma once

// The objects behind the CryptoAPI stand-in's handles and the helpers its
// sources share: certificate contexts and stores, providers, the library
// context with the legacy provider, names and the caller's-buffer protocol.
// Internal to platform/crypt.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/crypt/crypto_api.h"
#include "platform/crypt/openssl_owners.h"

namespace platform {
namespace crypt_internal {

// One lock for stores, their contents and the reference counts of contexts.
extern std::mutex g_storeMutex;

struct StoreObject;

// A certificate context and what it is made of.
struct CertObject : CERT_CONTEXT {
  static constexpr uint32_t kMagic = 0x43455254;  // "CERT"
  uint32_t magic = kMagic;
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
  static constexpr uint32_t kMagic = 0x53544F52;  // "STOR"
  uint32_t magic = kMagic;
  std::vector<CertObject*> certs;  // one reference each
  std::string filePath;             // a system or file store: changes go there
  bool readOnly = false;
};

struct ProvObject {
  static constexpr uint32_t kMagic = 0x50524F56;  // "PROV"
  uint32_t magic = kMagic;
  EVP_PKEY* key = nullptr;  // the container's private key, when it has one
  DWORD keySpec = AT_KEYEXCHANGE;
  std::string container;    // the named container it was acquired on (empty: none)
  ~ProvObject() {
    magic = 0;
    EVP_PKEY_free(key);
  }
};

// The object of kind T behind a handle (a pointer or a pointer-sized
// number); null for a null handle or one that is not a live T.
template <typename T, typename Handle>
T* ObjectOf(Handle handle) {
  T* object;
  if constexpr (std::is_pointer_v<Handle>)
    object = static_cast<T*>(const_cast<std::remove_const_t<std::remove_pointer_t<Handle>>*>(handle));
  else
    object = reinterpret_cast<T*>(handle);
  return object && object->magic == T::kMagic ? object : nullptr;
}

// Deletes the object behind a handle: FALSE with E_INVALIDARG when it is
// not a live T.
template <typename T, typename Handle>
BOOL DestroyObject(Handle handle) {
  T* object = ObjectOf<T>(handle);
  if (!object) return Fail(E_INVALIDARG, FALSE);
  delete object;
  return TRUE;
}

inline CertObject* AsCert(PCCERT_CONTEXT context) { return ObjectOf<CertObject>(context); }
inline StoreObject* AsStore(HCERTSTORE store) { return ObjectOf<StoreObject>(store); }
inline ProvObject* AsProv(HCRYPTPROV prov) { return ObjectOf<ProvObject>(prov); }

// Under g_storeMutex.
void ReleaseLocked(CertObject* cert);
CertObject* RetainLocked(CertObject* cert);

// A new context over a copy of the DER bytes; null when they are not one
// whole certificate.
CertObject* MakeCert(const BYTE* der, DWORD size);

// DER encodings; empty on failure.
std::vector<BYTE> NameDer(const X509_NAME* name);
std::vector<BYTE> CertDer(const X509* x509);

// UTF-8 to UTF-16, with U+FFFD for what is not UTF-8.
std::u16string Utf8ToUtf16Text(const std::string& text);

// The value of a name entry as UTF-8.
std::string EntryText(const X509_NAME_ENTRY* entry);

std::string HexBytes(const unsigned char* bytes, size_t size, const char* separator);

// Random bytes from the system; false when it gives none.
bool FillRandom(BYTE* out, size_t size);

// RC4 lives in OpenSSL's legacy provider; it is loaded into a library
// context of this layer's own so that nothing else in the process sees
// legacy algorithms.
OSSL_LIB_CTX* MessageLibraryContext();

// A private key from unencrypted PKCS #8 DER; null for anything else.
EVP_PKEY* KeyFromPkcs8(const std::string& der);
// Unencrypted PKCS #8 DER of a key; empty on failure.
std::string Pkcs8Of(EVP_PKEY* key);

// Opens a named container into the provider: 1, or 0 with the error set.
int OpenContainer(const std::string& name, ProvObject* prov);

// The key-provider property: provider type, flags, key kind, then the
// container's UTF-16 name.
std::vector<BYTE> EncodeKeyProvInfo(const CRYPT_KEY_PROV_INFO& info);
bool ReadKeyProvInfo(const std::vector<BYTE>& value, DWORD* provType, DWORD* keySpec,
                     std::u16string* container);

// Calls that fill a caller's buffer: without a buffer, *size is set to the
// bytes needed and *answer to TRUE; with one too small, likewise but
// *answer is FALSE with ERROR_MORE_DATA. True when the buffer takes
// `needed` bytes (the caller then writes them and sets *size).
bool BufferTakes(DWORD needed, const void* buffer, DWORD* size, BOOL* answer);
// Copies `bytes` out through that protocol.
BOOL CopyToBuffer(const void* bytes, DWORD count, void* buffer, DWORD* size);
// A DWORD through the same protocol, except that a buffer too small keeps
// its size.
BOOL CopyDwordToBuffer(DWORD value, void* buffer, DWORD* size);
// Copies UTF-16 text into a caller's buffer of `units` units, cut to fit
// and ended with 0: the units written with the 0, or those needed when
// there is no buffer.
DWORD CopyWideText(const std::u16string& text, LPWSTR buffer, DWORD units);

}  // namespace crypt_internal
}  // namespace platform
