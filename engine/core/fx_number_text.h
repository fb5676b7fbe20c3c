#pragma once

// Number texts written into PDF content, appearance streams and XML. Every
// function here uses the C locale's decimal point whatever setlocale says.

#include <cstdarg>
#include <string>
#include <string_view>

#include "engine/core/fx_system.h"

// Room that FX_ftoa needs, terminator included.
constexpr int FX_FTOA_BUFSIZE = 64;

// The engine's number text: the value narrowed to a 32-bit float, written
// with at most six significant digits (more only for integer parts beyond
// them) and at most six decimals, trailing zeros dropped, never an exponent.
// Zero, values that round to zero and non-finite values are written "0".
// Writes into buf (at least FX_FTOA_BUFSIZE bytes, zero-terminated) and
// returns the length.
FX_STRSIZE FX_ftoa(float value, char* buf);
std::string FX_FloatToText(float value);

// printf-style formatting in the C locale.
std::string FX_FormatCLocale(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FX_FormatCLocaleV(const char* fmt, va_list args);
// "%.<precision>g" and "%.<decimals>f" in the C locale.
std::string FX_FormatG(double value, int precision = 6);
std::string FX_FormatF(double value, int decimals = 6);

// Parsing in the C locale: the longest number prefix after leading white
// space; 0 when there is none. Integers saturate at the int range.
double FX_atof(std::string_view text);
int FX_atoi(std::string_view text);
