// Feeds masks, values, changes and selections to the keystroke checks of
// the form functions: the mask check, the number check and the telephone
// check. No check may read outside its texts, and an accepted mask
// keystroke keeps the change's length. Input: two bytes of selection,
// one byte of flags, then mask, value and change separated by NUL bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "js/form/keystroke_check.h"
#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 4096)
    return 0;
  const int selStart = static_cast<int8_t>(data[0]);
  const int selEnd = static_cast<int8_t>(data[1]);
  const bool bWillCommit = data[2] & 1;
  const int sepStyle = (data[2] >> 1) & 7;
  std::vector<std::string> parts(1);
  for (size_t i = 3; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 3)
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(data[i]);
  }
  parts.resize(3);
  const CFX_WideString mask = CFX_WideString::FromUTF8(parts[0]);
  const CFX_WideString value = CFX_WideString::FromUTF8(parts[1]);
  const CFX_WideString change = CFX_WideString::FromUTF8(parts[2]);

  CFX_WideString masked = change;
  if (CheckEventMask(mask, value, masked, selStart, selEnd, bWillCommit) == KeystrokeOutcome::kAccept &&
      masked.GetLength() != change.GetLength())
    std::abort();
  CFX_WideString merged;
  if (CheckNumberKeystroke(value, change, selStart, selEnd, sepStyle, merged) == KeystrokeOutcome::kAccept &&
      merged.GetLength() > value.GetLength() + change.GetLength() +
                               (selEnd >= 0 && selEnd < selStart ? selStart - selEnd : 0))
    std::abort();
  CheckNumberCommit(value);
  CheckTelephoneKeystroke(value, change, selStart, selEnd, bWillCommit);
  return 0;
}

std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  using fvfuzz::Bytes;
  return {
      {"phone-dash", Bytes("\x03\x03\x00" "999-9999\0" "555\0" "1")},
      {"excess", Bytes("\x08\x08\x00" "999-9999\0" "555-1234\0" "9")},
      {"commit", Bytes("\x00\x00\x01" "AAO\0" "ab1\0")},
      {"negative-sel", Bytes("\xfb\xfb\x00" "999\0" "12\0" "3")},
      {"number", Bytes("\x00\x01\x00" "\0" "-12\0" "5")},
      {"telephone", Bytes("\x0e\xff\x00" "\0" "(555) 123-4567\0" "8")},
  };
}
