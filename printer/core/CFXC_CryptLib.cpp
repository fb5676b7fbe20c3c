#include "printer/core/CFXC_CryptLib.h"

#include "platform/crypt/crypto_libraries.h"
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/ddi/last_error.h"
#include "printer/core/IFXC_CertificateDialogs.h"

namespace {

const FX_WCHAR kCryptUIName[] = u"cryptui.dll";
const FX_WCHAR* const kLibraryNames[] = {u"crypt32.dll", u"advapi32.dll", kCryptUIName};

IFXC_CertificateDialogs* g_pDialogs = nullptr;

// "cryptui.dll" as the platform's loader hands it out: its handle is the
// address of the installed dialogs, its functions call them.
void* const kCryptUIHandle = &g_pDialogs;

BOOL ViewContext(DWORD dwContextType, const void* pvContext, HWND hwnd, LPCWSTR pwszTitle,
                 DWORD dwFlags, void* pvReserved) {
  return g_pDialogs ? g_pDialogs->CryptUIDlgViewContext(dwContextType, pvContext, hwnd, pwszTitle,
                                                        dwFlags, pvReserved)
                    : FALSE;
}

platform::PCCERT_CONTEXT SelectCertificateFromStore(platform::HCERTSTORE hCertStore, HWND hwnd,
                                                    LPCWSTR pwszTitle, LPCWSTR pwszDisplayString,
                                                    DWORD dwDontUseColumn, DWORD dwFlags,
                                                    void* pvReserved) {
  return g_pDialogs ? g_pDialogs->CryptUIDlgSelectCertificateFromStore(
                          hCertStore, hwnd, pwszTitle, pwszDisplayString, dwDontUseColumn,
                          dwFlags, pvReserved)
                    : nullptr;
}

FXC_LIBRARY_LOADER PlatformLoader() {
  FXC_LIBRARY_LOADER loader;
  loader.LoadLibrary = [](const FX_WCHAR* name) -> void* {
    if (std::u16string_view(name) == kCryptUIName) return g_pDialogs ? kCryptUIHandle : nullptr;
    return platform::LoadCryptoLibraryW(name);
  };
  loader.GetProcAddress = [](void* library, const char* name) -> void* {
    if (library != kCryptUIHandle) return platform::GetCryptoProcAddress(library, name);
    if (!g_pDialogs) return nullptr;
    if (!std::strcmp(name, "CryptUIDlgViewContext")) return reinterpret_cast<void*>(&ViewContext);
    if (!std::strcmp(name, "CryptUIDlgSelectCertificateFromStore"))
      return reinterpret_cast<void*>(&SelectCertificateFromStore);
    return nullptr;
  };
  loader.FreeLibrary = [](void* library) -> BOOL {
    return library == kCryptUIHandle ? TRUE : platform::FreeCryptoLibrary(library);
  };
  return loader;
}

const FXC_LIBRARY_LOADER* g_pLoader = nullptr;

}  // namespace

CFXC_CryptLib::CFXC_CryptLib() : m_Loader(g_pLoader ? *g_pLoader : PlatformLoader()) {}

CFXC_CryptLib::~CFXC_CryptLib() {
  for (int i = 0; i < kLibraryCount; ++i) {
    if (m_hLibrary[i] && m_Loader.FreeLibrary) m_Loader.FreeLibrary(m_hLibrary[i]);
  }
}

void CFXC_CryptLib::SetLoader(const FXC_LIBRARY_LOADER* loader) { g_pLoader = loader; }

void CFXC_CryptLib::SetCertificateDialogs(IFXC_CertificateDialogs* dialogs) {
  g_pDialogs = dialogs;
}

