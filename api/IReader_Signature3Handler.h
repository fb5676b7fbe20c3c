#pragma once

// The signature module's attachment point for an outside signature handler:
// an object that signs and verifies in place of the built-in back ends. The
// module registers this base with the host (IPDE_App::SetSignatureHandler);
// an outside party attaches its handler through it. The module never owns
// or frees the attached handler.

#include <vector>

#include "platform/crypt/crypto_api.h"

class IReader_SignatureOutsideHandler {
 public:
  virtual ~IReader_SignatureOutsideHandler() = default;
  // A detached PKCS #7 signature of the data with the certificate's key:
  // 0 with the signature in *pSignature, else an error code (1223 when the
  // user cancelled the key step).
  virtual int Sign(platform::PCCERT_CONTEXT pCert, const BYTE* data, DWORD size, std::vector<BYTE>* pSignature) = 0;
  // 0 when the signature value (its zero padding cut after the first zero)
  // is good over the signed bytes taken as one sequence, else nonzero.
  virtual int Verify(const BYTE* signature, DWORD signatureSize, const BYTE* data, DWORD size) = 0;
};

class IReader_Signature3Handler {
 public:
  virtual ~IReader_Signature3Handler() = default;
  // Null is refused (0, the handler stays); otherwise stored, 1.
  virtual int SetExternalHandler(IReader_SignatureOutsideHandler* pHandler) = 0;
  // The attached handler or null.
  virtual IReader_SignatureOutsideHandler* GetExternalHandler() = 0;
};
