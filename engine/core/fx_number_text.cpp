#include "engine/core/fx_number_text.h"

#include <locale.h>

#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The C locale object, created once; uselocale() switches only the calling
// thread, so formatting never races with a setlocale elsewhere.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

class ScopedCLocale {
 public:
  ScopedCLocale() : old_(uselocale(CLocale())) {}
  ~ScopedCLocale() { uselocale(old_); }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t old_;
};

// Appends the decimal digits of v (v >= 0).
int WriteUnsigned(unsigned long long v, char* out) {
  char tmp[24];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  for (int i = 0; i < n; ++i)
    out[i] = tmp[n - 1 - i];
  return n;
}

}  // namespace

FX_STRSIZE FX_ftoa(float value, char* buf) {
  buf[0] = '0';
  buf[1] = '\0';
  if (value == 0.0f || !std::isfinite(value))
    return 1;
  const bool negative = value < 0;
  const float m = std::fabs(value);
  int len = 0;
  if (m >= 1e18f) {
    // Beyond 64-bit integers the value is an integer anyway.
    if (negative)
      buf[len++] = '-';
    len += std::snprintf(buf + len, FX_FTOA_BUFSIZE - len, "%.0f", static_cast<double>(m));
    return len;
  }
  // Rounding is done in double so that +0.5 cannot itself round (a float
  // addition would turn 8388609 into 8388610).
  long long scale = 1;
  long long n = static_cast<long long>(std::floor(static_cast<double>(m) + 0.5));
  while (n < 100000 && scale < 1000000) {
    scale *= 10;
    const float product = m * static_cast<float>(scale);
    n = static_cast<long long>(std::floor(static_cast<double>(product) + 0.5));
  }
  if (n == 0)
    return 1;
  if (negative)
    buf[len++] = '-';
  len += WriteUnsigned(static_cast<unsigned long long>(n / scale), buf + len);
  long long fraction = n % scale;
  if (fraction) {
    buf[len++] = '.';
    long long place = scale / 10;
    while (fraction) {
      buf[len++] = static_cast<char>('0' + fraction / place);
      fraction %= place;
      place /= 10;
    }
  }
  buf[len] = '\0';
  return len;
}

std::string FX_FloatToText(float value) {
  char buf[FX_FTOA_BUFSIZE];
  FX_STRSIZE len = FX_ftoa(value, buf);
  return std::string(buf, len);
}

std::string FX_FormatCLocaleV(const char* fmt, va_list args) {
  ScopedCLocale c_locale;
  char small[256];
  va_list copy;
  va_copy(copy, args);
  int needed = std::vsnprintf(small, sizeof(small), fmt, copy);
  va_end(copy);
  if (needed < 0)
    return std::string();
  if (static_cast<size_t>(needed) < sizeof(small))
    return std::string(small, needed);
  std::string out(static_cast<size_t>(needed) + 1, '\0');
  va_copy(copy, args);
  std::vsnprintf(out.data(), out.size(), fmt, copy);
  va_end(copy);
  out.resize(needed);
  return out;
}

std::string FX_FormatCLocale(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = FX_FormatCLocaleV(fmt, args);
  va_end(args);
  return out;
}

std::string FX_FormatG(double value, int precision) {
  return FX_FormatCLocale("%.*g", precision, value);
}

std::string FX_FormatF(double value, int decimals) {
  return FX_FormatCLocale("%.*f", decimals, value);
}

namespace {

// A text that is only [+-]digits[.digits] (or [+-].digits) with a mantissa
// below 2^53 and at most 22 decimals, as nearly every number in page
// content is: the mantissa and the power of ten are exact doubles, so their
// quotient is the correctly rounded value strtod gives.
bool ParsePlainDecimal(std::string_view text, double* pValue) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  uint64_t mantissa = 0;
  bool anyDigit = false;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9' || digits >= 19) return false;
    mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    anyDigit = true;
    if (mantissa) ++digits;  // leading zeros do not count
    if (point) ++decimals;
  }
  // At least one digit: "", "-", "." and "-." are not numbers.
  if (!anyDigit || mantissa >= (uint64_t{1} << 53) || decimals > 22) return false;
  const double value = static_cast<double>(mantissa) / kPow10[decimals];
  *pValue = negative ? -value : value;
  return true;
}

}  // namespace

double FX_atof(std::string_view text) {
  double value = 0;
  if (ParsePlainDecimal(text, &value)) return value;
  std::string copy(text);
  return strtod_l(copy.c_str(), nullptr, CLocale());
}

int FX_atoi(std::string_view text) {
  std::string copy(text);
  long long v = strtoll(copy.c_str(), nullptr, 10);
  if (v > INT_MAX)
    return INT_MAX;
  if (v < INT_MIN)
    return INT_MIN;
  return static_cast<int>(v);
}
