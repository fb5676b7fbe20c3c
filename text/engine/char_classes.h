#pragma once

// Character classes of line breaking and bidirectional handling. Page-content
// editing uses them too.

#include <cstdint>

bool IsSpaceChar(uint16_t word);
bool IsLatinChar(uint16_t word);
bool IsDigitChar(uint16_t word);
// Also takes supplementary code points.
bool IsCJKCharacter(uint32_t word);
// Characters that may not start a line.
bool IsPunctuationChar(uint16_t word);
// Characters that may not end a line.
bool IsOpenPunctuation(uint16_t word);
bool IsQuoteChar(uint16_t word);
bool IsCurrencyChar(uint16_t word);
bool IsPrefixChar(uint16_t word);
bool IsRTLScriptChar(uint16_t word);
bool IsBracketChar(uint16_t word);
// Combining marks by the engine's character type.
bool IsNonSpacingMark(uint16_t word);
// Arabic letters, other Arabic-block characters and presentation forms, by
// the engine's character type.
bool IsArabicScriptChar(uint16_t word);
// The other bracket of a pair, 0 for any other character.
uint16_t GetMirrorBracket(uint16_t word);
// Controls dropped from inserted text: the tab and control classes of the
// engine's Unicode table, except the line and paragraph separators, ZWJ,
// the byte-order mark and the non-characters the text uses itself.
bool IsIgnorableControlChar(uint16_t word);
// Whether a line may break between two adjacent characters.
bool CanBreakBetweenChars(uint16_t prev, uint16_t cur);
