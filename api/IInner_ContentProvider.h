#pragma once

// A document-open handler: offered each document being opened. Owned by the
// host once added.

#include "api/pde_types.h"

class IInner_ContentProvider {
 public:
  virtual ~IInner_ContentProvider() = default;
  virtual int OnDocumentOpening(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
};
