// The edit engine's changes of the text: typing a character, a break or a
// string, Backspace, Delete, clearing the selection and setting the whole
// text, each with its undo step, its repaint and its operation notice.

#include "text/engine/CFX_Edit.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/CFX_Edit_GroupUndoItem.h"
#include "text/engine/CFX_RichTextXML.h"
#include "text/engine/CFXEU_Backspace.h"
#include "text/engine/CFXEU_Clear.h"
#include "text/engine/CFXEU_ClearRich.h"
#include "text/engine/CFXEU_Delete.h"
#include "text/engine/CFXEU_InsertReturn.h"
#include "text/engine/CFXEU_InsertText.h"
#include "text/engine/CFXEU_InsertWord.h"
#include "text/engine/IFX_Edit_OprNotify.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"
#include "text/engine/char_classes.h"
#include "text/engine/edit_engine_support.h"

using fxedit::IteratorPlaceSaver;

bool CFX_Edit::PlaceCaret(const CFVT_WordPlace& place) {
  SetCaretPlace(place);
  CollapseSelection();
  return m_wpCaret != m_wpOldCaret;
}

CFVT_WordPlace CFX_Edit::InsertString(const CFVT_WordPlace& place, const CFX_WideString& sText,
                                      int32_t charset, const CFVT_SecProps* pSecProps,
                                      const CFVT_WordProps* pWordProps, int32_t bShapeNow,
                                      int32_t bEmbed) {
  CFVT_WordPlace wp = place;
  const int32_t nLength = sText.GetLength();
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  for (int32_t i = 0; i < nLength; ++i) {
    uint16_t word = sText.GetAt(i);
    if (word == 0x09)
      word = 0x20;
    if (word == 0x0A || word == 0x0D) {
      const uint16_t pair = word == 0x0A ? 0x0D : 0x0A;
      if (i + 1 < nLength && sText.GetAt(i + 1) == pair)
        ++i;
      wp = m_pVT->InsertSection(wp, pSecProps, pWordProps);
      continue;
    }
    if (IsIgnorableControlChar(word))
      continue;
    if (pSecProps && m_pVT->GetTotalWords() == 0 && pIt) {
      IteratorPlaceSaver saver(pIt);
      pIt->SetAt(m_pVT->GetBeginWordPlace());
      CFVT_Section section;
      if (pIt->GetSection(section)) {
        section.SecProps = *pSecProps;
        pIt->SetSection(section);
      }
    }
    CFVT_WordProps tagged;
    const CFVT_WordProps* pProps = pWordProps;
    int32_t nCharset = charset;
    if (IsRichText() && pWordProps && m_bLineSpacingCaptured) {
      tagged = *pWordProps;
      tagged.nLineKey = LineKey(wp);
      pProps = &tagged;
      nCharset = GetCharSetFromUnicode(word, charset);
    } else if (charset == 0 || charset == 1) {
      nCharset = GetCharSetFromUnicode(word, charset);
    }
    wp = m_pVT->InsertWord(wp, word, nCharset, pProps, bShapeNow, bEmbed);
  }
  return wp;
}

