#pragma once

// The screen resolution in dots per inch (GetDeviceCaps LOGPIXELSX /
// LOGPIXELSY): 96 unless $FOLIVANE_DPI gives a whole number from 24 to 960.

namespace platform {

constexpr int kDefaultScreenDpi = 96;

int GetScreenDpi();

}  // namespace platform
