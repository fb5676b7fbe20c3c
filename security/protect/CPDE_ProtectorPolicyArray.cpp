/*
 * Holds policies in the order they were added and finds free names for new ones.
 */
#include "security/protect/CPDE_ProtectorPolicyArray.h"

#include "security/protect/CPDE_ProtectorPolicy.h"

// Defined here, where CPDE_ProtectorPolicy is complete, because destroying the unique_ptr elements
// needs the full type.
CPDE_ProtectorPolicyArray::CPDE_ProtectorPolicyArray() = default;
CPDE_ProtectorPolicyArray::~CPDE_ProtectorPolicyArray() = default;

// Takes ownership of the policy; null is ignored, so GetAt never yields null.
void CPDE_ProtectorPolicyArray::Add(CPDE_ProtectorPolicy* pPolicy) {
  if (pPolicy) m_Policies.emplace_back(pPolicy);
}

// With "Policy1" and "Policy3" taken, the base "Policy" gives "Policy2". The search ends after at
// most GetSize() + 1 names.
CFX_WideString CPDE_ProtectorPolicyArray::MakeUniqueName(const CPDE_ProtectorPolicyArray& array,
                                                         const CFX_WideString& base) {
  for (int n = 1;; ++n) {
    CFX_WideString name = base + CFX_WideString::FromUTF8(std::to_string(n));
    bool taken = false;
    for (int i = 0; i < array.GetSize() && !taken; ++i) taken = array.GetAt(i)->GetName() == name;
    if (!taken) return name;
  }
}
