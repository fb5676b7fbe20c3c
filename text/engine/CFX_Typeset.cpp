/*
 * Turns the words of one section into lines with positions, in two passes that meet in the
 * section's line array and in m_rcRet. The breaking pass walks the words once, rewinding to the
 * last allowed break when a line overflows, and records index ranges, extents and the overall
 * size. The placing pass then reads those ranges and that size to give each line its position and
 * each word other than a line-break marker its own, so it must run after breaking. Measuring uses
 * the breaking pass alone, with line output switched off. Comb layout bypasses both passes and
 * centres one word in each cell.
 */
#include "text/engine/CFX_Typeset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "text/engine/CFX_Section.h"
#include "text/engine/CFX_VariableText.h"
#include "text/engine/char_classes.h"

namespace {

// Start value of a line's drop (the largest rise minus descent).
constexpr float kNoDrop = -100000000000.0f;

// Running state of line breaking that a break opportunity saves.
struct BreakState {
  // Length of the line so far, without the word being examined. The whole struct is copied at a
  // break opportunity, so a rewind restores length and extents together.
  float width = 0;
  float ascent = 0;
  float descent = 0;
  // Largest distance from the baseline down to the bottom of a word, counted as rise minus
  // descent. Descents are negative and y grows downwards, so a descent of -3 with a rise of 4
  // gives 7.
  float drop = kNoDrop;
  int32_t index = 0;
};

// Logical indices of a line's words in display order (-1 where no word
// shows at a visual position).
std::vector<int32_t> DisplayOrder(const CFVT_WordArray& words, int32_t nBegin, int32_t nEnd) {
  // An empty line is stored with the range -1..-1 and gets an empty result here, so callers can
  // loop over it without a test of their own.
  std::vector<int32_t> order;
  if (nBegin < 0 || nEnd < nBegin)
    return order;
  order.assign(static_cast<size_t>(nEnd - nBegin + 1), -1);
  for (int32_t i = nBegin; i <= nEnd; ++i) {
    const CFVT_BidiRecord* pRecord = words.GetBidiRecord(i);
    if (!pRecord)
      continue;
    const int32_t v = pRecord->nVisualIndex;
    // A visual index outside the line's own range is dropped, and if two words claim one position
    // the first in logical order keeps it. The subtraction is therefore always a valid index.
    if (v >= nBegin && v <= nEnd && order[static_cast<size_t>(v - nBegin)] < 0)
      order[static_cast<size_t>(v - nBegin)] = i;
  }
  return order;
}

}  // namespace

// The section is dereferenced at once, so it must not be null. Both pointers are borrowed and must
// stay valid while this object is used.
CFX_Typeset::CFX_Typeset(CFX_Section* pSection)
    : m_pVT(pSection->GetVT()), m_pSection(pSection) {}

CFX_FloatRect CFX_Typeset::Typeset() {
  // The cell count is tested first, so comb layout takes precedence over vertical text, and its
  // words are neither wrapped nor reordered.
  if (m_pVT->GetCharArray() > 0) {
    PlaceCombCells();
    return m_rcRet;
  }
  m_pSection->m_LineArray.Empty();
  if (m_pVT->IsVertical()) {
    BreakColumns(true, 0);
    m_pSection->m_LineArray.Clear();
    PlaceColumns();
  } else {
    // The font size is ignored when typesetting, because each word is then measured with its own
    // properties; the 0 is only a filler. The lines added here are read by PlaceLines, which also
    // needs the box left in m_rcRet.
    BreakLines(true, 0);
    m_pSection->m_LineArray.Clear();
    PlaceLines();
  }
  return m_rcRet;
}

// Passing false keeps the breaking pass from adding lines or reordering words, but m_rcRet is
// still overwritten. Columns give a box running from minus the total width to 0, so right minus
// left is a positive width there too.
CFX_PointF CFX_Typeset::Measure(float fFontSize) {
  const CFX_FloatRect rc =
      m_pVT->IsVertical() ? BreakColumns(false, fFontSize) : BreakLines(false, fFontSize);
  return CFX_PointF(rc.right - rc.left, std::fabs(rc.bottom - rc.top));
}

