#pragma once

// One section (paragraph) of a variable text as its iterator reads it out.

#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"

struct CFVT_Section {
  CFVT_WordPlace secplace;  // (section, 0, -1) when filled
  CFX_FloatRect rcSection;  // page coordinates
  CFVT_SecProps SecProps;
  CFVT_WordProps WordProps;
};
