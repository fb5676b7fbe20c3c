// Typing into the paragraphs of a run: the format at the caret (fake spaces
// and line-break markers of loading skipped), inserting typed or pasted text
// in a format, the font for a typed character or a changed style, emptied
// paragraphs keeping their size, and selections kept around tool steps.

#include <algorithm>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_SysFont.h"
#include "contentedit/paragraphs/content_font_naming.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "engine/graphics/CFX_Font.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/CFVT_Line.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"
#include "text/engine/char_classes.h"

namespace {

// Inserts text in the format found at the caret and repairs what editing disturbs around it.
// InsertTextWithFormat is the centre: it ends the kept line breaks, reads the caret's format
// through GetCaretFormat and FillFormatInfo, deletes the selection, and then lets ChooseTypingFont
// pick a font for each character. Reading moves the edit's iterator, so reads are wrapped in
// IteratorPlace, which puts it back. The save and restore pairs at the end match their entries to
// edits by index, so the edits must stay in the same order between the two calls.
constexpr uint32_t kUnderline = 0x2;
constexpr uint32_t kStrikeOut = 0x4;
constexpr uint32_t kItalic = 0x40;
constexpr uint32_t kBold = 0x40000;
// Render style that counts as bold even where the style flags lack the bold bit. ChooseTypingFont
// sets it when the font found for bold is not really bold.
constexpr int32_t kSyntheticBold = 11;

// Loading puts in spaces of scale 1 to join lines and of scale 0 for gaps. A typed space has an
// ordinary scale such as 100 and is not caught.
bool IsFakeSpace(const CFVT_Word& word) { return word.Word == 0x20 && word.WordProps.fHorzScale <= 1; }
// U+FFFE marks a line break kept from the page, beside the usual CR and LF.
bool IsBreakWord(const CFVT_Word& word) { return word.Word == 0x0D || word.Word == 0x0A || word.Word == 0xFFFE; }

CFX_WideString Widen(const CFX_ByteString& s) {
  return CFX_WideString::FromLocal(std::string_view(s.c_str(), static_cast<size_t>(s.GetLength())));
}

CFX_ByteString Narrow(const CFX_WideString& s) {
  return CFX_ByteString(s.UTF8Encode());
}

// Keeps an edit iterator's place across a read.
class IteratorPlace {
 public:
  // The place is restored when the scope ends, early returns included. A null iterator is allowed
  // and does nothing; copying is barred because two objects would each restore it.
  explicit IteratorPlace(IFX_Edit_Iterator* pIt) : m_pIt(pIt), m_Place(pIt ? pIt->GetAt() : CFVT_WordPlace()) {}
  ~IteratorPlace() {
    if (m_pIt) m_pIt->SetAt(m_Place);
  }
  IteratorPlace(const IteratorPlace&) = delete;
  IteratorPlace& operator=(const IteratorPlace&) = delete;

 private:
  IFX_Edit_Iterator* m_pIt;
  CFVT_WordPlace m_Place;
};

// The index in the word's properties wins; a negative one there means the word's own index
// applies.
int32_t FontIndexOf(const CFVT_Word& word) {
  return word.WordProps.nFontIndex >= 0 ? word.WordProps.nFontIndex : word.nFontIndex;
}

}  // namespace

// Steps before it reads, so the word at the starting place is not considered. Fake spaces, breaks
// and unreadable places are passed over. The iterator stays where the search ended, and callers
// restore it.
int CPDE_CE_ParaRichEdit::FindFormatWord(IFX_Edit*, IFX_Edit_Iterator* pIt, CFVT_Word& word, int bBackward) {
  if (!pIt) return 0;
  const int32_t section = pIt->GetAt().nSecIndex;
  for (;;) {
    if (!(bBackward ? pIt->PrevWord() : pIt->NextWord())) return 0;
    CFVT_Word read;
    const int bRead = pIt->GetWord(read);
    const CFVT_WordPlace& place = pIt->GetAt();
    // Past the section's edge, or at the very start of the text, one last word is tried and the
    // search ends. A format may thus come from the adjoining paragraph, but from no further away.
    if (place.nSecIndex != section || (place.nSecIndex == 0 && place.nWordIndex == -1)) {
      if (!bRead || IsFakeSpace(read) || IsBreakWord(read)) return 0;
      word = read;
      return 1;
    }
    if (!bRead || IsFakeSpace(read) || IsBreakWord(read)) continue;
    word = read;
    return 1;
  }
}

