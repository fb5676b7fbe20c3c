#pragma once

// The layout box, line count, own formatting and direction of a section.

#include <cstdint>
#include <memory>

#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordProps.h"

struct CFVT_SectionInfo {
  CFVT_SectionInfo() = default;
  CFVT_SectionInfo(const CFVT_SectionInfo& other) { *this = other; }
  CFVT_SectionInfo& operator=(const CFVT_SectionInfo& other) {
    if (this == &other)
      return *this;
    rcSection = other.rcSection;
    nTotalLine = other.nTotalLine;
    nDirection = other.nDirection;
    pSecProps = other.pSecProps ? std::make_unique<CFVT_SecProps>(*other.pSecProps) : nullptr;
    pWordProps = other.pWordProps ? std::make_unique<CFVT_WordProps>(*other.pWordProps) : nullptr;
    return *this;
  }

  // Layout coordinates: left, right, and bottom (the larger y) below top.
  CFX_FloatRect rcSection;
  int32_t nTotalLine = 0;
  std::unique_ptr<CFVT_SecProps> pSecProps;
  std::unique_ptr<CFVT_WordProps> pWordProps;  // the section's default character formatting
  int32_t nDirection = 0;
};
