// A target that reads one byte past an input starting with '>': the replay
// must stop at that input, sanitizers or not.

#include <cstddef>
#include <cstdint>

#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  volatile uint8_t last = data[data[0] == '>' ? size : size - 1];
  (void)last;
  return 0;
}