// Starts with the given edit itself, which is passed over if empty. Looking backward it reads the
// end of an edit, looking forward the start, so the format comes from the nearest text.
int CPDE_CE_ParaRichEdit::GetNeighbourSection(int nEdit, int bBackward, CFVT_Section& section) {
  if (!m_pEditComb) return 0;
  const int n = m_pEditComb->GetEditCount();
  for (int i = nEdit; i >= 0 && i < n; i += bBackward ? -1 : 1) {
    IFX_Edit* pEdit = m_pEditComb->GetEdit(i);
    IFX_Edit_Iterator* pIt = pEdit ? pEdit->GetIterator() : nullptr;
    if (!pIt || pEdit->GetTotalWords() <= 0) continue;
    IteratorPlace keep(pIt);
    pIt->SetAt(pEdit->WordIndexToWordPlace(bBackward ? pEdit->GetTotalWords() : 0));
    pIt->GetSection(section);
    CFVT_Word word;
    // The word's font and size are copied into the section's properties, because FillFormatInfo
    // reads them there when no word was found. If the edit has no real word, the section's own
    // values stand and the result is still 1.
    if (pIt->GetWord(word) && !IsFakeSpace(word) && !IsBreakWord(word)) {
      section.WordProps = word.WordProps;
      section.WordProps.nFontIndex = FontIndexOf(word);
      section.WordProps.fFontSize = word.fFontSize;
    } else if (FindFormatWord(pEdit, pIt, word, bBackward)) {
      section.WordProps = word.WordProps;
      section.WordProps.nFontIndex = FontIndexOf(word);
      section.WordProps.fFontSize = word.fFontSize;
    }
    return 1;
  }
  return 0;
}

// Returns 1 when a real word gave the format. pSection is the caret's own section; pFormatSection
// differs from it just when the edit is empty and a neighbour has text.
int CPDE_CE_ParaRichEdit::GetCaretFormat(int nEdit, CFVT_Word* pWord, CFVT_Section* pSection,
                                         CFVT_Section* pFormatSection, int bPreferPrevious) {
  IFX_Edit* pEdit = GetEdit(nEdit);
  IFX_Edit_Iterator* pIt = pEdit ? pEdit->GetIterator() : nullptr;
  if (!pIt) return 0;
  CFVT_Word word;
  CFVT_Section section;
  int bFound = 0;
  {
    IteratorPlace keep(pIt);
    const CFVT_WordPlace caretPlace = pEdit->GetCaretWordPlace();
    pIt->SetAt(caretPlace);
    if (pEdit->IsSelected()) {
      int32_t start = 0, end = 0;
      pEdit->GetSel(start, end);
      const int32_t caret = pEdit->GetCaret();
      // A place names the word before it, so the caret may be outside the selected words. For a
      // selection from 3 to 7 with the caret at 3, the step after 3 reaches the first selected
      // word; with the caret at 7 the place is already that of the last one.
      if (start < caret && end < caret) {
        pIt->SetAt(pEdit->WordIndexToWordPlace(end));
      } else if (start >= caret) {
        pIt->SetAt(pEdit->WordIndexToWordPlace(start));
        pIt->NextWord();
      }
    }
    const int bRead = pIt->GetWord(word);
    // 0 is a usable word, 1 a filler put in by loading, 2 an unreadable place or a return. A
    // filler continues the text before it, so the search goes backward first; at a return it goes
    // forward first.
    int kind = 0;
    if (!bRead || word.Word == 0x0D)
      kind = 2;
    else if (word.Word == 0xFFFE || IsFakeSpace(word))
      kind = 1;
    if (kind == 1 && !bPreferPrevious) kind = 2;
    if (kind == 0) {
      bFound = 1;
    } else {
      const CFVT_WordPlace here = pIt->GetAt();
      const int first = kind == 1 ? 1 : 0;
      bFound = FindFormatWord(pEdit, pIt, word, first);
      if (!bFound) {
        // The failed search has moved the iterator, so the other direction starts again from the
        // same place.
        pIt->SetAt(here);
        bFound = FindFormatWord(pEdit, pIt, word, !first);
      }
    }
  }
  {
    // Read at the caret, not at the word found, which may lie in another paragraph.
    IteratorPlace keep(pIt);
    pIt->SetAt(pEdit->GetCaretWordPlace());
    pIt->GetSection(section);
  }
  CFVT_Section formatSection = section;
  // An empty paragraph borrows its format from an earlier edit, then from a later one, and falls
  // back to its own section.
  if (pEdit->GetTotalWords() <= 0) {
    if (!GetNeighbourSection(nEdit, 1, formatSection) && !GetNeighbourSection(nEdit, 0, formatSection))
      formatSection = section;
  }
  // Brings the effective font index and size into the properties, so that FillFormatInfo finds
  // both in one place.
  if (bFound) {
    word.WordProps.nFontIndex = FontIndexOf(word);
    word.WordProps.fFontSize = word.fFontSize;
  }
  if (pWord) *pWord = word;
  if (pSection) *pSection = section;
  if (pFormatSection) *pFormatSection = formatSection;
  return bFound;
}