int32_t CFX_Edit::InsertWordEx(uint16_t word, int32_t charset, const CFVT_WordProps* pWordProps,
                               int32_t bAddUndo, int32_t bPaint, int32_t bShapeNow,
                               int32_t bEmbed) {
  if (!IsValid())
    return 0;
  if (bAddUndo && IsOverfull())
    return 0;
  const int32_t nCaretKey = LineKey(m_wpCaret);
  m_pVT->UpdateWordPlace(m_wpCaret);
  CFVT_WordProps tagged;
  const CFVT_WordProps* pProps = pWordProps;
  if (IsRichText() && pWordProps && m_bLineSpacingCaptured) {
    tagged = *pWordProps;
    if (bAddUndo) {
      tagged.nLineKey = nCaretKey;
      if (m_LineSpacing.find(static_cast<uint32_t>(nCaretKey)) == m_LineSpacing.end()) {
        int32_t bFound = 0;
        GetLineAverageRise(m_wpCaret, &bFound);
        m_LineSpacing[static_cast<uint32_t>(nCaretKey)] = bFound ? 0.0f : tagged.fRise;
      }
    }
    pProps = &tagged;
  }
  if (!PlaceCaret(m_pVT->InsertWord(m_wpCaret, word, GetCharSetFromUnicode(word, charset), pProps,
                                    bShapeNow, bEmbed))) {
    return 0;
  }
  const CFVT_WordPlace wpOld = m_wpOldCaret;
  if (bPaint)
    RepaintInsertion(wpOld, m_wpCaret);
  if (bAddUndo) {
    if (bPaint && IsOverfull()) {
      CFXEU_InsertWord(this, wpOld, m_wpCaret, word, charset, pWordProps).Undo();
      return 0;
    }
    if (m_bEnableUndo)
      AddUndoItem(new CFXEU_InsertWord(this, wpOld, m_wpCaret, word, charset, pWordProps));
  }
  NotifyOpr(&IFX_Edit_OprNotify::OnInsertWord, wpOld);
  return 1;
}

int32_t CFX_Edit::InsertReturnEx(const CFVT_SecProps* pSecProps,
                                 const CFVT_WordProps* pWordProps, int32_t bAddUndo,
                                 int32_t bPaint) {
  if (!IsValid())
    return 0;
  if (bAddUndo && IsOverfull())
    return 0;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  // The distance recorded for the line after the caret goes to the new line.
  bool bHasSpacing = false;
  float fSpacing = 0;
  {
    IteratorPlaceSaver saver(pIt);
    const CFVT_WordPlace next = m_pVT->GetNextWordPlace(m_wpCaret);
    if (next == m_wpCaret || next.nSecIndex != m_wpCaret.nSecIndex ||
        m_wpCaret.nWordIndex == -1) {
      m_bReturnAtSectionEnd = 1;
    }
    pIt->SetAt(next);
    if (pIt->NextLine())
      bHasSpacing = GetLineSpacing(pIt->GetAt(), fSpacing) != 0;
  }
  m_pVT->UpdateWordPlace(m_wpCaret);
  CFVT_SecProps secProps;
  CFVT_WordProps wordProps;
  const CFVT_SecProps* pSec = pSecProps;
  const CFVT_WordProps* pWord = pWordProps;
  if (IsRichText()) {
    CFVT_Section section;
    const bool bSection = GetSectionAt(m_wpCaret, section);
    if (!pSec && bSection) {
      secProps = section.SecProps;
      pSec = &secProps;
    }
    if (!pWord) {
      CFVT_Word word;
      if (GetWordAt(m_wpCaret, word))
        wordProps = word.WordProps;
      else if (bSection)
        wordProps = section.WordProps;
      pWord = &wordProps;
    }
  }
  if (!PlaceCaret(m_pVT->InsertSection(m_wpCaret, pSec, pWord))) {
    m_bReturnAtSectionEnd = 0;
    return 0;
  }
  const CFVT_WordPlace wpOld = m_wpOldCaret;
  if (bPaint) {
    if (bHasSpacing && m_bLineSpacingCaptured)
      SetLineSpacing(m_wpCaret, fSpacing);
    RepaintToVisibleEnd(CFVT_WordRange(wpOld, m_wpCaret), wpOld);
  }
  if (bAddUndo) {
    if (bPaint && IsOverfull()) {
      CFXEU_InsertReturn(this, wpOld, m_wpCaret, pSecProps, pWordProps).Undo();
      m_bReturnAtSectionEnd = 0;
      return 0;
    }
    if (m_bEnableUndo)
      AddUndoItem(new CFXEU_InsertReturn(this, wpOld, m_wpCaret, pSecProps, pWordProps));
  }
  NotifyOpr(&IFX_Edit_OprNotify::OnInsertReturn, wpOld);
  return 1;
}

