#pragma once

// Formatting of one section (paragraph) of rich text.

#include <cstdint>

struct CFVT_SecProps {
  CFVT_SecProps() = default;
  CFVT_SecProps(float lineLeading, float lineIndent, int32_t alignment, int32_t keepLineBreaks = 1,
                int32_t direction = 0)
      : fLineLeading(lineLeading),
        fLineIndent(lineIndent),
        nAlignment(alignment),
        bKeepLineBreaks(keepLineBreaks),
        nDirection(direction) {}

  float fLineLeading = 0;
  float fLineIndent = 0;
  int32_t nAlignment = 0;       // 0 left, 1 centre, 2 right
  int32_t bKeepLineBreaks = 1;  // U+FFFE breaks the line
  int32_t nDirection = 0;       // 1 right-to-left
};
