// Feeds typed text to the number readers: the lenient reader with its flags,
// the strict shape test and the decimal-place count. Input: UTF-8 text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "js/form/number_text.h"
#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096)
    return 0;
  const CFX_ByteString bytes(reinterpret_cast<const char*>(data), static_cast<FX_STRSIZE>(size));
  const CFX_WideString text = CFX_WideString::FromUTF8(bytes.c_str(), bytes.GetLength());
  bool bValid = false, bDot = false, bSign = false, bExp = false;
  const double value = ParseNumberText(text, bValid, bDot, bSign, bExp);
  // The short forms read the same number.
  double number = 0;
  bool bDot2 = false;
  const bool bValid2 = ParseNumberWithFlag(text, number, bDot2);
  if (bValid2 != bValid || bDot2 != bDot)
    std::abort();
  if (!(std::isnan(value) && std::isnan(number)) && number != value)
    std::abort();
  IsNumberText(text);
  ReadLeadingNumber(bytes);
  int count = 0;
  CountDecimalPlaces(bytes, count);
  if (count < 0 || count > bytes.GetLength())
    std::abort();
  return 0;
}

std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  return {
      {"plain", "12"},       {"comma", " 1,5 "},       {"exponent", "3e+2"},   {"currency", "$12"},
      {"final-e", "12e"},    {"points", "1.5.2"},      {"minus", "-1-2"},      {"letters", "12abc"},
      {"wide", "\xef\xbc\x91\xef\xbc\x92"},  {"long", "99999999999999999999999999"},
  };
}