int32_t CFX_Edit::InsertTextEx(const CFX_WideString& sText, int32_t charset,
                               const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                               int32_t bAddUndo, int32_t bPaint, int32_t bShapeNow,
                               int32_t bEmbed) {
  // Only a new insertion is refused or cut to fit a full plate: undo and
  // redo put back exactly what was there, or a deletion could not be undone.
  if (!IsValid() || (bAddUndo && IsOverfull()))
    return 0;
  m_pVT->UpdateWordPlace(m_wpCaret);
  if (!PlaceCaret(
          InsertString(m_wpCaret, sText, charset, pSecProps, pWordProps, bShapeNow, bEmbed))) {
    return 0;
  }
  CFVT_WordPlace wpBegin = m_wpOldCaret;
  CFX_WideString sInserted = sText;
  if (bPaint) {
    RepaintInsertion(wpBegin, m_wpCaret);
    if (bAddUndo && IsOverfull()) {
      // Too long for the plate: keep the longest prefix that fits.
      CFXEU_InsertText(this, wpBegin, m_wpCaret, sText, charset, pSecProps, pWordProps).Undo();
      const int32_t nLength = sText.GetLength();
      if (nLength < 3)
        return 0;
      int32_t lo = 0;
      int32_t hi = nLength - 1;
      wpBegin = m_wpCaret;
      auto isPair = [&](int32_t at) {
        const FX_WCHAR a = sText.GetAt(at - 1);
        const FX_WCHAR b = sText.GetAt(at);
        return (a == u'\r' && b == u'\n') || (a == u'\n' && b == u'\r');
      };
      do {
        int32_t mid = (lo + hi) / 2;
        // A chunk never ends between CR and LF: apart they would make two
        // paragraphs where the kept text, inserted whole on redo, has one.
        if (isPair(mid))
          mid = mid + 1 < hi ? mid + 1 : mid - 1;
        if (mid <= lo)
          break;
        const CFVT_WordPlace wpChunk = m_wpCaret;
        const CFX_WideString sChunk = sText.Mid(lo, mid - lo);
        PlaceCaret(
            InsertString(m_wpCaret, sChunk, charset, pSecProps, pWordProps, bShapeNow, bEmbed));
        RepaintInsertion(wpChunk, m_wpCaret);
        if (IsOverfull()) {
          CFXEU_InsertText(this, wpChunk, m_wpCaret, sChunk, charset, pSecProps, pWordProps)
              .Undo();
          PlaceCaret(wpChunk);
          hi = mid;
        } else {
          lo = mid;
        }
      } while (lo < hi - 1);
      if (lo == 0)
        return 0;
      sInserted = sText.Left(lo);
    }
  }
  if (bAddUndo && m_bEnableUndo) {
    AddUndoItem(new CFXEU_InsertText(this, wpBegin, m_wpCaret, sInserted, charset, pSecProps,
                                     pWordProps));
  }
  NotifyOpr(&IFX_Edit_OprNotify::OnInsertText, wpBegin);
  return 1;
}

// After Backspace (bForward false) or Delete: the changed lines laid out
// again and repainted from the place before the removed character to its
// section's end (from the caret's line begin when the caret changed lines),
// or to the end of the visible text when two sections joined.
void CFX_Edit::RepaintRemoval(const CFVT_WordPlace& wpOld, bool bForward, bool bSecEnd) {
  RelayoutRange(bForward ? CFVT_WordRange(wpOld, m_wpCaret) : CFVT_WordRange(m_wpCaret, wpOld));
  KeepCaretVisible();
  const CFVT_WordPlace& anchor = bForward ? wpOld : m_wpCaret;
  const bool bJoined = bForward ? bSecEnd : m_wpCaret.nSecIndex != wpOld.nSecIndex;
  CFVT_WordRange range;
  if (bJoined) {
    range = CFVT_WordRange(m_pVT->GetPrevWordPlace(anchor), GetVisibleWordRange().EndPos);
  } else if (m_wpCaret.LineCmp(wpOld) != 0) {
    range = CFVT_WordRange(m_pVT->GetLineBeginPlace(m_wpCaret),
                           m_pVT->GetSectionEndPlace(m_wpCaret));
  } else {
    range = CFVT_WordRange(m_pVT->GetPrevWordPlace(anchor), m_pVT->GetSectionEndPlace(m_wpCaret));
  }
  FinishRepaint(range);
}

