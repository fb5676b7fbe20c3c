/*
 * Files each certificate under the group that already has its permission value, or opens a new
 * group.
 */
#include "security/protect/CPDE_ProtectorRecptResultMgr.h"

void CPDE_ProtectorRecptResultMgr::Add(platform::PCCERT_CONTEXT pCert, int permission) {
  for (Group& group : m_Groups) {
    if (group.permission == permission) {
      group.certificates.push_back(pCert);
      return;
    }
  }
  m_Groups.push_back(Group{permission, {pCert}});
}
