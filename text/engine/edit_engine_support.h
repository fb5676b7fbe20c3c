#pragma once

// Pieces the files of the edit engine (CFX_Edit*.cpp) share: the tolerance
// of its comparisons of lengths, the line-break mark and a guard of the
// text iterator's place.

#include <cstdint>

#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/IFX_VariableText_Iterator.h"

namespace fxedit {

constexpr float kTolerance = 0.0001f;
// The mark of a line break inside a section.
constexpr uint16_t kLineBreakMark = 0xFFFE;

// Restores a text iterator's place when it goes out of scope.
class IteratorPlaceSaver {
 public:
  explicit IteratorPlaceSaver(IFX_VariableText_Iterator* pIt)
      : m_pIt(pIt), m_Place(pIt ? pIt->GetAt() : CFVT_WordPlace()) {}
  ~IteratorPlaceSaver() {
    if (m_pIt)
      m_pIt->SetAt(m_Place);
  }
  IteratorPlaceSaver(const IteratorPlaceSaver&) = delete;
  IteratorPlaceSaver& operator=(const IteratorPlaceSaver&) = delete;

 private:
  IFX_VariableText_Iterator* m_pIt;
  CFVT_WordPlace m_Place;
};

}  // namespace fxedit