int32_t CFX_Edit::BackspaceEx(int32_t bAddUndo, int32_t bPaint) {
  if (!IsValid() || m_wpCaret == m_pVT->GetBeginWordPlace())
    return 0;
  // The caret is clamped before the character about to go is read: at a
  // soft line head nothing could be read there.
  m_pVT->UpdateWordPlace(m_wpCaret);
  CFVT_Section section;
  CFVT_Word word;
  if (bAddUndo)
    GetSectionAndWordAt(m_wpCaret, section, word);
  if (!PlaceCaret(m_pVT->BackSpaceWord(m_wpCaret)))
    return 0;
  const CFVT_WordPlace wpOld = m_wpOldCaret;
  if (bAddUndo && m_bEnableUndo) {
    const bool bJoined = m_wpCaret.nSecIndex != wpOld.nSecIndex;
    // The head of a wrapped line names a gap only in this layout; the
    // record keeps the same gap by its character, which relayout keeps.
    const CFVT_WordPlace wpNew = m_pVT->AdjustLineHeader(m_wpCaret, 1);
    AddUndoItem(new CFXEU_Backspace(this, wpOld, wpNew, word.Word, word.nCharset,
                                    section.SecProps,
                                    bJoined ? section.WordProps : word.WordProps));
  }
  if (bPaint)
    RepaintRemoval(wpOld, false, false);
  NotifyOpr(&IFX_Edit_OprNotify::OnBackSpace, wpOld);
  return 1;
}

int32_t CFX_Edit::DeleteEx(int32_t bAddUndo, int32_t bPaint) {
  if (!IsValid() || m_wpCaret == m_pVT->GetEndWordPlace())
    return 0;
  m_pVT->UpdateWordPlace(m_wpCaret);
  CFVT_Section section;
  CFVT_Word word;
  if (bAddUndo) {
    // At a soft line end the next place is the next line's head, which holds
    // no character: the character about to go is the one after it.
    GetSectionAndWordAt(m_pVT->AdjustLineHeader(m_pVT->GetNextWordPlace(m_wpCaret), 0), section,
                        word);
  }
  const bool bSecEnd = m_wpCaret == m_pVT->GetSectionEndPlace(m_wpCaret);
  PlaceCaret(m_pVT->DeleteWord(m_wpCaret));
  const CFVT_WordPlace wpOld = m_wpOldCaret;
  if (bAddUndo && m_bEnableUndo) {
    AddUndoItem(new CFXEU_Delete(this, wpOld, m_wpCaret, word.Word, word.nCharset,
                                 section.SecProps, bSecEnd ? section.WordProps : word.WordProps,
                                 bSecEnd));
  }
  if (bPaint)
    RepaintRemoval(wpOld, true, bSecEnd);
  NotifyOpr(&IFX_Edit_OprNotify::OnDelete, wpOld);
  return 1;
}

