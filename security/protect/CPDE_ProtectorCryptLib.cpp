/*
 * Loads the two system libraries on demand and forwards calls to their functions by name. A
 * forward passes its own name and arguments through PDE_CRYPT_FORWARD to Call, which asks Find for
 * the address and calls it. Find keeps each library handle in the object until the destructor
 * frees it. The functions that load and free come from a loader copied at construction, so
 * SetLoader has to run before the objects it is meant for are made.
 */
#include "security/protect/CPDE_ProtectorCryptLib.h"

#include <utility>

#include "platform/crypt/crypto_libraries.h"

namespace {

// Indexed by the Library enum, so the order must match it: 0 is kCrypt32, 2 is kAdvapi32. The null
// at 1 (kThird) makes Find skip the load and report a missing module.
const char16_t* const kLibraryNames[] = {u"crypt32.dll", nullptr, u"advapi32.dll"};

PDE_CryptLibraryLoader PlatformLoader() {
  PDE_CryptLibraryLoader loader;
  // The lambdas capture nothing, which is what lets them convert to the plain function pointers of
  // the loader struct.
  loader.LoadLibrary = [](const char16_t* name) -> void* { return platform::LoadCryptoLibraryW(name); };
  loader.GetProcAddress = [](void* library, const char* name) -> void* {
    return platform::GetCryptoProcAddress(library, name);
  };
  loader.FreeLibrary = [](void* library) -> BOOL { return platform::FreeCryptoLibrary(library); };
  return loader;
}

// Borrowed, not owned. It is read only when an object is constructed, and null selects the
// platform's loader.
const PDE_CryptLibraryLoader* g_pLoader = nullptr;

}  // namespace

CPDE_ProtectorCryptLib::CPDE_ProtectorCryptLib() : m_Loader(g_pLoader ? *g_pLoader : PlatformLoader()) {}

CPDE_ProtectorCryptLib::~CPDE_ProtectorCryptLib() {
  // Frees through the object's own loader copy, so a handle goes back to the loader that produced
  // it even if SetLoader was called in between.
  for (int i = 0; i < kLibraryCount; ++i) {
    if (m_hLibrary[i] && m_Loader.FreeLibrary) m_Loader.FreeLibrary(m_hLibrary[i]);
    m_hLibrary[i] = nullptr;
  }
}

void CPDE_ProtectorCryptLib::SetLoader(const PDE_CryptLibraryLoader* pLoader) { g_pLoader = pLoader; }

void* CPDE_ProtectorCryptLib::GetCrypt32() {
  // A null name makes Find stop after the load step, so this returns the handle, or null with the
  // last error set when the library is missing.
  Find(kCrypt32, nullptr);
  return m_hLibrary[kCrypt32];
}

void* CPDE_ProtectorCryptLib::GetAdvapi32() {
  Find(kAdvapi32, nullptr);
  return m_hLibrary[kAdvapi32];
}

