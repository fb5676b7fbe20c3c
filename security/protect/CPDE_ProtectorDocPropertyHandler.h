#pragma once

// Adds the Security tab to Document Properties (order 200), except for
// dynamic forms without pages and portfolios.

#include <memory>

#include "api/IReader_DocPropertyHandler.h"

class CPDE_ProtectorSecurityPropertyDlg;

class CPDE_ProtectorDocPropertyHandler : public IReader_DocPropertyHandler {
 public:
  static constexpr int kOrder = 200;

  explicit CPDE_ProtectorDocPropertyHandler(IPDE_App* pApp);
  ~CPDE_ProtectorDocPropertyHandler() override;

  void OnCreatePage(HWND hParent) override;
  void OnDestroyPage() override;
  void OnOK() override {}

  CPDE_ProtectorSecurityPropertyDlg* GetDialog() const { return m_pDialog; }

 private:
  IPDE_App* m_pApp;
  // The tab sheet owns the window once it is added; this is the one made.
  CPDE_ProtectorSecurityPropertyDlg* m_pDialog = nullptr;
};
