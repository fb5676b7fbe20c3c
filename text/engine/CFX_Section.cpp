/*
 * Keeps one section's words and the lines laid over them, and translates between points, word
 * places and neighbouring places. Rearrange passes the section to CFX_Typeset, and the place
 * methods then read the line array, with fallbacks for when it is still empty. A place names
 * section, line and the word it stands after; word index -1 means before the first word of its
 * line. The two point searches work in steps, first finding the line and then the word in it.
 */
#include "text/engine/CFX_Section.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/engine/CFX_Typeset.h"
#include "text/engine/CFX_VariableText.h"
#include "text/engine/char_classes.h"

namespace {

// Slack at the line edges, so that rounding does not push a point on the border out of its line.
constexpr float kTolerance = 0.0001f;

}  // namespace

CFX_Section::CFX_Section(CFX_VariableText* pVT) : m_WordArray(this), m_pVT(pVT) {}

CFX_Section::~CFX_Section() = default;

void CFX_Section::ResetLinePlace() {
  // Each line stores its own section and line index, so these must be renewed once SecPlace or the
  // order of the lines changes.
  for (int32_t i = 0; i < m_LineArray.GetSize(); ++i)
    m_LineArray.GetAt(i)->LinePlace = CFVT_WordPlace(SecPlace.nSecIndex, i, -1);
}

CFVT_WordPlace CFX_Section::AddWord(const CFVT_WordPlace& place, const CFVT_WordInfo& word,
                                    bool bShapeNow) {
  const int32_t nCount = m_WordArray.GetSize();
  // An index out of range is pulled in: -1 inserts at the front, and anything past the end
  // appends. The returned place carries the index actually used.
  const int32_t nIndex = std::clamp(place.nWordIndex, 0, nCount);
  if (nIndex == nCount)
    m_WordArray.Add(word, bShapeNow);
  else
    m_WordArray.InsertAt(nIndex, word);
  return CFVT_WordPlace(place.nSecIndex, place.nLineIndex, nIndex);
}

CFX_FloatRect CFX_Section::Rearrange() { return CFX_Typeset(this).Typeset(); }

CFX_PointF CFX_Section::GetSectionSize(float fFontSize) {
  return CFX_Typeset(this).Measure(fFontSize);
}

CFVT_WordPlace CFX_Section::GetBeginWordPlace() const {
  return CFVT_WordPlace(SecPlace.nSecIndex, 0, -1);
}

CFVT_WordPlace CFX_Section::GetEndWordPlace() const {
  // With no lines this asks for index -1 and counts on getting null back.
  if (const CFX_Line* pLine = m_LineArray.GetAt(m_LineArray.GetSize() - 1))
    return CFVT_WordPlace(SecPlace.nSecIndex, m_LineArray.GetSize() - 1,
                          pLine->m_LineInfo.nEndWordIndex);
  // Not typeset yet: one line holding every word.
  return CFVT_WordPlace(SecPlace.nSecIndex, 0, m_WordArray.GetSize() - 1);
}

CFVT_WordPlace CFX_Section::GetPrevWordPlace(const CFVT_WordPlace& place) const {
  const int32_t nLines = m_LineArray.GetSize();
  if (nLines == 0)
    return CFVT_WordPlace(SecPlace.nSecIndex, 0, std::max(place.nWordIndex - 1, -1));
  if (place.nLineIndex < 0)
    return GetBeginWordPlace();
  if (place.nLineIndex >= nLines)
    return GetEndWordPlace();
  const CFVT_LineInfo& line = m_LineArray.GetAt(place.nLineIndex)->m_LineInfo;
  if (place.nWordIndex == line.nBeginWordIndex)
    return CFVT_WordPlace(place.nSecIndex, place.nLineIndex, -1);
  if (place.nWordIndex < line.nBeginWordIndex) {
    if (const CFX_Line* pPrev = m_LineArray.GetAt(place.nLineIndex - 1))
      return pPrev->GetEndWordPlace();
    return CFVT_WordPlace(place.nSecIndex, place.nLineIndex, -1);
  }
  // An index past the line's end is brought back to its last word.
  if (place.nWordIndex > line.nEndWordIndex)
    return CFVT_WordPlace(place.nSecIndex, place.nLineIndex, line.nEndWordIndex);
  return CFVT_WordPlace(place.nSecIndex, place.nLineIndex, place.nWordIndex - 1);
}