// Character values come from the word if one was found, otherwise from the section; alignment,
// leading and indent come from the section either way. With bKeepNames the names, script, style
// and line width already in the format survive.
void CPDE_CE_ParaRichEdit::FillFormatInfo(ContentTextFormat& format, const CFVT_Word& word,
                                          const CFVT_Section& formatSection, int bWordFound, int bKeepNames) {
  const CFVT_WordProps& props = bWordFound ? word.WordProps : formatSection.WordProps;
  format.size = bWordFound ? word.fFontSize : props.fFontSize;
  format.fontIndex = props.nFontIndex;
  if (!bKeepNames) {
    // The full map name is kept for finding the entry again, while the display name loses the
    // suffix from loading: "ABCDEF+Serif*17" is shown as "ABCDEF+Serif".
    const CFX_WideString mapName = m_pFontMap ? Widen(m_pFontMap->GetFontName(props.nFontIndex)) : CFX_WideString();
    format.fontMapName = mapName;
    const FX_STRSIZE star = mapName.Find(u'*');
    CFX_WideString display = star >= 0 ? mapName.Left(star) : mapName;
    CFX_WideString lookup = display;
    // The writing direction is cut for the font lookup alone. If the shortened name is unknown,
    // the display name keeps it.
    for (const char16_t* cut : {u"Horizontal", u"Vertical"}) {
      const FX_STRSIZE at = lookup.Find(cut);
      if (at >= 0) lookup = lookup.Left(at);
    }
    IPDE_SysFont* pSysFonts = m_Contexts.empty() ? nullptr : m_Contexts.front().sysFonts;
    if (pSysFonts && pSysFonts->IsKnownFont(lookup)) {
      const CFX_WideString face = pSysFonts->FindFaceName(lookup);
      if (!face.IsEmpty()) display = face;
    }
    format.displayName = display;
    format.panelName = display;
    format.fontName = display;
    format.script = props.nScriptType;
    // Only the strikeout and underline bits are replaced in this step; bold and italic follow
    // below, and other flags stay as passed in.
    format.styleFlags = (format.styleFlags & ~(kStrikeOut | kUnderline)) | (props.nWordStyle & (kStrikeOut | kUnderline));
    if ((props.nWordStyle & kBold) || props.nRenderStyle == kSyntheticBold) {
      format.styleFlags |= kBold;
      format.bold = 1;
    } else {
      format.styleFlags &= ~kBold;
      format.bold = 0;
    }
    if (props.nWordStyle & kItalic) {
      format.styleFlags |= kItalic;
      format.italic = 1;
    } else {
      format.styleFlags &= ~kItalic;
      format.italic = 0;
    }
    format.lineWidth = props.fStrokeWidth;
  }
  format.charSpace = props.fCharSpace;
  format.color = props.dwWordColor;
  // The fraction is dropped, so a scale of 87.5 becomes 87.
  format.horzScale = static_cast<int32_t>(props.fHorzScale);
  format.extraAdvance = props.fLeadOffset;
  format.rise = props.fRise;
  format.strokeColor = props.dwStrokeColor;
  format.renderStyle = props.nRenderStyle;
  format.alignment = formatSection.SecProps.nAlignment;
  format.lineLeading = formatSection.SecProps.fLineLeading;
  format.lineIndent = formatSection.SecProps.fLineIndent;
}

