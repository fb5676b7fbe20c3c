#pragma once

// Character codes and widths of the fonts text objects name, read from the
// font dictionary: one-byte codes for simple fonts, two-byte codes for
// composite (Type0) fonts.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;

// Whether the font uses two-byte codes.
BOOL PDF_FontIsTwoByte(const CPDF_Dictionary* pFontDict);
// Splits string bytes into character codes (an odd last byte of a two-byte
// font becomes a one-byte code).
std::vector<DWORD> PDF_SplitCharCodes(const CPDF_Dictionary* pFontDict, const CFX_ByteString& str);
// Appends a code's bytes to str.
void PDF_AppendCharCode(const CPDF_Dictionary* pFontDict, DWORD code, CFX_ByteString* str);
// Advance width in thousandths of the text size (1000 per em).
float PDF_GetCharWidth(const CPDF_Dictionary* pFontDict, DWORD code);
// Ascent and descent in thousandths (descent negative).
void PDF_GetFontAscentDescent(const CPDF_Dictionary* pFontDict, float* ascent, float* descent);
