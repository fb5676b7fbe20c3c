#pragma once

// What the verification of one signature leaves: its status, the answer of
// the handler that checked it and the signer's certificates.

#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "platform/crypt/crypto_api.h"
#include "security/ids/CSG_CertStore.h"

// What a verification leaves: the status (0 valid and unchanged, 1 invalid,
// 3 unknown, 4 byte-range error, 5 valid with later changes, 6 leak), the
// handler's answer and the signer's certificates.
class CSG_PKIVerifyResult {
 public:
  CSG_PKIVerifyResult();
  int status = 3;
  int failed = 1;  // the handler's answer: 0 good
  CFX_ByteString handler;
  // When it was checked (the local time as the host formats it), or the
  // text "Never" when no handler took the signature.
  CFX_WideString lastChecked;
  // The signer's certificate first, then the message's other certificates.
  CSG_CertStore certs;
  // 0 when the signature was read and named no signer whose certificate
  // it carries (contents zeroed, junk, cut short), or was never read: no
  // signer is known then. Results made without reading one keep 1.
  int signerFound = 1;
  // The signer's certificate, the store's first; the caller frees it.
  platform::PCCERT_CONTEXT GetSignerCertificate();
  // The signer's chain verifies (the message's certificates as
  // intermediates), or the signer is one of the user's own IDs; a result
  // without certificates counts as known unless its signature named no
  // signer (`signerFound` 0).
  int IsSignerKnown(IPDE_App* pApp);
  // Some certificate is outside its validity now.
  int IsSignerExpired();
  // The first certificate's display name; 0 without certificates.
  int GetSignerName(CFX_WideString& name, int withEmail);
  // One of the certificates is among the user's signing certificates.
  int IsOwnSigner(IPDE_App* pApp);
};
