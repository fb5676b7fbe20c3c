// The edit engine's display steps: the caret's place and what the display
// is told of it, layout after changes, scrolling, and the areas to repaint.

#include <cmath>

#include "text/engine/CFX_Edit.h"
#include "text/engine/CFVT_Line.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_Edit_Notify.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"
#include "text/engine/char_classes.h"
#include "text/engine/edit_engine_support.h"

using fxedit::IteratorPlaceSaver;
using fxedit::kTolerance;

namespace {

// Sets a flag for the duration of a sink call.
class FlagGuard {
 public:
  // The guard keeps a reference, so it works on the caller's own flag. It ends at 0, not at the
  // earlier value, so guards on one flag must not nest; NotifyDisplay tests before it makes one.
  explicit FlagGuard(int32_t& flag) : m_Flag(flag) { m_Flag = 1; }
  ~FlagGuard() { m_Flag = 0; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  int32_t& m_Flag;
};

}  // namespace

// Calls the display sink, unless notices are off or one is under way.
template <typename Call>
void CFX_Edit::NotifyDisplay(Call call) {
  if (!CanNotifyDisplay())
    return;
  FlagGuard guard(m_bNotifyFlag);
  call(m_pNotify);
}

// Caret -------------------------------------------------------------------------

void CFX_Edit::SetCaretPlace(const CFVT_WordPlace& place) {
  // The former place is what NotifyCaretFormat compares with, so it has to be saved before the new
  // one is written.
  m_wpOldCaret = m_wpCaret;
  m_wpCaret = place;
}

void CFX_Edit::CollapseSelection() {
  m_SelBegin = m_wpCaret;
  m_SelEnd = m_wpCaret;
}

// Stores the caret's point in text coordinates: behind the character in writing direction, or the
// line's own point at a line head. Where neither a word nor a line is found, the former point
// stays.
void CFX_Edit::UpdateCaretAnchor() {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return;
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(m_wpCaret);
  CFVT_Word word;
  CFVT_Line line;
  if (pIt->GetWord(word)) {
    if (m_pVT->IsVertical())
      m_ptCaret = CFX_PointF(word.ptWord.x, word.ptWord.y + word.fDescent);
    else
      m_ptCaret = CFX_PointF(word.ptWord.x + word.fWidth, word.ptWord.y);
  } else if (pIt->GetLine(line)) {
    m_ptCaret = line.ptLine;
  }
}

// Works out the upper and lower end of the caret in text coordinates and sends them converted to
// edit coordinates. It has to run after layout and scrolling, since both change the result.
void CFX_Edit::NotifyCaret() {
  if (CanNotifyDisplay() && IsValid()) {
    IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
    IteratorPlaceSaver saver(pIt);
    pIt->SetAt(m_wpCaret);
    CFVT_Word word;
    CFVT_Line line;
    // A caret on a line break is drawn at the place before it. The word is then read again below,
    // because that place can be a line head without a character.
    if (pIt->GetWord(word) && word.Word == kFVT_LineBreakChar)
      pIt->SetAt(m_pVT->GetPrevWordPlace(m_wpCaret));
    CFX_PointF ptHead;
    CFX_PointF ptFoot;
    const bool bWord = pIt->GetWord(word) != 0;
    if (!m_pVT->IsVertical()) {
      if (bWord) {
        // The place after a right-to-left character is at its left edge. With x 100 and width 8
        // the caret stands at 100 for such a character and at 108 for others.
        const float x = IsRTLScriptChar(word.Word) ? word.ptWord.x : word.ptWord.x + word.fWidth;
        ptHead = CFX_PointF(x, word.ptWord.y + word.fAscent);
        ptFoot = CFX_PointF(x, word.ptWord.y + word.fDescent);
      } else if (pIt->GetLine(line)) {
        bool bDone = false;
        // At the head of a line that has characters, the caret takes position and height from the
        // first of them, so it matches the text that follows it.
        if (line.lineEnd.nWordIndex != -1) {
          const CFVT_WordPlace head = pIt->GetAt();
          if (pIt->NextWord()) {
            const CFVT_WordPlace next = pIt->GetAt();
            CFVT_Word first;
            // NextWord can step into another line or section, whose first character says nothing
            // about this line.
            if (next.nSecIndex == head.nSecIndex && next.nLineIndex == head.nLineIndex &&
                pIt->GetWord(first)) {
              // Mirror image of the case above: the caret stands before the character, so a
              // right-to-left one has it at its right edge.
              const float x =
                  IsRTLScriptChar(first.Word) ? first.ptWord.x + first.fWidth : first.ptWord.x;
              ptHead = CFX_PointF(x, first.ptWord.y + first.fAscent);
              ptFoot = CFX_PointF(x, first.ptWord.y + first.fDescent);
              bDone = true;
            }
          }
        }
        // An empty line, or one whose first character can't be read, gives the caret the line's
        // own ascent and descent.
        if (!bDone) {
          ptHead = CFX_PointF(line.ptLine.x, line.ptLine.y + line.fLineAscent);
          ptFoot = CFX_PointF(line.ptLine.x, line.ptLine.y + line.fLineDescent);
        }
      }
    } else if (pIt->GetLine(line)) {
      if (bWord) {
        // In vertical text the caret lies flat: both ends share one y and span the line's width in
        // x. A character of a vertical font ends at its descent, one of another font ends its
        // width further down.
        const float y = m_pVT->IsVerticalFont(word.nFontIndex) ? word.ptWord.y + word.fDescent
                                                               : word.ptWord.y - word.fWidth;
        ptHead = CFX_PointF(line.ptLine.x + line.fLineDescent, y);
        ptFoot = CFX_PointF(line.ptLine.x + line.fLineAscent, y);
      } else {
        ptHead = CFX_PointF(line.ptLine.x + line.fLineDescent, line.ptLine.y);
        ptFoot = CFX_PointF(line.ptLine.x + line.fLineAscent, line.ptLine.y);
      }
    }
    NotifyDisplay([&](IFX_Edit_Notify* pNotify) {
      pNotify->IOnSetCaret(!IsSelected(), TextToEditPoint(ptHead), TextToEditPoint(ptFoot),
                           m_wpCaret);
    });
  }
  // Stands outside the check above because it tests its own conditions, which also ask for a moved
  // caret and rich text.
  NotifyCaretFormat();
}

void CFX_Edit::NotifyCaretFormat() {
  // Nothing is sent while the caret stays where it was, so a call of SetCaretPlace with a new
  // place must come first.
  if (m_wpCaret == m_wpOldCaret || !m_bNotify || !m_pNotify || !IsValid() || !IsRichText())
    return;
  CFVT_SecProps secProps(0, 0, 0, 1, 0);
  CFVT_WordProps wordProps;
  CFVT_Section section;
  // The section's properties are the fallback; a character at the caret overrides the word
  // properties, so an empty section still reports a format.
  if (GetSectionAt(m_wpCaret, section)) {
    secProps = section.SecProps;
    wordProps = section.WordProps;
  }
  CFVT_Word word;
  if (GetWordAt(m_wpCaret, word))
    wordProps = word.WordProps;
  NotifyDisplay(
      [&](IFX_Edit_Notify* pNotify) { pNotify->IOnCaretChange(secProps, wordProps); });
}

// Relayout, scrolling and repaint -------------------------------------------

void CFX_Edit::Paint() {
  // The order matters: layout sets the line positions, scrolling needs those of the caret, and the
  // repaint and the caret notice both convert with the final scroll position.
  if (!IsValid())
    return;
  RelayoutAll();
  KeepCaretVisible();
  RepaintChanges(FXEDIT_REPAINT_ALL_LINES);
  UpdateCaretAnchor();
  NotifyCaret();
}

void CFX_Edit::RelayoutAll() { Relayout(nullptr); }

void CFX_Edit::RelayoutRange(const CFVT_WordRange& range) { Relayout(&range); }

// The whole text (pRange null) or a range laid out again; rich text with
// captured line spacing then keeps the distances of its lines, from the
// line before the range on.
void CFX_Edit::Relayout(const CFVT_WordRange* pRange) {
  if (!IsValid())
    return;
  // The caret's place is brought up to date before the layout and once more after it, because new
  // line breaks can put the same character on another line.
  m_pVT->UpdateWordPlace(m_wpCaret);
  if (pRange)
    m_pVT->RearrangePart(*pRange);
  else
    m_pVT->RearrangeAll();
  if (IsRichText() && m_bLineSpacingCaptured) {
    if (!pRange) {
      // A true result means that characters were raised or lowered. Their lines then have new
      // heights, so the layout has to run a second time.
      if (AdjustLineSpacing(m_pVT->GetBeginWordPlace(), m_pVT->GetEndWordPlace()))
        m_pVT->RearrangeAll();
    } else {
      CFVT_WordRange wide = *pRange;
      if (pRange->BeginPos.nLineIndex > 0) {
        wide.BeginPos =
            CFVT_WordPlace(pRange->BeginPos.nSecIndex, pRange->BeginPos.nLineIndex - 1, -1);
      }
      if (AdjustLineSpacing(wide.BeginPos, wide.EndPos))
        m_pVT->RearrangePart(wide);
    }
    // While the plate is being set, the lines are not captured again, so the distances known so
    // far stay the reference.
    if (!m_bInSetPlate)
      CaptureLineSpacing();
  }
  m_pVT->UpdateWordPlace(m_wpCaret);
  // Sent after the layout, since both notices read the new content rectangle.
  NotifyScrollRanges();
  NotifyContentRect();
}

void CFX_Edit::NotifyScrollRanges() {
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  const CFX_FloatRect rcContent = m_pVT->GetContentRect();
  NotifyDisplay([&](IFX_Edit_Notify* pNotify) {
    // The last two values are a third of the plate and the whole plate: a plate 300 wide sends 100
    // and 300.
    pNotify->IOnSetScrollInfoX(rcPlate.left, rcPlate.right, rcContent.left, rcContent.right,
                               rcPlate.Width() / 3, rcPlate.Width());
    pNotify->IOnSetScrollInfoY(rcPlate.bottom, rcPlate.top, rcContent.bottom, rcContent.top,
                               rcPlate.Height() / 3, rcPlate.Height());
  });
}

void CFX_Edit::NotifyContentRect() {
  if (!m_bNotify || !m_pNotify)
    return;
  const CFX_FloatRect rcContent = m_pVT->GetContentRect();
  // Only the size counts. A content rectangle that moves without growing or shrinking is not
  // reported.
  if (rcContent.Width() == m_rcOldContent.Width() &&
      rcContent.Height() == m_rcOldContent.Height()) {
    return;
  }
  NotifyDisplay([&](IFX_Edit_Notify* pNotify) { pNotify->IOnContentChange(rcContent); });
  m_rcOldContent = rcContent;
}

void CFX_Edit::SetScrollPos(const CFX_PointF& point) {
  ScrollHorz(point.x);
  ScrollVert(point.y);
  // Each axis is set as asked and then pulled back into the content, so a point out of range can
  // reach the display twice, first as asked and then as limited.
  ClampScroll();
  NotifyCaret();
}

void CFX_Edit::ScrollHorz(float fx) {
  // Wrapped text has no horizontal scrolling, and this check also covers the calls from
  // ClampScroll and KeepCaretVisible.
  if (!m_bAutoWrap)
    ScrollTo(m_ptScrollPos.x, fx, &IFX_Edit_Notify::IOnSetScrollPosX);
}

void CFX_Edit::ScrollVert(float fy) {
  ScrollTo(m_ptScrollPos.y, fy, &IFX_Edit_Notify::IOnSetScrollPosY);
}

// Moves one coordinate of the scroll position, repaints and tells the display.
void CFX_Edit::ScrollTo(float& fPos, float fNew, void (IFX_Edit_Notify::*pTell)(float)) {
  if (!m_bEnableScroll || !IsValid())
    return;
  // Differences below the tolerance are dropped, so rounding alone does not cause a repaint.
  if (std::fabs(fPos - fNew) < kTolerance)
    return;
  // Written before the repaint, which compares m_ptScrollPos with the position of the last pass to
  // see that all lines have moved.
  fPos = fNew;
  RepaintChanges(FXEDIT_REPAINT_ALL_LINES);
  NotifyDisplay([&](IFX_Edit_Notify* pNotify) { (pNotify->*pTell)(fNew); });
}

// The scroll position is the upper left corner of the visible part, in text coordinates. Content
// narrower or lower than the plate is set to the plate's left or top edge, other content is held
// within its own edges.
void CFX_Edit::ClampScroll() {
  if (!IsValid())
    return;
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  const CFX_FloatRect rcContent = m_pVT->GetContentRect();
  if (rcContent.Width() < rcPlate.Width()) {
    ScrollHorz(rcPlate.left);
  } else if (m_ptScrollPos.x - rcContent.left <= -kTolerance) {
    ScrollHorz(rcContent.left);
  } else if (m_ptScrollPos.x - (rcContent.right - rcPlate.Width()) >= kTolerance) {
    ScrollHorz(rcContent.right - rcPlate.Width());
  }
  if (rcPlate.Height() > rcContent.Height()) {
    ScrollVert(rcPlate.top);
  } else if (m_ptScrollPos.y - (rcContent.bottom + rcPlate.Height()) <= -kTolerance) {
    ScrollVert(rcContent.bottom + rcPlate.Height());
  } else if (m_ptScrollPos.y - rcContent.top >= kTolerance) {
    ScrollVert(rcContent.top);
  }
}

void CFX_Edit::KeepCaretVisible() {
  // Runs first, because the tests below convert the caret's ends with the scroll position that it
  // may correct.
  ClampScroll();
  if (!IsValid())
    return;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  CFX_PointF ptHead;
  CFX_PointF ptFoot;
  {
    // The inner block ends the saver before any scrolling, which repaints and so moves the same
    // iterator.
    IteratorPlaceSaver saver(pIt);
    pIt->SetAt(m_wpCaret);
    CFVT_Word word;
    CFVT_Line line;
    if (!m_pVT->IsVertical()) {
      if (pIt->GetWord(word)) {
        const float x = word.ptWord.x + word.fWidth;
        ptHead = CFX_PointF(x, word.ptWord.y + word.fAscent);
        ptFoot = CFX_PointF(x, word.ptWord.y + word.fDescent);
      } else if (pIt->GetLine(line)) {
        ptHead = CFX_PointF(line.ptLine.x, line.ptLine.y + line.fLineAscent);
        ptFoot = CFX_PointF(line.ptLine.x, line.ptLine.y + line.fLineDescent);
      }
    } else if (pIt->GetWord(word)) {
      ptHead = CFX_PointF(word.ptWord.x + word.fWidth, word.ptWord.y + word.fDescent);
      ptFoot = CFX_PointF(word.ptWord.x, word.ptWord.y + word.fDescent);
    } else if (pIt->GetLine(line)) {
      ptHead = CFX_PointF(line.ptLine.x + line.fLineAscent, line.ptLine.y);
      ptFoot = CFX_PointF(line.ptLine.x + line.fLineDescent, line.ptLine.y);
    }
  }
  // Edit coordinates are used to compare with the plate, text coordinates to set the new scroll
  // position.
  const CFX_PointF ptHeadEdit = TextToEditPoint(ptHead);
  const CFX_PointF ptFootEdit = TextToEditPoint(ptFoot);
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  // A plate without width or height can't show the caret, so that axis is not scrolled.
  if (std::fabs(rcPlate.right - rcPlate.left) >= kTolerance) {
    if (ptHeadEdit.x - rcPlate.left <= kTolerance) {
      ScrollHorz(ptHead.x);
    } else if (ptHeadEdit.x - rcPlate.right >= kTolerance) {
      // Puts the caret on the right edge: at text x 350 with a plate 200 wide, the scroll position
      // becomes 150.
      ScrollHorz(ptHead.x - rcPlate.Width());
    }
  }
  if (std::fabs(rcPlate.top - rcPlate.bottom) >= kTolerance) {
    if (ptFootEdit.y - rcPlate.bottom <= kTolerance) {
      // The foot is brought to the bottom edge only while the head is below the top edge. A caret
      // that reaches over both edges would otherwise be pushed back and forth.
      if (ptHeadEdit.y - rcPlate.top < 0 && std::fabs(ptHeadEdit.y - rcPlate.top) >= kTolerance)
        ScrollVert(ptFoot.y + rcPlate.Height());
    } else if (ptHeadEdit.y - rcPlate.top >= kTolerance) {
      ScrollVert(ptHead.y);
    }
  }
}

void CFX_Edit::InvalidateAll() {
  // Calls the sink directly instead of through NotifyDisplay, so the notify flag is neither tested
  // nor set here.
  if (m_bNotify && m_pNotify)
    m_pNotify->IOnInvalidateRect(nullptr);
}

// Gathers the rectangles to redraw in m_Refresh and sends them in one go. The mode chooses between
// the lines that differ, the ranges given and all lines.
void CFX_Edit::RepaintChanges(int32_t nMode, const CFVT_WordRange* pRange1,
                              const CFVT_WordRange* pRange2) {
  // Bidirectionally reordered sections and degenerate ranges repaint all.
  for (const CFVT_WordRange* pRange : {pRange1, pRange2}) {
    if (!pRange)
      continue;
    // In a reordered section neighbours in the text need not be neighbours on the line, so a range
    // has no simple rectangles.
    const bool bReordered = m_pVT->IsSectionReordered(pRange->BeginPos.nSecIndex) ||
                            m_pVT->IsSectionReordered(pRange->EndPos.nSecIndex);
    const bool bEmpty = pRange->BeginPos == pRange->EndPos;
    // True for a range that starts at a line head and ends at the first character of a different
    // line.
    const bool bHeadToHead = pRange->BeginPos.LineCmp(pRange->EndPos) != 0 &&
                             pRange->BeginPos.nWordIndex == -1 &&
                             pRange->EndPos.nWordIndex == 0;
    // Without a display the function goes on instead, so the line rectangles are still recorded
    // for the next comparison.
    if ((bReordered || bEmpty || bHeadToHead) && m_bNotify && m_pNotify) {
      InvalidateAll();
      return;
    }
  }
  if (!m_bEnableRefresh || !IsValid())
    return;
  m_Refresh.StartPass();
  CollectLineRects(GetVisibleWordRange());
  // Comparing lines or ranges is only meaningful while the view stands where the last pass left
  // it. After a scroll all visible lines have moved, so the mode is ignored and the new position
  // is remembered.
  if (std::fabs(m_ptScrollPos.x - m_ptRefreshScrollPos.x) < kTolerance &&
      std::fabs(m_ptScrollPos.y - m_ptRefreshScrollPos.y) < kTolerance) {
    switch (nMode) {
      case FXEDIT_REPAINT_COMPARE:
        m_Refresh.CompareLineRects(m_pVT->GetAlignment());
        // The ranges are added on top of the differing lines, since a character can change while
        // its line keeps its rectangle.
        [[fallthrough]];
      case FXEDIT_REPAINT_RANGES:
        if (pRange1)
          AddRangeRects(*pRange1, true);
        if (pRange2)
          AddRangeRects(*pRange2, true);
        break;
      case FXEDIT_REPAINT_ALL_LINES:
        m_Refresh.AddAllLineRects();
        break;
      default:
        break;
    }
  } else {
    m_Refresh.AddAllLineRects();
    m_ptRefreshScrollPos = m_ptScrollPos;
  }
  NotifyDisplay([&](IFX_Edit_Notify* pNotify) {
    CFX_Edit_RectArray* pRects = m_Refresh.GetRects();
    for (int32_t i = 0; i < pRects->GetSize(); ++i)
      pNotify->IOnInvalidateRect(pRects->GetAt(i));
  });
  // Emptied even if nothing could be sent, so old rectangles do not turn up in a later pass.
  m_Refresh.ClearRects();
}

void CFX_Edit::FinishRepaint(const CFVT_WordRange& range) {
  RepaintChanges(FXEDIT_REPAINT_COMPARE, &range);
  UpdateCaretAnchor();
  NotifyCaret();
}

void CFX_Edit::RepaintToVisibleEnd(const CFVT_WordRange& changed, const CFVT_WordPlace& from) {
  RelayoutRange(changed);
  KeepCaretVisible();
  // The visible range is read only now, since KeepCaretVisible may have scrolled.
  FinishRepaint(CFVT_WordRange(from, GetVisibleWordRange().EndPos));
}

CFX_FloatRect CFX_Edit::LineRect(const CFVT_Line& line) const {
  // The arguments are left, bottom, right and top. A line at y 700 with ascent 9 and descent -3
  // reaches from 697 to 709.
  return TextToEditRect(CFX_FloatRect(line.ptLine.x, line.ptLine.y + line.fLineDescent,
                                      line.ptLine.x + line.fLineWidth,
                                      line.ptLine.y + line.fLineAscent));
}

void CFX_Edit::CollectLineRects(const CFVT_WordRange& range) {
  if (!IsValid())
    return;
  const CFVT_WordRange wr = UpdatedRange(range);
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(wr.BeginPos);
  CFVT_Line line;
  do {
    if (!pIt->GetLine(line))
      break;
    // The line that holds the end of the range is still collected; the first one behind it ends
    // the walk.
    if (line.lineplace.LineCmp(wr.EndPos) > 0)
      break;
    m_Refresh.AddLineRect(CFVT_WordRange(line.lineplace, line.lineEnd), LineRect(line));
  } while (pIt->NextLine());
}

// The word rectangles of the range's first and last lines, the whole lines
// between, and (with bStrips) a strip at the end of the line before each
// line head, where a break or a deleted last character was. Without strips
// the rectangles go straight to the sink.
void CFX_Edit::AddRangeRects(const CFVT_WordRange& range, bool bStrips) {
  if (!IsValid())
    return;
  const CFVT_WordRange wr = UpdatedRange(range);
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  auto add = [&](const CFX_FloatRect& rcText) {
    CFX_FloatRect rc = TextToEditRect(rcText);
    if (bStrips)
      m_Refresh.AddRect(rc);
    else
      NotifyDisplay([&](IFX_Edit_Notify* pNotify) { pNotify->IOnInvalidateRect(&rc); });
  };
  // The walk steps before it reads, so the character at BeginPos is left out and the one at EndPos
  // is included.
  pIt->SetAt(wr.BeginPos);
  // Set after NextLine, which already stands on a place not yet handled; another NextWord would
  // skip it.
  bool bStepped = false;
  while (bStepped || pIt->NextWord()) {
    bStepped = false;
    const CFVT_WordPlace place = pIt->GetAt();
    if (place.WordCmp(wr.EndPos) > 0)
      break;
    CFVT_Word word;
    CFVT_Line line;
    const bool bWord = pIt->GetWord(word) != 0;
    pIt->GetLine(line);
    if (place.LineCmp(wr.BeginPos) == 0 || place.LineCmp(wr.EndPos) == 0) {
      if (bWord) {
        // The width is the character's, but the height is the whole line's, so parts of the line
        // above or below a small character are covered too.
        add(CFX_FloatRect(word.ptWord.x, line.ptLine.y + line.fLineDescent,
                          word.ptWord.x + word.fWidth, line.ptLine.y + line.fLineAscent));
      }
    } else {
      add(CFX_FloatRect(line.ptLine.x, line.ptLine.y + line.fLineDescent,
                        line.ptLine.x + line.fLineWidth, line.ptLine.y + line.fLineAscent));
      if (!pIt->NextLine())
        break;
      bStepped = true;
    }
    if (!bWord && bStrips) {
      // Taken after a possible NextLine, so that the walk continues from the right place once the
      // line before has been looked up.
      const CFVT_WordPlace resume = pIt->GetAt();
      CFVT_Line prevLine;
      pIt->SetAt(m_pVT->GetPrevWordPlace(place));
      if (pIt->GetLine(prevLine)) {
        // A line from x 50 with width 300 gets a strip from 350 to 352.
        const float x = prevLine.ptLine.x + prevLine.fLineWidth;
        add(CFX_FloatRect(x, prevLine.ptLine.y + prevLine.fLineDescent, x + 2,
                          prevLine.ptLine.y + prevLine.fLineAscent));
      }
      pIt->SetAt(resume);
    }
  }
}

CFVT_WordRange CFX_Edit::GetVisibleWordRange() const {
  if (m_bEnableOverflow)
    return GetWholeWordRange();
  if (!IsValid())
    return CFVT_WordRange();
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  // Looks up the places at the upper left and lower right corner of the plate and widens them to
  // whole sections. The answer depends on the scroll position, so it must be asked after
  // scrolling.
  const CFVT_WordPlace place1 =
      m_pVT->SearchWordPlace(EditToTextPoint(CFX_PointF(rcPlate.left, rcPlate.top)));
  const CFVT_WordPlace place2 =
      m_pVT->SearchWordPlace(EditToTextPoint(CFX_PointF(rcPlate.right, rcPlate.bottom)));
  return CFVT_WordRange(m_pVT->GetSectionBeginPlace(place1),
                        m_pVT->GetSectionEndPlace(place2));
}

int32_t CFX_Edit::RefreshWordRange(const CFVT_WordRange& wr) {
  if (!m_pVT->GetIterator())
    return 0;
  // Without strips the rectangles bypass m_Refresh, so the comparison of the next pass is not
  // affected.
  AddRangeRects(wr, false);
  return 1;
}

void CFX_Edit::RepaintInsertion(const CFVT_WordPlace& begin, const CFVT_WordPlace& end) {
  if (!IsValid())
    return;
  RelayoutRange(CFVT_WordRange(begin, end));
  KeepCaretVisible();
  // If the caret ended on another line, the line of begin was broken anew and is repainted from
  // its head. Otherwise the text before begin stays as it was.
  const CFVT_WordPlace wpFrom =
      m_wpCaret.LineCmp(begin) != 0 ? m_pVT->GetLineBeginPlace(begin) : begin;
  FinishRepaint(CFVT_WordRange(wpFrom, m_pVT->GetSectionEndPlace(end)));
}
