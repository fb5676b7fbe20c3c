/*
 * Joins a row of edits into one text: what does not fit in a box moves to the head of the next,
 * and freed room pulls text back. Typing and deleting run through EditFocus, which opens an undo
 * group in all boxes, records the focus, applies the change and sends one notice. MoveRunOn
 * carries text forward, PullText brings it back, and Reflow repeats both until nothing moves.
 * Since text changes boxes on the way, the caret is kept as an offset into the joined text and set
 * again by PlaceCaret. A box has to be made the working one, or get a sub group, before it is
 * changed.
 */
#include "text/engine/CFX_EditCombiation.h"

#include <algorithm>

#include "text/engine/CFVT_Word.h"
#include "text/engine/CFXEU_LinkEditfocus.h"
#include "text/engine/CFXEU_SplitSection.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/char_classes.h"

// The typed character that a full box refused. It travels with the run that MoveRunOn takes to the
// next box, so that a word being typed stays whole. The property pointer is borrowed from the
// caller and is good for the duration of the call.
struct CFX_EditCombiation::Pending {
  uint16_t word = 0;
  int32_t charset = 1;
  const CFVT_WordProps* pWordProps = nullptr;
  int32_t bShapeNow = 1;
  int32_t bEmbed = 0;
  // How many of the moving characters come before it.
  int32_t nOffset = 0;
};

namespace {

// Slack in plate units for Fits; Overflows has none. With a plate 100 high and content 100.5 high
// both return true. Backspace then calls PushLastWord, which stops at once because the box fits,
// so a rounding difference moves no text.
constexpr float kFitTolerance = 1.0f;

// Tab, space and ideographic space are the characters at which text may be divided between boxes.
// Others, such as the no-break space 0xA0, do not match, so the words they join move together.
bool IsChainSpace(uint16_t word) {
  return word == 0x09 || word == 0x20 || word == 0x3000;
}

// A character of a box, with what it takes to insert it elsewhere.
struct MovingChar {
  // Holds copies, because the source box changes before the last of these is used. The place is
  // kept so that the source's iterator can be put back on the character when its line spacing is
  // looked up.
  uint16_t word = 0;
  int32_t charset = 1;
  CFVT_WordProps props;
  CFVT_WordPlace place;
  bool bPending = false;
};

}  // namespace

CFX_EditCombiation::CFX_EditCombiation() = default;

// The chain owns its edits, so a caller must not delete an edit after adding it.
CFX_EditCombiation::~CFX_EditCombiation() {
  for (IFX_Edit* pEdit : m_Edits) IFX_Edit::DelEdit(pEdit);
}

// Chain ----------------------------------------------------------------------

void CFX_EditCombiation::AddEdit(IFX_Edit* pEdit) {
  // Null is ignored. An edit that is already in the chain is not added a second time, as the
  // destructor would then delete it twice.
  if (!pEdit) return;
  pEdit->DisableFontFallback();
  if (std::find(m_Edits.begin(), m_Edits.end(), pEdit) != m_Edits.end()) return;
  m_Edits.push_back(pEdit);
  // The newest box gets the focus: after three calls the focus is 2 and the previous focus 1.
  MoveFocus(GetEditCount() - 1);
}

IFX_Edit* CFX_EditCombiation::GetEdit(int32_t nIndex) const {
  return IsValidIndex(nIndex) ? EditAt(nIndex) : nullptr;
}

// The boxes are united with what the caller's rectangle already holds; it is not reset first.
void CFX_EditCombiation::GetContentRect(CFX_FloatRect& rect) const {
  for (IFX_Edit* pEdit : m_Edits) rect.Union(pEdit->GetContentRect());
}

// Call this before changing a box, inside an open group: it makes the box the working one and
// starts the sub group its next undo items belong to.
void CFX_EditCombiation::OpenSubGroup(int32_t nIndex) {
  SetWorking(nIndex);
  EditAt(nIndex)->BeginSubGroupUndo(CFX_WideString());
}

// The previous index is overwritten even when the focus stays on the same box, and RebaseRise
// compares the two. PlaceCaret therefore calls this only for a real change.
void CFX_EditCombiation::MoveFocus(int32_t nIndex) {
  m_nPrevFocusIndex = m_nFocusIndex;
  m_nFocusIndex = nIndex;
}

// Three things must hold: a sink is set, m_bNotify is on and no batch is running. InsertText turns
// m_bNotify off around its loop, so a long text ends in a single notice.
void CFX_EditCombiation::ApplyNotifyRule() {
  if (m_pOprNotify && m_bNotify && m_nBatchState == 0) m_pOprNotify->OnCombinationChanged();
}

// Counts characters and the breaks inside the box, one unit each, and turns a negative total into
// 0. The break at the very end of the box is not included; HasEndBreak reports that one.
int32_t CFX_EditCombiation::Length(int32_t nIndex) const {
  return std::max(0, EditAt(nIndex)->GetTotalWords());
}

int32_t CFX_EditCombiation::LastSection(int32_t nIndex) const {
  IFX_VariableText* pVT = EditAt(nIndex)->GetVariableText();
  return pVT ? std::max(0, pVT->GetEndWordPlace().nSecIndex) : 0;
}

// The mark on the last section tells whether the paragraph ends with this box. Without it the
// paragraph runs on into the next box, and no line break stands between the two in the joined
// text.
int32_t CFX_EditCombiation::HasEndBreak(int32_t nIndex) const {
  if (!IsValidIndex(nIndex)) return 0;
  IFX_VariableText* pVT = EditAt(nIndex)->GetVariableText();
  return pVT && pVT->HasSectionBreak(LastSection(nIndex)) ? 1 : 0;
}

void CFX_EditCombiation::SetSectionBreak(int32_t nIndex, int32_t nSection, bool bBreak) {
  IFX_Edit* pEdit = EditAt(nIndex);
  IFX_VariableText* pVT = pEdit->GetVariableText();
  if (!pVT) return;
  const bool bOld = pVT->HasSectionBreak(nSection) != 0;
  // No change means no undo item, so callers may set a state without asking for it first.
  if (bOld == bBreak) return;
  SetWorking(nIndex);
  // The item gets both the old and the new state and is added before the mark changes. The edit
  // takes over the item.
  pEdit->AddUndoItem(new CFXEU_SplitSection(pEdit, nSection, bOld ? 1 : 0, bBreak ? 1 : 0));
  if (bBreak)
    pVT->SetSectionBreak(nSection);
  else
    pVT->ClearSectionBreak(nSection);
}

void CFX_EditCombiation::SetEndBreak(int32_t nIndex, bool bBreak) {
  SetSectionBreak(nIndex, LastSection(nIndex), bBreak);
}

bool CFX_EditCombiation::ReadWord(int32_t nIndex, int32_t nWordIndex, CFVT_Word& word) const {
  IFX_Edit_Iterator* pIterator = EditAt(nIndex)->GetIterator();
  if (!pIterator) return false;
  // Index n is the place after n units, so unit n is read at n + 1. In "ab", a break, "c", unit 1
  // is read at index 2 and gives b, while unit 2 lands on the head of the second section, where
  // nWordIndex is negative. The box's shared iterator is left at the new place.
  pIterator->SetAtIndex(nWordIndex + 1);
  if (pIterator->GetAt().nWordIndex < 0) return false;  // a section break
  return pIterator->GetWord(word) != 0;
}

// The joined offset at which a box starts. If box 0 has 5 units and an end break and box 1 has 3
// units and none, box 2 starts at 5 + 1 + 3 = 9. An index past the end gives the sum over all
// boxes.
int32_t CFX_EditCombiation::BoxOffset(int32_t nIndex) const {
  int32_t nOffset = 0;
  for (int32_t i = 0; i < nIndex && i < GetEditCount(); ++i) nOffset += Length(i) + HasEndBreak(i);
  return nOffset;
}

