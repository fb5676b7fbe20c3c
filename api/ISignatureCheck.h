#pragma once

// The host's question to the signature subsystem whether a document is
// signed so that it may only be appended to (IPDE_App::GetSignatureCheck
// hands out this interface; the slot holds an ISignatureCheck*).

class CPDF_Document;

class ISignatureCheck {
 public:
  virtual ~ISignatureCheck() = default;
  // 1 when the form's "SigFlags" is 3 (signatures exist, append only) or a
  // usage-rights signature of the catalog's "Perms" verifies; else 0.
  virtual int IsAppendOnlySigned(CPDF_Document* pDoc) = 0;
};
