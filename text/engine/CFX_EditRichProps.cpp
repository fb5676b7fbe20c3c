// The edit engine's rich-text properties: the setters over the selection
// (or at the caret), their application to sections and characters with
// undo items, the font faces of bold and italic, the repaint after a
// property change, and the direction of sections.

#include <algorithm>
#include <cmath>

#include "engine/graphics/CFX_Font.h"
#include "text/engine/CFX_Edit.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/CFX_VariableText.h"
#include "text/engine/CFXEU_SetDirectionRTL.h"
#include "text/engine/CFXEU_SetSecProps.h"
#include "text/engine/CFXEU_SetWordProps.h"
#include "text/engine/IFX_Edit_FontMap.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"
#include "text/engine/edit_engine_support.h"

using fxedit::IteratorPlaceSaver;
using fxedit::kTolerance;

namespace {

// One character property set over the selection, or at the caret.
template <typename T, typename V>
int32_t ApplyCharValue(CFX_Edit* pEdit, int32_t nProp, T CFVT_WordProps::*pField, V value,
                       const CFX_ByteString* pFontName = nullptr, int32_t bSimulate = 0) {
  // The other fields keep their defaults. Some of them are read too: ApplyFontIndex and ApplyBold
  // also look at nRenderStyle.
  CFVT_WordProps props;
  props.*pField = value;
  return pEdit->ApplyRichProp(nProp, nullptr, &props, pFontName, bSimulate);
}

// Sets `to` to `from` where they differ; whether it changed.
template <typename T>
bool Assign(T& to, const T& from) {
  if (to == from)
    return false;
  to = from;
  return true;
}

// The same for lengths, which differ from kTolerance on. A value that is
// not a number differs from every length where bNaNDiffers (a section's
// properties) and from none otherwise (a character's).
bool AssignLength(float& to, float from, bool bNaNDiffers) {
  const float fDiff = std::fabs(to - from);
  // For numbers both tests agree. With NaN each comparison is false, so the first form goes on to
  // assign and the second returns.
  if (bNaNDiffers ? fDiff < kTolerance : !(fDiff >= kTolerance))
    return false;
  to = from;
  return true;
}

// The same for one bit of a word style.
bool AssignStyleBit(uint32_t& style, uint32_t from, uint32_t bit) {
  if ((style & bit) == (from & bit))
    return false;
  // Only the given bit is copied: style 0101, source 0010 and bit 0010 give 0111.
  style = (style & ~bit) | (from & bit);
  return true;
}

// Sets the character property nProp of props to its value in k where it is
// a plain value or style bit (sections and characters set these alike);
// whether it changed. False for every other property.
bool AssignPlainProp(int32_t nProp, CFVT_WordProps& props, const CFVT_WordProps& k,
                     bool bNaNDiffers) {
  // Font index and render style end in the default branch, since they need more than a plain
  // assignment and are handled by the callers.
  switch (nProp) {
    case EP_FONTSIZE:
      return AssignLength(props.fFontSize, k.fFontSize, bNaNDiffers);
    case EP_CHARSPACE:
      return AssignLength(props.fCharSpace, k.fCharSpace, bNaNDiffers);
    case EP_WORDSPACE:
      return AssignLength(props.fWordSpace, k.fWordSpace, bNaNDiffers);
    case EP_WORDCOLOR:
      return Assign(props.dwWordColor, k.dwWordColor);
    case EP_STROKECOLOR:
      return Assign(props.dwStrokeColor, k.dwStrokeColor);
    case EP_SCRIPTTYPE:
      return Assign(props.nScriptType, k.nScriptType);
    case EP_HORZSCALE:
      return Assign(props.fHorzScale, k.fHorzScale);
    case EP_UNDERLINE:
      return AssignStyleBit(props.nWordStyle, k.nWordStyle, FXFONT_UNDERLINE);
    case EP_CROSSOUT:
      return AssignStyleBit(props.nWordStyle, k.nWordStyle, FXFONT_LINETHROUGH);
    case EP_BOLD:
      return AssignStyleBit(props.nWordStyle, k.nWordStyle, PVTWORD_STYLE_BOLD);
    case EP_ITALIC:
      return AssignStyleBit(props.nWordStyle, k.nWordStyle, PVTWORD_STYLE_ITALIC);
    default:
      return false;
  }
}

// Simulated bold strokes its glyphs a 35th of the font size wide.
void StrokeSimulatedBold(CFVT_WordProps& props) {
  // A font size of 14 gives a stroke of 0.4. The width follows the size, so this has to run again
  // after each change of either the size or the render style.
  if (props.nRenderStyle == kFXEditRenderSimulatedBold)
    props.fStrokeWidth = props.fFontSize / 35;
}

}  // namespace