// Turns the focus box's own caret into a joined offset, the form that survives text moving between
// boxes. Take it before moving text and hand it to PlaceCaret afterwards.
int32_t CFX_EditCombiation::GetJoinedCaret() const {
  if (!IsValidIndex(m_nFocusIndex)) return 0;
  return BoxOffset(m_nFocusIndex) + std::max(0, EditAt(m_nFocusIndex)->GetCaret());
}

CFX_WideString CFX_EditCombiation::GetJoinedText() const {
  CFX_WideString text;
  for (int32_t i = 0; i < GetEditCount(); ++i) {
    const CFX_WideString box = EditAt(i)->GetText();
    for (FX_STRSIZE c = 0; c < box.GetLength(); ++c) {
      const FX_WCHAR ch = box.GetAt(c);
      // CR and CR LF both become one line feed, so that a break is one character here as it is one
      // unit in the offsets. A lone line feed goes through the other branch unchanged.
      if (ch == u'\r') {
        text += u'\n';
        if (c + 1 < box.GetLength() && box.GetAt(c + 1) == u'\n') ++c;
      } else {
        text += ch;
      }
    }
    // Without an end break the boxes are joined directly, since the paragraph continues. A break
    // at the end of the last box is not written.
    if (!IsLast(i) && HasEndBreak(i)) text += u'\n';
  }
  return text;
}

// The reverse of GetJoinedCaret. Where two boxes meet without a break, one offset names two
// places: with lengths 5 and 3, offset 5 is the end of box 0 and the head of box 1. The first box
// wins unless nPreferred names the other. An end break removes the doubt, as box 1 then starts at
// 6.
void CFX_EditCombiation::PlaceCaret(int32_t nJoined, int32_t nPreferred) {
  int32_t nOffset = 0;
  int32_t nBox = -1;
  int32_t nBoxOffset = 0;
  for (int32_t i = 0; i < GetEditCount(); ++i) {
    const int32_t nLength = Length(i);
    if (nJoined >= nOffset && nJoined <= nOffset + nLength) {
      if (nBox < 0 || i == nPreferred) {
        nBox = i;
        nBoxOffset = nOffset;
      }
    }
    nOffset += nLength + HasEndBreak(i);
  }
  // The offset lies past the text: use the last box. The chain must not be empty here, which the
  // callers ensure by checking an index first.
  if (nBox < 0) {
    nBox = GetEditCount() - 1;
    nBoxOffset = BoxOffset(nBox);
  }
  if (nBox != m_nFocusIndex) MoveFocus(nBox);
  SetWorking(nBox);
  EditAt(nBox)->SetCaret(std::max(0, nJoined - nBoxOffset));
}

// Stores the focus box and its caret in that box's undo list. Kind 0 is recorded before a change
// and kind 1 after one that left the focus on another box.
void CFX_EditCombiation::RecordFocusLink(int32_t nKind) {
  IFX_Edit* pEdit = EditAt(m_nFocusIndex);
  SetWorking(m_nFocusIndex);
  pEdit->AddUndoItem(new CFXEU_LinkEditfocus(this, m_nFocusIndex, pEdit->GetCaret(), nKind));
}

// Fit tests -------------------------------------------------------------------

bool CFX_EditCombiation::Fits(int32_t nIndex) const {
  IFX_Edit* pEdit = EditAt(nIndex);
  const CFX_FloatRect plate = pEdit->GetPlateRect();
  const CFX_FloatRect content = pEdit->GetContentRect();
  return plate.Height() - content.Height() >= -kFitTolerance &&
         plate.Width() - content.Width() >= -kFitTolerance;
}

// The strict test, without the tolerance that Fits allows.
bool CFX_EditCombiation::Overflows(int32_t nIndex) const {
  IFX_Edit* pEdit = EditAt(nIndex);
  const CFX_FloatRect plate = pEdit->GetPlateRect();
  const CFX_FloatRect content = pEdit->GetContentRect();
  return content.Height() > plate.Height() || content.Width() > plate.Width();
}

CFVT_WordProps CFX_EditCombiation::RebaseRise(int32_t nSource, int32_t nTarget,
                                              const CFVT_WordPlace& srcPlace,
                                              const CFVT_WordProps& props) const {
  CFVT_WordProps rebased = props;
  // The old key belonged to a line of the source box and means nothing in the target.
  rebased.nLineKey = -1;
  IFX_Edit* pTarget = EditAt(nTarget);
  const CFVT_WordPlace caret = pTarget->GetCaretWordPlace();
  // In batch state 1, once the focus has moved to another box, the character takes the spacing of
  // the target's line. It is 0 when no spacing is known.
  if (m_nBatchState == 1 && m_nFocusIndex != m_nPrevFocusIndex) {
    float fSpacing = 0;
    pTarget->GetLineSpacing(caret, fSpacing);
    rebased.fRise = fSpacing;
    return rebased;
  }
  if (nSource == nTarget) return rebased;
  float fSource = 0;
  // Across boxes the character keeps its distance from the line it stood on. With a source spacing
  // of 2, a rise of 5 and a target value of 1, it gets 5 - 2 + 1 = 4.
  EditAt(nSource)->GetLineSpacing(srcPlace, fSource);
  IFX_Edit_Iterator* pIterator = pTarget->GetIterator();
  if (!pIterator) return rebased;
  // The target's iterator is shared, so its place is put back before the result is returned.
  const CFVT_WordPlace saved = pIterator->GetAt();
  CFVT_Word neighbour;
  bool bFound = false;
  float fValue = 0;
  pIterator->SetAt(caret);
  // The character after the caret is the first choice for the target value, as long as it is in
  // the same section. If it already stands on another line, that line's known spacing replaces its
  // own rise.
  if (pIterator->NextWord() && pIterator->GetAt().nSecIndex == caret.nSecIndex &&
      pIterator->GetWord(neighbour)) {
    bFound = true;
    fValue = neighbour.WordProps.fRise;
    const CFVT_WordPlace at = pIterator->GetAt();
    float fLine = 0;
    if (at.nLineIndex != caret.nLineIndex && pTarget->GetLineSpacing(at, fLine)) fValue = fLine;
  } else {
    // Otherwise the character at the caret counts. An empty section has neither, and the rise then
    // stays as it came.
    pIterator->SetAt(caret);
    if (pIterator->GetWord(neighbour)) {
      bFound = true;
      fValue = neighbour.WordProps.fRise;
    }
  }
  pIterator->SetAt(saved);
  if (bFound) rebased.fRise = props.fRise - fSource + fValue;
  return rebased;
}

// Moving text between boxes ---------------------------------------------------
//
// nDepth counts the hops from box to box of one cascade; every hop goes one
// box further on, so a cascade is never longer than the chain.

