/*
 * Declares the password security method: fixed answers are given inline, and the rest is worked
 * out from the application pointer, the only state kept besides the last title loaded.
 */
#pragma once

// The security method "Password Encryption".

#include "api/IReader_SecurityMethod.h"

class CPDE_ProtectorPasswordEncryptMethodImpl : public IReader_SecurityMethod {
 public:
  explicit CPDE_ProtectorPasswordEncryptMethodImpl(IPDE_App* pApp) : m_pApp(pApp) {}

  CFX_WideString GetName() override { return u"Password Encryption"; }
  // Text 6419, loaded at each call.
  CFX_WideString GetTitle() override;
  int CanApply(IPDE_PEDocument* pDoc) override;
  int IsAppliedTo(IPDE_PEDocument* pDoc) override;
  int IsEnabled() override { return 1; }
  int Apply(IPDE_PEDocument* pDoc, HWND hParent, int* pResult) override;
  int Remove(IPDE_PEDocument* pDoc) override;
  // No page is created; the parent window is handed back as the result.
  HWND CreateSettingsPage(IPDE_App* pApp, HWND hParent) override {
    (void)pApp;
    return hParent;
  }

 private:
  IPDE_App* m_pApp;
  CFX_WideString m_Title;
};