// Setters --------------------------------------------------------------------

int32_t CFX_Edit::SetRichFontSize(float fFontSize) {
  return ApplyCharValue(this, EP_FONTSIZE, &CFVT_WordProps::fFontSize, fFontSize);
}

// The name matters only where the font at nFontIndex lacks a character's glyph: ApplyFontIndex
// then looks for a substitute under that name.
int32_t CFX_Edit::SetRichFontIndex(const CFX_ByteString* pFontName, int32_t nFontIndex) {
  return ApplyCharValue(this, EP_FONTINDEX, &CFVT_WordProps::nFontIndex, nFontIndex, pFontName);
}

int32_t CFX_Edit::SetRichTextBold(int32_t bBold, int32_t bSimulate) {
  // bSimulate allows a stroked outline where no real bold face can be used; without it such
  // characters stay as they are.
  return ApplyCharValue(this, EP_BOLD, &CFVT_WordProps::nWordStyle,
                        bBold ? PVTWORD_STYLE_BOLD : 0, nullptr, bSimulate);
}

int32_t CFX_Edit::SetRichTextItalic(int32_t bItalic) {
  return ApplyCharValue(this, EP_ITALIC, &CFVT_WordProps::nWordStyle,
                        bItalic ? PVTWORD_STYLE_ITALIC : 0);
}

int32_t CFX_Edit::SetRichTextColor(uint32_t dwColor) {
  return ApplyCharValue(this, EP_WORDCOLOR, &CFVT_WordProps::dwWordColor, dwColor);
}

int32_t CFX_Edit::SetRichTextStrokeColor(uint32_t dwColor) {
  return ApplyCharValue(this, EP_STROKECOLOR, &CFVT_WordProps::dwStrokeColor, dwColor);
}

// Sections do not take this property, and RepaintProps neither lays out nor repaints for it.
int32_t CFX_Edit::SetRichTextRenderStyle(int32_t nRenderStyle) {
  return ApplyCharValue(this, EP_RENDERSTYLE, &CFVT_WordProps::nRenderStyle, nRenderStyle);
}

int32_t CFX_Edit::SetRichTextScript(int32_t nScriptType) {
  return ApplyCharValue(this, EP_SCRIPTTYPE, &CFVT_WordProps::nScriptType, nScriptType);
}

int32_t CFX_Edit::SetRichTextUnderline(int32_t bUnderline) {
  return ApplyCharValue(this, EP_UNDERLINE, &CFVT_WordProps::nWordStyle,
                        bUnderline ? FXFONT_UNDERLINE : 0);
}

int32_t CFX_Edit::SetRichTextCrossout(int32_t bCrossout) {
  return ApplyCharValue(this, EP_CROSSOUT, &CFVT_WordProps::nWordStyle,
                        bCrossout ? FXFONT_LINETHROUGH : 0);
}

int32_t CFX_Edit::SetRichTextCharSpace(float fCharSpace) {
  return ApplyCharValue(this, EP_CHARSPACE, &CFVT_WordProps::fCharSpace, fCharSpace);
}

int32_t CFX_Edit::SetRichTextWordSpace(float fWordSpace) {
  return ApplyCharValue(this, EP_WORDSPACE, &CFVT_WordProps::fWordSpace, fWordSpace);
}

int32_t CFX_Edit::SetRichTextHorzScale(float fHorzScale) {
  return ApplyCharValue(this, EP_HORZSCALE, &CFVT_WordProps::fHorzScale, fHorzScale);
}