bool CFX_EditCombiation::InsertWordAt(int32_t nSource, int32_t nTarget, uint16_t word,
                                      int32_t charset, const CFVT_WordProps* pWordProps,
                                      int32_t bShapeNow, int32_t bEmbed, bool bPullBack,
                                      int32_t nDepth) {
  // Returns true when the character has found a place, in this box or, carried by a run, in the
  // next one. bPullBack marks direct typing; calls that carry a run pass false, so they neither
  // pull text back nor take a pending character along.
  if (!IsValidIndex(nTarget) || !IsValidIndex(nSource) || nDepth > GetEditCount()) return false;
  IFX_Edit* pTarget = EditAt(nTarget);
  CFVT_WordPlace srcPlace;
  // Read before anything else moves the source's iterator. MoveRunOn puts the iterator on the
  // character being carried just before it calls here.
  if (IFX_Edit_Iterator* pIterator = EditAt(nSource)->GetIterator()) srcPlace = pIterator->GetAt();
  // Every repeat has moved a character out of the target: bounded by its
  // length.
  const int32_t nMaxRepeats = Length(nTarget) + 2;
  for (int32_t nRepeat = 0; nRepeat < nMaxRepeats; ++nRepeat) {
    CFVT_WordProps props;
    const CFVT_WordProps* pProps = nullptr;
    if (pWordProps) {
      // Worked out anew on each try, because text that has moved on may have changed the caret's
      // neighbours.
      props = RebaseRise(nSource, nTarget, srcPlace, *pWordProps);
      pProps = &props;
    }
    SetWorking(nTarget);
    if (pTarget->InsertWord(word, charset, pProps, 1, bShapeNow, bEmbed)) {
      // A new space gives PullText a point to divide the text, so the part before it may now fit
      // in the previous box.
      if (bPullBack && IsChainSpace(word) && nTarget > 0) {
        const int32_t nCaret = pTarget->GetCaret();
        const int32_t nBefore = Length(nTarget);
        PullChain(nTarget - 1);
        // What moved back came from the head of the box, before the caret.
        SetWorking(nTarget);
        // The caret goes back by what left the head. With the caret at 4 and the length falling
        // from 10 to 7, it lands on 4 - 3 = 1.
        pTarget->SetCaret(std::max(0, nCaret - (nBefore - Length(nTarget))));
      }
      return true;
    }
    // The last box has no neighbour to pass text to, so here a full box means failure.
    if (IsLast(nTarget)) return false;
    // Make room: the last word of the target moves on.
    const int32_t nLength = Length(nTarget);
    const int32_t nCaret = std::max(0, pTarget->GetCaret());
    IFX_VariableText* pVT = pTarget->GetVariableText();
    const int32_t nWordStart = pVT->WordPlaceToWordIndex(pTarget->GetLastWordRange().BeginPos);
    int32_t nFrom = nWordStart;
    Pending pending;
    bool bPending = false;
    // A caret inside or behind the last word would be cut off from that word if the word moved on
    // alone. This case decides what goes along.
    if (bPullBack && nCaret >= nWordStart) {
      if (IsChainSpace(word)) {
        // The part after the caret moves on; at the very end the space goes
        // on by itself.
        nFrom = nCaret;
        if (nCaret >= nLength) bPending = true;
      } else {
        // The typed character joins the word. In "one two" with the caret at 7 the word starts at
        // 4, so an "s" gets offset 3 and "twos" moves on as a whole.
        bPending = true;
        pending.nOffset = nCaret - nWordStart;
      }
    }
    if (bPending) {
      pending.word = word;
      pending.charset = charset;
      pending.pWordProps = pWordProps;
      pending.bShapeNow = bShapeNow;
      pending.bEmbed = bEmbed;
    }
    // A run that starts at the caret leaves its section head behind, so that
    // the caret keeps its place in this box.
    bool bPlaced = false;
    const int32_t nMoved = MoveRunOn(nTarget, nFrom, bPending ? &pending : nullptr, &bPlaced,
                                     nDepth, bPending || nFrom != nCaret);
    // With a pending character the count of moved ones does not settle the matter: a space that
    // goes on by itself moves none and still succeeds.
    if (bPending) return bPlaced;
    if (nMoved == 0) return false;
    SetWorking(nTarget);
    // The removal moved the caret. Put it back, within the shorter text, before the next try
    // inserts there.
    pTarget->SetCaret(std::min(nCaret, Length(nTarget)));
  }
  return false;
}

int32_t CFX_EditCombiation::MoveRunOn(int32_t nIndex, int32_t nFrom, const Pending* pPending,
                                      bool* pPlaced, int32_t nDepth, bool bJoinBreak) {
  // Moves the units from nFrom to the end of the box to the head of the next. The result counts
  // the box's own characters that arrived; the pending one is reported through pPlaced alone.
  if (pPlaced) *pPlaced = false;
  if (!IsValidIndex(nIndex) || IsLast(nIndex) || nDepth > GetEditCount()) return 0;
  const int32_t nNext = nIndex + 1;
  IFX_Edit* pEdit = EditAt(nIndex);
  IFX_Edit* pNext = EditAt(nNext);
  const int32_t nLength = Length(nIndex);
  nFrom = std::clamp(nFrom, 0, nLength);

  // The run lies in the last section: start after its last break.
  std::vector<MovingChar> chars;
  for (int32_t i = nFrom; i < nLength; ++i) {
    CFVT_Word word;
    if (!ReadWord(nIndex, i, word)) {
      // A break ends what has been collected so far. From unit 0 of "ab", a break, "cd", only "cd"
      // is moved.
      chars.clear();
      nFrom = i + 1;
      continue;
    }
    MovingChar moving;
    moving.word = word.Word;
    moving.charset = word.nCharset;
    moving.props = word.WordProps;
    moving.place = word.WordPlace;
    chars.push_back(moving);
  }
  if (pPending) {
    MovingChar moving;
    moving.bPending = true;
    moving.word = pPending->word;
    moving.charset = pPending->charset;
    if (pPending->pWordProps) moving.props = *pPending->pWordProps;
    const size_t nAt = static_cast<size_t>(
        std::clamp<int32_t>(pPending->nOffset, 0, static_cast<int32_t>(chars.size())));
    chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(nAt), moving);
  }
  if (chars.empty()) return 0;

  OpenSubGroup(nNext);
  if (HasEndBreak(nIndex)) {
    // The paragraph ended at this box's end: it now ends after the moved
    // characters, and runs on from this box into the next.
    SetWorking(nNext);
    pNext->SetCaret(0);
    // The retry flag is on so that an empty next box gets a real break, before which the
    // characters can be inserted. The shortcut for empty boxes would only mark its end.
    if (!InsertReturnAt(nNext, nullptr, nullptr, 1, true, nDepth + 1)) return 0;
    SetEndBreak(nIndex, false);
  }

  int32_t nMoved = 0;
  // Goes from the last character to the first, as each is inserted at position 0; the run then
  // reads in its old order. If one is refused, those already moved are the tail of the run, so the
  // text has no gap.
  for (size_t k = chars.size(); k-- > 0;) {
    const MovingChar& moving = chars[k];
    SetWorking(nNext);
    pNext->SetCaret(0);
    if (!moving.bPending) {
      // InsertWordAt reads the source place from this iterator to find the spacing of the line the
      // character leaves. A pending character has no place in the box.
      if (IFX_Edit_Iterator* pIterator = pEdit->GetIterator()) pIterator->SetAt(moving.place);
    }
    const bool bHasProps = !moving.bPending || (pPending && pPending->pWordProps);
    const bool bDone =
        InsertWordAt(nIndex, nNext, moving.word, moving.charset,
                     bHasProps ? &moving.props : nullptr, moving.bPending ? pPending->bShapeNow : 1,
                     moving.bPending ? pPending->bEmbed : 0, false, nDepth + 1);
    if (!bDone) break;
    if (moving.bPending) {
      if (pPlaced) *pPlaced = true;
    } else {
      ++nMoved;
    }
  }
  if (nMoved == 0) return 0;

  // Only the characters that arrived leave this box.
  const int32_t nCut = nLength - nMoved;
  const int32_t nLastSection = LastSection(nIndex);
  // Taken while the text is still whole, since the removal changes what the index stands for.
  const CFVT_WordPlace cutPlace = pEdit->WordIndexToWordPlace(nCut);
  OpenSubGroup(nIndex);
  if (bJoinBreak && nLastSection > 0 && cutPlace.nSecIndex == nLastSection &&
      cutPlace.nWordIndex < 0) {
    // The whole last section went: its break goes too, and the section
    // before it now ends the box with a paragraph break.
    pEdit->SetSelByIndex(nCut - 1, nLength);
    pEdit->Clear();
    SetEndBreak(nIndex, true);
  } else {
    pEdit->SetSelByIndex(nCut, nLength);
    pEdit->Clear();
  }
  return nMoved;
}

