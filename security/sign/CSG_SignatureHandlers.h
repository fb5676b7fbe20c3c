#pragma once

// The built-in signature handlers and their registry. A handler verifies a
// detached PKCS #7 signature ("Contents") over the signed pieces of a file
// and leaves a result with the signer's certificates: "adbe.pkcs7.detached"
// (the message signs the pieces) and "adbe.pkcs7.sha1" (the message carries
// the SHA-1 digest of the pieces). Both run over the CryptoAPI layer, which
// computes every digest itself (OpenSSL), so no second provider is tried
// for digests a default provider lacks.

#include <map>
#include <memory>
#include <string>
#include <vector>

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

class CSG_SignatureHandler {
 public:
  virtual ~CSG_SignatureHandler() = default;
  virtual CFX_ByteString GetSubFilter() const = 0;
  virtual int IsSubFilter(const CFX_ByteString& subFilter) const { return subFilter == GetSubFilter() ? 1 : 0; }
  // 0 when the signature is good over the pieces taken in order as one byte
  // sequence, else 1. A new result goes to *ppResult when it is given.
  virtual int VerifyDetached(const BYTE* contents, DWORD contentsSize, DWORD pieceCount, const BYTE* pieces[],
                             DWORD pieceSizes[], std::unique_ptr<CSG_PKIVerifyResult>* ppResult) = 0;
};

class CSG_PPKLiteHandler : public CSG_SignatureHandler {
 public:
  CFX_ByteString GetSubFilter() const override { return "adbe.pkcs7.detached"; }
  int VerifyDetached(const BYTE* contents, DWORD contentsSize, DWORD pieceCount, const BYTE* pieces[],
                     DWORD pieceSizes[], std::unique_ptr<CSG_PKIVerifyResult>* ppResult) override;
};

class CSG_SHA1Handler : public CSG_SignatureHandler {
 public:
  CFX_ByteString GetSubFilter() const override { return "adbe.pkcs7.sha1"; }
  int VerifyDetached(const BYTE* contents, DWORD contentsSize, DWORD pieceCount, const BYTE* pieces[],
                     DWORD pieceSizes[], std::unique_ptr<CSG_PKIVerifyResult>* ppResult) override;
};

class CSG_SigHandlersMgr {
 public:
  void RegisterBuiltinHandlers();
  // Registers under the handler's SubFilter; the handler it replaces, or null.
  CSG_SignatureHandler* RegisterHandler(std::unique_ptr<CSG_SignatureHandler> handler);
  CSG_SignatureHandler* GetHandler(const CFX_ByteString& subFilter) const;

 private:
  std::vector<std::unique_ptr<CSG_SignatureHandler>> m_Handlers;
  std::map<std::string, CSG_SignatureHandler*> m_BySubFilter;
};
