#pragma once

// The keystroke checks of the form functions as plain functions of the
// event's texts: the number check, the mask check and the telephone
// check. The callers (the global-scope AF members) read and write the
// event and show the alert.

#include "engine/core/CFX_WideString.h"

// Character tests of the AF functions and of their keystroke masks.
bool JS_IsDigit(FX_WCHAR c);
bool JS_IsLetter(FX_WCHAR c);
bool JS_IsLetterOrDigit(FX_WCHAR c);
// '9', 'A', 'O' and 'X'.
bool JS_IsMaskReserved(FX_WCHAR mask);
// '9' a digit, 'A' a letter, 'O' either, 'X' anything; any other mask
// character only itself.
bool JS_MaskAccepts(FX_WCHAR c, FX_WCHAR mask);

enum class KeystrokeOutcome {
  kAccept,
  kRefuse,           // rc false, no alert
  kRefuseWithAlert,  // rc false and the one AF alert
  kBadSelection,     // the selection lies outside the value: a script error
};

// AFNumber_Keystroke while typing: whether `change` may replace the
// selection of `value` with the decimal separator of `sepStyle`. Accepted:
// `merged` is the would-be text: the value's first selStart characters,
// `change`, and the value from selEnd on (none for selEnd below 0).
KeystrokeOutcome CheckNumberKeystroke(const CFX_WideString& value, const CFX_WideString& change, int selStart,
                                      int selEnd, int sepStyle, CFX_WideString& merged);
// AFNumber_Keystroke at commit: a value that cannot be a number is refused
// with the alert ("1,5" passes as 1.5).
KeystrokeOutcome CheckNumberCommit(const CFX_WideString& value);

// The mask check of AFSpecial_KeystrokeEx (9 digit, A letter, O either, X
// anything, other characters literals that typing puts in by itself). An
// accepted keystroke may have `change` rewritten with the literals.
KeystrokeOutcome CheckEventMask(const CFX_WideString& mask, const CFX_WideString& value, CFX_WideString& change,
                                int selStart, int selEnd, bool bWillCommit);

// The telephone check of AFSpecial_Keystroke: the whole value at commit,
// the prospective value (at most 14 characters) while typing. A negative
// selection end stands for the end of the value.
KeystrokeOutcome CheckTelephoneKeystroke(const CFX_WideString& value, const CFX_WideString& change, int selStart,
                                         int selEnd, bool bWillCommit);

// Whether the text's selection [selStart, selEnd) can be used: start from
// 0 to the text's length. An end beyond the text, or before the start,
// stands for the text's end.
bool IsSelectionInside(const CFX_WideString& text, int selStart);
// The text with its selection replaced by `change` (selection as above).
CFX_WideString ReplaceSelection(const CFX_WideString& text, int selStart, int selEnd, const CFX_WideString& change);
