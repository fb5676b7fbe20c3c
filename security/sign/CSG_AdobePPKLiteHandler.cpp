#include "security/sign/CSG_AdobePPKLiteHandler.h"

#include <vector>

#include "security/sign/CSG_PKIVerifyResult.h"

int CSG_AdobePPKLiteHandler::VerifyDetached(const BYTE* contents, DWORD contentsSize, DWORD pieceCount,
                                            const BYTE* pieces[], DWORD pieceSizes[],
                                            std::unique_ptr<CSG_PKIVerifyResult>* ppResult) {
  auto result = NewResult();
  platform::CRYPT_VERIFY_MESSAGE_PARA para = VerifyParameters(result.get());
  auto verify = [&](const BYTE* value, DWORD size) {
    return value && size &&
           platform::CryptVerifyDetachedMessageSignature(&para, 0, value, size, pieceCount, pieces, pieceSizes,
                                                         nullptr);
  };
  // The value without its zero padding; an indefinite-length (BER) message
  // ends in two zero octets that the cut takes one of, so it is read whole
  // when the cut value does not verify (a DER reader stops at the end of
  // the message and ignores the padding).
  std::vector<BYTE> trimmed(contentsSize);
  DWORD size = contentsSize;
  TrimSignatureValue(contents, contentsSize, trimmed.data(), &size);
  const bool ok = verify(trimmed.data(), size) || (size < contentsSize && verify(contents, contentsSize));
  result->failed = ok ? 0 : 1;
  const int answer = result->failed;
  if (ppResult) *ppResult = std::move(result);
  return answer;
}
