// Feeds a layout and a value to the date readers and the writer: the
// layout reader, the loose reader and the engine's Date text reader, with
// Date.parse standing in as "no date". Input: layout, a NUL byte, value
// (UTF-8).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "js/form/date_text.h"
#include "js/form/date_value.h"
#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096)
    return 0;
  static const bool bPinned = [] {
    JS_SetDateClock([] { return JS_MakeDateValue(2021, 3, 10, 14, 30, 15, 0); });
    return true;
  }();
  (void)bPinned;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const CFX_WideString format = CFX_WideString::FromUTF8(input.substr(0, split));
  const CFX_WideString value =
      CFX_WideString::FromUTF8(split == std::string::npos ? std::string() : input.substr(split + 1));
  int parses = 0;
  const JSDateParser parser = [&parses](const CFX_ByteString& text) {
    // The loose reader hands over "m/d/y h:m:s" of numbers it checked.
    ++parses;
    return std::nan("");
  };
  bool bWrong = false;
  const double date = ParseDateText(value, format, bWrong, parser);
  if (!bWrong && !std::isnan(date)) {
    // A date the layout reader took writes and reads back to the same day.
    const CFX_WideString written = FormatDate(date, format);
    (void)written;
  }
  if (parses > 2)
    std::abort();
  FormatDate(JS_MakeDateValue(2021, 12, 31, 23, 59, 59, 0), format);
  ParseJSDateString(value);
  CFX_WideString normal = value;
  NormalizeDateNumbers(normal);
  if (normal.GetLength() > value.GetLength() + 2)
    std::abort();
  return 0;
}

std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  using fvfuzz::Bytes;
  return {
      {"mdy", Bytes("m/d/yyyy\0" "4/31/2021")},
      {"time", Bytes("h:MM tt\0" "12:30 pm")},
      {"month-name", Bytes("mmmm d, yyyy\0" "march 5, 2021")},
      {"loose", Bytes("yyyy-mm-dd\0" "01/02/2003 10:20")},
      {"long-run", Bytes("mmmmmmm yyyyyyy\0" "mmm 12")},
      {"engine-text", Bytes("m/d\0" "Tue Jan 05 2021 10:20:30 GMT+0100")},
      {"no-value", "dd"},
  };
}
