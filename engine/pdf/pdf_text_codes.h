#pragma once

// Character codes and widths of the fonts text objects name: from the
// loaded font when there is one, else read from the font dictionary
// (one-byte codes for simple fonts, two-byte codes for composite fonts).

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Font;

// Whether the font uses two-byte codes.
BOOL PDF_FontIsTwoByte(const CPDF_Dictionary* pFontDict);
// Whether a code is one byte long (word spacing applies to code 32 alone).
BOOL PDF_IsSingleByteCode(const CPDF_Font* pFont, const CPDF_Dictionary* pFontDict, DWORD code);
// Splits string bytes into character codes (an odd last byte of a two-byte
// font becomes a one-byte code).
std::vector<DWORD> PDF_SplitCharCodes(const CPDF_Font* pFont, const CPDF_Dictionary* pFontDict, const CFX_ByteString& str);
// Appends a code's bytes to str.
void PDF_AppendCharCode(const CPDF_Font* pFont, const CPDF_Dictionary* pFontDict, DWORD code, CFX_ByteString* str);
// Advance width in thousandths of the text size (1000 per em).
float PDF_GetCharWidth(const CPDF_Font* pFont, const CPDF_Dictionary* pFontDict, DWORD code);
// Ascent and descent in thousandths (descent negative).
void PDF_GetFontAscentDescent(const CPDF_Font* pFont, const CPDF_Dictionary* pFontDict, float* ascent, float* descent);

// The same without a loaded font: the dictionary alone decides.
inline std::vector<DWORD> PDF_SplitCharCodes(const CPDF_Dictionary* pFontDict, const CFX_ByteString& str) {
  return PDF_SplitCharCodes(nullptr, pFontDict, str);
}
inline void PDF_AppendCharCode(const CPDF_Dictionary* pFontDict, DWORD code, CFX_ByteString* str) {
  PDF_AppendCharCode(nullptr, pFontDict, code, str);
}
inline float PDF_GetCharWidth(const CPDF_Dictionary* pFontDict, DWORD code) {
  return PDF_GetCharWidth(nullptr, pFontDict, code);
}
