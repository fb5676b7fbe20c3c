#pragma once

// The recipients of certificate security: an in-memory certificate store
// with a permission value (a P value; -4 every right) for each of its
// certificates, the envelopes that carry the seed and the permissions to
// each group of recipients, and the recipients found again in an opened
// document's envelopes through the user's personal store.

#include <map>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "platform/crypt/crypto_api.h"

class CPDE_ProtectorCryptLib;
class CPDE_ProtectorRecptResultMgr;
class IPDE_App;

class CPDE_ProtectorRecipients {
 public:
  static constexpr int kSeedSize = 20;
  // The 24 bytes of an envelope: the seed, then the permission value big
  // endian with its last byte 0xFF for -4 and otherwise with bit 0 set.
  static CFX_ByteString EnvelopeContent(const BYTE seed[kSeedSize], int permission);

  explicit CPDE_ProtectorRecipients(IPDE_App* pApp);
  ~CPDE_ProtectorRecipients();
  CPDE_ProtectorRecipients(const CPDE_ProtectorRecipients&) = delete;
  CPDE_ProtectorRecipients& operator=(const CPDE_ProtectorRecipients&) = delete;

  void OpenStore();
  void CloseStore();
  // The store's copy (which the recipients own), permission -4.
  platform::PCCERT_CONTEXT AddCertificate(platform::PCCERT_CONTEXT pCert);
  int Contains(platform::PCCERT_CONTEXT pCert);
  int GetPermission(platform::PCCERT_CONTEXT pCert);
  void SetPermission(platform::PCCERT_CONTEXT pCert, int permission);
  // The store's copies in store order (owned by the store).
  std::vector<platform::PCCERT_CONTEXT> ListCertificates();
  void RemoveAll();
  // The store serialized (CertSaveStore); false when it is not open or
  // cannot be saved.
  bool SaveStore(CFX_ByteString* pBytes);
  // Adds the certificates of a serialized store that are new, with -4.
  void LoadStore(const BYTE* pData, size_t size);
  // The first certificate whose issuer name's digest text is `digest`.
  platform::PCCERT_CONTEXT FindByIssuerDigest(const CFX_ByteString& digest);
  void GroupByPermission(CPDE_ProtectorRecptResultMgr* pMgr);
  // 20 random bytes; false (seed untouched) without a provider.
  bool GenerateSeed(BYTE seed[kSeedSize]);
  // An RC4 EnvelopedData of the content for the certificates; empty on
  // failure.
  CFX_ByteString BuildEnvelope(const std::vector<platform::PCCERT_CONTEXT>& certs, int permission,
                               const BYTE seed[kSeedSize]);
  // One envelope per permission group and the seed. False when the seed or
  // an envelope could not be made (the crypto error tells why): nothing
  // may be secured with them then.
  bool BuildEnvelopes(std::vector<CFX_ByteString>* pEnvelopes, BYTE seed[kSeedSize]);
  // The user's certificates of "MY" that open the entry join with the
  // permission read from it (bytes 20 to 23, big endian).
  void ImportFromEnvelope(const CFX_ByteString& entry);

 private:
  CPDE_ProtectorCryptLib* Lib() const;
  platform::PCCERT_CONTEXT StoreCopy(platform::PCCERT_CONTEXT pCert);

  IPDE_App* m_pApp;
  bool m_bStoreOpen = false;
  platform::HCERTSTORE m_hStore = nullptr;
  std::map<platform::PCCERT_CONTEXT, int> m_Permissions;
};
