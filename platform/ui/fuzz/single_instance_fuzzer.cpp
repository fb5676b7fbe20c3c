// Feeds the record a second start hands the running program (the bytes of
// one WM_COPYDATA) to the function that reads it into arguments. A record it
// takes, written again from those arguments, gives back the same bytes: the
// layout leaves no second way to write a list.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/instance_arguments.h"
#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20))
    return 0;
  std::vector<CFX_WideString> args;
  if (!platform::ParseInstanceArguments(data, size, &args)) {
    if (!args.empty())
      __builtin_trap();
    return 0;
  }
  const std::string again = platform::EncodeInstanceArguments(args);
  if (again != std::string(reinterpret_cast<const char*>(data), size))
    __builtin_trap();
  return 0;
}

std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  auto record = [](std::vector<std::u16string> texts) {
    std::vector<CFX_WideString> args;
    for (const std::u16string& text : texts)
      args.emplace_back(std::u16string_view(text));
    return platform::EncodeInstanceArguments(args);
  };
  return {{"open", record({u"/usr/bin/folivane", u"/home/a/b.pdf", u"/home/a/\u00e9t\u00e9.pdf"})},
          {"print", record({u"/usr/bin/folivane", u"-t", u"/tmp/x.pdf", u"Printer Name"})},
          {"bar-in-name", record({u"/usr/bin/folivane", u"/tmp/a|b.pdf", u"/tmp/-x.pdf"})},
          {"old-joined-text", fvfuzz::Bytes("/\0u\0s\0r\0|\0")}};
}