int32_t CFX_Edit::SetRichTextLineLeading(float fLineLeading) {
  // Only the field that belongs to the property is read by ApplySectionProp; the other arguments
  // are fillers.
  const CFVT_SecProps props(fLineLeading, 0, 0, 1, 0);
  return ApplyRichProp(EP_LINELEADING, &props, nullptr, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextLineIndent(float fLineIndent) {
  const CFVT_SecProps props(0, fLineIndent, 0, 1, 0);
  return ApplyRichProp(EP_LINEINDENT, &props, nullptr, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextAlignment(int32_t nAlignment) {
  // The 1 is not a mere filler here: ApplySectionProp copies bKeepLineBreaks together with the
  // alignment.
  const CFVT_SecProps props(0, 0, nAlignment, 1, 0);
  return ApplyRichProp(EP_ALIGNMENT, &props, nullptr, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextKeepLineBreaks(int32_t bKeep) {
  if (!IsValid() || !IsRichText())
    return 0;
  // The relayout may move places: the selection is kept by indices.
  int32_t nStart = -1;
  int32_t nEnd = -1;
  // Read before the change, while the indices still match the current places.
  GetSel(nStart, nEnd);
  const CFVT_SecProps props(0, 0, 0, bKeep, 0);
  const int32_t bChanged = ApplyRichProp(EP_KEEPLINEBREAKS, &props, nullptr, nullptr, 0);
  SetSelByIndex(nStart, nEnd);
  return bChanged;
}

// Application ----------------------------------------------------------------

int32_t CFX_Edit::ApplyRichProp(int32_t nProp, const CFVT_SecProps* pSecProps,
                                const CFVT_WordProps* pWordProps,
                                const CFX_ByteString* pFontName, int32_t bSimulate) {
  if (!IsValid() || !IsRichText())
    return 0;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  // Without a selection the range is empty and stands at the caret. Section properties then still
  // apply, character properties only reach the section's defaults, and those only at a section
  // head.
  const CFVT_WordRange range =
      UpdatedRange(IsSelected() ? GetSelectWordRange() : CFVT_WordRange(m_wpCaret, m_wpCaret));
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(range.BeginPos);
  BeginGroupUndo(CFX_WideString());
  // The loop below steps before it reads, so the section at the start has to be handled here.
  int32_t bChanged = ApplySectionProp(nProp, range.BeginPos, pSecProps, pWordProps, range, 1);
  if (range.BeginPos != range.EndPos) {
    while (pIt->NextWord()) {
      const CFVT_WordPlace place = pIt->GetAt();
      if (place.WordCmp(range.EndPos) > 0)
        break;
      // Called for every place, but once a section holds the value it compares equal and 0 comes
      // back, so no further undo item is made for it.
      const int32_t bSec = ApplySectionProp(nProp, place, pSecProps, pWordProps, range, 1);
      const int32_t bWord =
          ApplyWordProp(nProp, place, pWordProps, range, 1, pFontName, bSimulate);
      // Both results are computed beforehand, so that a changed section does not keep the
      // character from being set.
      if (bSec || bWord)
        bChanged = 1;
    }
  }
  EndGroupUndo();
  // After the undo group is closed, as the relayout may give the characters other places.
  if (bChanged)
    RepaintProps(nProp, range);
  return bChanged;
}

// Sets a property in the section that holds place. Paragraph properties work from any place in it,
// character properties become the section's defaults only when place is its head.
int32_t CFX_Edit::ApplySectionProp(int32_t nProp, const CFVT_WordPlace& place,
                                   const CFVT_SecProps* pSecProps,
                                   const CFVT_WordProps* pWordProps, const CFVT_WordRange& range,
                                   int32_t bAddUndo) {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return 0;
  IteratorPlaceSaver saver(pIt);
  CFVT_Section section;
  CFVT_Section old;
  switch (nProp) {
    case EP_LINELEADING:
    case EP_LINEINDENT:
    case EP_ALIGNMENT:
    case EP_KEEPLINEBREAKS: {
      if (!pSecProps)
        return 0;
      pIt->SetAt(place);
      if (!pIt->GetSection(section))
        return 0;
      // A copy from before the change, from which the undo item takes its old values.
      old = section;
      CFVT_SecProps& props = section.SecProps;
      bool bSet = true;
      if (nProp == EP_LINELEADING) {
        bSet = AssignLength(props.fLineLeading, pSecProps->fLineLeading, true);
      } else if (nProp == EP_LINEINDENT) {
        bSet = AssignLength(props.fLineIndent, pSecProps->fLineIndent, true);
      } else if (nProp == EP_ALIGNMENT && props.nAlignment != pSecProps->nAlignment) {
        props.nAlignment = pSecProps->nAlignment;
        props.bKeepLineBreaks = pSecProps->bKeepLineBreaks;
      } else {
        // Also reached for an alignment that is already set. Then only the line break setting is
        // compared, and the call counts as a change if that differs.
        bSet = Assign(props.bKeepLineBreaks, pSecProps->bKeepLineBreaks);
      }
      if (!bSet)
        return 0;
      break;
    }
    case EP_FONTINDEX:
    case EP_FONTSIZE:
    case EP_WORDCOLOR:
    case EP_SCRIPTTYPE:
    case EP_UNDERLINE:
    case EP_CROSSOUT:
    case EP_CHARSPACE:
    case EP_WORDSPACE:
    case EP_HORZSCALE:
    case EP_BOLD:
    case EP_ITALIC: {
      // Word spacing is kept on characters only.
      if (!pWordProps || nProp == EP_WORDSPACE)
        return 0;
      // The defaults change only when the range touches the section's head, so formatting a few
      // characters in the middle leaves them alone.
      if (place != m_pVT->GetSectionBeginPlace(place))
        return 0;
      pIt->SetAt(place);
      if (!pIt->GetSection(section))
        return 0;
      old = section;
      CFVT_WordProps& props = section.WordProps;
      const bool bSet =
          nProp == EP_FONTINDEX
              ? pWordProps->nFontIndex != -1 && Assign(props.nFontIndex, pWordProps->nFontIndex)
              : AssignPlainProp(nProp, props, *pWordProps, true);
      if (!bSet)
        return 0;
      break;
    }
    default:
      return 0;
  }
  // All edits so far were made on the local copy; this call puts them into the text.
  pIt->SetSection(section);
  // Undo and redo pass 0 for bAddUndo, so that replaying a change does not record another one.
  if (bAddUndo && m_bEnableUndo) {
    AddUndoItem(new CFXEU_SetSecProps(this, place, nProp, old.SecProps, old.WordProps,
                                      section.SecProps, section.WordProps, range));
  }
  return 1;
}

int32_t CFX_Edit::ApplyWordProp(int32_t nProp, const CFVT_WordPlace& place,
                                const CFVT_WordProps* pWordProps, const CFVT_WordRange& range,
                                int32_t bAddUndo, const CFX_ByteString* pFontName,
                                int32_t bSimulate) {
  if (!pWordProps)
    return 0;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return 0;
  IteratorPlaceSaver saver(pIt);
  // A line head holds no character. A recorded place may name a line of an
  // older layout: its line comes from its character again.
  if (place.nWordIndex < 0)
    return 0;
  // The copy is updated for the lookup only; the undo item below keeps the place as it was given.
  CFVT_WordPlace wp = place;
  m_pVT->UpdateWordPlace(wp);
  pIt->SetAt(wp);
  CFVT_Word word;
  if (!pIt->GetWord(word))
    return 0;
  // A real copy, unlike props, which refers into word and shows the changes at once.
  const CFVT_WordProps old = word.WordProps;
  CFVT_WordProps& props = word.WordProps;
  const CFVT_WordProps& k = *pWordProps;
  bool bChanged = false;
  switch (nProp) {
    case EP_FONTINDEX:
      bChanged = ApplyFontIndex(word, k, bAddUndo, pFontName) != 0;
      break;
    case EP_RENDERSTYLE:
      props.nRenderStyle = k.nRenderStyle;
      StrokeSimulatedBold(props);
      // Counts as a change without comparing, so setting the same style again also adds an undo
      // item.
      bChanged = true;
      break;
    case EP_BOLD:
      bChanged = ApplyBold(word, k, bAddUndo, bSimulate) != 0;
      break;
    case EP_ITALIC:
      bChanged = ApplyItalic(word, k, bAddUndo) != 0;
      break;
    default:
      bChanged = AssignPlainProp(nProp, props, k, false);
      // The stroke of simulated bold depends on the font size and would otherwise keep the width
      // for the old one.
      if (bChanged && nProp == EP_FONTSIZE)
        StrokeSimulatedBold(props);
      break;
  }
  if (!bChanged)
    return 0;
  pIt->SetWord(word);
  if (bAddUndo && m_bEnableUndo)
    AddUndoItem(new CFXEU_SetWordProps(this, place, nProp, old, word.WordProps, range));
  return 1;
}

// Gives a character the wanted font if that has its glyph, or else a substitute found by name and
// style. Only word is changed; ApplyWordProp stores it.
int32_t CFX_Edit::ApplyFontIndex(CFVT_Word& word, const CFVT_WordProps& k, int32_t bAddUndo,
                                 const CFX_ByteString* pFontName) {
  CFVT_WordProps& props = word.WordProps;
  IFX_Edit_FontMap* pFontMap = GetFontMap();
  if (word.Word == 0xFFFF || !pFontMap)
    return 0;
  if (!bAddUndo) {
    // Undo and redo put the recorded font back as it was.
    if (props.nFontIndex == k.nFontIndex && props.nCharCode == k.nCharCode)
      return 0;
    props.nFontIndex = k.nFontIndex;
    props.nCharCode = k.nCharCode;
    props.nRenderStyle = k.nRenderStyle;
    props.fStrokeWidth = k.fStrokeWidth;
    props.fLeadOffset = k.fLeadOffset;
    props.nWordStyle = (props.nWordStyle & ~PVTWORD_STYLE_BOLD) | (k.nWordStyle & PVTWORD_STYLE_BOLD);
    return 1;
  }
  if (pFontMap->HasGlyph(k.nFontIndex, word.Word)) {
    if (props.nFontIndex == k.nFontIndex)
      return 0;
    props.nFontIndex = k.nFontIndex;
    // A simulated stroke belonged to the old font and ends here, unless the new properties ask for
    // it themselves.
    if (props.nRenderStyle == kFXEditRenderSimulatedBold)
      props.nRenderStyle = k.nRenderStyle;
    if (k.nRenderStyle == kFXEditRenderSimulatedBold)
      props.nRenderStyle = kFXEditRenderSimulatedBold;
  } else {
    const CFX_ByteString name = pFontName ? *pFontName : pFontMap->GetFontName(props.nFontIndex);
    int32_t nFlags = 0;
    if (props.nWordStyle & PVTWORD_STYLE_ITALIC)
      nFlags |= PVTWORD_STYLE_ITALIC;
    // Simulated bold counts as bold in the search, so the substitute can be a real bold face.
    if ((props.nWordStyle & PVTWORD_STYLE_BOLD) ||
        props.nRenderStyle == kFXEditRenderSimulatedBold) {
      nFlags |= PVTWORD_STYLE_BOLD;
    }
    const int32_t nNew = pFontMap->GetWordFontIndex(word.Word, name, nFlags, 1, 0,
                                                    pFontMap->IsVerticalFont(props.nFontIndex));
    // Without a substitute the character keeps its font. The call still reports a change.
    if (nNew != -1 && nNew != props.nFontIndex) {
      props.nFontIndex = nNew;
      // The character code belonged to the former font and must not be used with the new one.
      props.nCharCode = -1;
    }
  }
  if (props.fLeadOffset < 0)
    props.fLeadOffset = 0;
  CFX_Font* pFont = pFontMap->GetFXFont(props.nFontIndex);
  // A face that is bold by itself needs no stroke; both together would make the glyph too heavy.
  if (pFont && pFont->IsBold()) {
    props.nWordStyle |= PVTWORD_STYLE_BOLD;
    if (props.nRenderStyle == kFXEditRenderSimulatedBold)
      props.nRenderStyle = 0;
  }
  return 1;
}

// Works in two steps: first the style bit and the simulated stroke, then, if bFaceStep is set, the
// search for a face that matches the bit.
int32_t CFX_Edit::ApplyBold(CFVT_Word& word, const CFVT_WordProps& k, int32_t bAddUndo,
                            int32_t bSimulate) {
  CFVT_WordProps& props = word.WordProps;
  IFX_Edit_FontMap* pFontMap = GetFontMap();
  if (!bAddUndo || !pFontMap) {
    // Undo and redo: the recorded style, face and stroke come back whole.
    props.nWordStyle = k.nWordStyle;
    props.nFontIndex = k.nFontIndex;
    props.nRenderStyle = k.nRenderStyle;
    props.fStrokeWidth = k.fStrokeWidth;
    props.nCharCode = k.nCharCode;
    return 1;
  }
  auto simulate = [&]() {
    // The render style has to be set first, since StrokeSimulatedBold does nothing without it.
    props.nRenderStyle = kFXEditRenderSimulatedBold;
    StrokeSimulatedBold(props);
  };
  bool bChanged = false;
  bool bFaceStep = false;
  if (k.nWordStyle & PVTWORD_STYLE_BOLD) {
    if (props.nWordStyle & PVTWORD_STYLE_BOLD) {
      // The bit may be set while the face is not bold yet, so the face is checked again.
      bFaceStep = true;
    } else if (pFontMap->GetFontEntryFlags(props.nFontIndex) != 0) {
      // A document's embedded font has no other faces: simulate or nothing.
      if (bSimulate) {
        props.nWordStyle |= PVTWORD_STYLE_BOLD;
        simulate();
      }
      // Reported as a change even without bSimulate, when the character keeps its look.
      bChanged = true;
    } else {
      props.nWordStyle |= PVTWORD_STYLE_BOLD;
      bChanged = true;
      bFaceStep = true;
    }
  } else {
    if (props.nWordStyle & PVTWORD_STYLE_BOLD) {
      props.nWordStyle &= ~PVTWORD_STYLE_BOLD;
      bChanged = true;
    }
    // A simulated bold character already has its regular face, so dropping the stroke is enough.
    // Otherwise the bold face has to be exchanged in the second step.
    if (props.nRenderStyle == kFXEditRenderSimulatedBold) {
      props.nRenderStyle = k.nRenderStyle;
      bChanged = true;
    } else {
      bFaceStep = true;
    }
  }
  if (!bFaceStep)
    return bChanged;
  const bool bBold = (props.nWordStyle & PVTWORD_STYLE_BOLD) != 0;
  if (word.Word == 0xFFFF) {
    // For this value no font is searched: bold is either simulated or the bit is cleared again.
    if (!bBold || !bSimulate)
      props.nWordStyle &= ~PVTWORD_STYLE_BOLD;
    else
      simulate();
    return 1;
  }
  const int32_t nOld = props.nFontIndex;
  const CFX_ByteString name = pFontMap->GetFontName(nOld);
  const int32_t nFlags = (props.nWordStyle & PVTWORD_STYLE_BOLD) |
                         (props.nWordStyle & PVTWORD_STYLE_ITALIC ? PVTWORD_STYLE_ITALIC : 0);
  const int32_t bVertical = pFontMap->IsVerticalFont(nOld);
  // Setting bold looks for the family's bold face by charset, and the glyph is checked afterwards.
  // Removing it searches by the character itself.
  int32_t nNew = bBold ? pFontMap->FindOrAddFont(name, pFontMap->GetCharset(nOld), nFlags, 1, 0,
                                                 bVertical)
                       : pFontMap->GetWordFontIndex(word.Word, name, nFlags, 1, 0, bVertical);
  if (nNew == -1)
    nNew = nOld;
  if (bBold) {
    CFX_Font* pFont = pFontMap->GetFXFont(nNew);
    // The face found counts only if it has the glyph and is really bold. If not, the old font
    // stays, and bold is either simulated or its bit taken back, so the bit never claims what
    // can't be drawn.
    if (!pFontMap->HasGlyph(nNew, word.Word) || !pFont || !pFont->IsBold()) {
      nNew = nOld;
      if (bSimulate)
        simulate();
      else
        props.nWordStyle &= ~PVTWORD_STYLE_BOLD;
      bChanged = true;
    }
  }
  if (nNew != nOld) {
    props.nFontIndex = nNew;
    // Goes with the font index: the old code has no meaning in another font.
    props.nCharCode = -1;
    bChanged = true;
  }
  return bChanged;
}

// Here the face decides, not the request: the style bit is set to what the font found really is.
int32_t CFX_Edit::ApplyItalic(CFVT_Word& word, const CFVT_WordProps& k, int32_t bAddUndo) {
  CFVT_WordProps& props = word.WordProps;
  if (word.Word == 0xFFFF)
    return 0;
  IFX_Edit_FontMap* pFontMap = GetFontMap();
  if (!bAddUndo || !pFontMap) {
    // Undo and redo take over the recorded style, font and code without a new search.
    props.nWordStyle = k.nWordStyle;
    props.nFontIndex = k.nFontIndex;
    props.nCharCode = k.nCharCode;
    return 1;
  }
  const int32_t nOld = props.nFontIndex;
  // The wish for italic comes from the new properties, bold from the character, so a bold
  // character is searched as bold italic.
  const int32_t nFlags = (k.nWordStyle & PVTWORD_STYLE_ITALIC ? PVTWORD_STYLE_ITALIC : 0) |
                         (props.nWordStyle & PVTWORD_STYLE_BOLD);
  int32_t nNew = pFontMap->GetWordFontIndex(word.Word, pFontMap->GetFontName(nOld), nFlags, 1, 0,
                                            pFontMap->IsVerticalFont(nOld));
  if (nNew == -1)
    nNew = nOld;
  bool bItalic = false;
  if (CFX_Font* pFont = pFontMap->GetFXFont(nNew)) {
    CFX_ByteString face = pFont->GetFaceName();
    face.MakeLower();
    // Some faces show their slant only in the name, so the name is searched as well, in lower case
    // to match any spelling.
    bItalic = pFont->IsItalic() || face.Find("italic") >= 0;
  }
  // If the family has no italic face, the one found is upright and the bit is already clear:
  // nothing changes, not even the font.
  if (bItalic == ((props.nWordStyle & PVTWORD_STYLE_ITALIC) != 0))
    return 0;
  if (bItalic)
    props.nWordStyle |= PVTWORD_STYLE_ITALIC;
  else
    props.nWordStyle &= ~PVTWORD_STYLE_ITALIC;
  if (nNew != nOld) {
    props.nFontIndex = nNew;
    props.nCharCode = -1;
  }
  return 1;
}

// Chooses the cheapest update that a property allows: none, a repaint of the range, or a new
// layout with repaint and caret notice.
void CFX_Edit::RepaintProps(int32_t nProp, const CFVT_WordRange& range) {
  switch (nProp) {
    case EP_LINELEADING:
    case EP_LINEINDENT:
    case EP_ALIGNMENT:
      RelayoutRange(range);
      KeepCaretVisible();
      // No range is passed: lines that were moved are found by comparing their rectangles.
      RepaintChanges(FXEDIT_REPAINT_COMPARE);
      break;
    case EP_WORDCOLOR:
    case EP_UNDERLINE:
    case EP_CROSSOUT:
      // Colour and lines do not move any text, so neither layout nor caret has to be updated.
      RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
      return;
    case EP_RENDERSTYLE:
    case EP_STROKECOLOR:
      return;
    case EP_KEEPLINEBREAKS: {
      const CFVT_WordRange wrSections(m_pVT->GetSectionBeginPlace(range.BeginPos),
                                      m_pVT->GetSectionEndPlace(range.EndPos));
      // Places change when lines are joined or broken, so the ends are kept as word indices over
      // the layout and turned back into places after it.
      const int32_t nBegin = m_pVT->WordPlaceToWordIndex(wrSections.BeginPos);
      const int32_t nEnd = m_pVT->WordPlaceToWordIndex(wrSections.EndPos);
      RelayoutRange(wrSections);
      KeepCaretVisible();
      const CFVT_WordPlace begin = m_pVT->WordIndexToWordPlace(nBegin);
      const CFVT_WordRange repaint(m_pVT->GetSectionBeginPlace(begin),
                                   m_pVT->WordIndexToWordPlace(nEnd));
      RepaintChanges(FXEDIT_REPAINT_ALL_LINES, &repaint);
      break;
    }
    default:
      // Numbers outside the known properties cause no work.
      if (nProp < 0 || nProp > EP_KEEPLINEBREAKS)
        return;
      {
        RelayoutRange(range);
        KeepCaretVisible();
        // Whole sections are repainted, since a changed width can shift the text on both sides of
        // the range.
        const CFVT_WordRange repaint(m_pVT->GetSectionBeginPlace(range.BeginPos),
                                     m_pVT->GetSectionEndPlace(range.EndPos));
        RepaintChanges(FXEDIT_REPAINT_COMPARE, &repaint);
      }
      break;
  }
  // Reached only by the properties with a new layout, which may have moved the caret.
  UpdateCaretAnchor();
  NotifyCaret();
}

// Direction ------------------------------------------------------------------

void CFX_Edit::SetDirectionRTL(int32_t bRTL, int32_t bWhole, int32_t bPaint) {
  if (!IsValid())
    return;
  CFVT_WordRange range;
  // Plain text has one direction for all of it, so a selection is ignored there.
  if (bWhole || !IsRichText())
    range = GetWholeWordRange();
  else
    range = IsSelected() ? GetSelectWordRange() : CFVT_WordRange(m_wpCaret, m_wpCaret);
  SetDirectionRTLEx(bRTL, range, bPaint, 1);
}

void CFX_Edit::SetDirectionRTLEx(int32_t bRTL, const CFVT_WordRange& range, int32_t bPaint,
                                 int32_t bAddUndo) {
  if (!IsValid())
    return;
  // One entry per section in order, read before the change, because afterwards the old directions
  // are gone.
  std::vector<int32_t> oldDirections;
  int32_t nOldDefault = 0;
  if (bAddUndo) {
    // Only this class offers the default direction; with any other text object 0 is recorded.
    if (CFX_VariableText* pVT = dynamic_cast<CFX_VariableText*>(m_pVT))
      nOldDefault = pVT->GetDirection();
    // A range may start before the first section with a negative index. RestoreDirections uses the
    // same lower limit, so entries and sections match.
    const int32_t nFirst = std::max(range.BeginPos.nSecIndex, 0);
    CFVT_Section section;
    // Ends at the last section of the range or at the first one that does not exist.
    for (int32_t s = nFirst;
         s <= range.EndPos.nSecIndex && GetSectionAt(CFVT_WordPlace(s, 0, -1), section); ++s) {
      oldDirections.push_back(section.SecProps.nDirection);
    }
  }
  m_pVT->SetDirectionRTL(bRTL, &range);
  if (bAddUndo) {
    AddUndoItem(new CFXEU_SetDirectionRTL(this, range, bRTL, nOldDefault,
                                          std::move(oldDirections)));
  }
  if (bPaint)
    RepaintProps(EP_ALIGNMENT, range);
}

void CFX_Edit::RestoreDirections(const CFVT_WordRange& range, int32_t nDefault,
                                 const std::vector<int32_t>& directions) {
  if (!IsValid())
    return;
  const int32_t nFirst = std::max(range.BeginPos.nSecIndex, 0);
  for (size_t i = 0; i < directions.size(); ++i) {
    // Entry 1 of a range that starts in section 2 belongs to section 3.
    const int32_t s = nFirst + static_cast<int32_t>(i);
    const CFVT_WordPlace head(s, 0, -1);
    const CFVT_WordRange section(head, m_pVT->GetSectionEndPlace(head));
    // Each section is set on its own, as their old directions may differ. Plain text gets no
    // range.
    m_pVT->SetDirectionRTL(directions[i], IsRichText() ? &section : nullptr);
  }
  if (CFX_VariableText* pVT = dynamic_cast<CFX_VariableText*>(m_pVT))
    pVT->SetDefaultDirection(nDefault);
  RepaintProps(EP_ALIGNMENT, range);
}
