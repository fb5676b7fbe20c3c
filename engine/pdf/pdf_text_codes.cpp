/*
 * Turns the bytes of a text string into character codes and back, and finds the widths and
 * vertical extent of those codes. Each function asks the loaded font when there is one and
 * otherwise works from the font dictionary, where Subtype Type0 means two-byte codes and anything
 * else, a null dictionary included, means single bytes. Nothing is kept between calls, so a caller
 * should pass the same font and dictionary for splitting, measuring and appending.
 */
#include "engine/pdf/pdf_text_codes.h"

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Name.h"

BOOL PDF_FontIsTwoByte(const CPDF_Dictionary* pFontDict) {
  return pFontDict && pFontDict->GetString("Subtype") == "Type0";
}

BOOL PDF_IsSingleByteCode(const CPDF_Font* pFont, const CPDF_Dictionary* pFontDict, DWORD code) {
  if (pFont) return pFont->GetCharSize(code) == 1;
  return !PDF_FontIsTwoByte(pFontDict);
}

std::vector<DWORD> PDF_SplitCharCodes(const CPDF_Font* pFont, const CPDF_Dictionary* pFontDict,
                                      const CFX_ByteString& str) {
  std::vector<DWORD> codes;
  if (pFont) {
    int offset = 0;
    while (offset < str.GetLength()) {
      int before = offset;
      codes.push_back(pFont->GetNextChar(str, offset));
      if (offset <= before) offset = before + 1;  // never stall on a broken code
    }
    return codes;
  }
  const BYTE* p = str.GetPtr();
  const FX_STRSIZE n = str.GetLength();
  if (PDF_FontIsTwoByte(pFontDict)) {
    codes.reserve(n / 2 + 1);
    FX_STRSIZE i = 0;
    // High byte first: the bytes 00 41 01 give 0x41 here, and the odd last byte becomes the code
    // 0x01 below.
    for (; i + 1 < n; i += 2) codes.push_back((p[i] << 8) | p[i + 1]);
    if (i < n) codes.push_back(p[i]);
  } else {
    codes.assign(p, p + n);
  }
  return codes;
}

void PDF_AppendCharCode(const CPDF_Font* pFont, const CPDF_Dictionary* pFontDict, DWORD code, CFX_ByteString* str) {
  if (pFont) {
    // The bytes must read back as this code even with more text after them,
    // so each length is tried with bytes following.
    CFX_ByteString own;
    pFont->AppendChar(own, code);
    const int preferred = own.GetLength();
    // The length the font itself chose goes first, then 1 to 4 in rising order without it. If none
    // reads back as the code, the font's own bytes are appended unchanged.
    for (int attempt = 0; attempt <= 4; ++attempt) {
      int n = attempt == 0 ? preferred : attempt;
      if (n < 1 || n > 4 || (attempt && n == preferred)) continue;
      // Skips a length too short for the code: 0x1234 needs at least two bytes. Testing n < 4
      // first also keeps the shift below 32 bits.
      if (n < 4 && (code >> (8 * n))) continue;
      CFX_ByteString bytes;
      for (int i = n - 1; i >= 0; --i) bytes += CFX_ByteString(static_cast<char>((code >> (8 * i)) & 0xFF));
      CFX_ByteString probe = bytes;
      // The length is given because the zeros would otherwise end the string at once.
      probe += CFX_ByteString("\0\0\0", 3);
      int offset = 0;
      if (pFont->GetNextChar(probe, offset) == code && offset == n) {
        *str += bytes;
        return;
      }
    }
    *str += own;
    return;
  }
  if (PDF_FontIsTwoByte(pFontDict) && code > 0xFF) {
    *str += CFX_ByteString(static_cast<char>((code >> 8) & 0xFF));
    *str += CFX_ByteString(static_cast<char>(code & 0xFF));
  } else if (PDF_FontIsTwoByte(pFontDict)) {
    // A two-byte font keeps two bytes even for small codes, unless it was a
    // lone odd byte (those are written back as one byte by the caller's data).
    *str += CFX_ByteString(static_cast<char>(0));
    *str += CFX_ByteString(static_cast<char>(code & 0xFF));
  } else {
    *str += CFX_ByteString(static_cast<char>(code & 0xFF));
  }
}