void* CPDE_ProtectorCryptLib::Find(Library library, const char* name) {
  if (!m_bLoaded[library]) {
    // Set before the attempt, so a failed load is remembered as well and later calls fail at once
    // without trying again.
    m_bLoaded[library] = true;
    if (m_Loader.LoadLibrary && kLibraryNames[library])
      m_hLibrary[library] = m_Loader.LoadLibrary(kLibraryNames[library]);
  }
  if (!m_hLibrary[library]) {
    // Set on every call that finds no handle, not just on the first, so the caller can read the
    // reason after each failure.
    platform::SetCryptoLastError(platform::ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (!name) return nullptr;
  void* proc = m_Loader.GetProcAddress ? m_Loader.GetProcAddress(m_hLibrary[library], name) : nullptr;
  // The library is there but lacks the function, or the loader has no GetProcAddress. The other
  // error code above means the library itself is missing.
  if (!proc) platform::SetCryptoLastError(platform::ERROR_PROC_NOT_FOUND);
  return proc;
}

// The return type is deduced from the body, so this definition has to stay above the forwards that
// use it.
template <typename Pointer, typename... Args>
auto CPDE_ProtectorCryptLib::Call(Library library, const char* name, Args... args) {
  using Result = decltype(std::declval<Pointer>()(args...));
  // The address is looked up anew for each call and used at once, while the object still holds the
  // library.
  void* proc = Find(library, name);
  // Result{} is FALSE, 0 or a null handle, depending on the function's return type. The arguments
  // are not touched on this path, so output variables keep what the caller put in them.
  if (!proc) return Result{};
  return reinterpret_cast<Pointer>(proc)(args...);
}

// Each forward calls the function of the same name with its arguments.
#define PDE_CRYPT_FORWARD(library, function, ...) \
  return Call<decltype(&platform::function)>(library, #function, __VA_ARGS__)

// The macro uses the function name twice: as text for the lookup, and through decltype for the
// pointer type. The signature therefore follows the platform's declaration, and the arguments must
// fit it.
platform::HCRYPTMSG CPDE_ProtectorCryptLib::CryptMsgOpenToDecode(DWORD a, DWORD b, DWORD c,
                                                                 platform::HCRYPTPROV d, platform::PCERT_INFO e,
                                                                 const void* f) {
  PDE_CRYPT_FORWARD(kCrypt32, CryptMsgOpenToDecode, a, b, c, d, e, f);
}
BOOL CPDE_ProtectorCryptLib::CryptMsgUpdate(platform::HCRYPTMSG a, const BYTE* b, DWORD c, BOOL d) {
  PDE_CRYPT_FORWARD(kCrypt32, CryptMsgUpdate, a, b, c, d);
}
BOOL CPDE_ProtectorCryptLib::CryptMsgGetParam(platform::HCRYPTMSG a, DWORD b, DWORD c, void* d, DWORD* e) {
  PDE_CRYPT_FORWARD(kCrypt32, CryptMsgGetParam, a, b, c, d, e);
}
BOOL CPDE_ProtectorCryptLib::CryptMsgClose(platform::HCRYPTMSG a) { PDE_CRYPT_FORWARD(kCrypt32, CryptMsgClose, a); }
platform::HCERTSTORE CPDE_ProtectorCryptLib::CertOpenSystemStoreA(platform::HCRYPTPROV a, LPCSTR b) {
  PDE_CRYPT_FORWARD(kCrypt32, CertOpenSystemStoreA, a, b);
}
platform::PCCERT_CONTEXT CPDE_ProtectorCryptLib::CertGetSubjectCertificateFromStore(platform::HCERTSTORE a,
                                                                                    DWORD b,
                                                                                    platform::PCERT_INFO c) {
  PDE_CRYPT_FORWARD(kCrypt32, CertGetSubjectCertificateFromStore, a, b, c);
}
// By the Windows contract, f tells whether the caller has to release the provider handed out in d.
BOOL CPDE_ProtectorCryptLib::CryptAcquireCertificatePrivateKey(platform::PCCERT_CONTEXT a, DWORD b, void* c,
                                                               platform::HCRYPTPROV* d, DWORD* e, BOOL* f) {
  PDE_CRYPT_FORWARD(kCrypt32, CryptAcquireCertificatePrivateKey, a, b, c, d, e, f);
}
BOOL CPDE_ProtectorCryptLib::CryptMsgControl(platform::HCRYPTMSG a, DWORD b, DWORD c, const void* d) {
  PDE_CRYPT_FORWARD(kCrypt32, CryptMsgControl, a, b, c, d);
}
BOOL CPDE_ProtectorCryptLib::CertCloseStore(platform::HCERTSTORE a, DWORD b) {
  PDE_CRYPT_FORWARD(kCrypt32, CertCloseStore, a, b);
}
platform::HCERTSTORE CPDE_ProtectorCryptLib::CertOpenStore(LPCSTR a, DWORD b, platform::HCRYPTPROV c, DWORD d,
                                                           const void* e) {
  PDE_CRYPT_FORWARD(kCrypt32, CertOpenStore, a, b, c, d, e);
}
DWORD CPDE_ProtectorCryptLib::CryptMsgCalculateEncodedLength(DWORD a, DWORD b, DWORD c, const void* d, LPSTR e,
                                                             DWORD f) {
  PDE_CRYPT_FORWARD(kCrypt32, CryptMsgCalculateEncodedLength, a, b, c, d, e, f);
}
platform::HCRYPTMSG CPDE_ProtectorCryptLib::CryptMsgOpenToEncode(DWORD a, DWORD b, DWORD c, const void* d, LPSTR e,
                                                                 const void* f) {
  PDE_CRYPT_FORWARD(kCrypt32, CryptMsgOpenToEncode, a, b, c, d, e, f);
}
// By the Windows contract, the call frees the context passed in b. A loop passes the last result
// back without freeing it, and frees it itself only when leaving early.
platform::PCCERT_CONTEXT CPDE_ProtectorCryptLib::CertEnumCertificatesInStore(platform::HCERTSTORE a,
                                                                             platform::PCCERT_CONTEXT b) {
  PDE_CRYPT_FORWARD(kCrypt32, CertEnumCertificatesInStore, a, b);
}
BOOL CPDE_ProtectorCryptLib::CertAddCertificateContextToStore(platform::HCERTSTORE a, platform::PCCERT_CONTEXT b,
                                                              DWORD c, platform::PCCERT_CONTEXT* d) {
  PDE_CRYPT_FORWARD(kCrypt32, CertAddCertificateContextToStore, a, b, c, d);
}
BOOL CPDE_ProtectorCryptLib::CertSaveStore(platform::HCERTSTORE a, DWORD b, DWORD c, DWORD d, void* e, DWORD f) {
  PDE_CRYPT_FORWARD(kCrypt32, CertSaveStore, a, b, c, d, e, f);
}
BOOL CPDE_ProtectorCryptLib::CryptBinaryToStringA(const BYTE* a, DWORD b, DWORD c, LPSTR d, DWORD* e) {
  PDE_CRYPT_FORWARD(kCrypt32, CryptBinaryToStringA, a, b, c, d, e);
}
BOOL CPDE_ProtectorCryptLib::CryptStringToBinaryA(LPCSTR a, DWORD b, DWORD c, BYTE* d, DWORD* e, DWORD* f,
                                                  DWORD* g) {
  PDE_CRYPT_FORWARD(kCrypt32, CryptStringToBinaryA, a, b, c, d, e, f, g);
}
// Like the enumeration, this frees the previous context given in f.
platform::PCCERT_CONTEXT CPDE_ProtectorCryptLib::CertFindCertificateInStore(platform::HCERTSTORE a, DWORD b,
                                                                            DWORD c, DWORD d, const void* e,
                                                                            platform::PCCERT_CONTEXT f) {
  PDE_CRYPT_FORWARD(kCrypt32, CertFindCertificateInStore, a, b, c, d, e, f);
}
// By the Windows contract, the context is freed even when the deletion fails, so a caller that
// still needs it duplicates it first.
BOOL CPDE_ProtectorCryptLib::CertDeleteCertificateFromStore(platform::PCCERT_CONTEXT a) {
  PDE_CRYPT_FORWARD(kCrypt32, CertDeleteCertificateFromStore, a);
}
BOOL CPDE_ProtectorCryptLib::CertFreeCertificateContext(platform::PCCERT_CONTEXT a) {
  PDE_CRYPT_FORWARD(kCrypt32, CertFreeCertificateContext, a);
}
platform::PCCERT_CONTEXT CPDE_ProtectorCryptLib::CertDuplicateCertificateContext(platform::PCCERT_CONTEXT a) {
  PDE_CRYPT_FORWARD(kCrypt32, CertDuplicateCertificateContext, a);
}
// From here on the forwards use advapi32.dll, which has its own load state: they can work when
// crypt32.dll is missing, and the other way round.
BOOL CPDE_ProtectorCryptLib::CryptAcquireContextA(platform::HCRYPTPROV* a, LPCSTR b, LPCSTR c, DWORD d, DWORD e) {
  PDE_CRYPT_FORWARD(kAdvapi32, CryptAcquireContextA, a, b, c, d, e);
}
BOOL CPDE_ProtectorCryptLib::CryptCreateHash(platform::HCRYPTPROV a, platform::ALG_ID b, platform::HCRYPTHASH c,
                                             DWORD d, platform::HCRYPTHASH* e) {
  PDE_CRYPT_FORWARD(kAdvapi32, CryptCreateHash, a, b, c, d, e);
}
BOOL CPDE_ProtectorCryptLib::CryptHashData(platform::HCRYPTHASH a, const BYTE* b, DWORD c, DWORD d) {
  PDE_CRYPT_FORWARD(kAdvapi32, CryptHashData, a, b, c, d);
}
BOOL CPDE_ProtectorCryptLib::CryptGetHashParam(platform::HCRYPTHASH a, DWORD b, BYTE* c, DWORD* d, DWORD e) {
  PDE_CRYPT_FORWARD(kAdvapi32, CryptGetHashParam, a, b, c, d, e);
}
BOOL CPDE_ProtectorCryptLib::CryptDestroyHash(platform::HCRYPTHASH a) {
  PDE_CRYPT_FORWARD(kAdvapi32, CryptDestroyHash, a);
}
BOOL CPDE_ProtectorCryptLib::CryptReleaseContext(platform::HCRYPTPROV a, DWORD b) {
  PDE_CRYPT_FORWARD(kAdvapi32, CryptReleaseContext, a, b);
}
BOOL CPDE_ProtectorCryptLib::CryptGenRandom(platform::HCRYPTPROV a, DWORD b, BYTE* c) {
  PDE_CRYPT_FORWARD(kAdvapi32, CryptGenRandom, a, b, c);
}
