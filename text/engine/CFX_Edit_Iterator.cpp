/*
 * Reads and moves through a text by way of the text's own iterator, which alone holds the current
 * position. Moves and place settings pass straight through, since places and word indexes are not
 * coordinates. The getters let that iterator fill the caller's struct and then overwrite its text
 * coordinates with edit ones, so a caller must not convert them again.
 */
#include "text/engine/CFX_Edit_Iterator.h"

#include "text/engine/CFX_Edit.h"
#include "text/engine/IFX_VariableText_Iterator.h"

CFX_Edit_Iterator::CFX_Edit_Iterator(CFX_Edit* pEdit, IFX_VariableText_Iterator* pVTIterator)
    : m_pEdit(pEdit), m_pVTIterator(pVTIterator) {}

CFX_Edit_Iterator::~CFX_Edit_Iterator() = default;

int32_t CFX_Edit_Iterator::NextWord() { return m_pVTIterator->NextWord(); }
int32_t CFX_Edit_Iterator::NextLine() { return m_pVTIterator->NextLine(); }
int32_t CFX_Edit_Iterator::NextSection() { return m_pVTIterator->NextSection(); }
int32_t CFX_Edit_Iterator::PrevWord() { return m_pVTIterator->PrevWord(); }
int32_t CFX_Edit_Iterator::PrevLine() { return m_pVTIterator->PrevLine(); }
int32_t CFX_Edit_Iterator::PrevSection() { return m_pVTIterator->PrevSection(); }

int32_t CFX_Edit_Iterator::GetWord(CFVT_Word& word) const {
  // A failed read returns 0 before any conversion; any nonzero result is reported as 1.
  if (!m_pVTIterator->GetWord(word))
    return 0;
  word.ptWord = m_pEdit->TextToEditPoint(word.ptWord);
  return 1;
}

int32_t CFX_Edit_Iterator::GetDisplayWord(CFVT_Word& word) const {
  if (!m_pVTIterator->GetDisplayWord(word))
    return 0;
  word.ptWord = m_pEdit->TextToEditPoint(word.ptWord);
  return 1;
}

int32_t CFX_Edit_Iterator::GetLine(CFVT_Line& line) const {
  if (!m_pVTIterator->GetLine(line))
    return 0;
  // Only the line's point is converted; the other fields stay as the text iterator filled them.
  line.ptLine = m_pEdit->TextToEditPoint(line.ptLine);
  return 1;
}

int32_t CFX_Edit_Iterator::GetSection(CFVT_Section& section) const {
  if (!m_pVTIterator->GetSection(section))
    return 0;
  // A reference into the caller's section, so both corners are converted before any edge is
  // overwritten.
  CFX_FloatRect& rc = section.rcSection;
  const CFX_PointF lb = m_pEdit->TextToEditPoint(CFX_PointF(rc.left, rc.bottom));
  const CFX_PointF rt = m_pEdit->TextToEditPoint(CFX_PointF(rc.right, rc.top));
  rc.left = lb.x;
  rc.bottom = lb.y;
  rc.right = rt.x;
  rc.top = rt.y;
  return 1;
}

void CFX_Edit_Iterator::SetAt(const CFVT_WordPlace& place) { m_pVTIterator->SetAt(place); }
void CFX_Edit_Iterator::SetAtIndex(int32_t nWordIndex) { m_pVTIterator->SetAtIndex(nWordIndex); }
const CFVT_WordPlace& CFX_Edit_Iterator::GetAt() const { return m_pVTIterator->GetAt(); }
IFX_Edit* CFX_Edit_Iterator::GetEdit() const { return m_pEdit; }
