#pragma once

// One section (paragraph) of a variable text: its words, its typeset lines
// and its box in layout coordinates.

#include <cstdint>

#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_SectionInfo.h"
#include "text/engine/CFVT_WordArray.h"
#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordRange.h"
#include "text/engine/CFX_Line.h"

class CFX_VariableText;

class CFX_Section {
 public:
  explicit CFX_Section(CFX_VariableText* pVT);
  ~CFX_Section();
  CFX_Section(const CFX_Section&) = delete;
  CFX_Section& operator=(const CFX_Section&) = delete;

  CFX_VariableText* GetVT() const { return m_pVT; }

  // Renumbers the lines (section, line, -1).
  void ResetLinePlace();
  // Stores a copy of the word at place.nWordIndex (clamped) and returns
  // (section, line, that index).
  CFVT_WordPlace AddWord(const CFVT_WordPlace& place, const CFVT_WordInfo& word, bool bShapeNow);
  // Typesets the section; the box relative to the section's top.
  CFX_FloatRect Rearrange();
  // Width (x) and height (y) the section would take at a font size.
  CFX_PointF GetSectionSize(float fFontSize);

  CFVT_WordPlace GetBeginWordPlace() const;
  CFVT_WordPlace GetEndWordPlace() const;
  CFVT_WordPlace GetPrevWordPlace(const CFVT_WordPlace& place) const;
  CFVT_WordPlace GetNextWordPlace(const CFVT_WordPlace& place) const;
  // Finds the line of place.nWordIndex; the line stays when none holds it.
  void UpdateWordPlace(CFVT_WordPlace& place) const;
  // A point relative to the section box's left and top.
  CFVT_WordPlace SearchWordPlace(const CFX_PointF& point) const;
  // The word of a line nearest fx (relative to the box's left, or top when
  // vertical).
  CFVT_WordPlace SearchWordPlace(float fx, const CFVT_WordPlace& lineplace) const;

  // Removing words, from the last backwards.
  void ClearWords();
  void ClearWord(const CFVT_WordPlace& place);
  void ClearLeftWords(int32_t nWordIndex);   // words 0..nWordIndex
  void ClearRightWords(int32_t nWordIndex);  // words after nWordIndex
  void ClearMidWords(int32_t nBeginIndex, int32_t nEndIndex);  // after begin up to end

  CFVT_WordPlace SecPlace;
  CFVT_SectionInfo m_SecInfo;
  CFX_Lines m_LineArray;
  CFVT_WordArray m_WordArray;

 private:
  CFX_VariableText* m_pVT;
};