// Puts a break at the box's caret. If there is no room, the last line moves to the next box. A
// caret above that line leads to another try; a caret on it turns the break into the end of this
// box.
bool CFX_EditCombiation::InsertReturnAt(int32_t nIndex, const CFVT_SecProps* pSecProps,
                                        const CFVT_WordProps* pWordProps, int32_t bFlag,
                                        bool bRetry, int32_t nDepth) {
  if (!IsValidIndex(nIndex) || nDepth > GetEditCount()) return false;
  IFX_Edit* pEdit = EditAt(nIndex);
  const int32_t nMaxRepeats = Length(nIndex) + 2;
  for (int32_t nRepeat = 0; nRepeat < nMaxRepeats; ++nRepeat) {
    // An empty box whose paragraph runs on ends it there.
    if (!bRetry && Length(nIndex) == 0 && !HasEndBreak(nIndex) && !IsLast(nIndex)) {
      SetEndBreak(nIndex, true);
      return true;
    }
    SetWorking(nIndex);
    // With success here the break lies inside the box and nothing has to move.
    if (pEdit->InsertReturn(pSecProps, pWordProps, bFlag)) return true;
    if (IsLast(nIndex)) return false;
    // The last line moves on; from the caret when the caret is on it.
    const int32_t nLength = Length(nIndex);
    const int32_t nCaret = std::max(0, pEdit->GetCaret());
    IFX_VariableText* pVT = pEdit->GetVariableText();
    const CFVT_WordPlace lineBegin = pVT->GetLineBeginPlace(pVT->GetEndWordPlace());
    int32_t nFrom = pVT->WordPlaceToWordIndex(lineBegin);
    bool bWithCaret = false;
    // The caret is on the last line: only what follows it moves on, so the split falls where the
    // break was typed.
    if (nCaret >= nFrom) {
      nFrom = nCaret;
      bWithCaret = true;
    }
    if (bWithCaret && nFrom >= nLength && HasEndBreak(nIndex)) {
      // Nothing follows the caret: the box's own break goes on to the head
      // of the next box, and the new one ends this box.
      OpenSubGroup(nIndex + 1);
      EditAt(nIndex + 1)->SetCaret(0);
      if (!InsertReturnAt(nIndex + 1, nullptr, nullptr, 1, true, nDepth + 1)) return false;
    }
    // A break typed at the head of a paragraph keeps the paragraph's own
    // break in this box.
    const int32_t nMoved = MoveRunOn(nIndex, nFrom, nullptr, nullptr, nDepth, !bWithCaret);
    if (bWithCaret) {
      // Part of the text behind the caret stayed, so the box cannot end at the caret.
      if (nMoved < nLength - nFrom) return false;
      // The text after the caret went on: the break is this box's end.
      SetEndBreak(nIndex, true);
      // For a break typed directly, the caret belongs after it, which is the head of the next box.
      // Deeper calls insert breaks for text in motion and must leave the focus alone.
      if (nIndex == m_nFocusIndex && nDepth == 0) {
        MoveFocus(nIndex + 1);
        SetWorking(nIndex + 1);
        EditAt(nIndex + 1)->SetCaret(0);
      }
      return true;
    }
    if (nMoved == 0) return false;
    SetWorking(nIndex);
    pEdit->SetCaret(std::min(nCaret, Length(nIndex)));
    // The next try is to insert a real break at the caret and skip the empty-box shortcut.
    bRetry = true;
  }
  return false;
}

// Moves last words on until the box fits. It gives up at the last box or when nothing moved, and
// the repeats are bounded by the length, as each takes at least one character out. The caret keeps
// its index, cut down to the shorter length.
bool CFX_EditCombiation::PushLastWord(int32_t nIndex, int32_t nDepth) {
  const int32_t nMaxRepeats = Length(nIndex) + 2;
  for (int32_t nRepeat = 0; nRepeat < nMaxRepeats; ++nRepeat) {
    if (Fits(nIndex)) return true;
    if (IsLast(nIndex)) return false;
    IFX_Edit* pEdit = EditAt(nIndex);
    const int32_t nFrom =
        pEdit->GetVariableText()->WordPlaceToWordIndex(pEdit->GetLastWordRange().BeginPos);
    const int32_t nCaret = std::max(0, pEdit->GetCaret());
    if (MoveRunOn(nIndex, nFrom, nullptr, nullptr, nDepth) == 0) return false;
    SetWorking(nIndex);
    pEdit->SetCaret(std::min(nCaret, Length(nIndex)));
  }
  return Fits(nIndex);
}

// Moves text from the head of a later box to the end of an earlier one, in whole words. kPullAll
// means the source has nothing left, so the next box may follow; kPullPart means the target filled
// up; kPullNone means nothing was taken.
CFX_EditCombiation::PullResult CFX_EditCombiation::PullText(int32_t nSource, int32_t nTarget) {
  if (!IsValidIndex(nSource) || !IsValidIndex(nTarget) || nSource <= nTarget) return kPullNone;
  IFX_Edit* pSource = EditAt(nSource);
  IFX_Edit* pTarget = EditAt(nTarget);
  if (!pSource->GetIterator() || !pTarget->GetIterator()) return kPullNone;
  const int32_t nSourceLength = Length(nSource);
  const bool bSourceBreak = HasEndBreak(nSource) != 0;
  if (nSourceLength == 0 && !bSourceBreak)
    return kPullAll;  // an empty box holds nothing of the text

  // Inserting needs the target's caret at its end, so the old one is kept and set again at the
  // end.
  const int32_t nTargetCaret = std::max(0, pTarget->GetCaret());
  const int32_t nStart = Length(nTarget);
  const bool bTargetBreak = HasEndBreak(nTarget) != 0;
  OpenSubGroup(nTarget);
  pTarget->SetCaret(nStart);

  // Puts the target back as it was when nothing could be taken.
  auto restore = [&]() {
    // A break inserted at the old end counts as a unit, so clearing from nStart removes it
    // together with the characters.
    SetWorking(nTarget);
    if (Length(nTarget) > nStart) {
      pTarget->SetSelByIndex(nStart, Length(nTarget));
      pTarget->Clear();
    }
    SetEndBreak(nTarget, bTargetBreak);
    pTarget->SetCaret(std::min(nTargetCaret, Length(nTarget)));
    return kPullNone;
  };

  // The break at the target's end becomes a break inside it.
  if (bTargetBreak) {
    CFVT_Section section;
    IFX_Edit_Iterator* pIterator = pTarget->GetIterator();
    pIterator->SetAt(pTarget->GetCaretWordPlace());
    const bool bSection = pIterator->GetSection(section) != 0;
    // The new paragraph starts with the word properties of the section the caret was in. If the
    // break alone makes the box too full, nothing is taken.
    if (!pTarget->InsertReturn(nullptr, bSection ? &section.WordProps : nullptr, 1) ||
        !Fits(nTarget))
      return restore();
  }

  // Where the taking may end: before a space (which stays in the source), or
  // at a source break, which becomes the target's end break.
  int32_t nCutSource = -1;  // source units taken
  int32_t nCutTarget = -1;  // target length to keep
  bool bCutAtBreak = false;
  bool bFull = false;
  int32_t nUnit = 0;
  for (; nUnit < nSourceLength; ++nUnit) {
    CFVT_Word word;
    SetWorking(nTarget);
    if (!ReadWord(nSource, nUnit, word)) {
      // A source section break.
      const int32_t nBefore = Length(nTarget);
      // The cut counts the break as taken but keeps the target at the length before it: the break
      // is then expressed by the target's end mark.
      nCutSource = nUnit + 1;
      nCutTarget = nBefore;
      bCutAtBreak = true;
      if (!pTarget->InsertReturn(nullptr, nullptr, 1) || !Fits(nTarget)) {
        bFull = true;
        break;
      }
      continue;
    }
    if (IsChainSpace(word.Word)) {
      // From "cat dog" the cut at the space is 3 source units. If "d" no longer fits, "cat" stays
      // in the target and " dog" in the source.
      nCutSource = nUnit;
      nCutTarget = Length(nTarget);
      bCutAtBreak = false;
    }
    const CFVT_WordProps props = RebaseRise(nSource, nTarget, word.WordPlace, word.WordProps);
    SetWorking(nTarget);
    // The fit is tested after each insertion as well, since a successful insertion does not mean
    // the content still lies within the plate.
    if (!pTarget->InsertWord(word.Word, word.nCharset, &props, 1, 1, 0) || !Fits(nTarget)) {
      bFull = true;
      break;
    }
  }

  PullResult result = kPullAll;
  int32_t nTaken = nSourceLength;
  if (bFull) {
    // The first word does not fit, or only a leading space was reached. A word is not divided, so
    // everything is undone.
    if (nCutSource <= 0 && !bCutAtBreak) return restore();
    // Back to the last place where a word ended.
    SetWorking(nTarget);
    if (Length(nTarget) > nCutTarget) {
      pTarget->SetSelByIndex(nCutTarget, Length(nTarget));
      pTarget->Clear();
    }
    SetEndBreak(nTarget, bCutAtBreak);
    nTaken = nCutSource;
    result = kPullPart;
  } else {
    // The whole source came over, so its state at the end becomes the target's.
    SetEndBreak(nTarget, bSourceBreak);
  }

  OpenSubGroup(nSource);
  // The source is shortened only now, after the target holds the text, so a failed pull leaves the
  // source untouched.
  if (nTaken > 0) {
    pSource->SetSelByIndex(0, nTaken);
    pSource->Clear();
  }
  // The break has passed to the target; leaving it here as well would count it twice.
  if (result == kPullAll) SetEndBreak(nSource, false);
  SetWorking(nTarget);
  pTarget->SetCaret(std::min(nTargetCaret, Length(nTarget)));
  return result;
}

