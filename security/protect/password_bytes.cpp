/*
 * Turns a password into the bytes the standard security handler takes, choosing SASLprep with
 * UTF-8 for AES-256 and a one-byte encoding otherwise. GetPasswordBytes empties the output first
 * and fills it only on success, and CanEncodePassword runs the same conversion just for its
 * verdict.
 */
#include "security/protect/password_bytes.h"

#include <unicode/usprep.h>
#include <unicode/ustring.h>

#include <vector>

#include "app/core/IReader_ContentProviderEx.h"
#include "platform/crypt/crypto_api.h"

namespace {

bool SaslPrep(const CFX_WideString& password, CFX_ByteString* pUtf8) {
  UErrorCode status = U_ZERO_ERROR;
  UStringPrepProfile* profile = usprep_openByType(USPREP_RFC4013_SASLPREP, &status);
  if (U_FAILURE(status) || !profile) return false;
  const UChar* source = reinterpret_cast<const UChar*>(password.c_str());
  const int32_t length = password.GetLength();
  // Preparation can lengthen the text. A result that does not fit, for 10 units more than 56,
  // comes back as an ICU error and is refused, not cut short.
  std::vector<UChar> prepared(static_cast<size_t>(length) * 4 + 16);
  status = U_ZERO_ERROR;
  // Stored strings: unassigned code points are refused, as for any
  // password that is kept.
  int32_t n = usprep_prepare(profile, source, length, prepared.data(), static_cast<int32_t>(prepared.size()),
                             USPREP_DEFAULT, nullptr, &status);
  usprep_close(profile);
  if (U_FAILURE(status) || n < 0) return false;
  // A UTF-16 unit needs at most 3 bytes in UTF-8 (a surrogate pair takes 4 for two units), so this
  // buffer always suffices.
  std::vector<char> utf8(static_cast<size_t>(n) * 3 + 4);
  int32_t bytes = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &bytes, prepared.data(), n, &status);
  const bool ok = U_SUCCESS(status);
  if (ok) *pUtf8 = CFX_ByteString(utf8.data(), bytes);
  platform::SecureZeroMemory(prepared.data(), prepared.size() * sizeof(UChar));
  platform::SecureZeroMemory(utf8.data(), utf8.size());
  return ok;
}

}  // namespace

bool GetPasswordBytes(const CFX_WideString& password, int cipher, int keyBytes, CFX_ByteString* pBytes) {
  pBytes->Empty();
  // No password is a success with empty bytes, not a failure.
  if (password.IsEmpty()) return true;
  if (cipher == 2 && keyBytes == 32) return SaslPrep(password, pBytes);
  std::vector<char> latin1;
  // Reserving the full length keeps push_back from reallocating, which would leave copies of the
  // password in freed memory that the wipes below do not reach.
  latin1.reserve(static_cast<size_t>(password.GetLength()));
  for (FX_STRSIZE i = 0; i < password.GetLength(); ++i) {
    const char16_t c = password[i];
    // PDFDocEncoding and Latin-1 agree on the printable ranges; the C1
    // controls are other characters there.
    if (c > 0xFF || (c >= 0x80 && c < 0xA0)) {
      platform::SecureZeroMemory(latin1.data(), latin1.size());
      return false;
    }
    // U+00E9 becomes the single byte E9, while U+20AC and U+0085 have been refused above.
    latin1.push_back(static_cast<char>(c));
  }
  *pBytes = CFX_ByteString(latin1.data(), static_cast<FX_STRSIZE>(latin1.size()));
  platform::SecureZeroMemory(latin1.data(), latin1.size());
  return true;
}

bool CanEncodePassword(const CFX_WideString& password, int cipher, int keyBytes) {
  CFX_ByteString bytes;
  const bool ok = GetPasswordBytes(password, cipher, keyBytes, &bytes);
  // Only the verdict is wanted, so the converted password is wiped before returning.
  WipeSecret(bytes);
  return ok;
}