namespace {
// The caller must pass a dictionary that is not null.
const CPDF_Dictionary* Descendant(const CPDF_Dictionary* pFontDict) {
  CPDF_Array* pArray = pFontDict->GetArray("DescendantFonts");
  return pArray ? pArray->GetDict(0) : nullptr;
}
}  // namespace

// Widths are in thousandths of the font size. Without a font or dictionary every code gets 500.
float PDF_GetCharWidth(const CPDF_Font* pFont, const CPDF_Dictionary* pFontDict, DWORD code) {
  if (pFont) return static_cast<float>(pFont->GetCharWidthF(code));
  if (!pFontDict) return 500;
  if (PDF_FontIsTwoByte(pFontDict)) {
    const CPDF_Dictionary* pCID = Descendant(pFontDict);
    if (!pCID) return 1000;
    float dw = pCID->GetNumber("DW", 1000);
    CPDF_Array* w = pCID->GetArray("W");
    if (!w) return dw;
    // W: c [w1 w2 ...] or c_first c_last w. Codes are taken as CIDs.
    DWORD i = 0;
    const DWORD n = w->GetCount();
    // With W as [1 [500 600] 10 20 700], code 2 takes index 1 of the inner array, 600; code 15
    // lies in 10 to 20 and gets 700; code 5 matches neither and gets DW.
    while (i + 1 < n) {
      DWORD first = static_cast<DWORD>(w->GetInteger(i));
      CPDF_Object* next = w->GetElementValue(i + 1);
      if (next && next->IsArray()) {
        CPDF_Array* widths = next->AsArray();
        if (code >= first && code < first + widths->GetCount()) return widths->GetNumber(code - first);
        i += 2;
      } else {
        // A range cut off before its width ends the search, leaving DW.
        if (i + 2 >= n) break;
        DWORD last = static_cast<DWORD>(w->GetInteger(i + 1));
        if (code >= first && code <= last) return w->GetNumber(i + 2);
        i += 3;
      }
    }
    return dw;
  }
  float scale = 1;
  if (pFontDict->GetString("Subtype") == "Type3") {
    CPDF_Array* fm = pFontDict->GetArray("FontMatrix");
    // Type3 widths are in glyph space: with a FontMatrix starting at 0.01 the scale is 10, so a
    // width of 50 becomes 500.
    scale = fm && fm->GetCount() == 6 ? fm->GetNumber(0) * 1000 : 1;
  }
  CPDF_Array* widths = pFontDict->GetArray("Widths");
  if (widths) {
    int first = pFontDict->GetInteger("FirstChar");
    // With FirstChar 32, code 65 is entry 33. Codes outside the array get MissingWidth, or 0
    // without a descriptor.
    int idx = static_cast<int>(code) - first;
    if (idx >= 0 && idx < static_cast<int>(widths->GetCount())) return widths->GetNumber(idx) * scale;
    CPDF_Dictionary* desc = pFontDict->GetDict("FontDescriptor");
    return desc ? desc->GetNumber("MissingWidth") * scale : 0;
  }
  // Standard fonts without widths: monospaced Courier, a typical width otherwise.
  CFX_ByteString base = pFontDict->GetString("BaseFont");
  if (base.GetLength() >= 7 && base.Left(7) == "Courier") return 600;
  return code == 32 ? 250 : 500;
}

void PDF_GetFontAscentDescent(const CPDF_Font* pFont, const CPDF_Dictionary* pFontDict, float* ascent,
                              float* descent) {
  *ascent = 800;
  *descent = -200;
  if (pFont) {
    if (pFont->GetTypeAscent() > 0) *ascent = static_cast<float>(pFont->GetTypeAscent());
    if (pFont->GetTypeDescent() < 0) *descent = static_cast<float>(pFont->GetTypeDescent());
    return;
  }
  if (!pFontDict) return;
  // A Type0 font has its descriptor on the descendant font, not on its own dictionary.
  const CPDF_Dictionary* pDescSrc = PDF_FontIsTwoByte(pFontDict) ? Descendant(pFontDict) : pFontDict;
  CPDF_Dictionary* desc = pDescSrc ? pDescSrc->GetDict("FontDescriptor") : nullptr;
  if (!desc) return;
  float a = desc->GetNumber("Ascent"), d = desc->GetNumber("Descent");
  // Each value is judged alone, so Ascent 0 with Descent -250 gives 800 and -250.
  if (a > 0 && a < 3000) *ascent = a;
  if (d < 0 && d > -3000) *descent = d;
}
