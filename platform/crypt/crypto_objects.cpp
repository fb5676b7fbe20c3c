/*
 * Builds certificate contexts from DER and supplies the conversions and buffer handling that the
 * certificate, provider and message code share. A context owns its encoded bytes, its parsed
 * OpenSSL form and the vectors its public structure points into, and lives by a reference count
 * that is changed under g_storeMutex. Private keys travel as unencrypted PKCS #8, from a
 * container's content to an OpenSSL key and back. Results for callers go through a small set of
 * copy functions that agree on how a needed size is reported.
 */
#include "platform/crypt/crypto_objects.h"

#include <openssl/asn1.h>
#include <openssl/provider.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/crypt/cert_store_files.h"

namespace platform {
namespace {

// Given a null output pointer, the i2d functions allocate the buffer themselves, so it is copied
// and freed here. An error gives a size of zero or less and so an empty vector.
template <typename T>
std::vector<BYTE> DerOf(const T* object, int (*encode)(const T*, unsigned char**)) {
  unsigned char* out = nullptr;
  const int size = encode(object, &out);
  std::vector<BYTE> bytes;
  if (size > 0) bytes.assign(out, out + size);
  OPENSSL_free(out);
  return bytes;
}

// The blob borrows the vector's storage; resizing or destroying the vector leaves it dangling.
CRYPT_INTEGER_BLOB Blob(std::vector<BYTE>& bytes) {
  return CRYPT_INTEGER_BLOB{static_cast<DWORD>(bytes.size()), bytes.data()};
}

// Lowest byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01. GetU32
// reverses it and needs four readable bytes.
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

struct CryptoContext {
  OSSL_LIB_CTX* libctx = nullptr;
};

}  // namespace

namespace crypt_internal {

std::mutex g_storeMutex;

// The caller already holds g_storeMutex. Dropping the last reference runs the destructor, which
// also frees the X509, so the pointer must not be used afterwards unless another reference is
// held.
void ReleaseLocked(CertObject* cert) {
  if (cert && --cert->refs == 0) delete cert;
}

CertObject* RetainLocked(CertObject* cert) {
  if (cert) ++cert->refs;
  return cert;
}

std::vector<BYTE> NameDer(const X509_NAME* name) { return DerOf(name, i2d_X509_NAME); }

std::vector<BYTE> CertDer(const X509* x509) { return DerOf(x509, i2d_X509); }

CertObject* MakeCert(const BYTE* der, DWORD size) {
  if (!der || size == 0) return nullptr;
  const unsigned char* p = der;
  X509* x509 = d2i_X509(nullptr, &p, static_cast<long>(size));
  if (!x509) return nullptr;
  // d2i_X509 moves p past what it parsed and accepts trailing data, so the end has to be compared
  // here.
  if (p != der + size) {  // bytes after the certificate
    X509_free(x509);
    return nullptr;
  }
  auto* cert = new CertObject();
  *static_cast<CERT_CONTEXT*>(cert) = CERT_CONTEXT{};
  cert->x509 = x509;
  cert->der.assign(der, der + size);
  const ASN1_INTEGER* serial = X509_get0_serialNumber(x509);
  // The serial's content bytes as OpenSSL keeps them, highest byte first. Verify in
  // crypto_signatures.cpp builds its serial blob in the same form.
  cert->serial.assign(ASN1_STRING_get0_data(serial),
                      ASN1_STRING_get0_data(serial) + ASN1_STRING_length(serial));
  cert->issuer = NameDer(X509_get_issuer_name(x509));
  cert->subject = NameDer(X509_get_subject_name(x509));
  // The encoded version counts from zero, so an X.509 v3 certificate gives 2.
  cert->info.dwVersion = static_cast<DWORD>(X509_get_version(x509));
  // These blobs point into the object's own vectors. The vectors must be filled before this point
  // and left alone afterwards, and the object must not be copied member by member.
  cert->info.SerialNumber = Blob(cert->serial);
  cert->info.Issuer = Blob(cert->issuer);
  cert->info.Subject = Blob(cert->subject);
  cert->info.Encoded = Blob(cert->der);
  cert->dwCertEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
  cert->pbCertEncoded = cert->der.data();
  cert->cbCertEncoded = size;
  cert->pCertInfo = &cert->info;
  cert->hCertStore = nullptr;
  // The new object starts with one reference, which belongs to the caller, and is in no store.
  return cert;
}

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
      // A stray continuation byte or a lead byte of 0xF8 and above becomes one U+FFFD, and
      // decoding resumes at the next byte.
      cp = 0xFFFD;
      extra = 0;
    }
    // A sequence cut off by the end of the text gives one U+FFFD and ends the conversion, which
    // keeps the loop below from reading past the string.
    if (i + extra >= text.size() && extra) {
      out.push_back(0xFFFD);
      break;
    }
    // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    i += extra + 1;
    if (cp >= 0x10000) {
      // Code points above U+FFFF need a surrogate pair: U+1F600 leaves 0xF600, which splits into
      // D83D and DE00.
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
  // Converts from whichever ASN.1 string type the entry uses. A negative length means failure and
  // leaves the result empty.
  const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
  std::string text;
  if (n > 0) text.assign(reinterpret_cast<char*>(utf8), static_cast<size_t>(n));
  OPENSSL_free(utf8);
  return text;
}

OSSL_LIB_CTX* MessageLibraryContext() {
  static CryptoContext context;
  static std::once_flag once;
  // Runs once per process. If the context cannot be created, that outcome sticks and later calls
  // return null too.
  std::call_once(once, [] {
    OSSL_LIB_CTX* libctx = OSSL_LIB_CTX_new();
    if (!libctx) return;
    // Loading a provider explicitly turns off OpenSSL's automatic loading of the default one in
    // this context, so both are named.
    OSSL_PROVIDER_load(libctx, "default");
    OSSL_PROVIDER_load(libctx, "legacy");
    context.libctx = libctx;
  });
  return context.libctx;
}

EVP_PKEY* KeyFromPkcs8(const std::string& der) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size()));
  if (!info) return nullptr;
  // Bytes left over after the structure make the key invalid, even when the structure itself
  // parsed.
  EVP_PKEY* key = p == reinterpret_cast<const unsigned char*>(der.data()) + der.size()
                      ? EVP_PKCS82PKEY_ex(info, MessageLibraryContext(), nullptr)
                      : nullptr;
  PKCS8_PRIV_KEY_INFO_free(info);
  return key;
}

