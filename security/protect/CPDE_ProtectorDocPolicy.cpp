/*
 * Keeps one owned policy per document, with the document pointer as key.
 */
#include "security/protect/CPDE_ProtectorDocPolicy.h"

#include "security/protect/CPDE_ProtectorPolicy.h"

CPDE_ProtectorDocPolicy::CPDE_ProtectorDocPolicy() = default;
CPDE_ProtectorDocPolicy::~CPDE_ProtectorDocPolicy() = default;

CPDE_ProtectorPolicy* CPDE_ProtectorDocPolicy::Find(IPDE_PEDocument* pDoc) const {
  auto at = m_Policies.find(pDoc);
  return at == m_Policies.end() ? nullptr : at->second.get();
}

void CPDE_ProtectorDocPolicy::Set(IPDE_PEDocument* pDoc, CPDE_ProtectorPolicy* pPolicy) {
  auto at = m_Policies.find(pDoc);
  // Giving unique_ptr::reset the pointer it already holds would delete the policy and keep a
  // dangling pointer.
  if (at != m_Policies.end() && at->second.get() == pPolicy) return;
  if (!pPolicy) {
    if (at != m_Policies.end()) m_Policies.erase(at);
    return;
  }
  m_Policies[pDoc].reset(pPolicy);
}
