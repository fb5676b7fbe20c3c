/*
 * Maps Windows library file names to tables of function pointers, so code can look up a function
 * by library and name without a real DLL. The table is built on first use with two built-in
 * libraries, and RegisterCryptoLibrary can add, replace or withdraw entries at run time. Loading
 * hands out the address of a library's record as the handle, and the function lookup casts that
 * handle back. Registration, loading and lookup hold the same mutex while they touch the table.
 */
#include "platform/crypt/crypto_libraries.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/crypt/crypto_api.h"

namespace platform {
namespace {

struct Library {
  bool available = false;
  std::map<std::string, void*> exports;
};

std::mutex g_mutex;

// Folds only A to Z, so "Crypt32.DLL" and "crypt32.dll" give one key while letters outside ASCII
// must match exactly. A null name gives the same key as an empty one.
std::u16string Lower(LPCWSTR name) {
  std::u16string out;
  for (; name && *name; ++name) {
    char16_t c = *name;
    out.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
  }
  return out;
}

// Function pointers do not convert to void* implicitly. The caller of the lookup has to cast back
// to the exact signature, since the table keeps no type.
template <typename F>
void* Proc(F* function) {
  return reinterpret_cast<void*>(function);
}

// Records never go away, so a handle stays valid after its library was
// forgotten (it then finds nothing).
std::map<std::u16string, std::unique_ptr<Library>>& Libraries() {
  // The language makes this first initialisation thread-safe, but not later changes to the map, so
  // callers hold g_mutex for as long as they use the reference.
  static std::map<std::u16string, std::unique_ptr<Library>> libraries = [] {
    std::map<std::u16string, std::unique_ptr<Library>> builtin;
    auto crypt32 = std::make_unique<Library>();
    crypt32->available = true;
    crypt32->exports = {
        {"CertOpenStore", Proc(&CertOpenStore)},
        {"CertOpenSystemStoreA", Proc(&CertOpenSystemStoreA)},
        {"CertCloseStore", Proc(&CertCloseStore)},
        {"CertCreateCertificateContext", Proc(&CertCreateCertificateContext)},
        {"CertDuplicateCertificateContext", Proc(&CertDuplicateCertificateContext)},
        {"CertFreeCertificateContext", Proc(&CertFreeCertificateContext)},
        {"CertAddCertificateContextToStore", Proc(&CertAddCertificateContextToStore)},
        {"CertFindCertificateInStore", Proc(&CertFindCertificateInStore)},
        {"CertEnumCertificatesInStore", Proc(&CertEnumCertificatesInStore)},
        {"CertDeleteCertificateFromStore", Proc(&CertDeleteCertificateFromStore)},
        {"CertGetNameStringW", Proc(&CertGetNameStringW)},
        {"CryptMsgCalculateEncodedLength", Proc(&CryptMsgCalculateEncodedLength)},
        {"CryptMsgOpenToEncode", Proc(&CryptMsgOpenToEncode)},
        {"CryptMsgUpdate", Proc(&CryptMsgUpdate)},
        {"CryptMsgGetParam", Proc(&CryptMsgGetParam)},
        {"CryptMsgClose", Proc(&CryptMsgClose)},
        {"CryptMsgOpenToDecode", Proc(&CryptMsgOpenToDecode)},
        {"CryptMsgControl", Proc(&CryptMsgControl)},
        {"CertEnumSystemStore", Proc(&CertEnumSystemStore)},
        {"CertSaveStore", Proc(&CertSaveStore)},
        {"CertSetCertificateContextProperty", Proc(&CertSetCertificateContextProperty)},
        {"CertGetCertificateContextProperty", Proc(&CertGetCertificateContextProperty)},
        {"CertGetSubjectCertificateFromStore", Proc(&CertGetSubjectCertificateFromStore)},
        {"CryptAcquireCertificatePrivateKey", Proc(&CryptAcquireCertificatePrivateKey)},
        {"CryptBinaryToStringA", Proc(&CryptBinaryToStringA)},
        {"CryptStringToBinaryA", Proc(&CryptStringToBinaryA)},
        {"PFXImportCertStore", Proc(&PFXImportCertStore)},
        {"PFXVerifyPassword", Proc(&PFXVerifyPassword)},
        {"PFXIsPFXBlob", Proc(&PFXIsPFXBlob)},
    };
    builtin[u"crypt32.dll"] = std::move(crypt32);
    auto advapi32 = std::make_unique<Library>();
    advapi32->available = true;
    advapi32->exports = {
        {"CryptAcquireContextA", Proc(&CryptAcquireContextA)},
        {"CryptReleaseContext", Proc(&CryptReleaseContext)},
        {"CryptGenRandom", Proc(&CryptGenRandom)},
        {"CryptCreateHash", Proc(&CryptCreateHash)},
        {"CryptHashData", Proc(&CryptHashData)},
        {"CryptGetHashParam", Proc(&CryptGetHashParam)},
        {"CryptDestroyHash", Proc(&CryptDestroyHash)},
    };
    builtin[u"advapi32.dll"] = std::move(advapi32);
    return builtin;
  }();
  return libraries;
}

}  // namespace

void RegisterCryptoLibrary(LPCWSTR name, const CRYPTO_LIBRARY_EXPORT* exports, size_t count) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The subscript inserts an empty pointer for a new name. A known name keeps its record, so
  // handles already given out see the new table.
  std::unique_ptr<Library>& library = Libraries()[Lower(name)];
  if (!library) library = std::make_unique<Library>();
  library->exports.clear();
  // A non-null table with count 0 still makes the library loadable, just without functions; only a
  // null table makes loading fail.
  library->available = exports != nullptr;
  for (size_t i = 0; exports && i < count; ++i) {
    // Entries lacking a name or a function are skipped, and of two entries with the same name the
    // later one wins.
    if (exports[i].name && exports[i].proc) library->exports[exports[i].name] = exports[i].proc;
  }
}

HCRYPTLIB LoadCryptoLibraryW(LPCWSTR name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Libraries().find(Lower(name));
  if (it == Libraries().end() || !it->second->available) {
    SetCryptoLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Repeated loads of one name return the same handle, and nothing is counted.
  return it->second.get();
}

void* GetCryptoProcAddress(HCRYPTLIB library, LPCSTR name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The cast is unchecked, so the handle must be null or come from LoadCryptoLibraryW.
  auto* record = static_cast<Library*>(library);
  if (record && name) {
    auto it = record->exports.find(name);
    if (it != record->exports.end()) return it->second;
  }
  SetCryptoLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

// Releases nothing, because records are shared and stay in the map; a handle still works after
// this call. The result only tells whether the handle was non-null.
BOOL FreeCryptoLibrary(HCRYPTLIB library) { return library ? TRUE : FALSE; }

}  // namespace platform
