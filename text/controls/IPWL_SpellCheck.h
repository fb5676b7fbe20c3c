#pragma once

// The spell checker an edit control underlines words with and takes its
// context menu's suggestions from. Words travel as UTF-8. A checker that is
// switched off or has no dictionary answers every word as correct.

#include <vector>

#include "engine/core/CFX_ByteString.h"

class IPWL_SpellCheck {
 public:
  virtual bool CheckWord(const CFX_ByteString& sWord) { return true; }
  // The suggestions in the order the menu shows them; may stay empty.
  virtual void SuggestWords(const CFX_ByteString& sWord, std::vector<CFX_ByteString>& sSuggest) {}
  virtual ~IPWL_SpellCheck() = default;
};
