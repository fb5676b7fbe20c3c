/*
 * Walks a CFX_VariableText with one current place, m_CurPos, and copies out what stands there. The
 * moving methods change the place and return 1, or return 0 and leave it alone at either end. The
 * Get methods read the character, line or section at the place and convert its layout coordinates
 * to page coordinates. The Set methods write formatting back into the section without laying the
 * text out again.
 */
#include "text/engine/CFX_VariableText_Iterator.h"

#include "text/engine/CFX_VariableText.h"

namespace {

// Height differences up to this size count as rounding and do not trigger the limiting in
// FillWord.
constexpr float kTolerance = 0.0001f;

}  // namespace

CFX_VariableText_Iterator::CFX_VariableText_Iterator(CFX_VariableText* pVT) : m_pVT(pVT) {}

CFX_VariableText_Iterator::~CFX_VariableText_Iterator() = default;

int32_t CFX_VariableText_Iterator::NextWord() {
  if (m_CurPos == m_pVT->GetEndWordPlace())
    return 0;
  m_CurPos = m_pVT->GetNextWordPlace(m_CurPos);
  return 1;
}

int32_t CFX_VariableText_Iterator::PrevWord() {
  if (m_CurPos == m_pVT->GetBeginWordPlace())
    return 0;
  m_CurPos = m_pVT->GetPrevWordPlace(m_CurPos);
  return 1;
}

int32_t CFX_VariableText_Iterator::NextLine() {
  const CFX_Section* pSection = m_pVT->GetSection(m_CurPos.nSecIndex);
  if (!pSection)
    return 0;
  if (m_CurPos.nLineIndex < pSection->m_LineArray.GetSize() - 1) {
    m_CurPos = CFVT_WordPlace(m_CurPos.nSecIndex, m_CurPos.nLineIndex + 1, -1);
    return 1;
  }
  if (m_CurPos.nSecIndex < m_pVT->CountSections() - 1) {
    m_CurPos = CFVT_WordPlace(m_CurPos.nSecIndex + 1, 0, -1);
    return 1;
  }
  return 0;
}

// Crossing into the previous section lands on its last line, the mirror image of NextLine.
int32_t CFX_VariableText_Iterator::PrevLine() {
  if (!m_pVT->GetSection(m_CurPos.nSecIndex))
    return 0;
  if (m_CurPos.nLineIndex > 0) {
    m_CurPos = CFVT_WordPlace(m_CurPos.nSecIndex, m_CurPos.nLineIndex - 1, -1);
    return 1;
  }
  if (const CFX_Section* pPrev = m_pVT->GetSection(m_CurPos.nSecIndex - 1)) {
    m_CurPos = CFVT_WordPlace(m_CurPos.nSecIndex - 1, pPrev->m_LineArray.GetSize() - 1, -1);
    return 1;
  }
  return 0;
}

int32_t CFX_VariableText_Iterator::NextSection() {
  if (m_CurPos.nSecIndex >= m_pVT->CountSections() - 1)
    return 0;
  m_CurPos = CFVT_WordPlace(m_CurPos.nSecIndex + 1, 0, -1);
  return 1;
}

// Lands on the first line of the previous section, unlike PrevLine.
int32_t CFX_VariableText_Iterator::PrevSection() {
  if (m_CurPos.nSecIndex <= 0)
    return 0;
  m_CurPos = CFVT_WordPlace(m_CurPos.nSecIndex - 1, 0, -1);
  return 1;
}

// Shared by GetWord and GetDisplayWord. nLogical must exist in the word array, because the entry
// and its bidi record are dereferenced untested.
void CFX_VariableText_Iterator::FillWord(const CFX_Section& section, int32_t nLogical,
                                         CFVT_Word& word) const {
  const CFVT_WordInfo& info = *section.m_WordArray.GetAt(nLogical);
  const CFX_FloatRect& plate = m_pVT->GetPlateRect();
  const CFX_FloatRect& box = section.m_SecInfo.rcSection;
  word.Word = info.Word;
  word.DisplayWord = info.DisplayWord;
  word.nCharset = info.nCharset;
  word.nVisualIndex =
      static_cast<uint16_t>(section.m_WordArray.GetBidiRecord(nLogical)->nVisualIndex);
  word.fWidth = m_pVT->GetWordWidth(info);
  // A character lies relative to its section box and the box relative to the plate, with y turned
  // upwards. With plate.top 700, box.top 20 and fWordY 12 the result is 700 - 32 = 668.
  word.ptWord = CFX_PointF(plate.left + info.fWordX + box.left,
                           plate.top - (info.fWordY + box.top));
  word.fAscent = m_pVT->GetWordAscent(info);
  word.fDescent = m_pVT->GetWordDescent(info);
  // In horizontal text a character must not reach beyond its line. Descents are negative: a line
  // at -3 and a character at -5 give -3. The line is that of m_CurPos.
  if (!m_pVT->IsVertical()) {
    CFVT_Line line;
    if (GetLine(line)) {
      if (word.fAscent - line.fLineAscent > kTolerance)
        word.fAscent = line.fLineAscent;
      if (line.fLineDescent - word.fDescent > kTolerance)
        word.fDescent = line.fLineDescent;
    }
  }
  word.nFontIndex = m_pVT->GetWordFontIndex(info);
  word.fFontSize = m_pVT->GetWordFontSize(info);
  // Without formatting of its own the caller's WordProps stays untouched.
  if (m_pVT->HasOwnProps(info))
    word.WordProps = *info.pWordProps;
}

