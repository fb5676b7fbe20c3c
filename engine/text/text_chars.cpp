/*
 * Classifies single characters and folds their case for text handling, without state or locale.
 * FXText_IsAlphaNumeric asks ICU, while the other functions compare against fixed code ranges, so
 * their answers can differ from it.
 */
#include "engine/text/text_chars.h"

#include <unicode/uchar.h>

bool FXText_IsAlphaNumeric(FX_WCHAR ch) { return u_isalnum(ch) != 0; }

// Whole blocks count, so CJK punctuation and the ideographic space U+3000 are included, the latter
// also being a space to FXText_IsSpace.
bool FXText_IsCJK(FX_WCHAR ch) {
  return (ch >= 0x1100 && ch <= 0x11FF) || (ch >= 0x2E80 && ch <= 0x9FFF) ||
         (ch >= 0xAC00 && ch <= 0xD7AF) || (ch >= 0xF900 && ch <= 0xFAFF) ||
         (ch >= 0xFF00 && ch <= 0xFFEF);
}

// Ideographs fall through to false here; FXText_IsCJK covers them.
bool FXText_IsWordChar(FX_WCHAR ch) {
  if (ch < 0x80) return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
  if (ch < 0xC0) return ch == 0xAA || ch == 0xB5 || ch == 0xBA;
  // The multiplication and division signs sit among the Latin letters, so they must be turned away
  // before the wide range that follows.
  if (ch == 0xD7 || ch == 0xF7) return false;
  if (ch <= 0x24F) return true;
  if (ch >= 0x250 && ch <= 0x2AF) return true;
  if (ch >= 0x370 && ch <= 0x3FF) return ch != 0x37E && ch != 0x387;
  if (ch >= 0x400 && ch <= 0x52F) return true;
  if (ch >= 0x531 && ch <= 0x587) return true;
  if (ch >= 0x5D0 && ch <= 0x5EA) return true;
  if (ch >= 0x620 && ch <= 0x64A) return true;
  if (ch >= 0x660 && ch <= 0x669) return true;
  if (ch >= 0x1E00 && ch <= 0x1FFF) return true;
  if (ch >= 0xFB00 && ch <= 0xFB06) return true;
  if (ch >= 0xFF10 && ch <= 0xFF19) return true;
  if ((ch >= 0xFF21 && ch <= 0xFF3A) || (ch >= 0xFF41 && ch <= 0xFF5A)) return true;
  return false;
}

bool FXText_IsSpace(FX_WCHAR ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == 0xA0 || ch == 0x3000 ||
         ch == 0x2002 || ch == 0x2003 || ch == 0x2009 || ch == 0x200A;
}

FX_WCHAR FXText_FoldCase(FX_WCHAR ch) {
  if (ch >= 'A' && ch <= 'Z') return ch + 32;
  if (ch < 0xC0) return ch;
  // U+00D7 is left out because adding 32 would turn the multiplication sign into the division
  // sign.
  if (ch <= 0xDE && ch != 0xD7) return ch + 32;
  if (ch >= 0x100 && ch <= 0x137) return ch | 1;
  // Capitals are odd in this stretch, so U+0139 becomes U+013A; in the neighbouring ranges they
  // are even and setting the low bit suffices, as U+0100 becomes U+0101.
  if (ch >= 0x139 && ch <= 0x148) return (ch & 1) ? ch + 1 : ch;
  if (ch >= 0x14A && ch <= 0x177) return ch | 1;
  if (ch >= 0x391 && ch <= 0x3AB && ch != 0x3A2) return ch + 32;
  if (ch >= 0x410 && ch <= 0x42F) return ch + 32;
  if (ch >= 0x400 && ch <= 0x40F) return ch + 80;
  if (ch >= 0x460 && ch <= 0x4BF) return ch | 1;
  if (ch >= 0xFF21 && ch <= 0xFF3A) return ch + 32;
  return ch;
}

bool FXText_IsHyphen(FX_WCHAR ch) { return ch == '-' || ch == 0xAD || ch == 0x2010; }