// Works in three steps: find the entry the format means, change it if the style differs from
// prevStyle, then make sure it can show the character. With equal styles, as in
// InsertTextWithFormat, the middle step changes nothing.
ContentTextFormat& CPDE_CE_ParaRichEdit::ChooseTypingFont(ContentTextFormat& out, uint16_t ch,
                                                          const ContentTextFormat& current, IFX_Edit_FontMap* pFontMap,
                                                          IPDE_SysFont* pSysFonts, uint32_t prevStyle) {
  out = current;
  if (!pFontMap) return out;
  int32_t index = out.fontIndex;
  if (index < 0) {
    index = pFontMap->FindOrAddFont(Narrow(out.displayName), 1, static_cast<int32_t>(out.styleFlags), 1, 0, 0);
  } else if (!out.fontMapName.IsEmpty() && Widen(pFontMap->GetFontName(index)) != out.fontMapName) {
    index = pFontMap->FindOrAddFont(Narrow(out.fontMapName), 1, static_cast<int32_t>(out.styleFlags), 1, 0, 0);
  }
  out.charset = pFontMap->GetCharset(index);
  // Index, names and charset change together; a format with the new index and the old name would
  // be looked up again on the next call.
  auto switchTo = [&](int32_t entry) {
    index = entry;
    const CFX_WideString name = Widen(pFontMap->GetFontName(entry));
    const CFX_WideString face = pSysFonts ? pSysFonts->FindFaceName(name) : name;
    out.displayName = face;
    out.panelName = face;
    out.fontMapName = face;
    out.fontName = face;
    out.charset = pFontMap->GetCharset(entry);
  };
  // Evaluated when called, so it follows an earlier switch. Names of the standard fonts are
  // reduced to their family.
  auto familyName = [&]() {
    CFX_ByteString family;
    if (CFX_Font* pFont = pFontMap->GetFXFont(index))
      family = pFont->GetFaceName();
    else
      family = Narrow(out.fontMapName);
    CFX_ByteString standard;
    if (StandardFontFamily(family, standard)) family = standard;
    return family;
  };
  const uint32_t style = out.styleFlags;
  const bool italicSame = (style & kItalic) == (prevStyle & kItalic);
  // Bold that was only simulated needs no other font when it is switched off: the face is already
  // the regular one.
  if (italicSame && !(style & kBold) && (prevStyle & kBold) && out.renderStyle == kSyntheticBold) {
    out.renderStyle = 0;
  } else {
    // A backspace has no glyph to test, so the font stays as resolved above.
    if (ch == 0x0008) {
      out.fontIndex = index;
      return out;
    }
    if (style != prevStyle) {
      const CFX_ByteString family = familyName();
      const int32_t h = pFontMap->GetWordFontIndex(ch, family, static_cast<int32_t>(style), 1, 0, 0);
      // The candidate must be another entry and have the character, otherwise the current font is
      // kept.
      if (h >= 0 && h != index && pFontMap->HasGlyph(h, ch)) {
        CFX_Font* pH = pFontMap->GetFXFont(h);
        const bool boldFlag = pH && pH->IsBold();
        const bool boldName = pH && pH->GetFaceName().Find(" Bold") >= 0;
        const bool boldChanged = (style & kBold) != (prevStyle & kBold);
        bool keep = false;
        if (!boldChanged) {
          switchTo(h);
        } else if (style & kBold) {
          if (boldFlag || !pH || boldName) {
            switchTo(h);
          } else {
            out.renderStyle = kSyntheticBold;
            keep = italicSame;
            if (!keep) switchTo(h);
          }
        } else {
          // Bold switched off: a regular candidate is used. If the candidate is itself bold, the
          // current font stays, except when just its name tells so and italic changed as well.
          if (!boldFlag && !boldName) {
            switchTo(h);
          } else if (boldName) {
            keep = italicSame;
            if (!keep) switchTo(h);
          } else {
            keep = true;
          }
          if (out.renderStyle == kSyntheticBold) out.renderStyle = 0;
        }
        if (keep && !pFontMap->HasGlyph(index, ch)) {
          const int32_t code = pFontMap->CharCodeFromUnicode(index, ch);
          if (code >= 0 && pFontMap->GetCharWidth(index, code, 0) > 0) switchTo(h);
        }
      }
    }
  }
  // The glyph check: an entry that cannot show the character gives way.
  if (ch != 0x0008) {
    const int32_t code = pFontMap->CharCodeFromUnicode(index, ch);
    // A glyph alone is not enough: a character without a code or with width 0 would not show
    // properly. If no other entry is found, the font stays as it is.
    const bool usable = pFontMap->HasGlyph(index, ch) && code >= 0 && pFontMap->GetCharWidth(index, code, 0) > 0;
    if (!usable) {
      const int32_t g = pFontMap->GetWordFontIndex(ch, familyName(), static_cast<int32_t>(style), 1, 0, 0);
      if (g >= 0 && g != index) switchTo(g);
    }
  }
  out.fontIndex = index;
  return out;
}

