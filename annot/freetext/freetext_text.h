#pragma once

// Number text of the free-text settings and XFDF attributes, independent of
// the process locale: "%d", "%f" and "%.3f" forms, and C-locale parsing
// where text that does not parse, or parses to a non-finite value, gives 0.

#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"

CFX_WideString FT_FormatInt(int value);
// Fixed notation with `decimals` places and a "." separator.
CFX_WideString FT_FormatFixed(double value, int decimals);
int FT_ParseInt(const CFX_WideString& text);
float FT_ParseFloat(const CFX_WideString& text);
// The pieces of the text between commas, each read as a number.
std::vector<float> FT_ParseNumberList(const CFX_WideString& text);