// Fills each box in turn from the ones behind it. With box 0 empty, "a" in box 1 and "b c" in box
// 2, box 0 takes all of box 1 and goes on with box 2.
bool CFX_EditCombiation::PullChain(int32_t nFrom) {
  bool bMoved = false;
  for (int32_t k = std::max(0, nFrom); k < GetEditCount() - 1; ++k) {
    for (int32_t j = k + 1; j < GetEditCount(); ++j) {
      const int32_t nBefore = Length(j);
      const bool bBreakBefore = HasEndBreak(j) != 0;
      const PullResult result = PullText(j, k);
      // A pull may move nothing but an end break, so the length alone does not show every change.
      if (Length(j) != nBefore || (HasEndBreak(j) != 0) != bBreakBefore) bMoved = true;
      // Text remains in box j. Taking from a later one would bring its text in front of that
      // remainder.
      if (result != kPullAll) break;
    }
  }
  return bMoved;
}

// Pushes the excess of every box onward and then pulls text back, until a pass changes nothing.
// The number of passes is limited, so boxes that keep exchanging text cannot loop forever. Returns
// 0 if the last box overflows or a push fails; a later pass does not turn that back into 1.
int32_t CFX_EditCombiation::Reflow(int32_t nIndex) {
  if (!IsValidIndex(nIndex) || !EditAt(nIndex)->GetIterator()) return 0;
  int32_t bResult = 1;
  for (int32_t nPass = 0; nPass <= GetEditCount(); ++nPass) {
    bool bChanged = false;
    for (int32_t k = nIndex; k < GetEditCount(); ++k) {
      if (Fits(k)) continue;
      if (IsLast(k)) {
        bResult = 0;
        break;
      }
      const int32_t nBefore = Length(k);
      if (!PushLastWord(k, 0)) bResult = 0;
      if (Length(k) != nBefore) bChanged = true;
    }
    if (PullChain(nIndex)) bChanged = true;
    if (!bChanged) break;
  }
  return bResult;
}

// Typing -----------------------------------------------------------------------

int32_t CFX_EditCombiation::EditFocus(const std::function<int32_t(int32_t)>& apply) {
  if (!IsValidIndex(m_nFocusIndex)) return 0;
  // The group spans all boxes because a change in one can move text in any of them. The starting
  // index is kept, as the change may move the focus.
  BeginGroupUndo(CFX_WideString());
  const int32_t nFocus = m_nFocusIndex;
  OpenSubGroup(nFocus);
  RecordFocusLink(0);
  const int32_t nResult = apply(nFocus);
  // The second link goes into the list of the box that now has the focus.
  if (m_nFocusIndex != nFocus) {
    OpenSubGroup(m_nFocusIndex);
    RecordFocusLink(1);
  }
  EndGroupUndo();
  ApplyNotifyRule();
  return nResult;
}

// A character and a break both count as one unit, so success means the old joined caret plus 1.
// With no preferred box, a position shared by two boxes falls to the earlier one. After a failure
// the caret returns to the box it was in.
int32_t CFX_EditCombiation::TypeAtFocus(const std::function<bool(int32_t)>& type) {
  if (!IsValidIndex(m_nFocusIndex)) return 0;
  const int32_t nDone = EditFocus([&](int32_t nFocus) {
    const int32_t nJoined = GetJoinedCaret();
    const bool bDone = type(nFocus);
    PlaceCaret(bDone ? nJoined + 1 : nJoined, bDone ? -1 : nFocus);
    return bDone ? 1 : 0;
  });
  SetWorking(0);
  return nDone;
}

int32_t CFX_EditCombiation::InsertWord(uint16_t word, int32_t charset,
                                       const CFVT_WordProps* pWordProps, int32_t bShapeNow,
                                       int32_t bEmbed) {
  return TypeAtFocus([&](int32_t nFocus) {
    // Source and target are the same box, so the rise is kept outside batch state 1. Pull-back is
    // on and the depth starts at 0, which marks direct typing.
    return InsertWordAt(nFocus, nFocus, word, charset, pWordProps, bShapeNow, bEmbed, true, 0);
  });
}

int32_t CFX_EditCombiation::InsertReturn(const CFVT_SecProps* pSecProps,
                                         const CFVT_WordProps* pWordProps, int32_t bFlag) {
  return TypeAtFocus([&](int32_t nFocus) {
    return InsertReturnAt(nFocus, pSecProps, pWordProps, bFlag, false, 0);
  });
}

int32_t CFX_EditCombiation::InsertText(const CFX_WideString& sText, int32_t charset,
                                       const CFVT_SecProps* pSecProps,
                                       const CFVT_WordProps* pWordProps, int32_t bFlag) {
  // The outer group holds the groups that each typed character opens, so the text is one group in
  // the undo list.
  BeginGroupUndo(CFX_WideString());
  if (!IsValidIndex(m_nFocusIndex) || !EditAt(m_nFocusIndex)->GetIterator()) {
    EndGroupUndo();
    ApplyNotifyRule();
    return 0;
  }
  m_bNotify = 0;
  const FX_STRSIZE nLength = sText.GetLength();
  for (FX_STRSIZE i = 0; i < nLength; ++i) {
    const FX_WCHAR ch = sText.GetAt(i);
    int32_t bDone = 0;
    if (ch == u'\r' || ch == u'\n') {
      // CR LF and LF CR are one break.
      if (i + 1 < nLength) {
        const FX_WCHAR next = sText.GetAt(i + 1);
        // Two equal characters are two breaks: CR LF is skipped over as a pair, LF LF is not.
        if ((next == u'\r' || next == u'\n') && next != ch) ++i;
      }
      bDone = InsertReturn(pSecProps, pWordProps, bFlag);
    } else {
      // A tab goes in as a space. "a", CR LF, "b", tab, "c" thus becomes a, a break, b, a space
      // and c.
      bDone = InsertWord(ch == u'\t' ? u' ' : ch, charset, pWordProps, 1, 0);
    }
    // Stops at the first character without room. What went in before it stays, and the result is
    // still 1.
    if (!bDone) break;
  }
  // Must be on again before ApplyNotifyRule, or the one notice for the whole text would be lost.
  m_bNotify = 1;
  EndGroupUndo();
  ApplyNotifyRule();
  return 1;
}

// Deleting ---------------------------------------------------------------------

