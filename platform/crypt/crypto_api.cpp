// The layer's last error, clearing secrets and Base64 text. The rest of the
// CryptoAPI stand-in lives in the files named after what they hold: stores
// (cert_stores.cpp), messages, providers and hashes, PKCS #12 files, names
// and certificates.

#include "platform/crypt/crypto_api.h"

#include <openssl/crypto.h>

#include <cstring>
#include <string>

#include "platform/crypt/base64_text.h"
#include "platform/crypt/crypto_objects.h"

namespace platform {
namespace {

using namespace crypt_internal;

// Keeps one error value per thread, so a failure in one thread never shows in another, and
// converts between bytes and Base64 text. Both converters check their arguments, build the whole
// result in a local string and only then turn to the caller's buffer, so asking for the size costs
// a full conversion.
thread_local DWORD t_lastError = 0;

}  // namespace

DWORD GetCryptoLastError() { return t_lastError; }

void SetCryptoLastError(DWORD error) { t_lastError = error; }

void SecureZeroMemory(void* data, size_t size) {
  if (data && size) OPENSSL_cleanse(data, size);
}

// ---- Base64 -------------------------------------------------------------------------

BOOL CryptBinaryToStringA(const BYTE* pbBinary, DWORD cbBinary, DWORD dwFlags, LPSTR pszString,
                          DWORD* pcchString) {
  // Only the low byte of the flags picks the format; higher bits are ignored, so the CR LF endings
  // stay whatever they say.
  if (!pcchString || (dwFlags & 0xFF) != CRYPT_STRING_BASE64 || (!pbBinary && cbBinary))
    return Fail(E_INVALIDARG, FALSE);
  const std::string plain =
      EncodeBase64(std::string_view(reinterpret_cast<const char*>(pbBinary), cbBinary));
  std::string text;
  for (size_t i = 0; i < plain.size(); i += 64) {
    text.append(plain, i, 64);
    text += "\r\n";
  }
  // 49 bytes give 68 characters, split into 64 and 4; with two CR LF pairs that is 72, so 73 are
  // needed. Empty input needs 1.
  const DWORD needed = static_cast<DWORD>(text.size()) + 1;
  BOOL answer = TRUE;
  if (!BufferTakes(needed, pszString, pcchString, &answer)) return answer;
  std::memcpy(pszString, text.c_str(), needed);
  *pcchString = needed - 1;
  return TRUE;
}

BOOL CryptStringToBinaryA(LPCSTR pszString, DWORD cchString, DWORD dwFlags, BYTE* pbBinary,
                          DWORD* pcbBinary, DWORD* pdwSkip, DWORD* pdwFlags) {
  if (!pszString || !pcbBinary || (dwFlags & 0xFF) != CRYPT_STRING_BASE64) return Fail(E_INVALIDARG, FALSE);
  // A zero count means the text is zero-terminated.
  const size_t length = cchString ? cchString : std::strlen(pszString);
  std::string compact;
  for (size_t i = 0; i < length; ++i) {
    const char c = pszString[i];
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    compact.push_back(c);
  }
  std::string bytes;
  if (!DecodeBase64(compact, &bytes)) return Fail(static_cast<DWORD>(ERROR_INVALID_DATA), FALSE);
  const DWORD size = static_cast<DWORD>(bytes.size());
  // Set before the buffer is looked at, so a size query gets them too.
  if (pdwSkip) *pdwSkip = 0;
  if (pdwFlags) *pdwFlags = CRYPT_STRING_BASE64;
  return CopyToBuffer(bytes.data(), size, pbBinary, pcbBinary);
}

}  // namespace platform