CFX_FloatRect CFX_Typeset::BreakLines(bool bTypeset, float fFontSize) {
  CFX_VariableText* vt = m_pVT;
  CFX_Section* sec = m_pSection;
  const CFVT_SectionInfo& info = sec->m_SecInfo;
  // The indent is taken from every line, not just the first. When nothing is left the value is 0,
  // which switches wrapping off below instead of putting each word on its own line.
  const float fAvail = std::max(vt->GetPlateWidth() - vt->GetLineIndent(info), 0.0f);
  const float fLeading = vt->GetLineLeading(info);
  const bool bKeep = vt->KeepsLineBreaks(info);
  const bool bAutoReturn = vt->IsAutoReturn() != 0;
  CFVT_WordArray& words = sec->m_WordArray;
  const int32_t nCount = words.GetSize();

  auto addLine = [&](int32_t nBegin, int32_t nEnd, float fWidth, float fAscent, float fDescent) {
    if (!bTypeset)
      return;
    CFVT_LineInfo line;
    line.nBeginWordIndex = nBegin;
    line.nEndWordIndex = nEnd;
    line.nTotalWord = nBegin < 0 ? 0 : nEnd - nBegin + 1;
    line.fLineWidth = fWidth;
    line.fLineAscent = fAscent;
    line.fLineDescent = fDescent;
    sec->m_LineArray.Add(line);
  };
  // Supplies the height of a line that has no word to measure: the section's font when
  // typesetting, the default font at the requested size when measuring.
  auto defaultMetrics = [&](float& fAscent, float& fDescent) {
    if (bTypeset) {
      fAscent = vt->GetFontAscent(vt->GetSectionFontIndex(*sec), vt->GetSectionFontSize(*sec));
      fDescent = vt->GetFontDescent(vt->GetSectionFontIndex(*sec), vt->GetSectionFontSize(*sec));
    } else {
      fAscent = vt->GetFontAscent(vt->GetDefaultFontIndex(), fFontSize);
      fDescent = vt->GetFontDescent(vt->GetDefaultFontIndex(), fFontSize);
    }
  };

  float fHeight = 0;
  float fWidest = 0;
  // A section with no words, or with just a marker, still takes up one line. The range -1..-1
  // marks that line as having no words, and PlaceLines tests for it.
  if (nCount == 0 || (nCount == 1 && words.GetAt(0)->Word == kFVT_LineBreakChar)) {
    float fAscent = 0;
    float fDescent = 0;
    defaultMetrics(fAscent, fDescent);
    addLine(-1, -1, 0, fAscent, fDescent);
    const float fRise = vt->IsRichText() && info.pWordProps ? info.pWordProps->fRise : 0;
    fHeight = fLeading + fAscent - fDescent + fRise;
  } else {
    BreakState cur;
    BreakState saved;
    int32_t nLineStart = 0;
    int32_t nWordsInLine = 0;
    int32_t nLinesMade = 0;
    int32_t nSavedBreaks = 0;
    bool bPrefix = false;
    int32_t i = 0;
    while (i < nCount) {
      const CFVT_WordInfo& word = *words.GetAt(i);
      // At index 0 the word acts as its own predecessor, which avoids a special case. The tests on
      // it do no harm there, since a saved break counts only after a word and a forced break needs
      // two.
      const CFVT_WordInfo& prev = i > 0 ? *words.GetAt(i - 1) : word;
      const uint16_t wc = word.Word;
      const uint16_t pc = prev.Word;
      // A marker stepped over here adds no width and is not counted in nWordsInLine, yet it stays
      // within the index range of its line. That is why the placing pass has to skip markers
      // again.
      if (!bKeep && wc == kFVT_LineBreakChar) {
        ++i;
        continue;
      }

      // Break opportunity before this word.
      if (bPrefix) {
        if (!IsSpaceChar(wc) && !IsOpenPunctuation(wc))
          bPrefix = false;
      } else {
        bool bAllowed;
        if (IsOpenPunctuation(wc)) {
          // An opening mark, and spaces and marks after it, stay with the
          // next character.
          bAllowed = true;
          bPrefix = true;
        } else if (bKeep) {
          bAllowed = (CanBreakBetweenChars(pc, wc) && wc != kFVT_LineBreakChar) ||
                     (pc == kFVT_LineBreakChar && nWordsInLine > 0);
        } else {
          bAllowed = CanBreakBetweenChars(pc, wc);
        }
        if (bAllowed) {
          saved = cur;
          saved.index = i;
          // An opportunity before the line's first word is not counted. Rewinding to it would end
          // an empty line and come back to the same word without progress.
          if (nWordsInLine > 0)
            ++nSavedBreaks;
        }
      }

      // Kept because the extents are raised by this word before it is known whether the word fits.
      // Width and drop are changed only once it is accepted.
      const float fPrevAscent = cur.ascent;
      const float fPrevDescent = cur.descent;
      const bool bOwn = vt->HasOwnProps(word);
      float fAdvance;
      float fDescent;
      if (!bTypeset) {
        const int32_t nFontIndex = vt->GetWordFontIndex(word);
        cur.ascent = std::max(cur.ascent, vt->GetFontAscent(nFontIndex, fFontSize));
        fDescent = vt->GetFontDescent(nFontIndex, fFontSize);
        cur.descent = std::min(cur.descent, fDescent);
        fAdvance = vt->GetWordWidthAtSize(word, fFontSize);
      } else {
        fDescent = vt->GetWordDescent(word, true);
        // Markers and words with this style do not change the line's ascent or descent, but their
        // descent still goes into the drop below.
        const bool bOutOfLine =
            wc == kFVT_LineBreakChar ||
            (bOwn && (word.pWordProps->nWordStyle & PVTWORD_STYLE_NOLINEMETRICS));
        if (!bOutOfLine) {
          cur.ascent = std::max(cur.ascent, vt->GetWordAscent(word, true));
          cur.descent = std::min(cur.descent, fDescent);
        }
        fAdvance = vt->GetWordWidth(word);
      }

      ++nWordsInLine;
      float fLead = bOwn ? word.pWordProps->fLeadOffset : 0;
      // On lines after the first, the opening word's lead offset is left out of the measured
      // width.
      if (i == nLineStart && nLinesMade > 0)
        fLead = 0;
      const float fRise = bOwn ? word.pWordProps->fRise : 0;
      const float fExtra = vt->GetExtraWidth(word);

      // Spaces never cause a wrap, so a line may end up wider than fAvail by its trailing spaces.
      // The tolerance absorbs rounding: with 100 available, 100.005 still fits and 100.02 does
      // not.
      const bool bOverflow = bAutoReturn && fAvail > 0 &&
                             fAdvance + cur.width + fLead + fExtra - fAvail > 0.01f &&
                             !IsSpaceChar(wc);
      // A kept section also keeps the ends of lines that were only wrapped:
      // their joining space (a space of horizontal scale 1) ends the line
      // as a marker does, so a shorter line pulls no word up.
      const bool bJoin = IsSpaceChar(pc) && vt->HasOwnProps(prev) && prev.pWordProps->fHorzScale == 1.0f;
      // The word after a marker starts a new line. Requiring a second word matters because the
      // first word of the new line still has the marker before it and would otherwise be cut off
      // on a line of its own.
      const bool bForced = bKeep && (pc == kFVT_LineBreakChar || bJoin) && nWordsInLine > 1;
      if (!bOverflow && !bForced) {
        cur.width += fAdvance + fLead;
        fWidest = std::max(fWidest, cur.width);
        cur.drop = std::max(cur.drop, fRise - fDescent);
        ++i;
        continue;
      }

      // The line ends: at the last break opportunity, after this word when
      // it is alone, or else before it.
      if (nSavedBreaks > 0) {
        // With 100 available, letters 30 wide, spaces 10 and a break allowed before c, "ab cd"
        // reaches exactly 100 at c. Then d would make 130, so the state returns to width 70 and
        // index 3: the line takes words 0 to 2, and c is measured again on the next line.
        cur = saved;
        i = saved.index;
      } else if (nWordsInLine == 1) {
        // A single word wider than the line is accepted as it is. Advancing past it guarantees
        // progress; otherwise the same word would overflow again on every new line.
        cur.width = fAdvance;
        cur.drop = std::max(cur.drop, fRise - fDescent);
        ++i;
      } else {
        // With no saved break the line is cut right before this word, so its effect on the extents
        // is undone. The index stays put, and the word is measured again as the first of the next
        // line.
        cur.ascent = fPrevAscent;
        cur.descent = fPrevDescent;
      }
      addLine(nLineStart, i - 1, cur.width + fExtra, cur.ascent, cur.descent);
      ++nLinesMade;
      // An ascent of 10, a drop of 3 and a leading of 2 add 15. PlaceLines advances its y by the
      // same three parts.
      fHeight += cur.ascent + cur.drop + fLeading;
      fWidest = std::max(fWidest, cur.width);
      cur = BreakState();
      nWordsInLine = 0;
      nSavedBreaks = 0;
      bPrefix = false;
      nLineStart = i;
    }
    // Adds the words still open when the loop ends. If the last word was itself put on a line
    // alone, nLineStart equals nCount and no empty line follows.
    if (nLineStart < nCount) {
      if (nWordsInLine == 0) {
        // Only skipped line-break markers are left.
        defaultMetrics(cur.ascent, cur.descent);
        cur.drop = -cur.descent;
      }
      addLine(nLineStart, nCount - 1, cur.width, cur.ascent, cur.descent);
      fHeight += cur.ascent + cur.drop + fLeading;
      fWidest = std::max(fWidest, cur.width);
    }
  }
  // PlaceLines reads the visual indices of the bidi records, so the reordering has to come before
  // it. Measuring places nothing and leaves the order alone.
  if (bTypeset)
    words.Reorder(words.GetDirection());
  m_rcRet.left = 0;
  m_rcRet.right = fWidest;
  m_rcRet.bottom = fHeight;
  m_rcRet.top = 0;
  return m_rcRet;
}

