#pragma once

// The security method "Certificate Encryption": it shows and keeps the
// certificate security of opened documents; it applies no new one.

#include "api/IReader_SecurityMethod.h"

class CPDE_ProtectorCertEncryptMethodImpl : public IReader_SecurityMethod {
 public:
  explicit CPDE_ProtectorCertEncryptMethodImpl(IPDE_App* pApp) : m_pApp(pApp) {}

  CFX_WideString GetName() override { return u"Certificate Encryption"; }
  // Text 6415 of "Security_DLL", cached once it is not empty.
  CFX_WideString GetTitle() override;
  int CanApply(IPDE_PEDocument* pDoc) override;
  int IsAppliedTo(IPDE_PEDocument* pDoc) override;
  int IsEnabled() override { return 1; }
  // The certificate step, which makes no new certificate security: 0.
  int Apply(IPDE_PEDocument* pDoc, HWND hParent, int* pResult) override;
  int Remove(IPDE_PEDocument* pDoc) override;
  HWND CreateSettingsPage(IPDE_App* pApp, HWND hParent) override {
    (void)pApp;
    return hParent;
  }

 private:
  IPDE_App* m_pApp;
  CFX_WideString m_Title;
};
