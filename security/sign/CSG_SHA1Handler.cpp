/*
 * Verifies a signature whose signed content is itself a SHA-1 digest of the document's pieces. The
 * message is checked first and its 20-byte content extracted, then the pieces are hashed in order
 * and the two digests compared. Both halves must succeed for the answer 0; otherwise it is 1. The
 * result object is filled in either case.
 */
#include "security/sign/CSG_SHA1Handler.h"

#include <cstring>
#include <vector>

#include "security/sign/CSG_PKIVerifyResult.h"

int CSG_SHA1Handler::VerifyDetached(const BYTE* contents, DWORD contentsSize, DWORD pieceCount, const BYTE* pieces[],
                                    DWORD pieceSizes[], std::unique_ptr<CSG_PKIVerifyResult>* ppResult) {
  auto result = NewResult();
  platform::CRYPT_VERIFY_MESSAGE_PARA para = VerifyParameters(result.get());
  // The message is read as one encoded value; its zero padding is ignored.
  const DWORD size = contentsSize;
  bool ok = false;
  DWORD decoded = 0;
  // With no output buffer this pass checks the signature and reports the content's size, which
  // sizes the buffer for the second pass.
  if (contents && size && platform::CryptVerifyMessageSignature(&para, 0, contents, size, nullptr, &decoded, nullptr)) {
    std::vector<BYTE> digest(decoded);
    CSG_PKIVerifyResult scratch;  // the second pass adds nothing new
    platform::CRYPT_VERIFY_MESSAGE_PARA para2 = VerifyParameters(&scratch);
    // Content of another length cannot be a SHA-1 digest and is refused before the second pass.
    if (decoded == 20 &&
        platform::CryptVerifyMessageSignature(&para2, 0, contents, size, digest.data(), &decoded, nullptr)) {
      platform::HCRYPTPROV prov = 0;
      platform::HCRYPTHASH hash = 0;
      BYTE computed[20] = {};
      DWORD computedSize = sizeof computed;
      if (platform::CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL,
                                         platform::CRYPT_VERIFYCONTEXT)) {
        if (platform::CryptCreateHash(prov, platform::CALG_SHA1, 0, 0, &hash)) {
          bool hashed = true;
          for (DWORD i = 0; i < pieceCount && hashed; ++i)
            hashed = platform::CryptHashData(hash, pieces[i], pieceSizes[i], 0) != FALSE;
          ok = hashed && platform::CryptGetHashParam(hash, platform::HP_HASHVAL, computed, &computedSize, 0) &&
               computedSize == 20 && std::memcmp(computed, digest.data(), 20) == 0;
          // The hash belongs to the provider, so it is destroyed before the provider is released.
          platform::CryptDestroyHash(hash);
        }
        platform::CryptReleaseContext(prov, 0);
      }
    }
  }
  result->failed = ok ? 0 : 1;
  // The answer is copied out first because the move below empties `result`.
  const int answer = result->failed;
  if (ppResult) *ppResult = std::move(result);
  return answer;
}
