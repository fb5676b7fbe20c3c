#pragma once

// Character classes the text page, the finder and the link extractor share.

#include "engine/core/fx_system.h"

// Letters and digits of the scripts the text tools know (Latin, Greek,
// Cyrillic, Armenian, Hebrew, Arabic and the CJK blocks).
bool FXText_IsWordChar(FX_WCHAR ch);
// Letters and digits in Unicode's sense (IsCharAlphaNumericW): letters of any
// script, decimal digits and the other alphanumerics.
bool FXText_IsAlphaNumeric(FX_WCHAR ch);
// Space, tab, line break, no-break and ideographic space.
bool FXText_IsSpace(FX_WCHAR ch);
// Lower-case form for caseless comparison (Latin, Greek, Cyrillic).
FX_WCHAR FXText_FoldCase(FX_WCHAR ch);
// Hyphens that may end a line inside a word.
bool FXText_IsHyphen(FX_WCHAR ch);
// CJK ideographs, kana and hangul, which need no spaces between words.
bool FXText_IsCJK(FX_WCHAR ch);
