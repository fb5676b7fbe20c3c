/*
 * Finds the kernel's MemAvailable figure in the text of /proc/meminfo and converts it to bytes.
 * The parsing is separate from the file access, so it works on any text.
 */
#include "platform/sysinfo/memory_info.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

uint64_t ParseMemAvailable(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  size_t at = 0;
  while (at < meminfo.size()) {
    const size_t end = meminfo.find('\n', at);
    const std::string_view line = meminfo.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (line.substr(0, kKey.size()) == kKey) {
      // The copy gives strtoull a terminated string. It skips the padding blanks and stops at the
      // unit, so "    8123456 kB" yields 8123456.
      const std::string number(line.substr(kKey.size()));
      char* rest = nullptr;
      const unsigned long long value = std::strtoull(number.c_str(), &rest, 10);
      // The kernel counts in kB.
      return static_cast<uint64_t>(value) * 1024;
    }
    if (end == std::string_view::npos)
      break;
    at = end + 1;
  }
  return 0;
}

uint64_t GetAvailablePhysicalMemory() {
  std::ifstream in("/proc/meminfo");
  if (!in)
    return 0;
  std::stringstream text;
  text << in.rdbuf();
  return ParseMemAvailable(text.str());
}

}  // namespace platform