int32_t CFX_Edit::ClearEx(int32_t bAddUndo, int32_t bPaint) {
  if (!IsValid())
    return 0;
  const CFVT_WordRange selection = GetSelectWordRange();
  if (selection.BeginPos == selection.EndPos)
    return 0;
  const CFVT_WordRange range = UpdatedRange(selection);
  if (bAddUndo && m_bEnableUndo) {
    if (IsRichText()) {
      // One item per removed character or break, recorded from the end, in
      // a group of their own: the last one redoes the whole clear, also
      // when a caller's group holds other items after them.
      auto* pClearGroup = new CFX_Edit_GroupUndoItem(CFX_WideString());
      IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
      IteratorPlaceSaver saver(pIt);
      pIt->SetAt(range.EndPos);
      CFVT_Word word;
      CFVT_Section section;
      while (pIt->GetAt().WordCmp(range.BeginPos) > 0) {
        const CFVT_WordPlace place = pIt->GetAt();
        const CFVT_WordPlace prev = m_pVT->GetPrevWordPlace(place);
        if (prev.nSecIndex != place.nSecIndex) {
          pIt->GetSection(section);
          pClearGroup->AddUndoItem(new CFXEU_ClearRich(this, prev, place, range, word.Word,
                                                       word.nCharset, section.SecProps,
                                                       section.WordProps));
        } else if (pIt->GetWord(word)) {
          // A soft line head holds no character and records nothing.
          pClearGroup->AddUndoItem(new CFXEU_ClearRich(
              this, m_pVT->AdjustLineHeader(prev, 1), m_pVT->AdjustLineHeader(place, 1), range,
              word.Word, word.nCharset, section.SecProps, word.WordProps));
        }
        if (!pIt->PrevWord())
          break;
      }
      pClearGroup->UpdateItems();
      AddUndoItem(pClearGroup);
    } else {
      AddUndoItem(new CFXEU_Clear(this, range, GetRangeText(range)));
    }
  }
  SelectNone();
  PlaceCaret(m_pVT->DeleteWords(range));
  const CFVT_WordPlace wpOld = m_wpOldCaret;
  if (bPaint)
    RepaintToVisibleEnd(range, wpOld);
  NotifyOpr(&IFX_Edit_OprNotify::OnClear, wpOld);
  return 1;
}

int32_t CFX_Edit::InsertWord(uint16_t word, int32_t charset, const CFVT_WordProps* pWordProps,
                             int32_t bPaint, int32_t bShapeNow, int32_t bEmbed) {
  return InsertWordEx(word, charset, pWordProps, 1, bPaint, bShapeNow, bEmbed);
}

int32_t CFX_Edit::InsertReturn(const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                               int32_t bPaint) {
  return InsertReturnEx(pSecProps, pWordProps, 1, bPaint);
}

int32_t CFX_Edit::InsertText(const CFX_WideString& sText, int32_t charset,
                             const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                             int32_t bPaint, int32_t bShapeNow, int32_t bEmbed) {
  return InsertTextEx(sText, charset, pSecProps, pWordProps, 1, bPaint, bShapeNow, bEmbed);
}

int32_t CFX_Edit::Backspace() { return BackspaceEx(1, 1); }
int32_t CFX_Edit::Delete() { return DeleteEx(1, 1); }
int32_t CFX_Edit::Clear() { return ClearEx(1, 1); }

int32_t CFX_Edit::EraseAll() {
  if (!IsValid())
    return 0;
  m_pVT->DeleteWords(CFVT_WordRange(m_pVT->GetBeginWordPlace(), m_pVT->GetEndWordPlace()));
  SetCaretPlace(m_pVT->GetBeginWordPlace());
  return 1;
}

void CFX_Edit::SetText(const CFX_WideString& sText, int32_t charset,
                       const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                       int32_t bEmbed) {
  EraseAll();
  InsertString(CFVT_WordPlace(0, 0, -1), sText, charset, pSecProps, pWordProps, 1, bEmbed);
  // The places of the old text mean nothing in the new one: its undo steps go.
  ResetUndo();
  Paint();
  NotifyOpr(&IFX_Edit_OprNotify::OnSetText, m_wpOldCaret);
}

void CFX_Edit::SetRichTextXML(const CFX_WideString& sRichTextXML,
                              const CFX_WideString* pDefaultStyle, int32_t bReserved,
                              int32_t bApplyDirection) {
  EraseAll();
  // Importing is not an editing step: nothing is recorded or reported.
  const int32_t bEnableUndo = m_bEnableUndo;
  m_bEnableUndo = 0;
  CFX_RichTextXML reader;
  reader.SetXML(sRichTextXML, pDefaultStyle);
  reader.ImportToEdit(this, GetFontMap(), bApplyDirection);
  m_bEnableUndo = bEnableUndo;
  ResetUndo();
}

CFX_WideString CFX_Edit::GetRichTextXML(const CFX_WideString* pDefaultStyle,
                                        int32_t bCompatible) {
  CFX_RichTextXML writer;
  return CFX_WideString::FromUTF8(
      writer.ExportFromEdit(this, pDefaultStyle, bCompatible).AsStringView());
}