void CFX_Typeset::PlaceLines() {
  CFX_VariableText* vt = m_pVT;
  CFX_Section* sec = m_pSection;
  CFVT_SectionInfo& info = sec->m_SecInfo;
  CFVT_WordArray& words = sec->m_WordArray;
  const float fIndent = vt->GetLineIndent(info);
  const float fAvail = std::max(vt->GetPlateWidth() - fIndent, 0.0f);
  const float fLeading = vt->GetLineLeading(info);
  const int32_t nAlign = vt->GetAlignment(info);
  const int32_t nDirection = vt->GetSectionDirection(info);
  const bool bWrapped = vt->IsMultiLine() && vt->IsAutoReturn();
  const float fTextWidth = m_rcRet.right - m_rcRet.left;
  const float fHeight = m_rcRet.bottom;

  // Left edge of the text block before the indent. With 200 available and a widest line of 120,
  // centring gives 40 and right alignment 80; with an indent of 10 the centred block ends at 170.
  float fMinX = 0;
  if (nAlign == 1)
    fMinX = (fAvail - fTextWidth) * 0.5f;
  else if (nAlign == 2)
    fMinX = fAvail - fTextWidth;
  const float fMaxX = fIndent + fTextWidth + fMinX;

  const int32_t nLines = sec->m_LineArray.GetSize();
  info.nTotalLine = nLines;
  float fY = 0;
  for (int32_t l = 0; l < nLines; ++l) {
    CFVT_LineInfo& line = sec->m_LineArray.GetAt(l)->m_LineInfo;
    const std::vector<int32_t> order =
        DisplayOrder(words, line.nBeginWordIndex, line.nEndWordIndex);
    bool bLeadingSpace = false;
    if (!order.empty() && order.front() >= 0) {
      const CFVT_WordInfo& first = *words.GetAt(order.front());
      bLeadingSpace = IsSpaceChar(first.Word) && first.GetCharCode() == -1;
    }
    float fOffset = 0;
    if (nAlign == 1 || nAlign == 2) {
      // A wrapped line that is too wide is not centred or pushed back, but starts at the indent.
      // If it begins visually with a space of code -1 and the direction is 1, it shifts left by
      // the excess instead: 110 wide in 100 gives -10, so its right end stays aligned.
      if (bWrapped && line.fLineWidth > fAvail)
        fOffset = bLeadingSpace && nDirection == 1 ? fAvail - line.fLineWidth : 0;
      else
        fOffset = nAlign == 1 ? (fAvail - line.fLineWidth) * 0.5f : fAvail - line.fLineWidth;
    }
    fOffset += fIndent;
    line.fLineY = fY + fLeading + line.fLineAscent;
    line.fLineX = fOffset - fMinX;

    float fX = fOffset;
    float fDrop = kNoDrop;
    float fDropRise = 0;
    for (int32_t logical : order) {
      if (logical < 0)
        continue;
      CFVT_WordInfo& word = *words.GetAt(logical);
      if (word.Word == kFVT_LineBreakChar)
        continue;
      const bool bOwn = vt->HasOwnProps(word);
      const float fLead = bOwn ? word.pWordProps->fLeadOffset : 0;
      const float fRise = bOwn ? word.pWordProps->fRise : 0;
      const int32_t nScript = bOwn ? word.pWordProps->nScriptType : PVTWORD_SCRIPT_NORMAL;
      const float fFullDescent = vt->GetWordDescent(word, true);
      word.fWordX = fX - fMinX + fLead;
      // Superscript is raised by the difference of the two ascents, so with 10 and 6 it moves up 4
      // and its top meets that of the full ascent. Subscript is lowered in the same way until the
      // bottoms meet: descents of -3 and -2 move it down 1.
      if (nScript == PVTWORD_SCRIPT_SUPER)
        word.fWordY = line.fLineY - (vt->GetWordAscent(word, true) - vt->GetWordAscent(word)) + fRise;
      else if (nScript == PVTWORD_SCRIPT_SUB)
        word.fWordY =
            line.fLineY - (fFullDescent - vt->GetWordDescent(word)) + fRise;
      else
        word.fWordY = line.fLineY + fRise;
      fX += vt->GetWordWidth(word) + fLead;
      if (fRise - fFullDescent > fDrop) {
        fDrop = fRise - fFullDescent;
        fDropRise = fRise;
      }
    }
    if (line.nBeginWordIndex < 0) {
      const float fRise = vt->IsRichText() && info.pWordProps ? info.pWordProps->fRise : 0;
      // Matches the height BreakLines counted for an empty section, including the rise that
      // applies only to rich text.
      fDrop = fRise - line.fLineDescent;
    } else if (fDrop == kNoDrop) {
      // Reached when the line holds nothing but markers, so no word has set a drop. The exact
      // comparison works because the start value is assigned and never computed.
      fDrop = -line.fLineDescent;
    }
    // The next line starts from the baseline before it is shifted. Swapping these two statements
    // would add the rise a second time and push all later lines down.
    fY = line.fLineY + fDrop;
    line.fLineY += fDropRise;
  }
  m_rcRet.left = fMinX;
  m_rcRet.right = fMaxX;
  m_rcRet.bottom = fHeight;
  m_rcRet.top = 0;
}

