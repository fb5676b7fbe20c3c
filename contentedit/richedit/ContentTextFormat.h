#pragma once

// The text format of content editing: what the edit tools show in the format
// tools and type with, read from the rich edit at the caret and filled by
// it. Colours are COLORREF (red in the low byte); style flags 0x2
// underline, 0x4 strike-out, 0x40 italic, 0x40000 bold.

#include <cstdint>

#include "engine/core/CFX_WideString.h"

struct ContentTextFormat {
  CFX_WideString fontName = u"Helvetica";
  int32_t fontIndex = 0;  // in the font map; negative when unknown
  float size = 9.0f;
  int32_t alignment = 0;  // 0 left, 1 centre, 2 right
  uint32_t styleFlags = 0;
  int32_t script = 0;  // 0 normal, 1 superscript, 2 subscript
  uint32_t color = 0;
  float lineLeading = 0;
  float lineIndent = 0;
  float charSpace = 0;
  int32_t horzScale = 100;  // percent
  int32_t bold = 0;
  int32_t italic = 0;
  int32_t charset = 1;
  // Passed unchanged into the word properties of typed text.
  float extraAdvance = 0;
  float rise = 0;
  CFX_WideString displayName = u"Helvetica";
  int32_t renderStyle = 0;  // 11: bold drawn by stroking
  uint32_t strokeColor = 0;
  CFX_WideString resolvedName = u"Helvetica";  // last chosen with the font command
  float lineWidth = 0;
  CFX_WideString panelName = u"Helvetica";
  CFX_WideString fontMapName = u"Helvetica";  // under which the font-map entry is found
};