CFVT_WordPlace CFX_Section::GetNextWordPlace(const CFVT_WordPlace& place) const {
  const int32_t nLines = m_LineArray.GetSize();
  if (nLines == 0)
    return CFVT_WordPlace(SecPlace.nSecIndex, 0,
                          std::min(place.nWordIndex + 1, m_WordArray.GetSize() - 1));
  if (place.nLineIndex < 0)
    return GetBeginWordPlace();
  if (place.nLineIndex >= nLines)
    return GetEndWordPlace();
  const CFVT_LineInfo& line = m_LineArray.GetAt(place.nLineIndex)->m_LineInfo;
  if (place.nWordIndex < line.nEndWordIndex) {
    // From before the line the next stop is its first word, not index 0, which may belong to an
    // earlier line.
    if (place.nWordIndex < line.nBeginWordIndex)
      return CFVT_WordPlace(place.nSecIndex, place.nLineIndex, line.nBeginWordIndex);
    return CFVT_WordPlace(place.nSecIndex, place.nLineIndex, place.nWordIndex + 1);
  }
  // The start of the next line is a stop of its own, mirroring GetPrevWordPlace. After the last
  // line the place stays at the end.
  if (place.nLineIndex + 1 < nLines)
    return CFVT_WordPlace(place.nSecIndex, place.nLineIndex + 1, -1);
  return GetEndWordPlace();
}

// Corrects only the line index, by binary search over the lines' word ranges, which must ascend. A
// word index found in no line, or an empty line array, leaves the place untouched.
void CFX_Section::UpdateWordPlace(CFVT_WordPlace& place) const {
  int32_t nLeft = 0;
  int32_t nRight = m_LineArray.GetSize() - 1;
  int32_t nMid = nRight / 2;
  while (nLeft <= nRight) {
    const CFVT_LineInfo& line = m_LineArray.GetAt(nMid)->m_LineInfo;
    if (place.nWordIndex < line.nBeginWordIndex) {
      nRight = nMid - 1;
    } else if (place.nWordIndex <= line.nEndWordIndex) {
      place.nLineIndex = nMid;
      return;
    } else {
      nLeft = nMid + 1;
    }
    nMid = (nLeft + nRight) / 2;
  }
}

CFVT_WordPlace CFX_Section::SearchWordPlace(const CFX_PointF& point) const {
  const float fLeading = m_pVT->GetLineLeading(m_SecInfo);
  const bool bVertical = m_pVT->IsVertical();
  int32_t nLeft = 0;
  int32_t nRight = m_LineArray.GetSize() - 1;
  int32_t nMid = m_LineArray.GetSize() / 2;
  // Stays true only while the point lies beyond the far edge of each line tried. It decides
  // between end and begin when no line contains the point.
  bool bAfterAll = true;
  while (nLeft <= nRight) {
    const CFVT_LineInfo& line = m_LineArray.GetAt(nMid)->m_LineInfo;
    bool bBefore;
    bool bAfter;
    if (bVertical) {
      // Columns run leftwards: "before" is to the right.
      const float fStart = line.fLineX + line.fLineAscent;
      const float fEnd = line.fLineX + line.fLineDescent - fLeading;
      bBefore = point.x > fStart + kTolerance;
      bAfter = point.x < fEnd - kTolerance;
      if (point.x >= fEnd)
        bAfterAll = false;
    } else {
      // Leading belongs to the space above the line. With baseline 20, ascent 8, descent -2 and
      // leading 3 the line reaches from 9 to 22.
      const float fTop = line.fLineY - line.fLineAscent - fLeading;
      const float fBottom = line.fLineY - line.fLineDescent;
      bBefore = point.y < fTop - kTolerance;
      bAfter = point.y > fBottom + kTolerance;
      if (point.y <= fBottom)
        bAfterAll = false;
    }
    if (bBefore) {
      nRight = nMid - 1;
    } else if (bAfter) {
      nLeft = nMid + 1;
    } else {
      return SearchWordPlace(bVertical ? point.y : point.x,
                             CFVT_WordPlace(SecPlace.nSecIndex, nMid, -1));
    }
    nMid = (nLeft + nRight) / 2;
  }
  return bAfterAll ? GetEndWordPlace() : GetBeginWordPlace();
}

