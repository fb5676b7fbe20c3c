#pragma once

// Typeset lines of a section. Line objects are reused from one typesetting
// pass to the next; only those beyond the count in use are deleted.

#include <cstdint>
#include <memory>
#include <vector>

#include "text/engine/CFVT_WordPlace.h"

struct CFVT_LineInfo {
  int32_t nTotalWord = 0;
  int32_t nBeginWordIndex = -1;
  int32_t nEndWordIndex = -1;
  float fLineX = 0;  // relative to the section box's left
  float fLineY = 0;  // baseline, relative to the section box's top
  float fLineWidth = 0;
  float fLineAscent = 0;
  float fLineDescent = 0;
};

class CFX_Line {
 public:
  CFVT_WordPlace GetBeginWordPlace() const {
    return CFVT_WordPlace(LinePlace.nSecIndex, LinePlace.nLineIndex, m_LineInfo.nBeginWordIndex);
  }
  CFVT_WordPlace GetEndWordPlace() const {
    return CFVT_WordPlace(LinePlace.nSecIndex, LinePlace.nLineIndex, m_LineInfo.nEndWordIndex);
  }

  CFVT_WordPlace LinePlace;
  CFVT_LineInfo m_LineInfo;
};

class CFX_Lines {
 public:
  int32_t GetSize() const { return m_nTotal; }
  CFX_Line* GetAt(int32_t index) const {
    return index >= 0 && index < m_nTotal ? m_Lines[static_cast<size_t>(index)].get() : nullptr;
  }
  // Marks every line unused; the objects stay for reuse.
  void Empty() { m_nTotal = 0; }
  // Deletes every line object.
  void RemoveAll() {
    m_Lines.clear();
    m_nTotal = 0;
  }
  // Fills the next line (a reused object or a new one); returns its index.
  int32_t Add(const CFVT_LineInfo& info) {
    if (static_cast<size_t>(m_nTotal) >= m_Lines.size())
      m_Lines.push_back(std::make_unique<CFX_Line>());
    CFX_Line* pLine = m_Lines[static_cast<size_t>(m_nTotal)].get();
    pLine->m_LineInfo = info;
    return m_nTotal++;
  }
  // Deletes the line objects beyond those in use.
  void Clear() { m_Lines.resize(static_cast<size_t>(m_nTotal)); }

 private:
  std::vector<std::unique_ptr<CFX_Line>> m_Lines;
  int32_t m_nTotal = 0;
};
