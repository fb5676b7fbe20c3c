#pragma once

// The colour profile every page's colour space refers to: the sRGB
// IEC 61966-2.1 display profile (ICC version 2, 3144 bytes), built from the
// standard's published values.

#include <string>

constexpr size_t FXC_SRGB_PROFILE_SIZE = 3144;

// The profile's bytes (built once, then kept).
const std::string& GetSRGBProfile();
