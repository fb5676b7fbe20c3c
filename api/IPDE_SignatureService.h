#pragma once

// What the document's page insertion asks of the signature service (the
// object kept by IPDE_App::SetSignatureService): whether a merge of a source
// document into a target concerns signatures, the user's answer to its
// prompt, and its own work on the two documents before the merge.

#include "api/IPDE_ServiceBase.h"
#include "api/pde_types.h"

class CPDF_Document;

class IPDE_SignatureService : public IPDE_ServiceBase {
 public:
  // Nonzero when merging pSource into pTarget touches signatures.
  virtual int QueryMerge(CPDF_Document* pSource, CPDF_Document* pTarget) { (void)pSource; (void)pTarget; return 0; }
  // The prompt over the owner window: 2 cancel, 6 yes, anything else no.
  virtual int ShowMergePrompt(HWND hOwner) { (void)hOwner; return 7; }
  virtual void PrepareMerge(CPDF_Document* pSource, CPDF_Document* pTarget) { (void)pSource; (void)pTarget; }
};
