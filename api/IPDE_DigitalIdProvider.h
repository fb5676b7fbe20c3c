#pragma once

// What the security subsystem offers the common-dialogs service for its
// "Add Digital ID" wizard: the six wizard pages, the creation and import of
// digital IDs, and the local digital-ID store. The program installs one at
// start-up; the module named "Signature" hands out the same object.

#include <cstdint>

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

// A certificate store as the signature module's file-based store hands it
// out: the object stays valid until it is closed, whoever closes it.
class PDE_CertStore {
 public:
  virtual ~PDE_CertStore() = default;
  // Closes the store and frees the object; nonzero on success.
  virtual int Close(DWORD dwFlags) = 0;
};
using HCERTSTORE = PDE_CertStore*;
struct CERT_CONTEXT;
using PCCERT_CONTEXT = const CERT_CONTEXT*;

// Closing flag of a store: close it even when certificates are still in use.
constexpr DWORD CERT_CLOSE_STORE_FORCE_FLAG = 1;

inline int CertCloseStore(HCERTSTORE hStore, DWORD dwFlags) {
  return hStore ? hStore->Close(dwFlags) : 0;
}

// The record the wizard pages share for one run (the driver wipes its
// passwords at the end). New IDs get 2048-bit keys unless the user picks
// 1024.
struct DigitalIdWizardData {
  CFX_WideString name;          // subject common name, also the default file name
  CFX_WideString unit;          // organizational unit
  CFX_WideString organization;
  CFX_WideString email;
  CFX_ByteString country;       // two-letter code, empty for none
  int32_t keyAlgorithm = 1;     // 0 1024-bit RSA, 1 2048-bit RSA
  int32_t usage = 2;            // 0 signatures, 1 data encryption, 2 both
  CFX_WideString newFilePath;   // the .pfx file to create
  CFX_WideString newFilePassword;
  CFX_WideString importPath;    // the existing .pfx to import
  CFX_WideString importPassword;
  int32_t createNew = 0;        // 1 a new ID, 0 an existing file
  int32_t windowsStore = 0;     // 1 the personal certificate store, 0 a new PKCS#12 file
};

// The wizard pages (their dialog numbers) and the results of their buttons.
constexpr UINT kCertCreateModePage = 6717;
constexpr UINT kCertImportPage = 6718;
constexpr UINT kCertDetailPage = 6719;
constexpr UINT kCertStoreSelPage = 6720;
constexpr UINT kCertIdentityPage = 6721;
constexpr UINT kFinishCreateCertPage = 6722;
constexpr int kWizardNext = 2857;
constexpr int kWizardBack = 2842;
constexpr int kWizardFinish = 2856;  // on the detail page; the file page ends with IDOK

class IPDE_DigitalIdProvider {
 public:
  virtual ~IPDE_DigitalIdProvider() = default;
  // Builds the page with (host, record, parent), runs it modally and
  // returns its result; IDCANCEL (2) when there is no such page.
  virtual int RunWizardPage(UINT nPage, IPDE_App* pApp, DigitalIdWizardData* pData, HWND hParent) { (void)nPage; (void)pApp; (void)pData; (void)hParent; return 2; }
  // The store of the .pfx file the record names, opened with its password.
  virtual HCERTSTORE ImportPfxFile(DigitalIdWizardData* pData) { (void)pData; return nullptr; }
  // A new self-signed ID as the record describes it.
  virtual HCERTSTORE CreateSelfSignedId(DigitalIdWizardData* pData) { (void)pData; return nullptr; }
  // Records each certificate of the store in the local store and the ID
  // list; 0 when the store or either text is missing.
  virtual int AddDigitalIdsToList(const CFX_WideString& filePath, const CFX_WideString& password, HCERTSTORE hStore) { (void)filePath; (void)password; (void)hStore; return 0; }
  virtual int FindDigitalIdFile(PCCERT_CONTEXT pCert, CFX_WideString& filePath, CFX_WideString& password) { (void)pCert; (void)filePath; (void)password; return 0; }
  // The local digital-ID store, created when missing; the caller owns it.
  virtual HCERTSTORE OpenDigitalIdStoreFile() { return nullptr; }
  virtual int SyncDigitalIdStore() { return 0; }
};

// The provider the program installs at start-up (the digital-ID store of
// the security subsystem), which serves until a module "Signature" offers
// one; the installer keeps it alive.
inline IPDE_DigitalIdProvider*& InstalledDigitalIdProvider() {
  static IPDE_DigitalIdProvider* provider = nullptr;
  return provider;
}
inline void SetDigitalIdProvider(IPDE_DigitalIdProvider* pProvider) { InstalledDigitalIdProvider() = pProvider; }

// The provider of the module named "Signature", else the installed one;
// null without either.
inline IPDE_DigitalIdProvider* GetDigitalIdProvider(IPDE_App* pApp) {
  IPDE_DigitalIdProvider* pModule =
      pApp ? dynamic_cast<IPDE_DigitalIdProvider*>(pApp->GetModuleByName("Signature")) : nullptr;
  return pModule ? pModule : InstalledDigitalIdProvider();
}