// Follows the scheme of BreakLines with the axes exchanged: lengths run down the plate height, and
// columns add up in width. Rise and drop play no part here, and the overflow test has no
// tolerance.
CFX_FloatRect CFX_Typeset::BreakColumns(bool bTypeset, float fFontSize) {
  CFX_VariableText* vt = m_pVT;
  CFX_Section* sec = m_pSection;
  const CFVT_SectionInfo& info = sec->m_SecInfo;
  const float fAvail = std::max(vt->GetPlateHeight() - vt->GetLineIndent(info), 0.0f);
  const float fLeading = vt->GetLineLeading(info);
  const bool bKeep = vt->KeepsLineBreaks(info);
  const bool bAutoReturn = vt->IsAutoReturn() != 0;
  CFVT_WordArray& words = sec->m_WordArray;
  const int32_t nCount = words.GetSize();

  auto addColumn = [&](int32_t nBegin, int32_t nEnd, float fLength, float fAbove, float fBelow) {
    if (!bTypeset)
      return;
    CFVT_LineInfo line;
    line.nBeginWordIndex = nBegin;
    line.nEndWordIndex = nEnd;
    line.nTotalWord = nBegin < 0 ? 0 : nEnd - nBegin + 1;
    line.fLineWidth = fLength;
    line.fLineAscent = fAbove;
    line.fLineDescent = fBelow;
    sec->m_LineArray.Add(line);
  };

  float fTotalWidth = 0;
  float fLongest = 0;
  if (nCount == 0 || (nCount == 1 && words.GetAt(0)->Word == kFVT_LineBreakChar)) {
    float fAscent;
    float fDescent;
    if (bTypeset) {
      fAscent = vt->GetFontAscent(vt->GetSectionFontIndex(*sec), vt->GetSectionFontSize(*sec));
      fDescent = vt->GetFontDescent(vt->GetSectionFontIndex(*sec), vt->GetSectionFontSize(*sec));
    } else {
      fAscent = vt->GetFontAscent(vt->GetDefaultFontIndex(), fFontSize);
      fDescent = vt->GetFontDescent(vt->GetDefaultFontIndex(), fFontSize);
    }
    addColumn(-1, -1, 0, fAscent, fDescent);
    fTotalWidth = fLeading + fAscent - fDescent;
  } else {
    BreakState cur;  // width = column length, ascent/descent = half extents
    BreakState saved;
    int32_t nLineStart = 0;
    int32_t nWordsInLine = 0;
    int32_t nLinesMade = 0;
    int32_t nSavedBreaks = 0;
    bool bPrefix = false;
    int32_t i = 0;
    while (i < nCount) {
      const CFVT_WordInfo& word = *words.GetAt(i);
      const CFVT_WordInfo& prev = i > 0 ? *words.GetAt(i - 1) : word;
      const uint16_t wc = word.Word;
      const uint16_t pc = prev.Word;
      if (!bKeep && wc == kFVT_LineBreakChar) {
        ++i;
        continue;
      }
      if (bPrefix) {
        if (!IsSpaceChar(wc) && !IsOpenPunctuation(wc))
          bPrefix = false;
      } else {
        bool bAllowed;
        if (IsOpenPunctuation(wc)) {
          bAllowed = true;
          bPrefix = true;
        } else if (bKeep) {
          bAllowed = (CanBreakBetweenChars(pc, wc) && wc != kFVT_LineBreakChar) ||
                     (pc == kFVT_LineBreakChar && nWordsInLine > 0);
        } else {
          bAllowed = CanBreakBetweenChars(pc, wc);
        }
        if (bAllowed) {
          saved = cur;
          saved.index = i;
          if (nWordsInLine > 0)
            ++nSavedBreaks;
        }
      }

      const float fPrevAbove = cur.ascent;
      const float fPrevBelow = cur.descent;
      const int32_t nFontIndex = vt->GetWordFontIndex(word);
      const bool bVerticalFont = vt->IsVerticalFont(nFontIndex) != 0;
      float fAdvance;
      float fAbove;
      float fBelow;
      if (!bTypeset) {
        const float fAscent = vt->GetFontAscent(nFontIndex, fFontSize);
        const float fDescent = vt->GetFontDescent(nFontIndex, fFontSize);
        // A word is centred on the column's middle line, so half its extent counts on each side.
        // The column is as wide as the largest half on the right plus the largest on the left.
        fAbove = fAscent / 2;
        fBelow = fDescent / 2;
        fAdvance = bVerticalFont ? fAscent - fDescent : vt->GetWordWidthAtSize(word, fFontSize);
      } else if (bVerticalFont) {
        // In a vertical font the advance serves for both directions: an advance of 12 lengthens
        // the column by 12 and asks for 6 on each side of the middle line.
        fAdvance = vt->GetVerticalAdvance(word);
        fAbove = fAdvance / 2;
        fBelow = -fAdvance / 2;
      } else {
        fAbove = vt->GetWordAscent(word) / 2;
        fBelow = vt->GetWordDescent(word) / 2;
        fAdvance = vt->GetWordWidth(word);
      }
      cur.ascent = std::max(cur.ascent, fAbove);
      cur.descent = std::min(cur.descent, fBelow);

      ++nWordsInLine;
      const bool bOwn = vt->HasOwnProps(word);
      float fLead = bOwn ? word.pWordProps->fLeadOffset : 0;
      if (i == nLineStart && nLinesMade > 0)
        fLead = 0;
      const float fExtra = vt->GetExtraWidth(word);
      const bool bOverflow = bAutoReturn && fAvail > 0 &&
                             fAvail < fAdvance + fLead + fExtra + cur.width && !IsSpaceChar(wc);
      // Only a real marker forces a column to end; the joining spaces that BreakLines honours have
      // no effect here.
      const bool bForced = bKeep && pc == kFVT_LineBreakChar && nWordsInLine > 1;
      if (!bOverflow && !bForced) {
        cur.width += fAdvance + fLead;
        fLongest = std::max(fLongest, cur.width);
        ++i;
        continue;
      }
      if (nSavedBreaks > 0) {
        cur = saved;
        i = saved.index;
      } else if (nWordsInLine == 1) {
        cur.width = fAdvance;
        ++i;
      } else {
        cur.ascent = fPrevAbove;
        cur.descent = fPrevBelow;
      }
      addColumn(nLineStart, i - 1, cur.width, cur.ascent, cur.descent);
      ++nLinesMade;
      fTotalWidth += fLeading + cur.ascent - cur.descent;
      fLongest = std::max(fLongest, cur.width);
      cur = BreakState();
      nWordsInLine = 0;
      nSavedBreaks = 0;
      bPrefix = false;
      nLineStart = i;
    }
    if (nLineStart < nCount) {
      addColumn(nLineStart, nCount - 1, cur.width, cur.ascent, cur.descent);
      fTotalWidth += fLeading + cur.ascent - cur.descent;
      fLongest = std::max(fLongest, cur.width);
    }
  }
  if (bTypeset)
    words.Reorder(words.GetDirection());
  // Columns are stacked from right to left, so the box extends from 0 into negative x, while its
  // bottom is the length of the longest column.
  m_rcRet.left = -fTotalWidth;
  m_rcRet.right = 0;
  m_rcRet.bottom = fLongest;
  m_rcRet.top = 0;
  return m_rcRet;
}

