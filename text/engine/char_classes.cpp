/*
 * Sorts single characters into classes by fixed code ranges or, for combining marks and Arabic, by
 * the engine's character type. The classes overlap on purpose, so a character may be punctuation
 * and CJK or quote at once. CanBreakBetweenChars settles such overlaps by testing the classes in a
 * fixed order, where the first match decides. Nothing here keeps state, so calls may come in any
 * order.
 */
#include "text/engine/char_classes.h"

#include "engine/core/fx_unicode.h"
#include "text/engine/CFX_VariableText.h"

namespace {

bool In(uint32_t c, uint32_t lo, uint32_t hi) { return c >= lo && c <= hi; }

}  // namespace

bool IsSpaceChar(uint16_t c) { return c == 0x09 || c == 0x20 || c == 0x3000; }

bool IsLatinChar(uint16_t c) {
  return In(c, 'A', 'Z') || In(c, 'a', 'z') || In(c, 0x00C0, 0x024F) || In(c, 0x1E00, 0x1EFF) ||
         In(c, 0x2C60, 0x2C7F) || In(c, 0xA720, 0xA7FF) || In(c, 0xFF21, 0xFF3A) ||
         In(c, 0xFF41, 0xFF5A);
}

bool IsDigitChar(uint16_t c) { return In(c, '0', '9'); }

// In the block 0x3000 to 0x303F only repeat marks and numerals count: 0x3005 gives true, the comma
// 0x3001 false. The parameter is 32 bits wide so that the ranges from 0x20000 up can match.
bool IsCJKCharacter(uint32_t c) {
  if (In(c, 0x3000, 0x303F))
    return c == 0x3005 || c == 0x3006 || In(c, 0x3021, 0x3029) || In(c, 0x3031, 0x3035);
  return In(c, 0x1100, 0x11FF) || In(c, 0x2E80, 0x2FFF) || In(c, 0x3040, 0x9FBF) ||
         In(c, 0xAC00, 0xD7AF) || In(c, 0xF900, 0xFAFF) || In(c, 0xFE30, 0xFE4F) ||
         In(c, 0x20000, 0x2A6DF) || In(c, 0x2F800, 0x2FA1F) || In(c, 0xFF66, 0xFF9D);
}

bool IsPunctuationChar(uint16_t c) {
  switch (c) {
    case '!': case '"': case '\'': case '(': case ')': case ',': case '-': case '.':
    case ':': case ';': case '?': case '[': case ']': case '{': case '}':
    case 0x0096: case 0x00B4: case 0x00B8: case 0x2044: case 0x3005: case 0xFE63:
    case 0xFF01: case 0xFF02: case 0xFF0C: case 0xFF0E: case 0xFF0F: case 0xFF1A:
    case 0xFF1B: case 0xFF1F: case 0xFF3B: case 0xFF3D: case 0xFF40: case 0xFF9E:
    case 0xFF9F:
      return true;
    default:
      break;
  }
  return In(c, 0x0001, 0x0004) || In(c, 0x0080, 0x0094) || In(c, 0x2010, 0x2013) ||
         In(c, 0x2018, 0x201F) || In(c, 0x2032, 0x2037) || In(c, 0x203C, 0x203E) ||
         In(c, 0x3001, 0x3003) || In(c, 0x3009, 0x3011) || In(c, 0x3014, 0x301B) ||
         In(c, 0x301D, 0x301F) || In(c, 0xFE50, 0xFE5E) || In(c, 0xFF07, 0xFF09) ||
         In(c, 0xFF5B, 0xFF5D) || In(c, 0xFF61, 0xFF65);
}

bool IsOpenPunctuation(uint16_t c) {
  switch (c) {
    case 0x0001: case 0x0003: case '(': case '[': case '{': case 0x2018: case 0x201C:
    case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016:
    case 0x3018: case 0x301A: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF62:
      return true;
    default:
      return false;
  }
}

bool IsQuoteChar(uint16_t c) {
  return c == 0x0006 || c == '\'' || c == '-' || c == '.' || c == '/' || c == 0x2019 ||
         c == 0x201D;
}

bool IsCurrencyChar(uint16_t c) {
  return c == '$' || c == 0x0080 || In(c, 0x00A2, 0x00A5) || In(c, 0x20A0, 0x20CF) ||
         c == 0xFE69 || c == 0xFF04 || c == 0xFFE0 || c == 0xFFE1 || c == 0xFFE5 || c == 0xFFE6;
}

bool IsPrefixChar(uint16_t c) { return IsCurrencyChar(c) || c == 0x2116; }

bool IsRTLScriptChar(uint16_t c) {
  return In(c, 0x0590, 0x05FF) || In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) ||
         In(c, 0x08A0, 0x08FF) || In(c, 0xFB1D, 0xFB4F) || In(c, 0xFB50, 0xFDFF) ||
         In(c, 0xFE70, 0xFEFF);
}

bool IsBracketChar(uint16_t c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}';
}

bool IsNonSpacingMark(uint16_t c) { return FX_GetCharType(c) == FX_CHARTYPE_Combination; }

bool IsArabicScriptChar(uint16_t c) { return FX_IsArabicCharType(FX_GetCharType(c)); }

// Covers the same eight characters as IsBracketChar; a pair added to one must be added to the
// other.
uint16_t GetMirrorBracket(uint16_t c) {
  switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '<': return '>';
    case '>': return '<';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    default: return 0;
  }
}

bool CanBreakBetweenChars(uint16_t prev, uint16_t cur) {
  if (prev == kFVT_LineBreakChar || cur == kFVT_LineBreakChar)
    return true;
  if ((IsLatinChar(prev) || IsDigitChar(prev)) && (IsLatinChar(cur) || IsDigitChar(cur)))
    return false;
  // Stands before the CJK test, so 0x3005, which is in both classes, never starts a line after an
  // ideograph.
  if (IsSpaceChar(cur) || IsPunctuationChar(cur))
    return false;
  // Must precede the general quote rule, which would forbid the break: a space followed by '/' may
  // break, a letter followed by '/' may not.
  if (IsSpaceChar(prev) && IsQuoteChar(cur))
    return true;
  // Also keeps '-' with what follows it, although '-' is punctuation too: "a-b" has no break,
  // while a comma followed by 'b' reaches the next test and has one.
  if (IsQuoteChar(prev) || IsQuoteChar(cur))
    return false;
  if (IsSpaceChar(prev) || IsPunctuationChar(prev))
    return true;
  // A currency sign stays with its amount: no break between '$' and '5', but one between '5' and
  // '$'.
  if (IsPrefixChar(prev))
    return false;
  if (IsPrefixChar(cur))
    return true;
  return IsCJKCharacter(cur) || IsCJKCharacter(prev);
}

// Tab, line feed and carriage return lie in the gap 0x0009 to 0x000D and are kept, as is the
// joiner 0x200D between two dropped neighbours.
bool IsIgnorableControlChar(uint16_t w) {
  return w <= 0x0008 || (w >= 0x000E && w <= 0x001F) || w == 0x200C || w == 0x200E ||
         w == 0x200F || (w >= 0x202A && w <= 0x202E) || (w >= 0x206A && w <= 0x206F);
}
