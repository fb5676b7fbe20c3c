#pragma once

// Certificate security: the recipients with their permissions and the
// crypto handler made for the file key when the policy is applied.

#include <memory>

#include "security/protect/CPDE_ProtectorPolicy.h"

class CPDE_ProtectorRecipients;
class CPDF_StandardCryptoHandler;
class IPDE_App;

class CPDE_ProtectorCertPolicy : public CPDE_ProtectorPolicy {
 public:
  explicit CPDE_ProtectorCertPolicy(IPDE_App* pApp);
  ~CPDE_ProtectorCertPolicy() override;

  int GetType() const override { return 1; }
  CPDE_ProtectorPolicy* Clone() const override;
  // Adds the recipients with their permissions.
  void CopyFrom(const CPDE_ProtectorPolicy& other) override;
  // 1 when is-new, else the public-key permission to change the encryption
  // (bit value 2) of the document's permissions.
  int CanChangeSecurity(IPDE_PEDocument* pDoc) override;
  int HasContent() override;

  CPDE_ProtectorRecipients* GetRecipients() const { return m_pRecipients.get(); }
  // Deletes the handler made before and makes a new one, owned here.
  CPDF_StandardCryptoHandler* NewCryptoHandler();
  CPDF_StandardCryptoHandler* GetCryptoHandler() const { return m_pCryptoHandler.get(); }

 private:
  IPDE_App* m_pApp;
  std::unique_ptr<CPDE_ProtectorRecipients> m_pRecipients;
  std::unique_ptr<CPDF_StandardCryptoHandler> m_pCryptoHandler;
};
