#pragma once

// "adbe.pkcs7.detached": a detached PKCS #7 message signs the pieces.

#include "security/sign/CSG_DefaultHandler.h"

class CSG_AdobePPKLiteHandler : public CSG_DefaultHandler {
 public:
  int CanHandle(const CPDF_Dictionary* pSigDict) override { return ClaimsSubFilterOf(pSigDict); }
  CFX_ByteString GetSubFilter() const override { return "adbe.pkcs7.detached"; }
  int IsSubFilter(const CFX_ByteString& subFilter) const override { return subFilter == GetSubFilter() ? 1 : 0; }
  int VerifyDetached(const BYTE* contents, DWORD contentsSize, DWORD pieceCount, const BYTE* pieces[],
                     DWORD pieceSizes[], std::unique_ptr<CSG_PKIVerifyResult>* ppResult) override;
};