int32_t CFX_EditCombiation::Backspace() {
  EditFocus([&](int32_t nFocus) {
    // Removing a break can join lines into content that is too large, so both directions are
    // needed: push on when the box overflows, otherwise fill the freed room.
    if (EditAt(nFocus)->Backspace()) {
      const int32_t nJoined = GetJoinedCaret();
      if (Overflows(nFocus))
        PushLastWord(nFocus, 0);
      else
        PullChain(nFocus);
      PlaceCaret(nJoined, nFocus);
    } else if (nFocus > 0) {
      // At the head of the box: the previous box's paragraph runs on into
      // this one, and its words fill up from here.
      const int32_t nPrev = nFocus - 1;
      // The focus moves first, so that EditFocus sees the change and records the second link, and
      // GetJoinedCaret refers to the previous box.
      MoveFocus(nPrev);
      OpenSubGroup(nPrev);
      EditAt(nPrev)->SetCaret(Length(nPrev));
      // No character is removed here. If the previous box had no end break this changes nothing,
      // and the caret simply goes to its end.
      SetEndBreak(nPrev, false);
      const int32_t nJoined = GetJoinedCaret();
      PullChain(nPrev);
      PlaceCaret(nJoined, nPrev);
    }
    return 0;
  });
  return 0;
}

int32_t CFX_EditCombiation::Delete() {
  EditFocus([&](int32_t nFocus) {
    IFX_Edit* pEdit = EditAt(nFocus);
    // Deleting forward leaves the joined offset of the caret as it was, so the value from before
    // the change is the one to restore.
    const int32_t nJoinedBefore = GetJoinedCaret();
    if (!pEdit->Delete()) {
      // At the end of the box: its paragraph runs on into the next.
      IFX_VariableText* pVT = pEdit->GetVariableText();
      if (pVT && !IsLast(nFocus))
        SetSectionBreak(nFocus, pEdit->GetCaretWordPlace().nSecIndex, false);
    }
    // Runs in both cases: a deleted character frees room, and a removed end break lets the next
    // box's words join this paragraph.
    PullChain(nFocus);
    PlaceCaret(nJoinedBefore, nFocus);
    return 0;
  });
  return 0;
}

bool CFX_EditCombiation::ClearSelections() {
  // A drag over several boxes leaves its first one in m_nFirstSelIndex; the caret belongs there
  // after the removal.
  if (m_nFirstSelIndex >= 0 && IsValidIndex(m_nFirstSelIndex) && m_nFirstSelIndex != m_nFocusIndex)
    MoveFocus(m_nFirstSelIndex);
  m_nFirstSelIndex = -1;
  if (!IsValidIndex(m_nFocusIndex)) return false;
  int32_t nFirstCleared = -1;
  int32_t nJoined = -1;
  for (int32_t i = 0; i < GetEditCount(); ++i) {
    IFX_Edit* pEdit = EditAt(i);
    OpenSubGroup(i);
    if (pEdit->IsSelected() && nFirstCleared < 0) {
      int32_t nStart = 0;
      int32_t nEnd = 0;
      pEdit->GetSel(nStart, nEnd);
      // Taken before this box is cleared. The boxes ahead of it had no selection, so its offset is
      // still right afterwards. The minimum covers a selection made backwards.
      nJoined = BoxOffset(i) + std::min(nStart, nEnd);
    }
    if (pEdit->Clear() && nFirstCleared < 0) nFirstCleared = i;
  }
  if (nFirstCleared < 0) return false;
  // One pull from the first cleared box onward closes the gaps in all later ones.
  PullChain(nFirstCleared);
  if (nJoined >= 0) PlaceCaret(nJoined, nFirstCleared);
  return true;
}

// Builds its own group instead of using EditFocus because the notice depends on the argument here,
// not on m_bNotify.
int32_t CFX_EditCombiation::Clear(int32_t bNotify) {
  BeginGroupUndo(CFX_WideString());
  if (IsValidIndex(m_nFocusIndex)) {
    SetWorking(m_nFocusIndex);
    RecordFocusLink(0);
  }
  const int32_t nFocus = m_nFocusIndex;
  const bool bCleared = ClearSelections();
  if (IsValidIndex(m_nFocusIndex) && m_nFocusIndex != nFocus) {
    OpenSubGroup(m_nFocusIndex);
    RecordFocusLink(1);
  }
  EndGroupUndo();
  if (bNotify && m_pOprNotify && m_nBatchState == 0) m_pOprNotify->OnCombinationChanged();
  return bCleared ? 1 : 0;
}

// Plates --------------------------------------------------------------------------

int32_t CFX_EditCombiation::SetEditPlateRect(IFX_Edit* pEdit, const CFX_FloatRect& rect) {
  if (!pEdit) return 0;
  auto it = std::find(m_Edits.begin(), m_Edits.end(), pEdit);
  // An edit outside the chain still gets its new plate; the reflow then starts at the focus box.
  const int32_t nIndex =
      it == m_Edits.end() ? m_nFocusIndex : static_cast<int32_t>(it - m_Edits.begin());
  BeginGroupUndo(CFX_WideString());
  // Read before the plate changes, because the reflow may carry the caret's text into another box.
  const int32_t nJoined = GetJoinedCaret();
  SetWorking(nIndex);
  pEdit->SetPlateRect(rect, 1, pEdit->IsVertical());
  if (IsValidIndex(nIndex)) {
    OpenSubGroup(nIndex);
    Reflow(nIndex);
    PlaceCaret(nJoined, m_nFocusIndex);
  }
  EndGroupUndo();
  ApplyNotifyRule();
  return 1;
}

int32_t CFX_EditCombiation::SetEditPlateRectAt(const CFX_FloatRect& rect, int32_t nIndex) {
  if (!IsValidIndex(nIndex)) return 0;
  return SetEditPlateRect(EditAt(nIndex), rect);
}

// Formatting -----------------------------------------------------------------------

int32_t CFX_EditCombiation::Format(FormatKind kind,
                                   const std::function<int32_t(IFX_Edit*)>& apply) {
  if (!IsValidIndex(m_nFocusIndex)) return 0;
  // In batch state 3 BeginBatch has opened the group and EndBatch does the reflow, so several
  // settings cost one reflow. kFormatReflow settings do not take part in this and reflow at once.
  const bool bDeferred = kind == kFormatBatchAware && m_nBatchState == 3;
  if (!bDeferred) BeginGroupUndo(CFX_WideString());
  // Text changes size in every box that holds a selection: the reflow
  // starts at the first of them when it lies before the focus box.
  int32_t nFirst = m_nFocusIndex;
  for (int32_t i = 0; i < GetEditCount(); ++i) {
    // Walks upward, so the first selected box before the focus stays the start: with focus 3 and
    // selections in 1 and 2, nFirst becomes 1.
    if (i < nFirst && EditAt(i)->IsSelected()) nFirst = i;
    OpenSubGroup(i);
    apply(EditAt(i));
  }
  int32_t nResult = 1;
  // Plain settings skip the reflow and return 1 whatever the boxes answered; for the others the
  // result tells whether the text fits.
  if (kind != kFormatPlain && !bDeferred) {
    const int32_t nJoined = GetJoinedCaret();
    nResult = Reflow(nFirst);
    PlaceCaret(nJoined, m_nFocusIndex);
  }
  if (!bDeferred) EndGroupUndo();
  ApplyNotifyRule();
  return nResult;
}

int32_t CFX_EditCombiation::SetRichFontSize(float fFontSize) {
  return Format(kFormatBatchAware, [&](IFX_Edit* e) { return e->SetRichFontSize(fFontSize); });
}

int32_t CFX_EditCombiation::SetRichFontIndex(const CFX_ByteString* pFontName, int32_t nFontIndex) {
  return Format(kFormatBatchAware,
                [&](IFX_Edit* e) { return e->SetRichFontIndex(pFontName, nFontIndex); });
}

