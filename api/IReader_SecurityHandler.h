#pragma once

// The application's security service, installed by the security module with
// IPDE_App::SetSecurityHandler. The document object's protection operations
// forward to it and answer 0 without it.

#include "api/pde_types.h"

class IReader_SecurityMethod;

class IReader_SecurityHandler {
 public:
  virtual ~IReader_SecurityHandler() = default;
  virtual int RegisterMethod(IReader_SecurityMethod* pMethod) { (void)pMethod; return 0; }
  // The method that claims the document, or null.
  virtual IReader_SecurityMethod* FindMethod(IPDE_PEDocument* pDoc) { (void)pDoc; return nullptr; }
  virtual int CanChangeSecurity(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  // Nonzero when the user may remove the document's protection (owner
  // rights); pages of a document answering nonzero are not copied out.
  virtual int CanRemoveSecurity(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  // Asks the user first.
  virtual int ChangeSecurity(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual int HasMethod(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual int IsPermissionProtected(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  // Asks the user first.
  virtual int RemoveSecurity(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
};
