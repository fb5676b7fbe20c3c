// The edit engine's caret moves and selection: the mouse, the arrow, Home
// and End keys with Shift and Ctrl, word jumps, and selecting by places or
// indices.

#include "text/engine/CFX_Edit.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"
#include "text/engine/edit_engine_support.h"

using fxedit::IteratorPlaceSaver;

namespace {

// Character classes of word jumps.
bool IsWordJumpWord(uint16_t w) {
  return w == 0x27 || w == 0x2D || (w >= '0' && w <= '9') || (w >= 'A' && w <= 'Z') ||
         (w >= 'a' && w <= 'z') || (w >= 0x00C0 && w <= 0x02AF);
}
bool IsWordJumpSpace(uint16_t w) { return w == 0x20 || w == 0x2028 || w == 0x3000; }
bool IsWordJumpPunct(uint16_t w) {
  return (w >= 0x20 && w <= 0x2F) || (w >= 0x3A && w <= 0x40) || (w >= 0x5B && w <= 0x60) ||
         (w >= 0x7B && w <= 0xBF) || (w >= 0x02B0 && w <= 0x0385);
}

}  // namespace

bool CFX_Edit::IsLineBreakMarkAt(const CFVT_WordPlace& place) const {
  CFVT_Word word;
  return GetWordAt(place, word) && word.Word == kFVT_LineBreakChar;
}

// The next (bForward) or previous place that is not a line-break mark.
CFVT_WordPlace CFX_Edit::StepSkipMarks(const CFVT_WordPlace& place, bool bForward) const {
  CFVT_WordPlace wp = place;
  while (true) {
    const CFVT_WordPlace step =
        bForward ? m_pVT->GetNextWordPlace(wp) : m_pVT->GetPrevWordPlace(wp);
    if (step == wp || !IsLineBreakMarkAt(step))
      return step;
    wp = step;
  }
}

CFVT_WordPlace CFX_Edit::GetNextPlaceSkipMarks(const CFVT_WordPlace& place) const {
  return StepSkipMarks(place, true);
}

CFVT_WordPlace CFX_Edit::GetPrevPlaceSkipMarks(const CFVT_WordPlace& place) const {
  return StepSkipMarks(place, false);
}

CFVT_WordPlace CFX_Edit::GetLineEndPlaceSkipMarks(const CFVT_WordPlace& place) const {
  const CFVT_WordPlace end = m_pVT->GetLineEndPlace(place);
  return IsLineBreakMarkAt(end) ? GetPrevPlaceSkipMarks(end) : end;
}

bool CFX_Edit::IsSectionRTL(const CFVT_WordPlace& place) const {
  CFVT_Section section;
  return GetSectionAt(place, section) && section.SecProps.nDirection != 0;
}

// With Shift: the selection runs from where it began (the caret's old place
// when there was none) to the caret, whose move is repainted. With
// bSkipUnmoved a caret that stayed put does nothing more (false).
bool CFX_Edit::ExtendSelection(bool bSkipUnmoved) {
  if (m_SelBegin == m_SelEnd)
    m_SelBegin = m_wpOldCaret;
  m_SelEnd = m_wpCaret;
  if (bSkipUnmoved && m_wpCaret == m_wpOldCaret)
    return false;
  KeepCaretVisible();
  const CFVT_WordRange range(m_wpOldCaret, m_wpCaret);
  RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  return true;
}

// A key move: with Shift the selection grows to the target; without, the
// caret goes to the target when nothing is selected, else to the
// selection's begin (bToBegin) or end, and the selection goes.
void CFX_Edit::MoveCaretTo(const CFVT_WordPlace& target, int32_t bShift, bool bToBegin) {
  if (bShift) {
    SetCaretPlace(target);
    ExtendSelection(false);
  } else if (m_SelBegin == m_SelEnd) {
    SetCaretPlace(target);
    KeepCaretVisible();
    UpdateCaretAnchor();
  } else {
    const CFVT_WordRange selection = GetSelectWordRange();
    SetCaretPlace(bToBegin ? selection.BeginPos : selection.EndPos);
    SelectNone();
    KeepCaretVisible();
  }
  NotifyCaret();
}

void CFX_Edit::OnMouseDown(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  const CFVT_WordPlace hit = m_pVT->SearchWordPlace(EditToTextPoint(point));
  if (bShift) {
    SetCaretPlace(hit);
    ExtendSelection(false);
  } else {
    SelectNone();
    PlaceCaret(hit);
    KeepCaretVisible();
  }
  UpdateCaretAnchor();
  NotifyCaret();
}