int32_t CFX_EditCombiation::SetRichTextBold(int32_t bBold, int32_t bSimulate) {
  return Format(kFormatBatchAware,
                [&](IFX_Edit* e) { return e->SetRichTextBold(bBold, bSimulate); });
}

int32_t CFX_EditCombiation::SetRichTextItalic(int32_t bItalic) {
  return Format(kFormatBatchAware, [&](IFX_Edit* e) { return e->SetRichTextItalic(bItalic); });
}

int32_t CFX_EditCombiation::SetRichTextColor(uint32_t dwColor) {
  return Format(kFormatPlain, [&](IFX_Edit* e) { return e->SetRichTextColor(dwColor); });
}

int32_t CFX_EditCombiation::SetRichTextStrokeColor(uint32_t dwColor) {
  return Format(kFormatPlain, [&](IFX_Edit* e) { return e->SetRichTextStrokeColor(dwColor); });
}

int32_t CFX_EditCombiation::SetRichTextRenderStyle(int32_t nRenderStyle) {
  return Format(kFormatBatchAware,
                [&](IFX_Edit* e) { return e->SetRichTextRenderStyle(nRenderStyle); });
}

int32_t CFX_EditCombiation::SetRichTextScript(int32_t nScriptType) {
  // Reflows even during batch state 3, unlike the batch-aware settings around it.
  return Format(kFormatReflow, [&](IFX_Edit* e) { return e->SetRichTextScript(nScriptType); });
}

int32_t CFX_EditCombiation::SetRichTextUnderline(int32_t bUnderline) {
  return Format(kFormatPlain, [&](IFX_Edit* e) { return e->SetRichTextUnderline(bUnderline); });
}

int32_t CFX_EditCombiation::SetRichTextCrossout(int32_t bCrossout) {
  return Format(kFormatPlain, [&](IFX_Edit* e) { return e->SetRichTextCrossout(bCrossout); });
}

int32_t CFX_EditCombiation::SetRichTextCharSpace(float fCharSpace) {
  return Format(kFormatReflow, [&](IFX_Edit* e) { return e->SetRichTextCharSpace(fCharSpace); });
}

int32_t CFX_EditCombiation::SetRichTextWordSpace(float fWordSpace) {
  return Format(kFormatBatchAware,
                [&](IFX_Edit* e) { return e->SetRichTextWordSpace(fWordSpace); });
}

int32_t CFX_EditCombiation::SetRichTextHorzScale(float fHorzScale) {
  return Format(kFormatBatchAware,
                [&](IFX_Edit* e) { return e->SetRichTextHorzScale(fHorzScale); });
}

int32_t CFX_EditCombiation::SetRichTextLineLeading(float fLineLeading) {
  return Format(kFormatBatchAware,
                [&](IFX_Edit* e) { return e->SetRichTextLineLeading(fLineLeading); });
}

int32_t CFX_EditCombiation::SetRichTextLineIndent(float fLineIndent) {
  return Format(kFormatBatchAware,
                [&](IFX_Edit* e) { return e->SetRichTextLineIndent(fLineIndent); });
}

int32_t CFX_EditCombiation::SetRichTextAlignment(int32_t nAlignment) {
  return Format(kFormatPlain, [&](IFX_Edit* e) { return e->SetRichTextAlignment(nAlignment); });
}

// Acts on one box by index, without an undo group, a reflow or a notice.
int32_t CFX_EditCombiation::SetRichTextKeepLineBreaks(int32_t nIndex, int32_t bKeep) {
  if (!IsValidIndex(nIndex)) return 0;
  SetWorking(nIndex);
  EditAt(nIndex)->SetRichTextKeepLineBreaks(bKeep);
  return 1;
}

// Mouse and keys ------------------------------------------------------------------

void CFX_EditCombiation::OnMouseDown(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) {
  // A new click starts a new selection; OnMouseMove fills this in again.
  m_nFirstSelIndex = -1;
  for (int32_t i = 0; i < GetEditCount(); ++i) {
    IFX_Edit* pEdit = EditAt(i);
    SetWorking(i);
    if (!bShift) pEdit->SelectNone();
    const CFX_FloatRect content = pEdit->GetContentRect();
    // Tests the content, not the plate, so a click in the empty part of a box leaves the focus
    // where it is. The y axis points up: top is greater than bottom.
    if (point.x > content.left && point.x < content.right && point.y > content.bottom &&
        point.y < content.top) {
      MoveFocus(i);
      pEdit->OnMouseDown(point, bShift, bCtrl);
    }
    // Gives the other boxes the starting edge for a drag: their end when they lie before the focus
    // box, their head when they lie after it.
    if (i < m_nFocusIndex)
      pEdit->SetCaret(pEdit->GetTotalWords());
    else if (i > m_nFocusIndex)
      pEdit->SetCaret(0);
  }
}

void CFX_EditCombiation::OnMouseMove(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) {
  if (!IsValidIndex(m_nFocusIndex)) return;
  IFX_Edit* pFocus = EditAt(m_nFocusIndex);
  const CFX_FloatRect plate = pFocus->GetPlateRect();
  // Inside the focus box's plate the drag concerns that box alone. Elsewhere all boxes get the
  // move, each from the edge that faces the focus box.
  if (point.x > plate.left && point.x < plate.right && point.y > plate.bottom &&
      point.y < plate.top) {
    SetWorking(m_nFocusIndex);
    pFocus->OnMouseMove(point, bShift, bCtrl);
    return;
  }
  for (int32_t i = 0; i < GetEditCount(); ++i) {
    IFX_Edit* pEdit = EditAt(i);
    SetWorking(i);
    if (i < m_nFocusIndex)
      pEdit->SetCaret(pEdit->GetTotalWords());
    else if (i > m_nFocusIndex)
      pEdit->SetCaret(0);
    pEdit->OnMouseMove(point, bShift, bCtrl);
    // Keeps the lowest selected index, from which ClearSelections takes the box for the caret.
    if (pEdit->IsSelected() && (m_nFirstSelIndex == -1 || m_nFirstSelIndex >= i))
      m_nFirstSelIndex = i;
  }
}

// Sends the key to the focus box first. True means its caret did not move and there is a box on
// that side, so the caller has to carry the caret over. Without shift the selections of all boxes
// are dropped beforehand.
bool CFX_EditCombiation::ArrowLeavesBox(void (IFX_Edit::*key)(int32_t, int32_t), int32_t bShift,
                                        int32_t bCtrl, int32_t nStep, CFVT_WordPlace* pBefore) {
  if (!IsValidIndex(m_nFocusIndex)) return false;
  if (!bShift) {
    for (IFX_Edit* pEdit : m_Edits) pEdit->SelectNone();
  }
  IFX_Edit* pEdit = EditAt(m_nFocusIndex);
  SetWorking(m_nFocusIndex);
  *pBefore = pEdit->GetCaretWordPlace();
  (pEdit->*key)(bShift, bCtrl);
  return pEdit->GetCaretWordPlace() == *pBefore && IsValidIndex(m_nFocusIndex + nStep);
}

void CFX_EditCombiation::OnVK_UP(int32_t bShift, int32_t bCtrl) {
  CFVT_WordPlace before;
  if (!ArrowLeavesBox(&IFX_Edit::OnVK_UP, bShift, bCtrl, -1, &before)) return;
  // At a section head nWordIndex is -1, so w + 1 is the number of characters before the caret. It
  // serves as the column because a caret that cannot go up is on the box's first line, where the
  // section begins.
  const int32_t w = before.nWordIndex;
  MoveFocus(m_nFocusIndex - 1);
  IFX_Edit* pPrev = EditAt(m_nFocusIndex);
  SetWorking(m_nFocusIndex);
  IFX_VariableText* pVT = pPrev->GetVariableText();
  const CFVT_WordPlace endPlace = pVT->GetEndWordPlace();
  const CFVT_WordPlace lineEnd = pVT->GetLineEndPlace(endPlace);
  if (bShift) {
    const int32_t nEnd = pVT->WordPlaceToWordIndex(lineEnd);
    if (pPrev->IsSelected()) {
      int32_t nStart = 0;
      int32_t nStop = 0;
      pPrev->GetSel(nStart, nStop);
      // Extends the selection from its lower end to the end of the box's last line.
      pPrev->SetSelByIndex(std::min(nStart, nStop), nEnd);
    } else {
      pPrev->SetCaret(nEnd);
    }
    return;
  }
  // The same column on its last line.
  const int32_t nLineBegin = pVT->WordPlaceToWordIndex(pVT->GetLineBeginPlace(endPlace));
  const int32_t nLineEnd = pVT->WordPlaceToWordIndex(lineEnd);
  const int32_t nIndex = nLineBegin + (w + 1);
  // For a last line from 20 to 28, w = 4 gives index 25, while w = 11 gives 32 and is cut to 28.
  pPrev->SetCaret(std::clamp(nIndex, nLineBegin, nLineEnd));
}

