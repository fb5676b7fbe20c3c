#pragma once

#include <vector>

#include "engine/core/fx_system.h"

// Reorders a run of UTF-16 text by the Unicode Bidirectional Algorithm at
// paragraph level 0 (left to right) or 1 (right to left). After Reorder,
// logical index i is shown at visual position GetVisualIndex(i), and visual
// position v shows logical index GetLogicalIndex(v). Positions count UTF-16
// units; a surrogate pair keeps its two units in logical order.
class CFX_BidiChar {
 public:
  CFX_BidiChar();
  ~CFX_BidiChar();

  // FALSE (and an empty result) when the level is not 0 or 1 or the text
  // cannot be processed; an empty run succeeds with nothing to reorder.
  BOOL Reorder(const FX_WCHAR* text, int length, int paragraphLevel);

  int CountChars() const { return static_cast<int>(m_Levels.size()); }
  // Resolved embedding level of a logical character; -1 when out of range.
  int GetLevel(int logicalIndex) const;
  // -1 when out of range.
  int GetVisualIndex(int logicalIndex) const;
  int GetLogicalIndex(int visualIndex) const;
  // True when some character moved.
  BOOL IsReordered() const;

  const std::vector<int>& GetLevels() const { return m_Levels; }
  // Logical indices in visual order.
  const std::vector<int>& GetVisualOrder() const { return m_VisualToLogical; }

 private:
  void Clear();

  std::vector<int> m_Levels;
  std::vector<int> m_LogicalToVisual;
  std::vector<int> m_VisualToLogical;
};