// With bSelect the range from start to end is replaced and the whole format is read at the caret;
// without it, the current selection is replaced and the caller's font names and style are kept.
void CPDE_CE_ParaRichEdit::InsertTextWithFormat(const CFX_WideString& text, ContentTextFormat format, int bSelect,
                                                int32_t start, int32_t end) {
  if (!m_pEditComb) return;
  m_pEditComb->BeginGroupUndo(CFX_WideString());
  // Joining spaces have to become ordinary ones before the text changes, or the new text could not
  // wrap.
  for (int i = 0; i < m_pEditComb->GetEditCount(); ++i) StopKeepingLineBreaks(i);
  const int nFocus = m_pEditComb->GetFocusIndex();
  {
    CFVT_Word word;
    CFVT_Section section, formatSection;
    // Read before Clear, which deletes the words that carry the format.
    const int bFound = GetCaretFormat(nFocus, &word, &section, &formatSection, 1);
    FillFormatInfo(format, word, formatSection, bFound, bSelect ? 0 : 1);
  }
  if (bSelect)
    if (IFX_Edit* pFocus = GetEdit(nFocus)) pFocus->SetSelByIndex(start, end);
  m_pEditComb->Clear(0);
  IPDE_SysFont* pSysFonts = m_Contexts.empty() ? nullptr : m_Contexts.front().sysFonts;
  m_pEditComb->BeginBatch(1);
  const FX_STRSIZE n = text.GetLength();
  for (FX_STRSIZE i = 0; i < n; ++i) {
    const uint16_t ch = text.GetAt(i);
    const uint16_t next = i + 1 < n ? text.GetAt(i + 1) : 0;
    // CR and LF in either order make one return, and the extra step of i skips the second
    // character. Single ones are dropped further down, so "a\r\nb\nc" gives "a", a return and
    // "bc".
    if ((ch == 0x0D && next == 0x0A) || (ch == 0x0A && next == 0x0D)) {
      const CFVT_SecProps sec(format.lineLeading, format.lineIndent, format.alignment, 1, 0);
      const CFVT_WordProps props(format.fontIndex, format.size, format.color, format.script, format.styleFlags,
                                 format.charSpace, 100.0f, 0, format.rise, 0, 0, 0, 0, -1, 255);
      m_pEditComb->InsertReturn(&sec, &props, 1);
      ++i;
      CFVT_Word word;
      CFVT_Section section, formatSection;
      // The caret is now in a new paragraph. If no word is found there, the old format goes on and
      // just the rise is taken over.
      ContentTextFormat reread = format;
      const int bFound = GetCaretFormat(m_pEditComb->GetFocusIndex(), &word, &section, &formatSection, 1);
      FillFormatInfo(reread, word, formatSection, bFound, 1);
      if (bFound)
        format = reread;
      else
        format.rise = reread.rise;
      continue;
    }
    if (ch == 0x09 || ch == 0x0D || ch == 0x0A || IsIgnorableControlChar(ch)) continue;
    // A fresh copy for each character, so a substitute font needed for one symbol does not carry
    // over to the letters after it.
    ContentTextFormat chosen;
    ChooseTypingFont(chosen, ch, format, m_pFontMap, pSysFonts, format.styleFlags);
    const CFVT_WordProps props(chosen.fontIndex, chosen.size, chosen.color, chosen.script, chosen.styleFlags,
                               chosen.charSpace, static_cast<float>(chosen.horzScale), 0, chosen.rise,
                               chosen.strokeColor, chosen.renderStyle, chosen.lineWidth, 0, -1, 255);
    m_pEditComb->InsertWord(ch, chosen.charset, &props, 1, 1);
  }
  m_pEditComb->EndBatch();
  m_pEditComb->EndGroupUndo();
}

