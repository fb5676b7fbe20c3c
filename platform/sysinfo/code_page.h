#pragma once

// The "system code page" (GetACP) that the few byte-text formats of the
// system are written in, and conversions between it and UTF-16
// (WideCharToMultiByte / MultiByteToWideChar).
//
// The code page is a setting: $FOLIVANE_CODEPAGE as "windows-1252", "cp1252"
// or "1252"; windows-1252 when unset or not understood.

#include <string>
#include <string_view>

#include "engine/core/fx_system.h"

namespace platform {

constexpr UINT kCodePageAnsi = 0;       // CP_ACP: the system code page
constexpr UINT kCodePageUtf8 = 65001;   // CP_UTF8
constexpr UINT kDefaultSystemCodePage = 1252;

// The system code page number (GetACP).
UINT GetSystemCodePage();

// True when the code page can be converted here.
bool IsCodePageSupported(UINT codePage);

// UTF-16 to bytes in `codePage` (kCodePageAnsi: the system code page).
// Characters the code page lacks become '?', and `*usedDefaultChar` (when
// given) tells whether that happened. Empty for an unsupported code page.
std::string WideToCodePage(std::u16string_view text, UINT codePage = kCodePageAnsi,
                           bool* usedDefaultChar = nullptr);

// Bytes in `codePage` to UTF-16; bytes without a character become U+FFFD.
std::u16string CodePageToWide(std::string_view bytes, UINT codePage = kCodePageAnsi);

}  // namespace platform
