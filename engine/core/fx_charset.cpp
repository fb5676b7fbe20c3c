/*
 * Picks a Windows character set number for one character by testing code ranges in order, the
 * first match winning. The ANSI code page counts only for the shared CJK ranges; with any other
 * code page those characters fall through to the fixed tests below.
 */
#include "engine/core/fx_charset.h"

namespace {

bool InSharedCJKRange(FX_WCHAR c) {
  return (c >= 0x2E80 && c <= 0x2EFF) || (c >= 0x3000 && c <= 0x303F) ||
         (c >= 0x3200 && c <= 0x32FF) || (c >= 0x3300 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DB5) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF5E);
}

}  // namespace

int CharSetFromUnicode(FX_WCHAR c, UINT ansiCodePage) {
  // U+007F to U+00FF are not covered here or by any later range, so U+00E9 ends as Default.
  if (c <= 0x7E) return FX_CHARSET_ANSI;
  if (InSharedCJKRange(c)) {
    switch (ansiCodePage) {
      case 932:
        return FX_CHARSET_ShiftJIS;
      case 936:
      case 950:  // Traditional Chinese systems get GB2312 here, not Big5
        return FX_CHARSET_GB2312;
      case 949:
        return FX_CHARSET_Hangul;
      default:
        break;
    }
  }
  // Without a CJK code page, U+4E00 becomes GB2312 below, while U+3400 matches nothing more and
  // ends as Default.
  if (c == 0x20A9) return FX_CHARSET_Hangul;
  if ((c >= 0x4E00 && c <= 0x9FA5) || (c >= 0xE7C7 && c <= 0xE7F3) ||
      (c >= 0x3000 && c <= 0x303F) || (c >= 0x2000 && c <= 0x206F))
    return FX_CHARSET_GB2312;
  if ((c >= 0x3040 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FF) ||
      (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF5F && c <= 0xFFEF))
    return FX_CHARSET_ShiftJIS;
  if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F))
    return FX_CHARSET_Hangul;
  if (c >= 0x0E00 && c <= 0x0E7F) return FX_CHARSET_Thai;
  if ((c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF)) return FX_CHARSET_Greek;
  if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFEFC)) return FX_CHARSET_Arabic;
  if (c >= 0x0590 && c <= 0x05FF) return FX_CHARSET_Hebrew;
  if (c >= 0x0400 && c <= 0x04FF) return FX_CHARSET_Cyrillic;
  // Must stay ahead of the U+0100-U+024F test, which contains all six letters and would answer
  // EastEurope.
  if (c == 0x011E || c == 0x011F || c == 0x0130 || c == 0x0131 || c == 0x015E || c == 0x015F)
    return FX_CHARSET_Turkish;
  if (c >= 0x0100 && c <= 0x024F) return FX_CHARSET_EastEurope;
  if (c >= 0x1E00 && c <= 0x1EFF) return FX_CHARSET_Vietnamese;
  return FX_CHARSET_Default;
}
