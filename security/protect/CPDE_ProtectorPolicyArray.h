#pragma once

// An ordered list of policies, owned.

#include <memory>
#include <vector>

#include "engine/core/CFX_WideString.h"

class CPDE_ProtectorPolicy;

class CPDE_ProtectorPolicyArray {
 public:
  CPDE_ProtectorPolicyArray();
  ~CPDE_ProtectorPolicyArray();
  CPDE_ProtectorPolicyArray(const CPDE_ProtectorPolicyArray&) = delete;
  CPDE_ProtectorPolicyArray& operator=(const CPDE_ProtectorPolicyArray&) = delete;

  int GetSize() const { return static_cast<int>(m_Policies.size()); }
  CPDE_ProtectorPolicy* GetAt(int index) const { return m_Policies[static_cast<size_t>(index)].get(); }
  void Add(CPDE_ProtectorPolicy* pPolicy);

  // The first of base+"1", base+"2", ... that no policy has as its name.
  static CFX_WideString MakeUniqueName(const CPDE_ProtectorPolicyArray& array, const CFX_WideString& base);

 private:
  std::vector<std::unique_ptr<CPDE_ProtectorPolicy>> m_Policies;
};
