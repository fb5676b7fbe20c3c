#include "security/ids/CPDE_DigitalIdProvider.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/paths/utf16_conversion.h"
#include "security/ids/digital_id_store.h"

CPDE_DigitalIdStoreHandle::~CPDE_DigitalIdStoreHandle() {
  if (m_hStore) platform::CertCloseStore(m_hStore, 0);
}

int CPDE_DigitalIdStoreHandle::Close(DWORD dwFlags) {
  const int ok = platform::CertCloseStore(m_hStore, dwFlags) ? 1 : 0;
  m_hStore = nullptr;
  delete this;
  return ok;
}

platform::HCERTSTORE CPDE_DigitalIdProvider::StoreOf(HCERTSTORE hStore) {
  auto* handle = dynamic_cast<CPDE_DigitalIdStoreHandle*>(hStore);
  return handle ? handle->GetStore() : nullptr;
}

HCERTSTORE CPDE_DigitalIdProvider::ImportPfxFile(PDE_CertWizardData* pData) {
  if (!pData || pData->importFilePath.IsEmpty()) return nullptr;
  const CFX_ByteString path = pData->importFilePath.UTF8Encode();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::vector<BYTE> bytes;
  BYTE buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
    if (bytes.size() > (64u << 20)) {  // no digital ID is this large
      bytes.clear();
      break;
    }
  }
  close(fd);
  if (bytes.empty()) return nullptr;
  platform::CRYPT_DATA_BLOB blob = {static_cast<DWORD>(bytes.size()), bytes.data()};
  platform::HCERTSTORE store = platform::PFXImportCertStore(&blob, pData->importPassword.c_str(), 0);
  return store ? new CPDE_DigitalIdStoreHandle(store) : nullptr;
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

int CPDE_DigitalIdProvider::SyncDigitalIdStore() { return ::SyncDigitalIdStore(); }