void CFX_Typeset::PlaceColumns() {
  CFX_VariableText* vt = m_pVT;
  CFX_Section* sec = m_pSection;
  CFVT_SectionInfo& info = sec->m_SecInfo;
  CFVT_WordArray& words = sec->m_WordArray;
  const float fIndent = vt->GetLineIndent(info);
  const float fAvail = std::max(vt->GetPlateHeight() - fIndent, 0.0f);
  const float fLeading = vt->GetLineLeading(info);
  const int32_t nAlign = vt->GetAlignment(info);
  const float fTotalWidth = m_rcRet.right - m_rcRet.left;
  const float fLongest = m_rcRet.bottom;

  // Offset of the longest column under the alignment. It is subtracted from each y below, so the
  // longest column starts at the indent and shorter ones are placed relative to it.
  float fShift = 0;
  if (nAlign == 1)
    fShift = (fAvail - fLongest) * 0.5f;
  else if (nAlign == 2)
    fShift = fAvail - fLongest;

  const int32_t nLines = sec->m_LineArray.GetSize();
  info.nTotalLine = nLines;
  float fRunX = 0;
  for (int32_t l = 0; l < nLines; ++l) {
    CFVT_LineInfo& column = sec->m_LineArray.GetAt(l)->m_LineInfo;
    float fAlong = fIndent;
    if (nAlign == 1)
      fAlong += (fAvail - column.fLineWidth) * 0.5f;
    else if (nAlign == 2)
      fAlong += fAvail - column.fLineWidth;
    // Moves from the right edge of this column to its middle line; adding the negative descent
    // after the words moves on to its left edge. With two columns, leading 4, halves 8 and -8 and
    // a total of 40, the middles are at -12 and -32, stored as 28 and 8 from the box's left.
    fRunX = fRunX - fLeading - column.fLineAscent;
    column.fLineX = fRunX + fTotalWidth;
    column.fLineY = fAlong - fShift;
    // The test for i >= 0 ends the loop at once for an empty column, whose range is -1..-1. Words
    // are taken in logical order here, not in display order.
    for (int32_t i = column.nBeginWordIndex; i >= 0 && i <= column.nEndWordIndex; ++i) {
      CFVT_WordInfo& word = *words.GetAt(i);
      if (word.Word == kFVT_LineBreakChar)
        continue;
      const bool bOwn = vt->HasOwnProps(word);
      const int32_t nScript = bOwn ? word.pWordProps->nScriptType : PVTWORD_SCRIPT_NORMAL;
      const int32_t nFontIndex = vt->GetWordFontIndex(word);
      const bool bVerticalFont = vt->IsVerticalFont(nFontIndex) != 0;
      const float fAdvance = vt->GetWordWidth(word);
      float fX = column.fLineX;
      if (nScript == PVTWORD_SCRIPT_SUPER)
        fX = bVerticalFont ? fRunX - fAdvance + fTotalWidth
                           : fRunX - vt->GetWordAscent(word) + fTotalWidth;
      else if (nScript == PVTWORD_SCRIPT_SUB)
        fX = bVerticalFont ? fRunX + fAdvance + fTotalWidth
                           : fRunX - vt->GetWordDescent(word) + fTotalWidth;
      else if (bOwn)
        fX = column.fLineX + column.fLineDescent;
      word.fWordX = fX;
      if (bVerticalFont) {
        const float fSize = bOwn ? word.pWordProps->fFontSize : 1.0f;
        word.fWordY = fAlong - fShift + vt->GetFontAscent(nFontIndex, fSize);
        fAlong += vt->GetVerticalAdvance(word);
      } else {
        word.fWordY = fAlong - fShift;
        fAlong += fAdvance;
      }
    }
    fRunX += column.fLineDescent;
  }
  m_rcRet.left = -fTotalWidth;
  m_rcRet.right = 0;
  m_rcRet.bottom = fLongest;
  m_rcRet.top = 0;
}

