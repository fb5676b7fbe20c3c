#pragma once

// The characters of one section in logical order, with one bidirectional
// record per character kept parallel to them: the character as shaped, its
// Unicode property word, and its logical and visual index. Adding and
// removing characters shapes their Arabic-script neighbourhood and mirrors
// brackets at once; the visual order is recomputed after line breaking.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/fx_system.h"
#include "text/engine/CFVT_WordInfo.h"

class CFX_Section;

struct CFVT_BidiRecord {
  FX_WCHAR wch = 0;        // the character as displayed
  DWORD dwCharProps = 0;   // Unicode property word of the character
  int32_t iHorizontalScale = 100;
  int32_t iVerticalScale = 100;
  int32_t nLogicalIndex = 0;
  int32_t nVisualIndex = 0;
};

class CFVT_WordArray {
 public:
  explicit CFVT_WordArray(CFX_Section* pSection) : m_pSection(pSection) {}

  int32_t GetSize() const { return static_cast<int32_t>(m_Words.size()); }
  CFVT_WordInfo* GetAt(int32_t index) const {
    return index >= 0 && index < GetSize() ? m_Words[static_cast<size_t>(index)].get() : nullptr;
  }
  const CFVT_BidiRecord* GetBidiRecord(int32_t index) const {
    return index >= 0 && index < GetSize() ? &m_Bidi[static_cast<size_t>(index)] : nullptr;
  }

  // Appends a copy of the word. A CR or LF without an explicit code is not
  // stored: it marks the section as ending with a paragraph break.
  void Add(const CFVT_WordInfo& word, bool bShapeNow);
  // Inserts a copy of the word at index (clamped), shaping around it.
  void InsertAt(int32_t index, const CFVT_WordInfo& word);
  void RemoveAt(int32_t index);
  void RemoveAll();

  // Shapes the Arabic-script run around index and mirrors brackets there.
  void ShapeNeighbourhood(int32_t index);
  // Recomputes the visual order for paragraph level nDirection (0 or 1).
  void Reorder(int32_t nDirection);

  // The word whose visual index is v within [first, last], or -1.
  int32_t VisualToLogical(int32_t v) const;

  int32_t IsReordered() const { return m_bReordered; }
  int32_t HasCodedWords() const { return m_bCodedWords; }
  int32_t GetBreakChar() const { return m_nBreakChar; }
  void SetBreakChar(int32_t breakChar) { m_nBreakChar = breakChar; }
  int32_t GetDirection() const { return m_nDirection; }
  void SetDirection(int32_t nDirection) { m_nDirection = nDirection; }

 private:
  void ShapeIndex(int32_t index);
  void MirrorBrackets(int32_t index);
  void ReorderRun(const std::vector<int32_t>& run, int32_t lineBegin, int32_t runOffset,
                  int32_t nDirection);
  CFVT_BidiRecord MakeRecord(const CFVT_WordInfo& word, int32_t index) const;
  // The font the word is drawn with.
  int32_t FontIndexOf(const CFVT_WordInfo& word) const;

  CFX_Section* m_pSection;
  std::vector<std::unique_ptr<CFVT_WordInfo>> m_Words;
  std::vector<CFVT_BidiRecord> m_Bidi;
  int32_t m_bReordered = 0;
  int32_t m_bCodedWords = 0;
  int32_t m_nBreakChar = 13;  // 13: ends with a paragraph break; -1: the text flows on
  int32_t m_nDirection = 1;
};
