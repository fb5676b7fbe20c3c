/*
 * Scales the magnitude by powers of ten until six digits are in hand, then splits that integer
 * into whole part and decimals. Both public functions share this path and differ only in where the
 * text goes.
 */
#include "contentedit/writer/content_number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Writes into out (at least 48 bytes); returns the length.
int FormatInto(float value, char* out) {
  if (!std::isfinite(value) || value == 0) {
    // No NUL is written on this path, so callers must go by the returned length.
    out[0] = '0';
    return 1;
  }
  const bool negative = value < 0;
  const float m = negative ? -value : value;
  // Beyond 64-bit integers only the integer part matters (no decimals fit
  // into six significant digits anyway).
  if (m >= 1e18f) return std::snprintf(out, 48, "%s%.0f", negative ? "-" : "", static_cast<double>(m));
  int k = 0;
  uint64_t p = 1;
  uint64_t n = 0;
  for (;; ++k, p *= 10) {
    const float scaled = m * static_cast<float>(p) + 0.5f;
    // 123.456789 stops at k = 3 with n = 123457 and p = 1000; 0.05 runs on to k = 6 with n =
    // 50000.
    n = static_cast<uint64_t>(scaled);
    if (n >= 100000 || k == 6) break;
  }
  if (n == 0) {
    out[0] = '0';
    return 1;
  }
  int len = 0;
  if (negative) out[len++] = '-';
  len += std::snprintf(out + len, 48 - len, "%llu", static_cast<unsigned long long>(n / p));
  uint64_t rest = n % p;
  if (rest) {
    char digits[8];
    // Filling from the right keeps leading zeros: 50000 with k = 6 becomes 050000, trimmed below
    // to 05.
    for (int i = k - 1; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    int keep = k;
    while (keep > 0 && digits[keep - 1] == '0') --keep;
    out[len++] = '.';
    for (int i = 0; i < keep; ++i) out[len++] = digits[i];
  }
  out[len] = 0;
  return len;
}

}  // namespace

void AppendContentNumber(CFX_ByteTextBuf& buf, float value) {
  char text[48];
  const int len = FormatInto(value, text);
  buf.AppendBlock(text, len);
}

std::string FormatContentNumber(float value) {
  char text[48];
  const int len = FormatInto(value, text);
  return std::string(text, len);
}
