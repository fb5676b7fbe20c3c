#pragma once

// Regular-expression search in page text (ICU's engine, syntax close to
// ECMAScript, case-sensitive). The match engine keeps its backtracking on the
// heap and stops after a time limit, so long pages and pathological patterns
// neither overflow the stack nor hang the caller.

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

// Results of FXText_RegexFind.
#define FXTEXT_REGEX_MATCH 1
#define FXTEXT_REGEX_NONE 0
#define FXTEXT_REGEX_ERROR (-1)  // the pattern does not compile, or the limit ran out

// Searches text[from..] as a text of its own ("^" matches at `from`) and
// gives the first match's offset in the whole text and its length (0 for a
// match of the empty string).
int FXText_RegexFind(const CFX_WideString& pattern, const CFX_WideString& text, int from,
                     int* pStart, int* pLength);