void CFX_Typeset::PlaceCombCells() {
  CFX_VariableText* vt = m_pVT;
  CFX_Section* sec = m_pSection;
  CFVT_WordArray& words = sec->m_WordArray;
  const int32_t nCells = vt->GetCharArray() > 0 ? vt->GetCharArray() : 1;
  const float fCell = vt->GetPlateWidth() / static_cast<float>(nCells);
  const int32_t nCount = words.GetSize();
  // Words beyond the last cell get no position and are left out of the line's range.
  const int32_t nShown = std::min(nCount, nCells);
  const int32_t nAlign = vt->GetAlignment(sec->m_SecInfo);
  float fAscent = vt->GetFontAscent(vt->GetDefaultFontIndex(), vt->GetFontSize());
  float fDescent = vt->GetFontDescent(vt->GetDefaultFontIndex(), vt->GetFontSize());

  // Number of empty cells before the text. Four words in ten cells start after 3 cells when
  // centred and after 6 when right-aligned; three words centred give 3.5, cut to 3.
  int32_t nOffset = 0;
  if (nAlign == 1)
    nOffset = static_cast<int32_t>(static_cast<float>(nCells - nCount) * 0.5f);
  else if (nAlign == 2)
    nOffset = nCells - nCount;

  // The baseline is fixed from the default font before the words are seen. A taller word raises
  // the line's ascent later but does not move the baseline.
  const float fLineY = vt->GetLineLeading(sec->m_SecInfo) + fAscent;
  // This value remains only when there are no words; otherwise the first word's x replaces it.
  float fLineX = nAlign == 0 ? fCell * 0.5f : fCell * static_cast<float>(nOffset) - fCell * 0.5f;
  float fRight = 0;
  for (int32_t i = 0; i < nShown; ++i) {
    CFVT_WordInfo& word = *words.GetAt(i);
    // Cleared before the widths of this word and the next are read, so spacing left from an
    // earlier layout cannot influence the advances.
    word.fExtraWidth = 0;
    const float fAdvance = vt->GetWordWidth(word);
    float fNextAdvance = 0;
    if (i + 1 < nShown) {
      CFVT_WordInfo& next = *words.GetAt(i + 1);
      next.fExtraWidth = 0;
      fNextAdvance = vt->GetWordWidth(next);
    }
    // Centres the word in its cell: with cells 20 wide, an offset of 3 and an advance of 12, the
    // first word starts at 70 - 6 = 64.
    word.fWordX = fCell * (static_cast<float>(nOffset + i) + 0.5f) - fAdvance * 0.5f;
    word.fWordY = fLineY;
    // The gap up to the next word's start. For advances of 12 and 8 in cells of 20 it is 10: the
    // word ends at 76 and the next starts at 86. It is held at 0 when two wide words would
    // overlap, and the last word gets none.
    word.fExtraWidth =
        i + 1 < nShown ? std::max(fCell - (fNextAdvance + fAdvance) * 0.5f, 0.0f) : 0.0f;
    fAscent = std::max(fAscent, vt->GetWordAscent(word));
    fDescent = std::min(fDescent, vt->GetWordDescent(word));
    fRight = word.fWordX + fAdvance;
    if (i == 0)
      fLineX = word.fWordX;
  }

  CFVT_LineInfo line;
  line.nBeginWordIndex = nShown > 0 ? 0 : -1;
  line.nEndWordIndex = nShown - 1;
  line.nTotalWord = nShown;
  line.fLineX = fLineX;
  line.fLineY = fLineY;
  line.fLineWidth = fRight - fLineX;
  line.fLineAscent = fAscent;
  line.fLineDescent = fDescent;
  sec->m_LineArray.Empty();
  sec->m_LineArray.Add(line);
  sec->m_LineArray.Clear();
  sec->m_SecInfo.nTotalLine = 1;
  m_rcRet.left = 0;
  m_rcRet.right = fRight;
  m_rcRet.bottom = fLineY - fDescent;
  m_rcRet.top = 0;
}