void CFX_Edit::OnMouseMove(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  SetCaretPlace(m_pVT->SearchWordPlace(EditToTextPoint(point)));
  if (m_wpCaret == m_wpOldCaret)
    return;
  m_SelEnd = m_wpCaret;
  KeepCaretVisible();
  const CFVT_WordRange range(m_wpOldCaret, m_wpCaret);
  RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  UpdateCaretAnchor();
  NotifyCaret();
}

void CFX_Edit::OnVK_UP(int32_t bShift, int32_t bCtrl) { MoveCaretLine(true, bShift); }

void CFX_Edit::OnVK_DOWN(int32_t bShift, int32_t bCtrl) { MoveCaretLine(false, bShift); }

// Up or down a line, keeping the caret's anchor; with Shift past the first
// or last line to the text's begin or end.
void CFX_Edit::MoveCaretLine(bool bUp, int32_t bShift) {
  if (!IsValid())
    return;
  CFVT_WordPlace target = bUp ? m_pVT->GetUpWordPlace(m_wpCaret, m_ptCaret)
                              : m_pVT->GetDownWordPlace(m_wpCaret, m_ptCaret);
  if (target == m_wpCaret && bShift)
    target = bUp ? m_pVT->GetBeginWordPlace() : m_pVT->GetEndWordPlace();
  SetCaretPlace(target);
  if (bShift) {
    if (!ExtendSelection(true))
      return;
  } else {
    SelectNone();
    KeepCaretVisible();
  }
  NotifyCaret();
}

void CFX_Edit::OnVK_LEFT(int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  // The arrows move visually: left goes towards the text end in a
  // right-to-left paragraph.
  if (IsSectionRTL(m_wpCaret))
    CaretForward(bShift, bCtrl);
  else
    CaretBackward(bShift, bCtrl);
}

void CFX_Edit::OnVK_RIGHT(int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  if (IsSectionRTL(m_wpCaret))
    CaretBackward(bShift, bCtrl);
  else
    CaretForward(bShift, bCtrl);
}

// One character or (with Ctrl) one word forward or backward in the text.
void CFX_Edit::MoveCaretAlong(bool bForward, int32_t bShift, int32_t bCtrl) {
  if (!bShift && !bCtrl) {
    MoveCaretTo(StepSkipMarks(m_wpCaret, bForward), 0, !bForward);
    return;
  }
  if (!bShift) {
    SetCaretPlace(bForward ? WordJumpForward() : WordJumpBackward());
    SelectNone();
    KeepCaretVisible();
    NotifyCaret();
    return;
  }
  if (bCtrl) {
    SetCaretPlace(bForward ? WordJumpForward() : WordJumpBackward());
  } else if (bForward) {
    SetCaretPlace(GetNextPlaceSkipMarks(m_wpCaret));
    // Arriving at a soft line end takes one extra step.
    if (m_wpCaret == m_pVT->GetLineEndPlace(m_wpCaret) &&
        m_wpCaret != m_pVT->GetSectionEndPlace(m_wpCaret)) {
      SetCaretPlace(GetNextPlaceSkipMarks(m_wpCaret));
    }
  } else {
    // Leaving a soft line head takes one extra step.
    if (m_wpCaret == m_pVT->GetLineBeginPlace(m_wpCaret) &&
        m_wpCaret != m_pVT->GetSectionBeginPlace(m_wpCaret)) {
      SetCaretPlace(GetPrevPlaceSkipMarks(m_wpCaret));
    }
    SetCaretPlace(GetPrevPlaceSkipMarks(m_wpCaret));
  }
  // A word jump with Shift goes on even when the caret stayed (at the
  // text's begin or end): the column for Up and Down becomes the caret's.
  if (!ExtendSelection(!bCtrl))
    return;
  if (bCtrl)
    UpdateCaretAnchor();
  NotifyCaret();
}

CFVT_WordPlace CFX_Edit::WordJumpBackward() const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(m_wpCaret);
  CFVT_Word word;
  // The character left of the caret (line heads before it are passed over).
  bool bRead = pIt->GetWord(word) != 0;
  while (!bRead) {
    if (!pIt->PrevWord())
      return m_pVT->GetBeginWordPlace();
    bRead = pIt->GetWord(word) != 0;
  }
  uint16_t right = word.Word;
  CFVT_WordPlace wpRight = pIt->GetAt();
  while (pIt->PrevWord()) {
    if (!pIt->GetWord(word))
      break;
    const uint16_t left = word.Word;
    const bool bGoOn =
        (IsWordJumpWord(left) && IsWordJumpWord(right)) ||
        (IsWordJumpSpace(left) && IsWordJumpSpace(right)) ||
        (IsWordJumpSpace(right) && (IsWordJumpWord(left) || IsWordJumpPunct(left))) ||
        (IsWordJumpPunct(right) && !IsWordJumpSpace(right) && IsWordJumpPunct(left) &&
         left != 0x20);
    if (!bGoOn)
      break;
    right = left;
    wpRight = pIt->GetAt();
  }
  return GetPrevPlaceSkipMarks(wpRight);
}

