#pragma once

// The text forms every writer of the driver uses: numbers, names, strings,
// dates and Flate compression of PDF objects.

#include <cstdint>
#include <ctime>
#include <string>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

// "%.3f" with trailing zeros and then a trailing point removed (2.500 -> 2.5,
// 3.000 -> 3, -0.0004 -> -0); always the C locale's point. Values beyond
// +-(2^31 - 1) are written at that limit, NaN as 0.
CFX_ByteString FormatNumber(double value);
// "%d".
CFX_ByteString FormatInteger(int value);
// Six significant digits as "%g" writes them, but never with an exponent:
// 0.000015 and 1234570 instead of 1.5e-05 and 1.23457e+06. The form of
// coordinates, matrices and placements in page content; limited as
// FormatNumber is, and values nearer 0 than kSmallestStreamNumber are 0.
constexpr double kSmallestStreamNumber = 1e-12;
std::string FormatStreamNumber(double value);

// A PDF name's text: control bytes, blank, '#', 0x7F, bytes from 0x80 up and
// the delimiters ()<>[]{}/% become "#XX".
CFX_ByteString EscapeName(const CFX_ByteString& name);

// zlib compression at `level` (a zlib stream, as /FlateDecode reads it).
// Empty when compression fails.
std::string DeflateBytes(const void* data, size_t length, int level = -1 /* zlib's default */);
inline std::string DeflateBytes(const std::string& data) {
  return DeflateBytes(data.data(), data.size());
}

// zlib compression of 8-bit samples (`colors` a pixel, rows top to bottom)
// as PNG rows, each led by the filter whose output has the smallest sum of
// magnitudes: what /FlateDecode with /Predictor 15 reads. Empty when
// compression fails or the sizes do not fit the samples.
std::string DeflatePngRows(const uint8_t* samples, size_t size, int width, int height, int colors);

// The text in the system's ANSI code page.
CFX_ByteString ToAnsi(const CFX_WideString& text);
// A PDF string of the text: "(" + the text in the ANSI code page + ")" when
// the code page has every character, else "(" + FE FF + UTF-16BE + ")";
// "(", ")", "\\" and line ends escaped either way, so no text can end the
// string early.
CFX_ByteString ToPdfString(const CFX_WideString& text);

// The string form of a UTF-16 text: "(", FE FF, each unit high byte first
// with line feed and carriage return as "\012" and "\015" and "(", ")", "\"
// escaped, then ") ".
void WriteStringLiteral(std::string& out, const CFX_WideString& text);

// "(D:YYYYMMDDHHmmSS+HH'mm')" and "YYYY-MM-DDTHH:mm:SS+HH:mm" of a moment in
// the local time zone, with the offset between local and universal time at
// that moment ("Z00'00'" / "Z00:00" in universal time).
CFX_ByteString PdfDateString(time_t moment);
CFX_ByteString XmpDateString(time_t moment);
