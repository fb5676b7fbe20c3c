/*
 * Holds the recipients of a certificate-secured document, copies them between policies and tells
 * whether the security may be changed.
 */
#include "security/protect/CPDE_ProtectorCertPolicy.h"

#include "api/IPDE_PEDocument.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "security/protect/CPDE_ProtectorRecipients.h"

CPDE_ProtectorCertPolicy::CPDE_ProtectorCertPolicy(IPDE_App* pApp)
    : m_pApp(pApp), m_pRecipients(std::make_unique<CPDE_ProtectorRecipients>(pApp)) {}

CPDE_ProtectorCertPolicy::~CPDE_ProtectorCertPolicy() = default;

// The caller owns the copy. The crypto handler is not carried over, so the copy has none until
// NewCryptoHandler runs.
CPDE_ProtectorPolicy* CPDE_ProtectorCertPolicy::Clone() const {
  auto* copy = new CPDE_ProtectorCertPolicy(m_pApp);
  copy->CopyFrom(*this);
  return copy;
}

void CPDE_ProtectorCertPolicy::CopyFrom(const CPDE_ProtectorPolicy& other) {
  CPDE_ProtectorPolicy::CopyFrom(other);
  const auto* source = dynamic_cast<const CPDE_ProtectorCertPolicy*>(&other);
  // Stops after the base part for another policy type, and for a copy onto itself, where RemoveAll
  // would empty the list about to be read.
  if (!source || source == this) return;
  m_pRecipients->RemoveAll();
  m_pRecipients->OpenStore();
  for (platform::PCCERT_CONTEXT c : source->m_pRecipients->ListCertificates()) {
    platform::PCCERT_CONTEXT copy = m_pRecipients->AddCertificate(c);
    m_pRecipients->SetPermission(copy, source->m_pRecipients->GetPermission(c));
  }
}

int CPDE_ProtectorCertPolicy::CanChangeSecurity(IPDE_PEDocument* pDoc) {
  if (IsNew()) return 1;
  CPDF_Parser* pParser = pDoc ? pDoc->GetParser() : nullptr;
  // Permissions 6 (binary 110) & 2 gives 2, so the answer is 1; permissions 4 give 0, as does a
  // missing parser.
  return pParser && (pParser->GetPermissions() & 2) ? 1 : 0;
}

int CPDE_ProtectorCertPolicy::HasContent() { return m_pRecipients->ListCertificates().empty() ? 0 : 1; }

CPDF_StandardCryptoHandler* CPDE_ProtectorCertPolicy::NewCryptoHandler() {
  m_pCryptoHandler = std::make_unique<CPDF_StandardCryptoHandler>();
  return m_pCryptoHandler.get();
}