int32_t CFX_VariableText_Iterator::GetWord(CFVT_Word& word) const {
  word.WordPlace = m_CurPos;
  const CFX_Section* pSection = m_pVT->GetSection(m_CurPos.nSecIndex);
  if (!pSection || !pSection->m_LineArray.GetAt(m_CurPos.nLineIndex) ||
      !pSection->m_WordArray.GetAt(m_CurPos.nWordIndex)) {
    return 0;
  }
  FillWord(*pSection, m_CurPos.nWordIndex, word);
  return 1;
}

// Takes the current word index as a visual position and maps it to the stored character, which
// differs in reordered text. WordPlace keeps the visual index.
int32_t CFX_VariableText_Iterator::GetDisplayWord(CFVT_Word& word) const {
  word.WordPlace = m_CurPos;
  const CFX_Section* pSection = m_pVT->GetSection(m_CurPos.nSecIndex);
  if (!pSection || !pSection->m_LineArray.GetAt(m_CurPos.nLineIndex) ||
      !pSection->m_WordArray.GetAt(m_CurPos.nWordIndex)) {
    return 0;
  }
  const int32_t nLogical = pSection->m_WordArray.VisualToLogical(m_CurPos.nWordIndex);
  if (nLogical < 0)
    return 0;
  FillWord(*pSection, nLogical, word);
  return 1;
}

// Replaces formatting, not the character. A character without own props is left as it is and the
// call still returns 1.
int32_t CFX_VariableText_Iterator::SetWord(const CFVT_Word& word) {
  CFX_Section* pSection = m_pVT->GetSection(m_CurPos.nSecIndex);
  if (!pSection)
    return 0;
  CFVT_WordInfo* pInfo = pSection->m_WordArray.GetAt(m_CurPos.nWordIndex);
  if (!pInfo)
    return 0;
  if (pInfo->pWordProps)
    *pInfo->pWordProps = word.WordProps;
  return 1;
}

// lineplace is filled in even when 0 is returned.
int32_t CFX_VariableText_Iterator::GetLine(CFVT_Line& line) const {
  line.lineplace = CFVT_WordPlace(m_CurPos.nSecIndex, m_CurPos.nLineIndex, -1);
  const CFX_Section* pSection = m_pVT->GetSection(m_CurPos.nSecIndex);
  if (!pSection)
    return 0;
  const CFX_Line* pLine = pSection->m_LineArray.GetAt(m_CurPos.nLineIndex);
  if (!pLine)
    return 0;
  const CFX_FloatRect& plate = m_pVT->GetPlateRect();
  const CFX_FloatRect& box = pSection->m_SecInfo.rcSection;
  const CFVT_LineInfo& info = pLine->m_LineInfo;
  line.ptLine = CFX_PointF(plate.left + info.fLineX + box.left,
                           plate.top - (info.fLineY + box.top));
  line.fLineWidth = info.fLineWidth;
  line.fLineAscent = info.fLineAscent;
  line.fLineDescent = info.fLineDescent;
  line.lineEnd = pLine->GetEndWordPlace();
  return 1;
}

int32_t CFX_VariableText_Iterator::GetSection(CFVT_Section& section) const {
  section.secplace = CFVT_WordPlace(m_CurPos.nSecIndex, 0, -1);
  const CFX_Section* pSection = m_pVT->GetSection(m_CurPos.nSecIndex);
  if (!pSection)
    return 0;
  const CFX_FloatRect& plate = m_pVT->GetPlateRect();
  const CFX_FloatRect& box = pSection->m_SecInfo.rcSection;
  section.rcSection.left = plate.left + box.left;
  section.rcSection.right = plate.left + box.right;
  // The flip swaps nothing by name: with plate.top 700, a box from 20 to 60 becomes top 680 and
  // bottom 640.
  section.rcSection.bottom = plate.top - box.bottom;
  section.rcSection.top = plate.top - box.top;
  // A section without props still reports its direction.
  if (pSection->m_SecInfo.pSecProps)
    section.SecProps = *pSection->m_SecInfo.pSecProps;
  else
    section.SecProps.nDirection = pSection->m_SecInfo.nDirection;
  if (pSection->m_SecInfo.pWordProps)
    section.WordProps = *pSection->m_SecInfo.pWordProps;
  return 1;
}

// The direction is kept in the props, the section info and the word array; all three must change
// together.
int32_t CFX_VariableText_Iterator::SetSection(const CFVT_Section& section) {
  CFX_Section* pSection = m_pVT->GetSection(m_CurPos.nSecIndex);
  if (!pSection)
    return 0;
  if (pSection->m_SecInfo.pSecProps)
    *pSection->m_SecInfo.pSecProps = section.SecProps;
  pSection->m_SecInfo.nDirection = section.SecProps.nDirection;
  if (pSection->m_SecInfo.pWordProps)
    *pSection->m_SecInfo.pWordProps = section.WordProps;
  pSection->m_WordArray.SetDirection(section.SecProps.nDirection);
  return 1;
}

void CFX_VariableText_Iterator::SetAtIndex(int32_t nWordIndex) {
  m_CurPos = m_pVT->WordIndexToWordPlace(nWordIndex);
}