// Returns the place after the text if bUsePlace is set, otherwise a default place. The undo group
// is closed even when no edit has the focus.
CFVT_WordPlace CPDE_CE_ParaRichEdit::InsertTextAsUndoGroup(const CFX_WideString& text, int32_t start, int32_t end,
                                                           const CFVT_WordPlace& place, int bUsePlace) {
  CFVT_WordPlace result;
  IPDE_PEDocument* pDoc = GetDocument();
  m_RunUndo.BeginGroup(u"Typing");
  IFX_Edit* pFocus = GetFocusEdit();
  IFX_Edit_Iterator* pIt = pFocus ? pFocus->GetIterator() : nullptr;
  if (pIt) {
    IteratorPlace keep(pIt);
    if (bUsePlace) {
      pIt->SetAt(place);
      pIt->NextWord();
    } else {
      pIt->SetAt(pFocus->GetCaretWordPlace());
    }
    InsertTextWithFormat(text, ContentTextFormat(), 1, start, end);
    if (bUsePlace) {
      // Runs from the place set before the insertion, one step more than the text has characters:
      // 4 steps for 3 characters. The result is read before the iterator is put back.
      for (FX_STRSIZE i = 0; i <= text.GetLength(); ++i) pIt->NextWord();
      result = pIt->GetAt();
    }
  }
  m_RunUndo.EndGroup(m_pApp, pDoc);
  return result;
}

// Concerns a caret at the start of a line, where the word index is -1. If a fake space comes
// first, the caret moves behind it, next to the real text.
void CPDE_CE_ParaRichEdit::SkipFakeSpaceAtCaret(int nEdit) {
  IFX_Edit* pEdit = GetEdit(nEdit);
  IFX_Edit_Iterator* pIt = pEdit ? pEdit->GetIterator() : nullptr;
  if (!pIt) return;
  const CFVT_WordPlace caret = pEdit->GetCaretWordPlace();
  if (caret.nWordIndex != -1) return;
  IteratorPlace keep(pIt);
  pIt->SetAt(caret);
  if (!pIt->NextWord()) return;
  CFVT_Word word;
  if (!pIt->GetWord(word) || !IsFakeSpace(word)) return;
  const CFVT_WordPlace at = pIt->GetAt();
  // The next word may already belong to another line or section; the caret must not jump there.
  if (at.nSecIndex != caret.nSecIndex || at.nLineIndex != caret.nLineIndex) return;
  pEdit->SetCaret(pEdit->WordPlaceToWordIndex(at));
}