CFVT_WordPlace CFX_Edit::WordJumpForward() const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  const CFVT_WordPlace start = GetNextPlaceSkipMarks(m_wpCaret);
  if (start == m_wpCaret)
    return m_pVT->GetEndWordPlace();
  pIt->SetAt(start);
  CFVT_Word word;
  // At a section end the jump goes to the next section's head.
  if (!pIt->GetWord(word))
    return start;
  // Each step: false at the text end, else reads the character there
  // (bRead false at a line or section head).
  bool bRead = true;
  auto step = [&]() -> bool {
    if (!pIt->NextWord())
      return false;
    bRead = pIt->GetWord(word) != 0;
    return true;
  };
  if (IsWordJumpWord(word.Word)) {
    do {
      if (!step())
        return m_pVT->GetEndWordPlace();
    } while (bRead && IsWordJumpWord(word.Word));
  } else {
    if (!step())
      return m_pVT->GetEndWordPlace();
    while (bRead && IsWordJumpPunct(word.Word)) {
      if (!step())
        return m_pVT->GetEndWordPlace();
    }
  }
  while (bRead && IsWordJumpSpace(word.Word)) {
    if (!step())
      return m_pVT->GetEndWordPlace();
  }
  return GetPrevPlaceSkipMarks(pIt->GetAt());
}

void CFX_Edit::OnVK_HOME(int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  MoveCaretTo(bCtrl ? m_pVT->GetBeginWordPlace() : m_pVT->GetLineBeginPlace(m_wpCaret), bShift,
              true);
}

void CFX_Edit::OnVK_END(int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  CFVT_WordPlace target;
  if (bCtrl)
    target = m_pVT->GetEndWordPlace();
  else if (bShift)
    target = m_pVT->GetLineEndPlace(m_wpCaret);
  else
    target = GetLineEndPlaceSkipMarks(m_wpCaret);
  MoveCaretTo(target, bShift, false);
}

void CFX_Edit::SetSel(const CFVT_WordPlace& begin, const CFVT_WordPlace& end) {
  if (!IsValid())
    return;
  SelectNone();
  m_SelBegin = begin;
  m_SelEnd = end;
  SetCaretPlace(end);
  KeepCaretVisible();
  if (m_SelBegin != m_SelEnd) {
    const CFVT_WordRange range = GetSelectWordRange();
    RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  }
  NotifyCaret();
}

void CFX_Edit::SetSelByIndex(int32_t nStartChar, int32_t nEndChar) {
  if (!IsValid())
    return;
  if (nStartChar == 0 && nEndChar < 0) {
    SelectAll();
  } else if (nStartChar < 0) {
    SelectNone();
  } else {
    SetSel(m_pVT->WordIndexToWordPlace(nStartChar), m_pVT->WordIndexToWordPlace(nEndChar));
  }
}

void CFX_Edit::GetSel(int32_t& nStartChar, int32_t& nEndChar) const {
  nStartChar = -1;
  nEndChar = -1;
  if (!IsValid())
    return;
  if (m_SelBegin != m_SelEnd) {
    const CFVT_WordRange range = GetSelectWordRange();
    nStartChar = m_pVT->WordPlaceToWordIndex(range.BeginPos);
    nEndChar = m_pVT->WordPlaceToWordIndex(range.EndPos);
  } else {
    nStartChar = nEndChar = m_pVT->WordPlaceToWordIndex(m_wpCaret);
  }
}

void CFX_Edit::SelectAll() {
  if (!IsValid())
    return;
  m_SelBegin = m_pVT->GetBeginWordPlace();
  m_SelEnd = m_pVT->GetEndWordPlace();
  SetCaretPlace(m_SelEnd);
  KeepCaretVisible();
  const CFVT_WordRange range = GetVisibleWordRange();
  RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  NotifyCaret();
}

void CFX_Edit::SelectNone() {
  if (!IsValid() || m_SelBegin == m_SelEnd)
    return;
  const CFVT_WordRange range = GetSelectWordRange();
  m_SelBegin.Default();
  m_SelEnd.Default();
  RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
}

void CFX_Edit::SetCaret(int32_t nPos) {
  if (!IsValid())
    return;
  SelectNone();
  PlaceCaret(m_pVT->WordIndexToWordPlace(nPos));
  KeepCaretVisible();
  UpdateCaretAnchor();
  NotifyCaret();
}
