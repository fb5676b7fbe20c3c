#pragma once

// A position in a variable text: section (paragraph), line within the
// section and word (character) within the section. A place names the gap
// after its word; word -1 is the head of the line. (-1, -1, -1) is no place.

#include <cstdint>

struct CFVT_WordPlace {
  CFVT_WordPlace() = default;
  CFVT_WordPlace(int32_t section, int32_t line, int32_t word)
      : nSecIndex(section), nLineIndex(line), nWordIndex(word) {}

  void Default() { nSecIndex = nLineIndex = nWordIndex = -1; }

  bool operator==(const CFVT_WordPlace& other) const {
    return nSecIndex == other.nSecIndex && nLineIndex == other.nLineIndex &&
           nWordIndex == other.nWordIndex;
  }
  bool operator!=(const CFVT_WordPlace& other) const { return !(*this == other); }

  // -1, 0 or 1: section, then line, then word.
  int32_t WordCmp(const CFVT_WordPlace& other) const {
    if (nSecIndex != other.nSecIndex) return nSecIndex > other.nSecIndex ? 1 : -1;
    if (nLineIndex != other.nLineIndex) return nLineIndex > other.nLineIndex ? 1 : -1;
    if (nWordIndex != other.nWordIndex) return nWordIndex > other.nWordIndex ? 1 : -1;
    return 0;
  }
  // -1, 0 or 1 by section and line only.
  int32_t LineCmp(const CFVT_WordPlace& other) const {
    if (nSecIndex != other.nSecIndex) return nSecIndex > other.nSecIndex ? 1 : -1;
    if (nLineIndex != other.nLineIndex) return nLineIndex > other.nLineIndex ? 1 : -1;
    return 0;
  }

  int32_t nSecIndex = -1;
  int32_t nLineIndex = -1;
  int32_t nWordIndex = -1;
};