// Works on whole sections, from the first to the last that the selection touches, or on the
// caret's section.
void CPDE_CE_ParaRichEdit::StopKeepingLineBreaks(int nEdit) {
  IFX_Edit* pEdit = GetEdit(nEdit);
  IFX_VariableText* pVT = pEdit ? pEdit->GetVariableText() : nullptr;
  IFX_VariableText_Iterator* pIt = pVT ? pVT->GetIterator() : nullptr;
  if (!pIt) return;
  CFVT_WordRange range = pEdit->IsSelected() ? pEdit->GetSelectWordRange()
                                             : CFVT_WordRange(pEdit->GetCaretWordPlace(), pEdit->GetCaretWordPlace());
  const CFVT_WordPlace keep = pIt->GetAt();
  pIt->SetAt(CFVT_WordPlace(range.BeginPos.nSecIndex, 0, -1));
  float scale = 100.0f;
  while (pIt->NextWord()) {
    const CFVT_WordPlace place = pIt->GetAt();
    if (place.nSecIndex > range.EndPos.nSecIndex) break;
    CFVT_Word word;
    if (!pIt->GetWord(word)) continue;
    // The joins of loading are spaces of scale 1; gap spaces (scale 0)
    // carry their width as an advance and stay.
    if (word.Word == 0x20 && word.WordProps.fHorzScale == 1.0f) {
      // A join takes the scale of the text before it: after words at 90 its scale goes from 1 to
      // 90. Until a real scale has been seen, 100 is used.
      word.WordProps.fHorzScale = scale;
      pIt->SetWord(word);
    } else if (word.Word != 0xFFFE && word.WordProps.fHorzScale > 1.0f) {
      scale = word.WordProps.fHorzScale;
    }
  }
  pIt->SetAt(keep);
  // Switched off last, when the joins already have their proper width for the new layout.
  pEdit->SetRichTextKeepLineBreaks(0);
}

// Returns 1 if the text was set to reflow. The layout is judged as it stands, so it must be up to
// date when this is called.
int CPDE_CE_ParaRichEdit::ReflowOverflowingSections(int nEdit) {
  IFX_Edit* pEdit = GetEdit(nEdit);
  IFX_VariableText* pVT = pEdit ? pEdit->GetVariableText() : nullptr;
  IFX_VariableText_Iterator* pIt = pVT ? pVT->GetIterator() : nullptr;
  if (!pIt) return 0;
  const CFVT_WordRange range = pEdit->IsSelected()
                                   ? pEdit->GetSelectWordRange()
                                   : CFVT_WordRange(pEdit->GetCaretWordPlace(), pEdit->GetCaretWordPlace());
  const CFVT_WordPlace keep = pIt->GetAt();
  // A section that keeps its line breaks ends a line at each kept break
  // (U+FFFE, or the joining space of a line that was only wrapped) and
  // wraps it elsewhere only when the text no longer fits its lines: then
  // the section reflows.
  bool overflow = false;
  for (int32_t sec = range.BeginPos.nSecIndex; sec <= range.EndPos.nSecIndex && !overflow; ++sec) {
    pIt->SetAt(CFVT_WordPlace(sec, 0, -1));
    CFVT_Section section;
    if (!pIt->GetSection(section) || !section.SecProps.bKeepLineBreaks) continue;
    std::vector<CFVT_WordPlace> ends;
    do {
      CFVT_Line line;
      // NextLine can run on into the following section, whose lines are not part of this check.
      if (!pIt->GetLine(line) || line.lineplace.nSecIndex != sec) break;
      ends.push_back(line.lineEnd);
    } while (pIt->NextLine());
    // The last line is left out, because it ends with the section and not at a break. With three
    // lines ending in U+FFFE, "e" and the section's end, the second shows the overflow.
    for (size_t i = 0; i + 1 < ends.size() && !overflow; ++i) {
      pIt->SetAt(ends[i]);
      CFVT_Word word;
      const bool kept =
          pIt->GetWord(word) && (word.Word == 0xFFFE || (word.Word == 0x20 && word.WordProps.fHorzScale == 1.0f));
      overflow = !kept;
    }
  }
  pIt->SetAt(keep);
  if (!overflow) return 0;
  StopKeepingLineBreaks(nEdit);
  return 1;
}

