/*
 * Turns the environment variable into a DPI and falls back to the default unless it is plain
 * digits within the range.
 */
#include "platform/sysinfo/screen_info.h"

#include <cstdlib>
#include <string_view>

namespace platform {

int GetScreenDpi() {
  const char* setting = std::getenv("FOLIVANE_DPI");
  if (!setting) return kDefaultScreenDpi;
  const std::string_view text(setting);
  // At most four digits keep value below 10000, so it cannot overflow.
  if (text.empty() || text.size() > 4) return kDefaultScreenDpi;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return kDefaultScreenDpi;
    value = value * 10 + (c - '0');
  }
  return value >= 24 && value <= 960 ? value : kDefaultScreenDpi;
}

}  // namespace platform
