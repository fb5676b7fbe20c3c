#pragma once

// The handler kept aside by the registry: it takes every dictionary,
// claims no SubFilter and checks nothing. The format handlers derive from
// it and share its trimming, its own-signer test and the verification
// parameters whose signer callback fills a result's certificate store.

#include "security/sign/ISG_SignatureHandler.h"

class CSG_DefaultHandler : public ISG_SignatureHandler {
 public:
  int CanHandle(const CPDF_Dictionary*) override { return 1; }
  int IsOwnSigner(CSG_PKIVerifyResult* pResult, IPDE_App* pApp) override;
  CFX_ByteString GetSubFilter() const override { return "Default Handler"; }
  int IsSubFilter(const CFX_ByteString&) const override { return 0; }
  // Accepts nothing and checks nothing: 0 without a result.
  int VerifyDetached(const BYTE*, DWORD, DWORD, const BYTE*[], DWORD[],
                     std::unique_ptr<CSG_PKIVerifyResult>*) override {
    return 0;
  }
  int TrimSignatureValue(const BYTE* value, DWORD length, BYTE* buffer, DWORD* pInOutLength) override;

 protected:
  // The format handlers' claim: the dictionary's "SubFilter" is theirs.
  int ClaimsSubFilterOf(const CPDF_Dictionary* pSigDict) const;
  // A new result made by this handler (its failure flag set).
  std::unique_ptr<CSG_PKIVerifyResult> NewResult() const;
  // The verification parameters whose signer callback puts the signer's
  // certificate, then the message's others, into the result's store.
  static platform::CRYPT_VERIFY_MESSAGE_PARA VerifyParameters(CSG_PKIVerifyResult* pResult);
};
