#pragma once

// What the host's security questions show of a target. An address shows
// first, on a line of its own, the scheme, host and port the request goes
// to (as the transfers read the address), then its path cut with an
// ellipsis, then a user name it carries. Characters that could disguise a
// target (line breaks and other controls, direction marks, invisible
// characters) show as %XX escapes of their UTF-8 bytes, and every line is
// short, so that a question keeps its size on any screen.

#include "engine/core/CFX_WideString.h"

// The longest line of a shown target, in characters.
constexpr FX_STRSIZE kPromptLineLength = 60;

// `text` with the disguising characters escaped, at most `nMaxChars`
// characters: a longer text is cut and ends with "…".
CFX_WideString EscapeForPrompt(const CFX_WideString& text, FX_STRSIZE nMaxChars);

// The target as the question of the consent kind shows it.
CFX_WideString PromptTarget(int nKind, const CFX_WideString& target);

// What an "Allow for this document" answer reaches: for an address the
// server (scheme, host and port), so that a request to another server asks
// again; for any other target the target itself.
CFX_WideString ConsentScope(int nKind, const CFX_WideString& target);
