#pragma once

// One way of securing documents (password, certificate), offered by the
// security module through its IReader_SecurityHandler.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class IReader_SecurityMethod {
 public:
  virtual ~IReader_SecurityMethod() = default;
  // The fixed identifier ("Password Encryption", "Certificate Encryption").
  virtual CFX_WideString GetName() { return CFX_WideString(); }
  virtual CFX_WideString GetTitle() { return CFX_WideString(); }
  virtual int CanApply(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual int IsAppliedTo(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual int IsEnabled() { return 0; }
  virtual int Apply(IPDE_PEDocument* pDoc, HWND hParent, int* pResult) { (void)pDoc; (void)hParent; (void)pResult; return 0; }
  virtual int Remove(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual HWND CreateSettingsPage(IPDE_App* pApp, HWND hParent) { (void)pApp; (void)hParent; return nullptr; }
  virtual void DestroySettingsPage(HWND hPage) { (void)hPage; }
};
