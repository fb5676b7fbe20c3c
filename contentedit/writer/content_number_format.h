#pragma once

// The number format of written content streams: a single-precision value in
// plain decimal, at most six significant digits and six decimals, never an
// exponent, always with a point (C locale). 123.456789 -> "123.457",
// 0.05 -> "0.05", 2 -> "2". A value that is not finite is written "0".

#include <string>

#include "engine/core/CFX_ByteTextBuf.h"

void AppendContentNumber(CFX_ByteTextBuf& buf, float value);
std::string FormatContentNumber(float value);
