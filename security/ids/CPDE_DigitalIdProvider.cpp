/*
 * Adapts the platform-level digital-ID functions to the interface the dialogs call. Stores going
 * out are wrapped in a handle that owns them, with null staying null, and stores coming back in
 * are unwrapped by StoreOf.
 */
#include "security/ids/CPDE_DigitalIdProvider.h"

#include "platform/ui/window_handles.h"
#include "security/ids/CPDE_CertCreator.h"
#include "security/ids/CPDE_DigitalIdWizardPages.h"
#include "security/ids/digital_id_store.h"

CPDE_DigitalIdStoreHandle::~CPDE_DigitalIdStoreHandle() {
  if (m_hStore) platform::CertCloseStore(m_hStore, 0);
}

int CPDE_DigitalIdStoreHandle::Close(DWORD dwFlags) {
  const int ok = platform::CertCloseStore(m_hStore, dwFlags) ? 1 : 0;
  // Clearing the member keeps the destructor from closing the store a second time. The object is
  // gone after the next line, so the result sits in a local and the caller must drop its pointer,
  // whatever Close returned.
  m_hStore = nullptr;
  delete this;
  return ok;
}

platform::HCERTSTORE CPDE_DigitalIdProvider::StoreOf(HCERTSTORE hStore) {
  // The cast gives null both for a null handle and for a store of another class.
  auto* handle = dynamic_cast<CPDE_DigitalIdStoreHandle*>(hStore);
  return handle ? handle->GetStore() : nullptr;
}

HCERTSTORE CPDE_DigitalIdProvider::ImportPfxFile(DigitalIdWizardData* pData) {
  platform::HCERTSTORE store = CPDE_CertCreator(pData).ImportPfxFile();
  return store ? new CPDE_DigitalIdStoreHandle(store) : nullptr;
}

HCERTSTORE CPDE_DigitalIdProvider::CreateSelfSignedId(DigitalIdWizardData* pData) {
  platform::HCERTSTORE store = CPDE_CertCreator(pData).CreateSelfSignedId();
  return store ? new CPDE_DigitalIdStoreHandle(store) : nullptr;
}

int CPDE_DigitalIdProvider::RunWizardPage(UINT nPage, IPDE_App* pApp, DigitalIdWizardData* pData, HWND hParent) {
  return RunDigitalIdWizardPage(nPage, pApp, pData, platform::GetHandleWidget(hParent));
}

int CPDE_DigitalIdProvider::AddDigitalIdsToList(const CFX_WideString& filePath, const CFX_WideString& password,
                                                HCERTSTORE hStore) {
  return ::AddDigitalIdsToList(filePath, password, StoreOf(hStore));
}

int CPDE_DigitalIdProvider::FindDigitalIdFile(PCCERT_CONTEXT pCert, CFX_WideString& filePath,
                                              CFX_WideString& password) {
  return ::FindDigitalIdFile(reinterpret_cast<platform::PCCERT_CONTEXT>(pCert), &filePath, &password);
}

HCERTSTORE CPDE_DigitalIdProvider::OpenDigitalIdStoreFile() {
  platform::HCERTSTORE store = OpenDigitalIdStore();
  return store ? new CPDE_DigitalIdStoreHandle(store) : nullptr;
}

// Without the leading :: the name would resolve to this member, which would then call itself
// without end.
int CPDE_DigitalIdProvider::SyncDigitalIdStore() { return ::SyncDigitalIdStore(); }
