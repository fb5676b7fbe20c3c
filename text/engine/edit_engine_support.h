#pragma once

// Pieces the files of the edit engine (CFX_Edit*.cpp) and of its output
// share: the tolerance of comparisons of lengths and a guard of an
// iterator's place (the text's marks are in CFX_VariableText.h).

#include <cstdint>

#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"

namespace fxedit {

constexpr float kTolerance = 0.0001f;

// Restores an iterator's place (a text's or an edit's) when it goes out of
// scope.
template <typename Iterator>
class PlaceSaver {
 public:
  explicit PlaceSaver(Iterator* pIt) : m_pIt(pIt), m_Place(pIt ? pIt->GetAt() : CFVT_WordPlace()) {}
  ~PlaceSaver() {
    if (m_pIt)
      m_pIt->SetAt(m_Place);
  }
  PlaceSaver(const PlaceSaver&) = delete;
  PlaceSaver& operator=(const PlaceSaver&) = delete;

 private:
  Iterator* m_pIt;
  CFVT_WordPlace m_Place;
};

using IteratorPlaceSaver = PlaceSaver<IFX_VariableText_Iterator>;

}  // namespace fxedit