void CFX_EditCombiation::OnVK_DOWN(int32_t bShift, int32_t bCtrl) {
  CFVT_WordPlace before;
  if (!ArrowLeavesBox(&IFX_Edit::OnVK_DOWN, bShift, bCtrl, 1, &before)) return;
  IFX_Edit* pEdit = EditAt(m_nFocusIndex);
  IFX_VariableText* pCurVT = pEdit->GetVariableText();
  const CFVT_WordPlace lineBegin = pCurVT->GetLineBeginPlace(before);
  // The last line need not begin a section, so the column is a difference of indexes: a caret at
  // 37 on a line starting at 30 gives 7.
  const int32_t nColumn =
      pCurVT->WordPlaceToWordIndex(before) - pCurVT->WordPlaceToWordIndex(lineBegin);
  MoveFocus(m_nFocusIndex + 1);
  IFX_Edit* pNext = EditAt(m_nFocusIndex);
  SetWorking(m_nFocusIndex);
  if (bShift && pNext->IsSelected()) {
    int32_t nStart = 0;
    int32_t nStop = 0;
    pNext->GetSel(nStart, nStop);
    // Sets the same span from its high to its low end, so the selection now ends at the side
    // facing the box above.
    pNext->SetSelByIndex(std::max(nStart, nStop), std::min(nStart, nStop));
    return;
  }
  IFX_VariableText* pVT = pNext->GetVariableText();
  const int32_t nFirstLineEnd =
      pVT->WordPlaceToWordIndex(pVT->GetLineEndPlace(pVT->GetBeginWordPlace()));
  // The first line starts at index 0, so the column is the index itself, cut to the line's end.
  pNext->SetCaret(bShift ? 0 : std::clamp(nColumn, 0, nFirstLineEnd));
}

void CFX_EditCombiation::OnVK_LEFT(int32_t bShift, int32_t bCtrl) {
  CFVT_WordPlace before;
  if (!ArrowLeavesBox(&IFX_Edit::OnVK_LEFT, bShift, bCtrl, -1, &before)) return;
  MoveFocus(m_nFocusIndex - 1);
  SetWorking(m_nFocusIndex);
  // Where no break lies between the boxes, the end of this one and the head of the next are the
  // same joined offset: the key changes the box, not the position in the text.
  EditAt(m_nFocusIndex)->SetCaret(Length(m_nFocusIndex));
}

void CFX_EditCombiation::OnVK_RIGHT(int32_t bShift, int32_t bCtrl) {
  CFVT_WordPlace before;
  if (!ArrowLeavesBox(&IFX_Edit::OnVK_RIGHT, bShift, bCtrl, 1, &before)) return;
  MoveFocus(m_nFocusIndex + 1);
  SetWorking(m_nFocusIndex);
  EditAt(m_nFocusIndex)->SetCaret(0);
}

void CFX_EditCombiation::OnVK_HOME(int32_t bShift, int32_t bCtrl) {
  if (!IsValidIndex(m_nFocusIndex)) return;
  // Home and End stay inside the focus box and do not pass to a neighbour.
  SetWorking(m_nFocusIndex);
  EditAt(m_nFocusIndex)->OnVK_HOME(bShift, bCtrl);
}

void CFX_EditCombiation::OnVK_END(int32_t bShift, int32_t bCtrl) {
  if (!IsValidIndex(m_nFocusIndex)) return;
  SetWorking(m_nFocusIndex);
  EditAt(m_nFocusIndex)->OnVK_END(bShift, bCtrl);
}

// Drawing, undo, caret and batches ---------------------------------------------

void CFX_EditCombiation::DrawEdits(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                                   const CFX_FloatRect* pClipRects) {
  // The array must hold one rectangle per box, in chain order. Null draws nothing.
  if (!pClipRects) return;
  for (int32_t i = 0; i < GetEditCount(); ++i) {
    IFX_Edit::DrawRichEdit(pDevice, pUser2Device, EditAt(i), pClipRects[i], CFX_PointF(0, 0),
                           nullptr, nullptr);
  }
}

int32_t CFX_EditCombiation::Redo() {
  // Groups are opened and closed in all boxes together, so a step is taken in all of them;
  // stepping one alone would put the boxes out of line with each other.
  for (int32_t i = 0; i < GetEditCount(); ++i) {
    SetWorking(i);
    EditAt(i)->Redo();
  }
  return 1;
}

int32_t CFX_EditCombiation::Undo() {
  for (int32_t i = 0; i < GetEditCount(); ++i) {
    SetWorking(i);
    EditAt(i)->Undo();
    // Replaying the items may leave parts selected, so the selection is dropped in each box.
    EditAt(i)->SelectNone();
  }
  return 1;
}

int32_t CFX_EditCombiation::CanUndo() const {
  // One box with something to undo is enough, since Undo addresses them all.
  for (IFX_Edit* pEdit : m_Edits) {
    if (pEdit->CanUndo()) return 1;
  }
  return 0;
}

int32_t CFX_EditCombiation::CanRedo() const {
  for (IFX_Edit* pEdit : m_Edits) {
    if (pEdit->CanRedo()) return 1;
  }
  return 0;
}

// Each call needs its EndGroupUndo, also on early exits. Calls nest: InsertText holds one group
// open while every character opens another.
void CFX_EditCombiation::BeginGroupUndo(const CFX_WideString& sTitle) {
  for (IFX_Edit* pEdit : m_Edits) pEdit->BeginGroupUndo(CFX_WideString());
}

void CFX_EditCombiation::EndGroupUndo() {
  for (IFX_Edit* pEdit : m_Edits) pEdit->EndGroupUndo();
}

// The caret index is local to the given box, not an offset into the joined text.
void CFX_EditCombiation::SetCaret(int32_t nEditIndex, int32_t nCaretIndex) {
  if (!IsValidIndex(nEditIndex)) return;
  MoveFocus(nEditIndex);
  SetWorking(nEditIndex);
  EditAt(nEditIndex)->SetCaret(nCaretIndex);
}

// Any state other than 0 holds back notices. State 1 also changes how RebaseRise picks the rise,
// and state 3 keeps one undo group open until EndBatch.
void CFX_EditCombiation::BeginBatch(int32_t nState) {
  m_nBatchState = nState;
  if (nState == 3) BeginGroupUndo(CFX_WideString());
}

void CFX_EditCombiation::EndBatch() {
  if (m_nBatchState == 3) {
    if (IsValidIndex(m_nFocusIndex)) {
      // Does the reflow that batch-aware settings put off, starting at the focus box and inside
      // the group that is still open.
      const int32_t nJoined = GetJoinedCaret();
      Reflow(m_nFocusIndex);
      PlaceCaret(nJoined, m_nFocusIndex);
    }
    EndGroupUndo();
  }
  // Sent while the state is still set: if the sink calls back into the chain, ApplyNotifyRule
  // stays silent and no notice follows from within this one.
  if (m_pOprNotify) m_pOprNotify->OnCombinationChanged();
  m_nBatchState = 0;
}