int OpenContainer(const std::string& name, ProvObject* prov) {
  std::string pkcs8;
  const int read = detail::ReadKeyContainer(name, &pkcs8);
  if (read == 0) return Fail(NTE_BAD_KEYSET, 0);
  if (read < 0) return Fail(NTE_BAD_DATA, 0);
  // An existing container with no content is a success that leaves prov->key null. The key must
  // also be null on entry, because the assignment below does not free an earlier one.
  if (!pkcs8.empty()) {
    prov->key = KeyFromPkcs8(pkcs8);
    // The wipe comes before the check, so the plain key bytes are cleared when parsing fails as
    // well.
    OPENSSL_cleanse(pkcs8.data(), pkcs8.size());
    if (!prov->key) return Fail(NTE_BAD_DATA, 0);
  }
  return 1;
}

bool FillRandom(BYTE* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on until the buffer is full.
    const ssize_t n = getrandom(out + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

// Upper-case pairs with the separator only between them: 0A FF with ":" gives "0A:FF". A null
// separator joins the pairs directly.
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

std::vector<BYTE> EncodeKeyProvInfo(const CRYPT_KEY_PROV_INFO& info) {
  std::vector<BYTE> out;
  PutU32(&out, info.dwProvType);
  PutU32(&out, info.dwFlags);
  PutU32(&out, info.dwKeySpec);
  // The name's length goes in as UTF-16 units without the terminator, so a three-letter name makes
  // 16 + 6 = 22 bytes. A null name counts as length 0.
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
  // The length must match exactly: 22 bytes hold (22 - 16) / 2 = 3 units, and an odd remainder is
  // refused. The outputs are still untouched when this fails.
  if ((value.size() - 16) / 2 != units || (value.size() - 16) % 2) return false;
  *provType = GetU32(value.data());
  *keySpec = GetU32(value.data() + 8);
  container->clear();
  for (uint32_t i = 0; i < units; ++i)
    container->push_back(static_cast<char16_t>(value[16 + 2 * i] | (value[17 + 2 * i] << 8)));
  return true;
}

std::string Pkcs8Of(EVP_PKEY* key) {
  PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
  unsigned char* der = nullptr;
  const int size = info ? i2d_PKCS8_PRIV_KEY_INFO(info, &der) : 0;
  PKCS8_PRIV_KEY_INFO_free(info);
  std::string out;
  if (size > 0) out.assign(reinterpret_cast<const char*>(der), static_cast<size_t>(size));
  // Clears the DER before freeing it, as it is the unencrypted key. The returned string holds the
  // same bytes, and wiping that copy is up to the caller.
  if (der) OPENSSL_clear_free(der, static_cast<size_t>(size));
  return out;
}

bool BufferTakes(DWORD needed, const void* buffer, DWORD* size, BOOL* answer) {
  if (!buffer) {
    *size = needed;
    *answer = TRUE;
    return false;
  }
  if (*size < needed) {
    *size = needed;
    *answer = Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
    return false;
  }
  return true;
}

BOOL CopyToBuffer(const void* bytes, DWORD count, void* buffer, DWORD* size) {
  BOOL answer = TRUE;
  if (!BufferTakes(count, buffer, size, &answer)) return answer;
  // An empty source may have a null pointer, which memcpy must not be given even for zero bytes.
  if (count) std::memcpy(buffer, bytes, count);
  *size = count;
  return TRUE;
}

BOOL CopyDwordToBuffer(DWORD value, void* buffer, DWORD* size) {
  if (!buffer) {
    *size = sizeof(DWORD);
    return TRUE;
  }
  if (*size < sizeof(DWORD)) return Fail(static_cast<DWORD>(ERROR_MORE_DATA), FALSE);
  // memcpy works for a caller's buffer that is not aligned for a DWORD.
  std::memcpy(buffer, &value, sizeof value);
  *size = sizeof(DWORD);
  return TRUE;
}

DWORD CopyWideText(const std::u16string& text, LPWSTR buffer, DWORD units) {
  const DWORD needed = static_cast<DWORD>(text.size()) + 1;
  // Zero units also only reports the size; otherwise units - 1 below would wrap around.
  if (!buffer || units == 0) return needed;
  // "abc" needs 4 units; with room for 3 it copies "ab", adds the 0 and returns 3. A cut text is
  // thus seen only by comparing with the needed size.
  const DWORD written = std::min<DWORD>(needed - 1, units - 1);
  std::copy_n(text.data(), written, buffer);
  buffer[written] = 0;
  return written + 1;
}

}  // namespace crypt_internal
}  // namespace platform
