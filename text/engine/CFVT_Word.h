#pragma once

// One character of a variable text as its iterator reads it out.

#include <cstdint>

#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"

struct CFVT_Word {
  CFVT_Word() = default;
  CFVT_Word(const CFVT_Word&) = default;
  CFVT_Word& operator=(const CFVT_Word&) = default;

  uint16_t Word = 0;
  uint16_t DisplayWord = 0;   // the shaped form or mirrored bracket to draw
  uint16_t nVisualIndex = 0;  // position in display order within the section
  int32_t nCharset = 1;
  CFVT_WordPlace WordPlace;
  CFX_PointF ptWord;          // baseline origin, page coordinates
  float fAscent = 0;
  float fDescent = 0;
  float fWidth = 0;
  int32_t nFontIndex = -1;    // left unset by the default constructor's callers
  float fFontSize = 0;
  CFVT_WordProps WordProps;
};
