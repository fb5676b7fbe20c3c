#pragma once

// The colour profile every page's colour space refers to: an sRGB
// IEC 61966-2.1 display profile (ICC version 2) built from the standard's
// published values. It holds only the tags a matrix/curve display profile
// needs and a short tone curve, so every printed file carries a few hundred
// bytes of profile instead of three kilobytes.

#include <cstdint>
#include <string>

// Points of the tone curve: enough that every 8-bit value survives the curve
// and the exact sRGB inverse unchanged.
constexpr uint32_t FXC_SRGB_CURVE_POINTS = 64;

// The profile's bytes (built once, then kept).
const std::string& GetSRGBProfile();
