// Feeds formats to util.printf's formatter with a few fixed arguments: no
// piece may read a missing argument, and widths and precisions stay within
// their cap. Input: the format (UTF-8); its first byte chooses how many of
// the arguments are given.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "js/app/util_format.h"
#include "js/form/date_value.h"
#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 2048)
    return 0;
  const std::vector<PrintfArgument> all = {
      {3, u"3"}, {-2.5, u"-2.5"}, {1e300, u"%s%d"}, {0, u""}, {255, u"\u00e9t\u00e9"}, {-1e-300, u"x"},
  };
  const std::vector<PrintfArgument> args(all.begin(), all.begin() + data[0] % (all.size() + 1));
  const CFX_WideString format =
      CFX_WideString::FromUTF8(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const CFX_WideString out = UtilPrintf(format, args);
  // Each piece gives at most its literal text and a field of 4096 plus the
  // digits of the largest double.
  const size_t pieces = static_cast<size_t>(format.GetLength()) + 1;
  if (static_cast<size_t>(out.GetLength()) > format.GetLength() + pieces * (4096 + 400))
    std::abort();
  JSDateFields date;
  date.year = 2014;
  date.month = 3;
  date.day = 12;
  if (ExpandDatePicture(format, date).GetLength() > 255)
    std::abort();
  return 0;
}

std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  using fvfuzz::Bytes;
  return {
      {"items", "\x02%d items, %5.1f%%"}, {"text", "\x03%s|%-5s|%.1s"},  {"wide", "\x01%99999.99999f"},
      {"pointer", "\x06%n%p%c%x%o"},      {"modifiers", "\x04%ld%*d%hd"}, {"picture", Bytes("\x00mmmm d, yyyy h:MM tt %Q")},
  };
}
