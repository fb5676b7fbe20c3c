// The edit engine's line-spacing preservation in rich text: the distance of
// every line from the one before is captured, and after an edit the
// characters of moved lines are raised or lowered to keep it.

#include <algorithm>

#include "text/engine/CFX_Edit.h"
#include "text/engine/CFVT_Line.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"
#include "text/engine/edit_engine_support.h"

using fxedit::IteratorPlaceSaver;

void CFX_Edit::ClearLineSpacingMap() { m_LineSpacing.clear(); }

// Tags each character with its line and records every line's distance. The result is 0 in all
// cases; success shows in m_bLineSpacingCaptured.
int32_t CFX_Edit::CaptureLineSpacing() {
  // Only rich text carries the line tags and rises the distances live in.
  if (!IsValid() || !IsRichText())
    return 0;
  ClearLineSpacingMap();
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  // Every character remembers the line it stands on now.
  pIt->SetAt(m_pVT->GetBeginWordPlace());
  CFVT_Word word;
  do {
    if (pIt->GetWord(word)) {
      word.WordProps.nLineKey = LineKey(pIt->GetAt());
      pIt->SetWord(word);
    }
  } while (pIt->NextWord());
  // The distance of each line from the one before (the first line's from
  // its section's top).
  pIt->SetAt(m_pVT->GetBeginWordPlace());
  CFVT_Line line;
  CFVT_Section section;
  if (!pIt->GetLine(line))
    return 0;
  pIt->GetSection(section);
  // With a section top of 800, a baseline at 788 and an ascent of 10, the first line's distance is
  // 2.
  m_LineSpacing[static_cast<uint32_t>(LineKey(line.lineplace))] =
      section.rcSection.top - line.ptLine.y - line.fLineAscent;
  m_bLineSpacingCaptured = 1;
  CFVT_Line prev = line;
  while (pIt->NextLine()) {
    if (!pIt->GetLine(line))
      break;
    pIt->GetSection(section);
    // The gap between the lower edge of the line before and the upper edge of this one, less the
    // section's leading. Baselines 788 and 770, descent -3, ascent 10 and leading 2 give 785 - 780
    // - 2 = 3. A line before at y 0 gives 0.
    const float fDistance = prev.ptLine.y == 0
                                ? 0.0f
                                : prev.ptLine.y - line.ptLine.y - line.fLineAscent +
                                      prev.fLineDescent - section.SecProps.fLineLeading;
    m_LineSpacing[static_cast<uint32_t>(LineKey(line.lineplace))] = fDistance;
    prev = line;
  }
  return 0;
}

// Returns 0 and leaves fSpacing untouched for an unknown line, which EstimateLineSpacing relies on
// in its searches.
int32_t CFX_Edit::GetLineSpacing(const CFVT_WordPlace& place, float& fSpacing) const {
  const auto it = m_LineSpacing.find(static_cast<uint32_t>(LineKey(place)));
  if (it == m_LineSpacing.end())
    return 0;
  fSpacing = it->second;
  return 1;
}

int32_t CFX_Edit::SetLineSpacing(const CFVT_WordPlace& place, float fSpacing) {
  m_LineSpacing[static_cast<uint32_t>(LineKey(place))] = fSpacing;
  return 1;
}

float CFX_Edit::GetLineAverageRise(const CFVT_WordPlace& place, int32_t* pFound) {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (pFound)
    *pFound = 0;
  if (!pIt)
    return 0;
  IteratorPlaceSaver saver(pIt);
  const CFVT_WordPlace end = m_pVT->GetLineEndPlace(place);
  pIt->SetAt(m_pVT->GetLineBeginPlace(place));
  float fSum = 0;
  int32_t nCount = 0;
  CFVT_Word word;
  while (pIt->NextWord()) {
    // Set as soon as there is any place after the line head, before it is known to belong to this
    // line.
    if (pFound)
      *pFound = 1;
    if (pIt->GetAt().WordCmp(end) > 0 || !pIt->GetWord(word))
      break;
    fSum += word.WordProps.fRise;
    ++nCount;
  }
  // Rises of 0, 3 and 3 average 2; a line without characters gives 0 instead of a division by
  // zero.
  return nCount ? fSum / static_cast<float>(nCount) : 0.0f;
}

