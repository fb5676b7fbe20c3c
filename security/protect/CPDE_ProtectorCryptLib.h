#pragma once

// The security module's binding to the certificate and hash functions:
// "crypt32.dll" and "advapi32.dll" are looked up through platform/crypt's
// library lookup on first use (one attempt each per object, remembered
// whether it worked) and every entry point is resolved by name at each
// call, so a missing library or function makes that call fail (0 or null)
// instead of the program. The lookup can be replaced for tests.

#include "platform/crypt/crypto_api.h"

// How the binding finds libraries and functions.
struct PDE_CryptLibraryLoader {
  void* (*LoadLibrary)(const char16_t* name);
  void* (*GetProcAddress)(void* library, const char* name);
  BOOL (*FreeLibrary)(void* library);
};

class CPDE_ProtectorCryptLib {
 public:
  CPDE_ProtectorCryptLib();
  ~CPDE_ProtectorCryptLib();
  CPDE_ProtectorCryptLib(const CPDE_ProtectorCryptLib&) = delete;
  CPDE_ProtectorCryptLib& operator=(const CPDE_ProtectorCryptLib&) = delete;

  // Replaces the platform's lookup for objects made afterwards; null puts
  // it back.
  static void SetLoader(const PDE_CryptLibraryLoader* pLoader);

  void* GetCrypt32();
  void* GetAdvapi32();

  // crypt32.dll
  platform::HCRYPTMSG CryptMsgOpenToDecode(DWORD dwMsgEncodingType, DWORD dwFlags, DWORD dwMsgType,
                                           platform::HCRYPTPROV hCryptProv, platform::PCERT_INFO pRecipientInfo,
                                           const void* pStreamInfo);
  BOOL CryptMsgUpdate(platform::HCRYPTMSG hCryptMsg, const BYTE* pbData, DWORD cbData, BOOL fFinal);
  BOOL CryptMsgGetParam(platform::HCRYPTMSG hCryptMsg, DWORD dwParamType, DWORD dwIndex, void* pvData,
                        DWORD* pcbData);
  BOOL CryptMsgClose(platform::HCRYPTMSG hCryptMsg);
  platform::HCERTSTORE CertOpenSystemStoreA(platform::HCRYPTPROV hProv, LPCSTR szSubsystemProtocol);
  platform::PCCERT_CONTEXT CertGetSubjectCertificateFromStore(platform::HCERTSTORE hCertStore,
                                                              DWORD dwCertEncodingType,
                                                              platform::PCERT_INFO pCertId);
  BOOL CryptAcquireCertificatePrivateKey(platform::PCCERT_CONTEXT pCert, DWORD dwFlags, void* pvParameters,
                                         platform::HCRYPTPROV* phCryptProv, DWORD* pdwKeySpec,
                                         BOOL* pfCallerFreeProv);
  BOOL CryptMsgControl(platform::HCRYPTMSG hCryptMsg, DWORD dwFlags, DWORD dwCtrlType, const void* pvCtrlPara);
  BOOL CertCloseStore(platform::HCERTSTORE hCertStore, DWORD dwFlags);
  platform::HCERTSTORE CertOpenStore(LPCSTR lpszStoreProvider, DWORD dwEncodingType,
                                     platform::HCRYPTPROV hCryptProv, DWORD dwFlags, const void* pvPara);
  DWORD CryptMsgCalculateEncodedLength(DWORD dwMsgEncodingType, DWORD dwFlags, DWORD dwMsgType,
                                       const void* pvMsgEncodeInfo, LPSTR pszInnerContentObjID, DWORD cbData);
  platform::HCRYPTMSG CryptMsgOpenToEncode(DWORD dwMsgEncodingType, DWORD dwFlags, DWORD dwMsgType,
                                           const void* pvMsgEncodeInfo, LPSTR pszInnerContentObjID,
                                           const void* pStreamInfo);
  platform::PCCERT_CONTEXT CertEnumCertificatesInStore(platform::HCERTSTORE hCertStore,
                                                       platform::PCCERT_CONTEXT pPrevCertContext);
  BOOL CertAddCertificateContextToStore(platform::HCERTSTORE hCertStore, platform::PCCERT_CONTEXT pCertContext,
                                        DWORD dwAddDisposition, platform::PCCERT_CONTEXT* ppStoreContext);
  BOOL CertSaveStore(platform::HCERTSTORE hCertStore, DWORD dwEncodingType, DWORD dwSaveAs, DWORD dwSaveTo,
                     void* pvSaveToPara, DWORD dwFlags);
  BOOL CryptBinaryToStringA(const BYTE* pbBinary, DWORD cbBinary, DWORD dwFlags, LPSTR pszString,
                            DWORD* pcchString);
  BOOL CryptStringToBinaryA(LPCSTR pszString, DWORD cchString, DWORD dwFlags, BYTE* pbBinary, DWORD* pcbBinary,
                            DWORD* pdwSkip, DWORD* pdwFlags);
  platform::PCCERT_CONTEXT CertFindCertificateInStore(platform::HCERTSTORE hCertStore, DWORD dwCertEncodingType,
                                                      DWORD dwFindFlags, DWORD dwFindType, const void* pvFindPara,
                                                      platform::PCCERT_CONTEXT pPrevCertContext);
  BOOL CertDeleteCertificateFromStore(platform::PCCERT_CONTEXT pCertContext);
  // Not in the Windows library list, but needed to free what the calls
  // above hand out; reached through crypt32.dll too.
  BOOL CertFreeCertificateContext(platform::PCCERT_CONTEXT pCertContext);
  platform::PCCERT_CONTEXT CertDuplicateCertificateContext(platform::PCCERT_CONTEXT pCertContext);

  // advapi32.dll
  BOOL CryptAcquireContextA(platform::HCRYPTPROV* phProv, LPCSTR szContainer, LPCSTR szProvider, DWORD dwProvType,
                            DWORD dwFlags);
  BOOL CryptCreateHash(platform::HCRYPTPROV hProv, platform::ALG_ID Algid, platform::HCRYPTHASH hKey,
                       DWORD dwFlags, platform::HCRYPTHASH* phHash);
  BOOL CryptHashData(platform::HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags);
  BOOL CryptGetHashParam(platform::HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen,
                         DWORD dwFlags);
  BOOL CryptDestroyHash(platform::HCRYPTHASH hHash);
  BOOL CryptReleaseContext(platform::HCRYPTPROV hProv, DWORD dwFlags);
  BOOL CryptGenRandom(platform::HCRYPTPROV hProv, DWORD dwLen, BYTE* pbBuffer);

 private:
  enum Library { kCrypt32 = 0, kThird = 1, kAdvapi32 = 2, kLibraryCount = 3 };
  void* Find(Library library, const char* name);
  template <typename Pointer, typename... Args>
  auto Call(Library library, const char* name, Args... args);

  PDE_CryptLibraryLoader m_Loader;
  void* m_hLibrary[kLibraryCount] = {};
  bool m_bLoaded[kLibraryCount] = {};
};
