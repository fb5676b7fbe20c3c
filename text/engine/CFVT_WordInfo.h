#pragma once

// One stored character of a variable text, with its layout position (layout
// coordinates relative to its section's box) and optional own formatting.

#include <cstdint>
#include <memory>

#include "text/engine/CFVT_WordProps.h"

struct CFVT_WordInfo {
  CFVT_WordInfo() = default;
  CFVT_WordInfo(uint16_t word, int32_t charset, int32_t fontIndex,
                const CFVT_WordProps* pProps = nullptr)
      : Word(word), DisplayWord(word), nCharset(charset), nFontIndex(fontIndex) {
    if (pProps)
      pWordProps = std::make_unique<CFVT_WordProps>(*pProps);
  }
  // A copy takes the character, its charset, font and formatting; the
  // position is left to the next layout.
  CFVT_WordInfo(const CFVT_WordInfo& other) { *this = other; }
  CFVT_WordInfo& operator=(const CFVT_WordInfo& other) {
    if (this == &other)
      return *this;
    Word = other.Word;
    DisplayWord = other.DisplayWord;
    nCharset = other.nCharset;
    nFontIndex = other.nFontIndex;
    pWordProps = other.pWordProps ? std::make_unique<CFVT_WordProps>(*other.pWordProps) : nullptr;
    return *this;
  }

  // Explicit char code of the character, -1 when it has none.
  int32_t GetCharCode() const { return pWordProps ? pWordProps->nCharCode : -1; }

  uint16_t Word = 0;
  uint16_t DisplayWord = 0;
  int32_t nCharset = 1;
  float fWordX = 0;
  float fWordY = 0;
  float fExtraWidth = 0;
  int32_t nFontIndex = -1;
  std::unique_ptr<CFVT_WordProps> pWordProps;
};
