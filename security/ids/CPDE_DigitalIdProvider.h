#pragma once

// The digital-ID services of the shared dialogs (their "Add Digital ID"
// wizard and IGlobalWnd's store operations) over the security subsystem's
// digital-ID store and PKCS #12 import. The program installs one at
// start-up. The stores it hands out wrap platform/crypt's stores; the
// certificate contexts it is given are platform/crypt's.

#include "api/IPDE_DigitalIdProvider.h"
#include "platform/crypt/crypto_api.h"

// A platform store handed out through the api's store type.
class CPDE_DigitalIdStoreHandle : public PDE_CertStore {
 public:
  explicit CPDE_DigitalIdStoreHandle(platform::HCERTSTORE hStore) : m_hStore(hStore) {}
  ~CPDE_DigitalIdStoreHandle() override;
  int Close(DWORD dwFlags) override;
  platform::HCERTSTORE GetStore() const { return m_hStore; }

 private:
  platform::HCERTSTORE m_hStore;
};

class CPDE_DigitalIdProvider : public IPDE_DigitalIdProvider {
 public:
  // The platform store behind a handle this provider handed out (null for
  // anything else).
  static platform::HCERTSTORE StoreOf(HCERTSTORE hStore);

  int RunWizardPage(UINT nPage, IPDE_App* pApp, DigitalIdWizardData* pData, HWND hParent) override;
  HCERTSTORE ImportPfxFile(DigitalIdWizardData* pData) override;
  HCERTSTORE CreateSelfSignedId(DigitalIdWizardData* pData) override;
  int AddDigitalIdsToList(const CFX_WideString& filePath, const CFX_WideString& password, HCERTSTORE hStore) override;
  int FindDigitalIdFile(PCCERT_CONTEXT pCert, CFX_WideString& filePath, CFX_WideString& password) override;
  HCERTSTORE OpenDigitalIdStoreFile() override;
  int SyncDigitalIdStore() override;
};