// Guesses the distance of an unrecorded line from the nearest recorded lines on both sides, takes
// the smaller and never goes below 0: 4 before and 2.5 after give 2.5.
float CFX_Edit::EstimateLineSpacing(const CFVT_WordPlace& place) {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return 0;
  IteratorPlaceSaver saver(pIt);
  float fBefore = 0;
  float fAfter = 0;
  bool bBefore = false;
  bool bAfter = false;
  pIt->SetAt(m_pVT->GetLineBeginPlace(place));
  do {
    const CFVT_WordPlace line = pIt->GetAt();
    // The text's first line is not used, as its distance is measured from the section's top and
    // not from a line.
    if (line.nSecIndex == 0 && line.nLineIndex == 0)
      break;
    if (GetLineSpacing(line, fBefore)) {
      bBefore = true;
      break;
    }
  } while (pIt->PrevLine());
  // With a known line only after this one, the value before counts as 0, so the result is 0 too.
  if (!bBefore)
    fBefore = 0;
  pIt->SetAt(m_pVT->GetLineBeginPlace(place));
  do {
    if (GetLineSpacing(pIt->GetAt(), fAfter)) {
      bAfter = true;
      break;
    }
  } while (pIt->NextLine());
  if (!bAfter)
    fAfter = fBefore;
  // Nothing is recorded on either side: the average rise of the lines stands in. The walk steps
  // first, so the first line is not counted.
  if (!bBefore && !bAfter) {
    float fSum = 0;
    int32_t nLines = 0;
    pIt->SetAt(m_pVT->GetBeginWordPlace());
    while (pIt->NextLine()) {
      fSum += GetLineAverageRise(pIt->GetAt(), nullptr);
      ++nLines;
    }
    fBefore = fAfter = nLines ? fSum / static_cast<float>(nLines) : 0.0f;
  }
  return std::max(0.0f, std::min(fBefore, fAfter));
}

// Compares each character's tag with the line it stands on now and shifts its rise by the
// difference of the two distances. A true result tells Relayout to lay out again.
int32_t CFX_Edit::AdjustLineSpacing(const CFVT_WordPlace& begin, const CFVT_WordPlace& end) {
  if (!m_bLineSpacingCaptured || !IsValid())
    return 0;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  bool bChanged = false;
  bool bMoved = false;
  int32_t nMovedSection = -1;
  // Finds the distance of the line, or records a new one: the first two lines of a section inherit
  // that of the line the character came from, later ones are estimated.
  auto entryFor = [&](int32_t nKey, int32_t nOldTag, const CFVT_WordPlace& place) {
    const auto found = m_LineSpacing.find(static_cast<uint32_t>(nKey));
    if (found != m_LineSpacing.end())
      return found->second;
    float fValue;
    const auto old = m_LineSpacing.find(static_cast<uint32_t>(nOldTag));
    if (old != m_LineSpacing.end() && (place.nLineIndex == 0 || place.nLineIndex == 1))
      fValue = old->second;
    else
      fValue = EstimateLineSpacing(place);
    m_LineSpacing[static_cast<uint32_t>(nKey)] = fValue;
    return fValue;
  };
  pIt->SetAt(begin);
  CFVT_Word word;
  do {
    // In this loop continue still evaluates the condition, so the iterator moves on.
    if (!pIt->GetWord(word) || word.Word == kFVT_LineBreakChar)
      continue;
    const CFVT_WordPlace place = pIt->GetAt();
    const int32_t nKey = LineKey(place);
    const int32_t nTag = word.WordProps.nLineKey;
    // The low 16 bits of a tag are compared with the line index. A character with the same index
    // in a section other than the last moved one only gets a new tag, and its rise stays.
    if (m_bReturnAtSectionEnd ||
        (bMoved && place.nSecIndex != nMovedSection && place.nLineIndex == (nTag & 0xFFFF))) {
      word.WordProps.nLineKey = nKey;
      pIt->SetWord(word);
      bChanged = true;
      entryFor(nKey, nTag, place);
    } else if (nTag == -1) {
      // A character without a tag was not there at the last capture. It changes no rise, but its
      // line gets a distance if it has none.
      if (m_LineSpacing.find(static_cast<uint32_t>(nKey)) == m_LineSpacing.end())
        m_LineSpacing[static_cast<uint32_t>(nKey)] = GetLineAverageRise(place, nullptr);
    } else if (nTag != nKey) {
      bMoved = true;
      nMovedSection = place.nSecIndex;
      const float fValue = entryFor(nKey, nTag, place);
      const auto old = m_LineSpacing.find(static_cast<uint32_t>(nTag));
      if (old != m_LineSpacing.end() && old->second != fValue) {
        // Old distance 2 and new distance 5 raise the character by 3.
        word.WordProps.fRise += fValue - old->second;
        bChanged = true;
      }
      // The new tag is written even if the rise stays, so the next pass does not take the
      // character for moved again.
      word.WordProps.nLineKey = nKey;
      pIt->SetWord(word);
    }
  } while (pIt->NextWord());
  // The flag holds for one pass only.
  m_bReturnAtSectionEnd = 0;
  return bChanged;
}
