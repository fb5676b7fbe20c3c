#pragma once

// The host's question to the signature subsystem whether a document is
// signed so that it may only be appended to (IPDE_App::GetSignatureCheck
// hands out this interface; the slot holds an ISignatureCheck*).

#include "engine/core/fx_system.h"

class CPDF_Document;
class IPDE_PEDocument;

class ISignatureCheck {
 public:
  virtual ~ISignatureCheck() = default;
  // 1 when the form's "SigFlags" is 3 (signatures exist, append only) or a
  // usage-rights signature of the catalog's "Perms" verifies; else 0.
  virtual int IsAppendOnlySigned(CPDF_Document* pDoc) = 0;
  // Asked by a document before it answers a question its signatures may
  // change (its permissions, whether it keeps its pages, how it saves): the
  // signature fields left unread at open are read now, so the answer
  // holds. Nothing to do (and cheap) once they are read.
  virtual void SettleDocument(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // 1 while the document's signature fields are still to be read.
  virtual int IsSettlePending(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  // The document's permissions as they stand, without reading the fields
  // left for later: for what is drawn before they are read (and drawn
  // again when reading them changes the permissions), never for an action.
  virtual DWORD PeekPermissions(IPDE_PEDocument* pDoc) = 0;
};