// Stores a size and an empty flag for each edit, null ones included, so that the entries keep the
// edits' indexes. The size is that of the word at the caret, else of the next word, else the
// edit's default.
void CPDE_CE_ParaRichEdit::SaveEditFontSizes(std::vector<std::pair<float, int>>& out) const {
  out.clear();
  if (!m_pEditComb) return;
  for (int i = 0; i < m_pEditComb->GetEditCount(); ++i) {
    IFX_Edit* pEdit = m_pEditComb->GetEdit(i);
    IFX_Edit_Iterator* pIt = pEdit ? pEdit->GetIterator() : nullptr;
    float size = pEdit ? pEdit->GetFontSize() : 0;
    if (pIt) {
      IteratorPlace keep(pIt);
      pIt->SetAt(pEdit->GetCaretWordPlace());
      CFVT_Word word;
      if (pIt->GetWord(word) || (pIt->NextWord() && pIt->GetWord(word))) size = word.fFontSize;
    }
    out.emplace_back(size, pEdit && pEdit->GetTotalWords() > 0 ? 0 : 1);
  }
}

void CPDE_CE_ParaRichEdit::RestoreEmptyEditFontSizes(const std::vector<std::pair<float, int>>& saved, int bFlag,
                                                     int nEdit) {
  if (!m_pEditComb) return;
  for (int i = 0; i < m_pEditComb->GetEditCount() && i < static_cast<int>(saved.size()); ++i) {
    // Edits that were already empty when saved are left alone.
    if (saved[static_cast<size_t>(i)].second) continue;
    IFX_Edit* pEdit = m_pEditComb->GetEdit(i);
    if (!pEdit) continue;
    const int words = pEdit->GetTotalWords();
    // Applies to edits that have lost their text, and with bFlag also to edit nEdit when a single
    // word is left in it.
    if (!(words <= 0 || (bFlag && i == nEdit && words <= 1))) continue;
    IFX_VariableText* pVT = pEdit->GetVariableText();
    IFX_VariableText_Iterator* pIt = pVT ? pVT->GetIterator() : nullptr;
    if (!pIt) continue;
    pIt->SetAt(pEdit->GetCaretWordPlace());
    CFVT_Section section;
    if (pIt->GetSection(section)) {
      // Without words the section is what holds the size, so the next typed character starts from
      // it.
      section.WordProps.fFontSize = saved[static_cast<size_t>(i)].first;
      pIt->SetSection(section);
    }
    pEdit->Paint();
  }
}

void CPDE_CE_ParaRichEdit::SaveSelections(std::vector<std::pair<int32_t, int32_t>>& out) const {
  out.clear();
  if (!m_pEditComb) return;
  for (int i = 0; i < m_pEditComb->GetEditCount(); ++i) {
    // A null edit is stored as -1 and -1; being equal, RestoreSelections skips them.
    int32_t start = -1, end = -1;
    if (IFX_Edit* pEdit = m_pEditComb->GetEdit(i)) pEdit->GetSel(start, end);
    out.emplace_back(start, end);
  }
}

void CPDE_CE_ParaRichEdit::RestoreSelections(const std::vector<std::pair<int32_t, int32_t>>& saved) {
  if (!m_pEditComb) return;
  for (int i = 0; i < m_pEditComb->GetEditCount() && i < static_cast<int>(saved.size()); ++i) {
    const auto& [start, end] = saved[static_cast<size_t>(i)];
    // Equal ends mean that nothing was selected, and the edit's present state is left untouched.
    if (start == end) continue;
    if (IFX_Edit* pEdit = m_pEditComb->GetEdit(i)) pEdit->SetSelByIndex(start, end);
  }
}