void* CFXC_CryptLib::Find(Library library, const char* name) {
  if (!m_bTried[library]) {
    m_bTried[library] = TRUE;
    if (m_Loader.LoadLibrary) m_hLibrary[library] = m_Loader.LoadLibrary(kLibraryNames[library]);
  }
  if (!m_hLibrary[library]) {
    platform::SetLastError(platform::ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* proc = m_Loader.GetProcAddress ? m_Loader.GetProcAddress(m_hLibrary[library], name)
                                       : nullptr;
  if (!proc) platform::SetLastError(platform::ERROR_PROC_NOT_FOUND);
  return proc;
}

template <typename Pointer, typename... Args>
auto CFXC_CryptLib::Call(Library library, const char* name, Args... args) {
  using Result = decltype(std::declval<Pointer>()(args...));
  void* proc = Find(library, name);
  if (!proc) return Result{};
  const Result result = reinterpret_cast<Pointer>(proc)(args...);
  if (!result) platform::SetLastError(platform::GetCryptoLastError());
  return result;
}

// Each wrapper calls the function of the same name with its arguments.
#define FXC_CRYPT_WRAPPER(library, function, ...) \
  return Call<decltype(&platform::function)>(library, #function, __VA_ARGS__)

BOOL CFXC_CryptLib::CryptMsgUpdate(platform::HCRYPTMSG hCryptMsg, const BYTE* pbData,
                                   DWORD cbData, BOOL fFinal) {
  FXC_CRYPT_WRAPPER(kCrypt32, CryptMsgUpdate, hCryptMsg, pbData, cbData, fFinal);
}

BOOL CFXC_CryptLib::CryptMsgGetParam(platform::HCRYPTMSG hCryptMsg, DWORD dwParamType,
                                     DWORD dwIndex, void* pvData, DWORD* pcbData) {
  FXC_CRYPT_WRAPPER(kCrypt32, CryptMsgGetParam, hCryptMsg, dwParamType, dwIndex, pvData, pcbData);
}

BOOL CFXC_CryptLib::CryptMsgClose(platform::HCRYPTMSG hCryptMsg) {
  FXC_CRYPT_WRAPPER(kCrypt32, CryptMsgClose, hCryptMsg);
}

platform::HCERTSTORE CFXC_CryptLib::CertOpenSystemStoreA(platform::HCRYPTPROV hProv,
                                                         LPCSTR szSubsystemProtocol) {
  FXC_CRYPT_WRAPPER(kCrypt32, CertOpenSystemStoreA, hProv, szSubsystemProtocol);
}

BOOL CFXC_CryptLib::CertCloseStore(platform::HCERTSTORE hCertStore, DWORD dwFlags) {
  FXC_CRYPT_WRAPPER(kCrypt32, CertCloseStore, hCertStore, dwFlags);
}

platform::HCERTSTORE CFXC_CryptLib::CertOpenStore(LPCSTR lpszStoreProvider, DWORD dwEncodingType,
                                                  platform::HCRYPTPROV hCryptProv, DWORD dwFlags,
                                                  const void* pvPara) {
  FXC_CRYPT_WRAPPER(kCrypt32, CertOpenStore, lpszStoreProvider, dwEncodingType, hCryptProv,
                    dwFlags, pvPara);
}

DWORD CFXC_CryptLib::CryptMsgCalculateEncodedLength(DWORD dwMsgEncodingType, DWORD dwFlags,
                                                    DWORD dwMsgType, const void* pvMsgEncodeInfo,
                                                    LPSTR pszInnerContentObjID, DWORD cbData) {
  FXC_CRYPT_WRAPPER(kCrypt32, CryptMsgCalculateEncodedLength, dwMsgEncodingType, dwFlags,
                    dwMsgType, pvMsgEncodeInfo, pszInnerContentObjID, cbData);
}

platform::HCRYPTMSG CFXC_CryptLib::CryptMsgOpenToEncode(DWORD dwMsgEncodingType, DWORD dwFlags,
                                                        DWORD dwMsgType,
                                                        const void* pvMsgEncodeInfo,
                                                        LPSTR pszInnerContentObjID,
                                                        const void* pStreamInfo) {
  FXC_CRYPT_WRAPPER(kCrypt32, CryptMsgOpenToEncode, dwMsgEncodingType, dwFlags, dwMsgType,
                    pvMsgEncodeInfo, pszInnerContentObjID, pStreamInfo);
}

platform::PCCERT_CONTEXT CFXC_CryptLib::CertEnumCertificatesInStore(
    platform::HCERTSTORE hCertStore, platform::PCCERT_CONTEXT pPrevCertContext) {
  FXC_CRYPT_WRAPPER(kCrypt32, CertEnumCertificatesInStore, hCertStore, pPrevCertContext);
}

BOOL CFXC_CryptLib::CertAddCertificateContextToStore(platform::HCERTSTORE hCertStore,
                                                     platform::PCCERT_CONTEXT pCertContext,
                                                     DWORD dwAddDisposition,
                                                     platform::PCCERT_CONTEXT* ppStoreContext) {
  FXC_CRYPT_WRAPPER(kCrypt32, CertAddCertificateContextToStore, hCertStore, pCertContext,
                    dwAddDisposition, ppStoreContext);
}

DWORD CFXC_CryptLib::CertGetNameStringW(platform::PCCERT_CONTEXT pCertContext, DWORD dwType,
                                        DWORD dwFlags, void* pvTypePara, LPWSTR pszNameString,
                                        DWORD cchNameString) {
  FXC_CRYPT_WRAPPER(kCrypt32, CertGetNameStringW, pCertContext, dwType, dwFlags, pvTypePara,
                    pszNameString, cchNameString);
}

platform::PCCERT_CONTEXT CFXC_CryptLib::CertFindCertificateInStore(
    platform::HCERTSTORE hCertStore, DWORD dwCertEncodingType, DWORD dwFindFlags,
    DWORD dwFindType, const void* pvFindPara, platform::PCCERT_CONTEXT pPrevCertContext) {
  FXC_CRYPT_WRAPPER(kCrypt32, CertFindCertificateInStore, hCertStore, dwCertEncodingType,
                    dwFindFlags, dwFindType, pvFindPara, pPrevCertContext);
}

BOOL CFXC_CryptLib::CertDeleteCertificateFromStore(platform::PCCERT_CONTEXT pCertContext) {
  FXC_CRYPT_WRAPPER(kCrypt32, CertDeleteCertificateFromStore, pCertContext);
}

BOOL CFXC_CryptLib::CertFreeCertificateContext(platform::PCCERT_CONTEXT pCertContext) {
  FXC_CRYPT_WRAPPER(kCrypt32, CertFreeCertificateContext, pCertContext);
}

platform::PCCERT_CONTEXT CFXC_CryptLib::CertCreateCertificateContext(DWORD dwCertEncodingType,
                                                                     const BYTE* pbCertEncoded,
                                                                     DWORD cbCertEncoded) {
  FXC_CRYPT_WRAPPER(kCrypt32, CertCreateCertificateContext, dwCertEncodingType, pbCertEncoded,
                    cbCertEncoded);
}

BOOL CFXC_CryptLib::CryptAcquireContextA(platform::HCRYPTPROV* phProv, LPCSTR szContainer,
                                         LPCSTR szProvider, DWORD dwProvType, DWORD dwFlags) {
  FXC_CRYPT_WRAPPER(kAdvapi32, CryptAcquireContextA, phProv, szContainer, szProvider, dwProvType,
                    dwFlags);
}

BOOL CFXC_CryptLib::CryptCreateHash(platform::HCRYPTPROV hProv, platform::ALG_ID Algid,
                                    platform::HCRYPTHASH hKey, DWORD dwFlags,
                                    platform::HCRYPTHASH* phHash) {
  FXC_CRYPT_WRAPPER(kAdvapi32, CryptCreateHash, hProv, Algid, hKey, dwFlags, phHash);
}

BOOL CFXC_CryptLib::CryptHashData(platform::HCRYPTHASH hHash, const BYTE* pbData,
                                  DWORD dwDataLen, DWORD dwFlags) {
  FXC_CRYPT_WRAPPER(kAdvapi32, CryptHashData, hHash, pbData, dwDataLen, dwFlags);
}

BOOL CFXC_CryptLib::CryptGetHashParam(platform::HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData,
                                      DWORD* pdwDataLen, DWORD dwFlags) {
  FXC_CRYPT_WRAPPER(kAdvapi32, CryptGetHashParam, hHash, dwParam, pbData, pdwDataLen, dwFlags);
}

BOOL CFXC_CryptLib::CryptDestroyHash(platform::HCRYPTHASH hHash) {
  FXC_CRYPT_WRAPPER(kAdvapi32, CryptDestroyHash, hHash);
}

BOOL CFXC_CryptLib::CryptReleaseContext(platform::HCRYPTPROV hProv, DWORD dwFlags) {
  FXC_CRYPT_WRAPPER(kAdvapi32, CryptReleaseContext, hProv, dwFlags);
}

BOOL CFXC_CryptLib::CryptGenRandom(platform::HCRYPTPROV hProv, DWORD dwLen, BYTE* pbBuffer) {
  FXC_CRYPT_WRAPPER(kAdvapi32, CryptGenRandom, hProv, dwLen, pbBuffer);
}

BOOL CFXC_CryptLib::CryptUIDlgViewContext(DWORD dwContextType, const void* pvContext, HWND hwnd,
                                          LPCWSTR pwszTitle, DWORD dwFlags, void* pvReserved) {
  return Call<decltype(&ViewContext)>(kCryptUI, "CryptUIDlgViewContext", dwContextType, pvContext,
                                      hwnd, pwszTitle, dwFlags, pvReserved);
}

platform::PCCERT_CONTEXT CFXC_CryptLib::CryptUIDlgSelectCertificateFromStore(
    platform::HCERTSTORE hCertStore, HWND hwnd, LPCWSTR pwszTitle, LPCWSTR pwszDisplayString,
    DWORD dwDontUseColumn, DWORD dwFlags, void* pvReserved) {
  return Call<decltype(&SelectCertificateFromStore)>(
      kCryptUI, "CryptUIDlgSelectCertificateFromStore", hCertStore, hwnd, pwszTitle,
      pwszDisplayString, dwDontUseColumn, dwFlags, pvReserved);
}
