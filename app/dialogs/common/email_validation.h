#pragma once

// The checks of an e-mail box: one or several addresses separated by ';',
// optionally after "mailto:", each of a narrow syntax (lowercase letters,
// digits and a few punctuation characters). They only answer; the callers
// show their own message.

#include "engine/core/CFX_WideString.h"

// 1 when the box text holds at least one address and every address is
// valid; the text is lowercased and its leading white space removed first.
int ValidateEmailEdit(const CFX_WideString& editText);
// 1 when the text is one valid address.
int IsValidEmailAddress(const CFX_WideString& text);
