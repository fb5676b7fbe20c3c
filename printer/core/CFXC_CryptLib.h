#pragma once

// The certificate and cryptography functions of the security module, loaded
// by name on first use from "crypt32.dll", "advapi32.dll" (the platform's
// stand-ins, found through its crypto library lookup) and "cryptui.dll" (the
// certificate dialogs that the interface library installs,
// IFXC_CertificateDialogs.h). Each wrapper has the name and arguments of the
// system function. A library is tried once; a library or function that
// cannot be had makes the wrapper answer 0 (null) without calling anything,
// which callers treat as the function's failure. A failing call leaves its
// error in the thread's last error (platform::GetLastError).

#include "engine/core/fx_system.h"
#include "platform/crypt/crypto_api.h"
#include "platform/win_window_types.h"

class IFXC_CertificateDialogs;

// How libraries are found; tests put in their own.
struct FXC_LIBRARY_LOADER {
  void* (*LoadLibrary)(const FX_WCHAR* name) = nullptr;
  void* (*GetProcAddress)(void* library, const char* name) = nullptr;
  BOOL (*FreeLibrary)(void* library) = nullptr;
};

class CFXC_CryptLib {
 public:
  CFXC_CryptLib();
  // Frees the libraries that were loaded.
  ~CFXC_CryptLib();
  CFXC_CryptLib(const CFXC_CryptLib&) = delete;
  CFXC_CryptLib& operator=(const CFXC_CryptLib&) = delete;

  // The loader of objects made from now on; null puts the platform's back.
  static void SetLoader(const FXC_LIBRARY_LOADER* loader);
  // The certificate dialogs that the platform's loader finds as
  // "cryptui.dll" (not owned); null takes them away.
  static void SetCertificateDialogs(IFXC_CertificateDialogs* dialogs);

  // crypt32.dll
  BOOL CryptMsgUpdate(platform::HCRYPTMSG hCryptMsg, const BYTE* pbData, DWORD cbData,
                      BOOL fFinal);
  BOOL CryptMsgGetParam(platform::HCRYPTMSG hCryptMsg, DWORD dwParamType, DWORD dwIndex,
                        void* pvData, DWORD* pcbData);
  // Not among the functions the module used to load: without it every
  // message of an envelope stayed allocated.
  BOOL CryptMsgClose(platform::HCRYPTMSG hCryptMsg);
  platform::HCERTSTORE CertOpenSystemStoreA(platform::HCRYPTPROV hProv, LPCSTR szSubsystemProtocol);
  BOOL CertCloseStore(platform::HCERTSTORE hCertStore, DWORD dwFlags);
  platform::HCERTSTORE CertOpenStore(LPCSTR lpszStoreProvider, DWORD dwEncodingType,
                                     platform::HCRYPTPROV hCryptProv, DWORD dwFlags,
                                     const void* pvPara);
  DWORD CryptMsgCalculateEncodedLength(DWORD dwMsgEncodingType, DWORD dwFlags, DWORD dwMsgType,
                                       const void* pvMsgEncodeInfo, LPSTR pszInnerContentObjID,
                                       DWORD cbData);
  platform::HCRYPTMSG CryptMsgOpenToEncode(DWORD dwMsgEncodingType, DWORD dwFlags,
                                           DWORD dwMsgType, const void* pvMsgEncodeInfo,
                                           LPSTR pszInnerContentObjID, const void* pStreamInfo);
  platform::PCCERT_CONTEXT CertEnumCertificatesInStore(platform::HCERTSTORE hCertStore,
                                                       platform::PCCERT_CONTEXT pPrevCertContext);
  BOOL CertAddCertificateContextToStore(platform::HCERTSTORE hCertStore,
                                        platform::PCCERT_CONTEXT pCertContext,
                                        DWORD dwAddDisposition,
                                        platform::PCCERT_CONTEXT* ppStoreContext);
  DWORD CertGetNameStringW(platform::PCCERT_CONTEXT pCertContext, DWORD dwType, DWORD dwFlags,
                           void* pvTypePara, LPWSTR pszNameString, DWORD cchNameString);
  platform::PCCERT_CONTEXT CertFindCertificateInStore(platform::HCERTSTORE hCertStore,
                                                      DWORD dwCertEncodingType,
                                                      DWORD dwFindFlags, DWORD dwFindType,
                                                      const void* pvFindPara,
                                                      platform::PCCERT_CONTEXT pPrevCertContext);
  BOOL CertDeleteCertificateFromStore(platform::PCCERT_CONTEXT pCertContext);
  BOOL CertFreeCertificateContext(platform::PCCERT_CONTEXT pCertContext);
  platform::PCCERT_CONTEXT CertCreateCertificateContext(DWORD dwCertEncodingType,
                                                        const BYTE* pbCertEncoded,
                                                        DWORD cbCertEncoded);

  // advapi32.dll
  BOOL CryptAcquireContextA(platform::HCRYPTPROV* phProv, LPCSTR szContainer, LPCSTR szProvider,
                            DWORD dwProvType, DWORD dwFlags);
  BOOL CryptCreateHash(platform::HCRYPTPROV hProv, platform::ALG_ID Algid,
                       platform::HCRYPTHASH hKey, DWORD dwFlags, platform::HCRYPTHASH* phHash);
  BOOL CryptHashData(platform::HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen,
                     DWORD dwFlags);
  BOOL CryptGetHashParam(platform::HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData,
                         DWORD* pdwDataLen, DWORD dwFlags);
  BOOL CryptDestroyHash(platform::HCRYPTHASH hHash);
  BOOL CryptReleaseContext(platform::HCRYPTPROV hProv, DWORD dwFlags);
  BOOL CryptGenRandom(platform::HCRYPTPROV hProv, DWORD dwLen, BYTE* pbBuffer);

  // cryptui.dll
  BOOL CryptUIDlgViewContext(DWORD dwContextType, const void* pvContext, HWND hwnd,
                             LPCWSTR pwszTitle, DWORD dwFlags, void* pvReserved);
  platform::PCCERT_CONTEXT CryptUIDlgSelectCertificateFromStore(
      platform::HCERTSTORE hCertStore, HWND hwnd, LPCWSTR pwszTitle, LPCWSTR pwszDisplayString,
      DWORD dwDontUseColumn, DWORD dwFlags, void* pvReserved);

 private:
  enum Library { kCrypt32, kAdvapi32, kCryptUI, kLibraryCount };

  // The function, its library loaded when that was not tried yet; null when
  // either is missing.
  void* Find(Library library, const char* name);
  template <typename Pointer, typename... Args>
  auto Call(Library library, const char* name, Args... args);

  FXC_LIBRARY_LOADER m_Loader;
  void* m_hLibrary[kLibraryCount] = {};
  BOOL m_bTried[kLibraryCount] = {};
};
