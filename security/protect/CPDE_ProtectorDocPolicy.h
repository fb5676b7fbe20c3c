#pragma once

// The security module's map from each open document to its current policy
// (owned).

#include <map>
#include <memory>

class CPDE_ProtectorPolicy;
class IPDE_PEDocument;

class CPDE_ProtectorDocPolicy {
 public:
  CPDE_ProtectorDocPolicy();
  ~CPDE_ProtectorDocPolicy();
  CPDE_ProtectorDocPolicy(const CPDE_ProtectorDocPolicy&) = delete;
  CPDE_ProtectorDocPolicy& operator=(const CPDE_ProtectorDocPolicy&) = delete;

  CPDE_ProtectorPolicy* Find(IPDE_PEDocument* pDoc) const;
  // Takes the policy (null forgets the document); the one held before is
  // deleted unless it is the same object.
  void Set(IPDE_PEDocument* pDoc, CPDE_ProtectorPolicy* pPolicy);

 private:
  std::map<IPDE_PEDocument*, std::unique_ptr<CPDE_ProtectorPolicy>> m_Policies;
};
