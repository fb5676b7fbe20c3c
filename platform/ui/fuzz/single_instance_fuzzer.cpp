// Feeds the text a second start hands the running program (UTF-16, as it
// arrives in WM_COPYDATA) to the function that splits it into arguments.
// Joined again, the arguments give back the text up to its last separator.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/SingleInstance.h"
#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  std::u16string units;
  for (size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const CFX_WideString text{std::u16string_view(units)};
  const std::vector<CFX_WideString> args = platform::SingleInstance::SplitCommandLineText(text);
  const CFX_WideString joined = platform::SingleInstance::BuildCommandLineText(args);
  const size_t last = units.rfind(u'|');
  const std::u16string expected = last == std::u16string::npos ? std::u16string() : units.substr(0, last + 1);
  if (joined.ToU16String() != expected) __builtin_trap();
  return 0;
}

std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  auto wire = [](const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
  };
  return {{"open", wire(u"/usr/bin/folivane|/home/a/b.pdf|/home/a/\u00e9t\u00e9.pdf|")},
          {"print", wire(u"/usr/bin/folivane|-t|/tmp/x.pdf|Printer Name|")},
          {"empty", wire(u"")}};
}
