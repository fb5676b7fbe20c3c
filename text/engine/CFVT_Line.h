#pragma once

// One typeset line of a variable text as its iterator reads it out.

#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_WordPlace.h"

struct CFVT_Line {
  CFVT_WordPlace lineplace;  // (section, line, -1)
  CFVT_WordPlace lineEnd;    // (section, line, last word)
  CFX_PointF ptLine;         // start of the baseline, page coordinates
  float fLineWidth = 0;
  float fLineAscent = 0;
  float fLineDescent = 0;
};
