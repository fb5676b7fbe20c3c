#pragma once

// Conversions between UTF-8 (POSIX names, environment) and UTF-16 (the wide
// strings the Win32-shaped calls use). Malformed input never fails: each bad
// sequence or unpaired surrogate becomes U+FFFD.

#include <string>
#include <string_view>

namespace platform {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace platform
