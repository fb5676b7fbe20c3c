#pragma once

// The signature side's working set of certificates: an in-memory store into
// which the user's signing certificates (the personal store "MY" and the
// digital-ID store) or a signer's certificate are collected, with the checks
// whether a certificate can sign. The outside crypto plug-ins
// "jrsysCryptoDll.dll" and "jrsysMSCryptoDll.dll" are looked for only by
// their absolute paths in the program's folder "plugins/jrsys/x86"; they do
// not exist on this system, so the handles stay null and the CryptoAPI layer
// answers, unless a library is registered under that path (tests).
//
// Beside it, the free functions around certificates: display names,
// subject text, validity, whether a signer is known, the serial text, the
// signing-date text, and the digital-ID store reached through the shared
// dialogs.

#include "api/IPDE_App.h"
#include "api/IPDE_DigitalIdProvider.h"
#include "engine/core/CFX_WideString.h"
#include "platform/crypt/crypto_api.h"
#include "platform/crypt/crypto_libraries.h"

class CSG_CertStore {
 public:
  // The host reaches the digital-ID store through the shared dialogs.
  explicit CSG_CertStore(IPDE_App* pApp = nullptr);
  virtual ~CSG_CertStore();
  CSG_CertStore(const CSG_CertStore&) = delete;
  CSG_CertStore& operator=(const CSG_CertStore&) = delete;

  // 1 when a new empty store was opened; 0 when one is open already.
  int OpenMemoryStore();
  platform::HCERTSTORE GetStore() const { return m_hStore; }
  platform::PCCERT_CONTEXT FirstCertificate();
  platform::PCCERT_CONTEXT NextCertificate(platform::PCCERT_CONTEXT pPrev);
  // The store's copy of the same certificate (the caller frees it), or null.
  platform::PCCERT_CONTEXT FindCertificate(platform::PCCERT_CONTEXT pCert);
  // Adds (replacing an existing copy, properties included); the store's
  // context, which the caller frees, or null.
  platform::PCCERT_CONTEXT AddCertificate(platform::PCCERT_CONTEXT pCert);
  // Key usage absent, zero or with digitalSignature (0x80).
  int IsSigningCertificate(platform::PCCERT_CONTEXT pCert);
  // Its private key can be reached and it may sign.
  int HasUsablePrivateKey(platform::PCCERT_CONTEXT pCert);
  // The certificates of the current user's system stores of those names
  // (with a usable key when requireKey); the number passed on.
  int AddFromSystemStores(const char* const* names, int count, int requireKey);
  int AddDigitalIdCertificates();
  // "MY", then the digital-ID store; the number of distinct certificates
  // that went into the store.
  int CollectSigningCertificates(int requireKey);

  int GetAddedCount() const { return m_nAdded; }
  // The plug-in libraries (null unless both are present).
  platform::HCRYPTLIB GetMSCryptoLibrary() const { return m_hMSCrypto; }
  platform::HCRYPTLIB GetCryptoLibrary() const { return m_hCrypto; }
  bool HasPlugins() const { return m_hMSCrypto && m_hCrypto; }

  // The absolute paths the plug-ins are looked for at.
  static CFX_WideString PluginPath(const char* fileName);

 private:
  IPDE_App* m_pApp;
  platform::HCERTSTORE m_hStore = nullptr;
  int m_nAdded = 0;
  platform::HCRYPTLIB m_hMSCrypto = nullptr;
  platform::HCRYPTLIB m_hCrypto = nullptr;
};

// The subject's simple display name, with " <address>" when asked and known.
CFX_WideString GetCertDisplayName(platform::PCCERT_CONTEXT pCert, int withEmail);
// "CN=..., O=..." in the encoded order.
CFX_WideString GetCertSubjectText(platform::PCCERT_CONTEXT pCert);
// 1 when now (UTC) lies before its start or after its end.
int IsOutsideValidity(platform::PCCERT_CONTEXT pCert);
// 1 when the certificate's chain verifies up to a trusted anchor (with the
// given extra certificates as intermediates) or it is one of the user's own
// IDs (with its key in "MY", or in the digital-ID store); a certificate
// merely copied into some store is not known.
int IsCertificateKnown(IPDE_App* pApp, platform::PCCERT_CONTEXT pCert, const platform::PCCERT_CONTEXT* extras = nullptr,
                       DWORD extraCount = 0);
// Base64 of the serial-number bytes, least significant first (as the
// digital-ID list keeps them); empty for null.
CFX_WideString GetCertSerialText(platform::PCCERT_CONTEXT pCert);
// Now as the host's display text, or as a PDF date "D:YYYYMMDDHHmmSS+HH'mm'"
// with the zone offset of this moment (daylight saving included).
CFX_WideString GetSignDateText(IPDE_App* pApp, int forDisplay);
// The PDF date of a moment (the local time of TZ).
CFX_WideString PdfDateText(time_t moment);

// The digital-ID store through the shared dialogs: synchronised and opened
// (the service keeps the handle), the .pfx of a certificate, the sync.
HCERTSTORE OpenSignDigitalIdStore(IPDE_App* pApp);
int FindSignDigitalIdFile(IPDE_App* pApp, platform::PCCERT_CONTEXT pCert, CFX_WideString& filePath,
                          CFX_WideString& password);
int SyncSignDigitalIds(IPDE_App* pApp);
