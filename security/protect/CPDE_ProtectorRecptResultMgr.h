#pragma once

// Recipients grouped by permission value, groups in the order their values
// first occur; the certificates are not owned.

#include <vector>

#include "platform/crypt/crypto_api.h"

class CPDE_ProtectorRecptResultMgr {
 public:
  struct Group {
    int permission = -4;
    std::vector<platform::PCCERT_CONTEXT> certificates;
  };

  void Add(platform::PCCERT_CONTEXT pCert, int permission);
  int GetCount() const { return static_cast<int>(m_Groups.size()); }
  const Group& GetAt(int index) const { return m_Groups[static_cast<size_t>(index)]; }

 private:
  std::vector<Group> m_Groups;
};
