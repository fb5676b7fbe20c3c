#pragma once

// A signature handler: it knows one signature format, named by the
// signature dictionary's "SubFilter", and verifies signatures of that
// format over the signed byte ranges of a file. The reserved operations
// keep the order of the operations and do nothing in every handler.

#include <memory>

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "platform/crypt/crypto_api.h"

class CPDF_Dictionary;
class CSG_PKIVerifyResult;
class IPDE_App;

class ISG_SignatureHandler {
 public:
  virtual ~ISG_SignatureHandler() = default;
  virtual int Reserved1(PDE_Value) { return 0; }
  virtual CFX_ByteString Reserved2() { return CFX_ByteString(); }
  // Whether the handler takes the signature dictionary.
  virtual int CanHandle(const CPDF_Dictionary* pSigDict) = 0;
  virtual void Reserved4(PDE_Value) {}
  virtual void Reserved5(PDE_Value, PDE_Value) {}
  // The result's signer certificate is one of the user's own signing
  // certificates.
  virtual int IsOwnSigner(CSG_PKIVerifyResult* pResult, IPDE_App* pApp) = 0;
  virtual CFX_ByteString GetSubFilter() const = 0;
  // 1 when the name is the handler's SubFilter (exact, case-sensitive).
  virtual int IsSubFilter(const CFX_ByteString& subFilter) const = 0;
  // 0 when the signature ("Contents" with its zero padding) is good over
  // the pieces taken in order as one byte sequence, else 1. A new result
  // goes to *ppResult when it is given.
  virtual int VerifyDetached(const BYTE* contents, DWORD contentsSize, DWORD pieceCount, const BYTE* pieces[],
                             DWORD pieceSizes[], std::unique_ptr<CSG_PKIVerifyResult>* ppResult) = 0;
  virtual CFX_ByteString Reserved10() { return CFX_ByteString(); }
  // Copies the value into the buffer (at least length bytes) and sets
  // *pInOutLength to the position after the first byte of the trailing run
  // of zero bytes (length when the value ends in another byte); 1. A 0
  // would ask for a buffer of *pInOutLength bytes and another call.
  virtual int TrimSignatureValue(const BYTE* value, DWORD length, BYTE* buffer, DWORD* pInOutLength) = 0;
};