CFVT_WordPlace CFX_Section::SearchWordPlace(float fx, const CFVT_WordPlace& lineplace) const {
  const CFX_Line* pLine = m_LineArray.GetAt(lineplace.nLineIndex);
  if (!pLine)
    return GetBeginWordPlace();
  const CFVT_LineInfo& line = pLine->m_LineInfo;
  const bool bVertical = m_pVT->IsVertical();
  CFVT_WordPlace place = lineplace;
  place.nWordIndex = -1;

  // The point a third of the way into a word, where a hit changes from before it to after it. A
  // word at 10 that is 6 wide switches at 12.
  auto reference = [&](const CFVT_WordInfo& word) {
    if (!bVertical)
      return word.fWordX + m_pVT->GetWordWidth(word) / 3;
    if (m_pVT->IsVerticalFont(m_pVT->GetWordFontIndex(word))) {
      const float fSize = m_pVT->HasOwnProps(word) ? m_pVT->GetWordFontSize(word) : 1.0f;
      return word.fWordY - m_pVT->GetFontAscent(m_pVT->GetWordFontIndex(word), fSize) +
             m_pVT->GetVerticalAdvance(word) / 3;
    }
    return word.fWordY + m_pVT->GetWordWidth(word) / 3;
  };

  int32_t nBest = -1;
  float fBest = std::numeric_limits<float>::max();
  // Looks at every word of the line rather than bisecting, so no order by position is needed. On
  // equal distance the earlier word wins.
  for (int32_t w = line.nBeginWordIndex; w >= 0 && w <= line.nEndWordIndex; ++w) {
    const CFVT_WordInfo* pWord = m_WordArray.GetAt(w);
    if (!pWord)
      break;
    const float fDistance = std::fabs(fx - reference(*pWord));
    if (fDistance < fBest) {
      fBest = fDistance;
      nBest = w;
    }
  }
  if (nBest < 0)
    return place;
  // A hit on the line break counts for the word before it, so the place does not end up behind the
  // break.
  if (m_WordArray.GetAt(nBest)->Word == kFVT_LineBreakChar && nBest > line.nBeginWordIndex)
    --nBest;
  const CFVT_WordInfo& best = *m_WordArray.GetAt(nBest);
  const float fRef = reference(best);
  bool bBefore;
  if (bVertical)
    bBefore = fRef >= fx;
  else if (IsRTLScriptChar(best.Word))
    bBefore = fx >= fRef;
  else
    bBefore = fx <= fRef;
  // Before the line's first word the index must be -1; one less than its index would name a word
  // of the previous line.
  if (bBefore)
    place.nWordIndex = nBest == line.nBeginWordIndex ? -1 : nBest - 1;
  else
    place.nWordIndex = nBest;
  return place;
}

void CFX_Section::ClearWords() { m_WordArray.RemoveAll(); }

// An index of -1 or past the end removes nothing.
void CFX_Section::ClearWord(const CFVT_WordPlace& place) {
  if (place.nWordIndex >= 0 && place.nWordIndex < m_WordArray.GetSize())
    m_WordArray.RemoveAt(place.nWordIndex);
}

// Removes words 0 up to and including nWordIndex. Going backwards keeps the remaining indexes
// valid.
void CFX_Section::ClearLeftWords(int32_t nWordIndex) {
  for (int32_t i = std::min(nWordIndex, m_WordArray.GetSize() - 1); i >= 0; --i)
    m_WordArray.RemoveAt(i);
}

// Keeps nWordIndex itself and removes what follows; -1 clears the section.
void CFX_Section::ClearRightWords(int32_t nWordIndex) {
  const int32_t nFirst = std::max(nWordIndex + 1, 0);
  if (nFirst == 0) {
    m_WordArray.RemoveAll();
    return;
  }
  for (int32_t i = m_WordArray.GetSize() - 1; i >= nFirst; --i)
    m_WordArray.RemoveAt(i);
}

// The begin word stays and the end word goes: 2 and 5 remove words 3, 4 and 5. This fits places
// that stand after their word.
void CFX_Section::ClearMidWords(int32_t nBeginIndex, int32_t nEndIndex) {
  const int32_t nFirst = std::max(nBeginIndex + 1, 0);
  for (int32_t i = std::min(nEndIndex, m_WordArray.GetSize() - 1); i >= nFirst; --i)
    m_WordArray.RemoveAt(i);
}
