// Drawing of an edit's text on a render device (IFX_Edit::DrawEdit,
// DrawRichEdit and DrawUnderline).

#include <cmath>
#include <vector>

#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Font.h"
#include "text/engine/CFVT_Line.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_FontMap.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/edit_output_support.h"

namespace {

// Replaces the caller's colour completely, alpha included, for the glyphs of selected words in
// DrawEdit.
constexpr FX_ARGB kSelectedText = 0xFFFFFFFF;

// Saves the device state, sets the clip and restores the state at the end.
class DrawFrame {
 public:
  // An empty or inverted rcClip sets no clip at all, so the text is then drawn unclipped rather
  // than hidden. The state is saved in either case, so the destructor's restore always has its
  // match.
  DrawFrame(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device, const CFX_FloatRect& rcClip)
      : m_pDevice(pDevice) {
    m_pDevice->SaveState();
    if (rcClip.right > rcClip.left && rcClip.top > rcClip.bottom) {
      CFX_FloatRect rc = rcClip;
      if (pUser2Device)
        pUser2Device->TransformRect(rc);
      m_pDevice->SetClip_Rect(FX_RECT(static_cast<int>(rc.left), static_cast<int>(rc.bottom),
                                      static_cast<int>(rc.right), static_cast<int>(rc.top)));
    }
  }
  // Runs on every way out of a draw method, also on the early return for a null iterator or font
  // map, so the clip does not outlive the call.
  ~DrawFrame() { m_pDevice->RestoreState(); }
  // A copy would restore the device state a second time for one save.
  DrawFrame(const DrawFrame&) = delete;
  DrawFrame& operator=(const DrawFrame&) = delete;

 private:
  CFX_RenderDevice* m_pDevice;
};

// Paints the interior only, since the stroke colour is 0. It paints at once, whereas glyphs wait
// in a run, so a background filled through it ends up beneath the text of its word.
void FillRect(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, const CFX_FloatRect& rect,
              FX_ARGB color) {
  CFX_PathData path;
  path.AppendRect(rect.left, rect.bottom, rect.right, rect.top);
  pDevice->DrawPath(&path, pMatrix, nullptr, color, 0, FXFILL_WINDING);
}

// Places the iterator before the first word to draw. The loops call NextWord before they read, so
// the word at BeginPos itself is left out: with BeginPos at word 2 of a line, drawing starts with
// word 3.
void StartWalk(IFX_Edit* pEdit, IFX_Edit_Iterator* pIt, const CFVT_WordRange* pRange) {
  if (pRange)
    pIt->SetAt(pRange->BeginPos);
  else
    pIt->SetAtIndex(0);
}

// The selection is open at its start and closed at its end, matching the walk: from word 2 to word
// 5 of a line, words 3, 4 and 5 are selected. Equal ends mean that nothing is selected.
bool IsPlaceSelected(const CFVT_WordRange& sel, const CFVT_WordPlace& place) {
  return sel.BeginPos != sel.EndPos && sel.BeginPos.WordCmp(place) < 0 &&
         place.WordCmp(sel.EndPos) <= 0;
}

// Whether the document font of a font index writes vertically.
bool IsVerticalDocFont(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex) {
  CPDF_Font* pPDFFont = pFontMap->GetPDFFont(nFontIndex, CFX_WideString(), 0);
  // An index without a document font counts as not vertical, so a vertical edit turns the glyphs
  // of such a font.
  return pPDFFont && pPDFFont->IsVertWriting();
}

// Glyphs of a run; characters without a glyph are left out.
std::vector<FXTEXT_CHARPOS> GetCharPositions(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex,
                                             const std::vector<CFVT_Word>& words,
                                             float (*xOf)(const CFVT_Word&, const CFX_PointF&,
                                                          float),
                                             float (*yOf)(const CFVT_Word&, const CFX_PointF&,
                                                          float),
                                             const CFX_PointF& ptOffset, float fHorzScale) {
  // Each glyph carries its own origin, so a character left out leaves a gap and does not shift
  // those after it. The result can be shorter than words, or empty, and callers have to test it
  // again. xOf and yOf choose the axes, which lets upright and turned text share this loop.
  std::vector<FXTEXT_CHARPOS> positions;
  positions.reserve(words.size());
  for (const CFVT_Word& word : words) {
    // An explicit char code wins; -1 means there is none, and the font map looks one up from the
    // displayed character.
    const int32_t nCode = word.WordProps.nCharCode != -1
                              ? word.WordProps.nCharCode
                              : pFontMap->CharCodeFromUnicode(nFontIndex, word.DisplayWord);
    const int32_t nGlyph = pFontMap->GlyphFromCharCode(nFontIndex, nCode);
    // Has to happen before the cast below, which would turn a negative index into a huge glyph
    // number.
    if (nGlyph < 0)
      continue;
    FXTEXT_CHARPOS pos;
    pos.m_GlyphIndex = static_cast<DWORD>(nGlyph);
    pos.m_OriginX = xOf(word, ptOffset, fHorzScale);
    pos.m_OriginY = yOf(word, ptOffset, fHorzScale);
    pos.m_FontCharWidth = pFontMap->GetCharWidth(nFontIndex, nCode, 0);
    positions.push_back(pos);
  }
  return positions;
}

// The text matrix later multiplies x by hs / 100, so the origin is divided by it here and only the
// glyph shapes end up scaled. With x 50, offset 10 and scale 200 this gives 30, which the matrix
// brings back to 60. hs must not be 0; both run functions return before that.
float HorizontalX(const CFVT_Word& w, const CFX_PointF& off, float hs) {
  return (w.ptWord.x + off.x) * 100 / hs;
}
float HorizontalY(const CFVT_Word& w, const CFX_PointF& off, float) { return w.ptWord.y + off.y; }
// Goes with the turn (0, -1, 1, 0) in DrawStyledTextRun, which maps (x, y) to (y, -x). With no
// offset and scale 100, a word at (10, 50) gets the origin (-50, 10), and the turn brings it back
// to (10, 50).
float VerticalX(const CFVT_Word& w, const CFX_PointF& off, float) { return off.y - w.ptWord.y; }
float VerticalY(const CFVT_Word& w, const CFX_PointF& off, float hs) {
  return (w.ptWord.x + off.x) * 100 / hs;
}

// A plain run: one font, the edit's size and scale, one colour.
void DrawTextRun(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device, IFX_Edit* pEdit,
                 IFX_Edit_FontMap* pFontMap, int32_t nFontIndex, FX_ARGB color,
                 const CFX_PointF& ptOffset, const std::vector<CFVT_Word>& words) {
  // An empty run is normal: DrawEdit flushes before its first run, and outside run mode it flushes
  // an unused run at the end.
  if (words.empty())
    return;
  CFX_Font* pFont = pFontMap->GetFXFont(nFontIndex);
  const float fHorzScale = pEdit->GetHorzScale();
  // A horizontal scale of 0 leaves nothing to draw (and positions would
  // divide by it).
  if (!pFont || fHorzScale == 0)
    return;
  std::vector<FXTEXT_CHARPOS> positions = GetCharPositions(
      pFontMap, nFontIndex, words, HorizontalX, HorizontalY, ptOffset, fHorzScale);
  if (positions.empty())
    return;
  // Starts as the identity, and each Concat applies after what is already there: first the scale
  // along the glyphs' own x axis, then the quarter turn, then user space to device.
  CFX_Matrix matrix;
  if (std::fabs(fHorzScale - 100) >= fxedit::kTolerance)
    matrix = CFX_Matrix(fHorzScale / 100, 0, 0, 1, 0, 0);
  if (pEdit->IsVertical() && !IsVerticalDocFont(pFontMap, nFontIndex))
    matrix.Concat(CFX_Matrix(0, -1, 1, 0, 0, 0));
  if (pUser2Device)
    matrix.Concat(*pUser2Device);
  pDevice->DrawNormalText(static_cast<int>(positions.size()), positions.data(), pFont,
                          pEdit->GetFontSize(), &matrix, color, 1);
}

// A rich run: the props, colours and render style of its words.
struct StyledRun {
  // Each word keeps its own place; the fields below hold for the whole run and are set when it
  // starts.
  std::vector<CFVT_Word> words;
  int32_t nFontIndex = -1;
  float fFontSize = 0;
  // In percent; with 0 the run is not drawn.
  float fHorzScale = 100;
  int32_t nRenderStyle = 0;
  // Used by render styles 1 and 2 only.
  float fStrokeWidth = 0;
  FX_ARGB crFill = 0;
  FX_ARGB crStroke = 0;
};

// Builds the glyph origins and the text matrix as a pair, then lets the render style choose
// between filled glyphs and outlines. The origins from VerticalX and VerticalY only make sense
// together with the turn, so both depend on the same bRotate.
void DrawStyledTextRun(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                       const CFX_Matrix* pTextMatrix, IFX_Edit* pEdit,
                       IFX_Edit_FontMap* pFontMap, const CFX_PointF& ptOffset,
                       const StyledRun& run) {
  if (run.words.empty())
    return;
  CFX_Font* pFont = pFontMap->GetFXFont(run.nFontIndex);
  if (!pFont || run.fHorzScale == 0)
    return;
  const bool bRotate = pEdit->IsVertical() && !IsVerticalDocFont(pFontMap, run.nFontIndex);
  std::vector<FXTEXT_CHARPOS> positions =
      bRotate ? GetCharPositions(pFontMap, run.nFontIndex, run.words, VerticalX, VerticalY,
                                 ptOffset, run.fHorzScale)
              : GetCharPositions(pFontMap, run.nFontIndex, run.words, HorizontalX, HorizontalY,
                                 ptOffset, run.fHorzScale);
  if (positions.empty())
    return;
  CFX_Matrix text2User;
  if (run.fHorzScale != 100)
    text2User = CFX_Matrix(run.fHorzScale / 100, 0, 0, 1, 0, 0);
  if (bRotate)
    text2User.Concat(CFX_Matrix(0, -1, 1, 0, 0, 0));
  if (pTextMatrix)
    text2User.Concat(*pTextMatrix);
  // Kept apart from text2User because DrawTextPath takes two matrices, while DrawNormalText below
  // gets their product.
  CFX_Matrix user2Device;
  if (pUser2Device)
    user2Device = *pUser2Device;
  const int nChars = static_cast<int>(positions.size());
  auto drawPath = [&](FX_ARGB fill, FX_ARGB stroke, float fLineWidth) {
    CFX_GraphStateData graph;
    graph.m_LineWidth = fLineWidth;
    pDevice->DrawTextPath(nChars, positions.data(), pFont, run.fFontSize, &text2User,
                          &user2Device, &graph, fill, stroke, nullptr, 0);
  };
  // An outline of practically no width is drawn with width 1; a width of 0.5 stays 0.5.
  auto minimalWidth = [](float w) { return std::fabs(w) < 0.00001f ? 1.0f : w; };
  switch (run.nRenderStyle) {
    // The fill colour 0 has alpha 0, which leaves just the outline.
    case 1:
      drawPath(0, run.crStroke, minimalWidth(run.fStrokeWidth));
      break;
    case 2:
      drawPath(run.crFill, run.crStroke, minimalWidth(run.fStrokeWidth));
      break;
    // No glyphs are drawn, but DrawRichEdit still paints the selection background and decoration
    // strips of such words.
    case 3:
      break;
    // The outline thickens the glyph in proportion to its size: at font size 14 its width is 0.4.
    // The run's own stroke width is ignored.
    case fxedit::kSimulatedBold:
      drawPath(run.crFill, run.crStroke, run.fFontSize / 35);
      break;
    default: {
      CFX_Matrix text2Device = text2User;
      text2Device.Concat(user2Device);
      pDevice->DrawNormalText(nChars, positions.data(), pFont, run.fFontSize, &text2Device,
                              run.crFill, 1);
      break;
    }
  }
}

}  // namespace

// Walks the words once, painting backgrounds immediately and gathering glyphs in a run that is
// drawn when the next word cannot join it. Words bring their own font index, but size and
// horizontal scale come from the edit, where DrawTextRun reads them.
void IFX_Edit::DrawEdit(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                        IFX_Edit* pEdit, FX_ARGB color, const CFX_FloatRect& rcClip,
                        const CFX_PointF& ptOffset, const CFVT_WordRange* pRange) {
  if (!pDevice || !pEdit)
    return;
  DrawFrame frame(pDevice, pUser2Device, rcClip);
  IFX_Edit_Iterator* pIt = pEdit->GetIterator();
  IFX_Edit_FontMap* pFontMap = pEdit->GetFontMap();
  if (!pIt || !pFontMap)
    return;
  // The walk moves the edit's own iterator, so its place has to be put back on return.
  fxedit::PlaceKeeper keeper(pIt);
  // With a char array or a positive char space, each word is drawn by a call of its own and run
  // stays empty.
  const bool bRunMode = pEdit->GetCharArray() == 0 && pEdit->GetCharSpace() <= 0;
  const uint16_t wSubWord = pEdit->GetPasswordChar();
  const CFVT_WordRange wrSel = pEdit->GetSelectWordRange();
  // The text is drawn at its place plus the offset; selection backgrounds
  // and break marks move with it, or they would sit beside the text they
  // mark whenever the offset is not zero.
  auto offsetRect = [&](float l, float b, float r, float t) {
    return CFX_FloatRect(l + ptOffset.x, b + ptOffset.y, r + ptOffset.x, t + ptOffset.y);
  };
  StartWalk(pEdit, pIt, pRange);
  CFVT_Line line;
  pIt->GetLine(line);
  std::vector<CFVT_Word> run;
  int32_t nRunFont = -1;
  FX_ARGB crRun = 0;
  CFVT_WordPlace oldplace;
  // A word would need visual index -1 to continue from -2, so a first word with index 0 or more
  // starts a run and sets its font and colour.
  int32_t nOldVisual = -2;
  while (pIt->NextWord()) {
    const CFVT_WordPlace place = pIt->GetAt();
    if (pRange && place.WordCmp(pRange->EndPos) > 0)
      break;
    const bool bSelected = IsPlaceSelected(wrSel, place);
    const FX_ARGB crText = bSelected ? kSelectedText : color;
    CFVT_Word word;
    // GetWord fails at a place that holds no word, such as a break. If selected, it gets a mark 2
    // units wide at the end of the line: for a line at x 10 with width 80, from 90 to 92.
    if (!pIt->GetWord(word)) {
      if (bSelected) {
        const float left = line.ptLine.x + line.fLineWidth;
        FillRect(pDevice, pUser2Device,
                 offsetRect(left, line.ptLine.y + line.fLineDescent, left + 2,
                            line.ptLine.y + line.fLineAscent),
                 kFXEditSelectionColor);
      }
      continue;
    }
    if (word.DisplayWord == kFVT_AbsorbedChar)
      continue;
    if (bSelected) {
      // The outer line is refreshed further down, so at the first word of a new line it still
      // holds the line before. The background needs the line of this word and fetches it
      // separately.
      CFVT_Line wordLine;
      pIt->GetLine(wordLine);
      FillRect(pDevice, pUser2Device,
               offsetRect(word.ptWord.x, wordLine.ptLine.y + wordLine.fLineDescent,
                          word.ptWord.x + word.fWidth, wordLine.ptLine.y + wordLine.fLineAscent),
               kFXEditSelectionColor);
    }
    if (wSubWord)
      word.DisplayWord = wSubWord;
    if (bRunMode) {
      // A run has one font and one colour and stays on one line. The visual index must also rise
      // by exactly 1, so words whose visual order departs from the text order are drawn apart.
      const bool bContinue = place.nSecIndex == oldplace.nSecIndex &&
                             place.nLineIndex == oldplace.nLineIndex &&
                             word.nFontIndex == nRunFont && crText == crRun &&
                             word.nVisualIndex == nOldVisual + 1;
      if (!bContinue) {
        // Has to come before nRunFont and crRun change, since the collected words still belong to
        // the old values.
        DrawTextRun(pDevice, pUser2Device, pEdit, pFontMap, nRunFont, crRun, ptOffset, run);
        run.clear();
        // A word without a font index is drawn with the font of the run before it.
        if (word.nFontIndex != -1)
          nRunFont = word.nFontIndex;
        crRun = crText;
        pIt->GetLine(line);
      }
      run.push_back(word);
    } else {
      DrawTextRun(pDevice, pUser2Device, pEdit, pFontMap, word.nFontIndex, crText, ptOffset,
                  {word});
      pIt->GetLine(line);
    }
    oldplace = place;
    nOldVisual = word.nVisualIndex;
  }
  // A run is drawn only when another word ends it, so the last one is still waiting here.
  DrawTextRun(pDevice, pUser2Device, pEdit, pFontMap, nRunFont, crRun, ptOffset, run);
}

// Works like DrawEdit, but takes font, size, scale, colours and style from each word. The glyph
// run, the underline strip and the strike-out strip are collected side by side and end on
// different conditions: a change of font size alone starts a new run but lets a strip continue.
void IFX_Edit::DrawRichEdit(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                            IFX_Edit* pEdit, const CFX_FloatRect& rcClip,
                            const CFX_PointF& ptOffset, const CFVT_WordRange* pRange,
                            const CFX_Matrix* pTextMatrix) {
  if (!pDevice || !pEdit)
    return;
  DrawFrame frame(pDevice, pUser2Device, rcClip);
  IFX_Edit_Iterator* pIt = pEdit->GetIterator();
  IFX_Edit_FontMap* pFontMap = pEdit->GetFontMap();
  if (!pIt || !pFontMap)
    return;
  fxedit::PlaceKeeper keeper(pIt);
  // Glyphs go through pTextMatrix and then pUser2Device; fills need the same product in the same
  // order, or they would part from the text.
  CFX_Matrix combined;
  if (pTextMatrix)
    combined = *pTextMatrix;
  if (pUser2Device)
    combined.Concat(*pUser2Device);
  const CFVT_WordRange wrSel = pEdit->GetSelectWordRange();
  const bool bVertical = pEdit->IsVertical() != 0;
  const uint16_t wSubWord = pEdit->GetPasswordChar();
  IFX_VariableText* pVT = pEdit->GetVariableText();
  auto fill = [&](const CFX_FloatRect& rc, FX_ARGB color) {
    FillRect(pDevice, &combined, rc, color);
  };
  // Break marks and decoration strips move with the text like the
  // selection backgrounds, so that they stay under the text they belong to.
  auto shifted = [&](CFX_FloatRect rc) {
    rc.Translate(ptOffset.x, ptOffset.y);
    return rc;
  };
  StartWalk(pEdit, pIt, pRange);
  CFVT_Line line;
  pIt->GetLine(line);
  StyledRun run;
  CFX_FloatRect underline;
  CFX_FloatRect strikeout;
  bool bHasPrev = false;
  CFVT_Word prev;
  FX_ARGB crPrevFill = 0;
  auto flushRun = [&]() {
    DrawStyledTextRun(pDevice, pUser2Device, pTextMatrix, pEdit, pFontMap, ptOffset, run);
    run.words.clear();
  };
  // Extends a strip by a word that has the style bit, or finishes it. The strip so far belongs to
  // earlier words and is painted in crPrevFill, so this has to be called before crPrevFill and
  // prev are updated. When a selected word follows a red one, both underlined, the red strip is
  // painted and a white one begins.
  auto stepStrip = [&](CFX_FloatRect& strip, uint32_t bit, const CFVT_Word& word,
                       FX_ARGB crFill, const CFX_FloatRect& wordStrip) {
    auto flushStrip = [&]() {
      if (!fxedit::IsStripEmpty(strip))
        fill(shifted(strip), crPrevFill);
      // Emptied so that the next word's strip replaces it instead of being united with what is
      // already painted.
      strip = CFX_FloatRect();
    };
    if (word.WordProps.nWordStyle & bit) {
      if (bHasPrev &&
          (word.WordPlace.nSecIndex != prev.WordPlace.nSecIndex ||
           word.WordPlace.nLineIndex != prev.WordPlace.nLineIndex ||
           word.WordProps.nScriptType != prev.WordProps.nScriptType || crFill != crPrevFill ||
           word.WordProps.nFontIndex != prev.WordProps.nFontIndex ||
           std::fabs(word.WordProps.fLeadOffset - prev.WordProps.fRise) >= fxedit::kTolerance)) {
        flushStrip();
      }
      fxedit::AddDecorationStrip(strip, wordStrip);
    } else {
      flushStrip();
    }
  };
  while (pIt->NextWord()) {
    const CFVT_WordPlace place = pIt->GetAt();
    if (pRange && place.WordCmp(pRange->EndPos) > 0)
      break;
    const bool bSelected = IsPlaceSelected(wrSel, place);
    CFVT_Word word;
    if (!pIt->GetWord(word)) {
      if (bSelected) {
        CFX_FloatRect mark;
        if (!bVertical) {
          mark.left = line.ptLine.x + line.fLineWidth;
          mark.right = mark.left + 2;
          mark.bottom = line.ptLine.y + line.fLineDescent;
          mark.top = line.ptLine.y + line.fLineAscent;
        } else {
          mark.left = line.ptLine.x + line.fLineDescent;
          mark.right = line.ptLine.x + line.fLineAscent;
          mark.bottom = line.ptLine.y - line.fLineWidth;
          mark.top = mark.bottom + 2;
        }
        fill(shifted(mark), kFXEditSelectionColor);
      }
      continue;
    }
    if (word.Word == kFVT_LineBreakChar || word.DisplayWord == kFVT_AbsorbedChar)
      continue;
    // The size in effect for the word replaces the one in its props, so the run comparison and the
    // drawing both use it.
    word.WordProps.fFontSize = word.fFontSize;
    FX_ARGB crFill = fxedit::PropsColorToARGB(word.WordProps.dwWordColor, word.WordProps.nAlpha);
    FX_ARGB crStroke =
        fxedit::PropsColorToARGB(word.WordProps.dwStrokeColor, word.WordProps.nAlpha);
    if (bSelected) {
      crFill = crStroke = (static_cast<FX_ARGB>(word.WordProps.nAlpha & 0xFF) << 24) | 0xFFFFFF;
      CFX_FloatRect back;
      if (!bVertical) {
        // Unlike in DrawEdit, the background follows the ascent and descent of the word, not of
        // the line.
        back = CFX_FloatRect(word.ptWord.x, word.ptWord.y + word.fDescent,
                             word.ptWord.x + word.fWidth, word.ptWord.y + word.fAscent);
      } else {
        back.left = line.ptLine.x + line.fLineDescent;
        back.right = line.ptLine.x + line.fLineAscent;
        // A word in a vertical font reaches from its ascent down to its descent, extended by the
        // char space; a turned word runs down from its origin by its width.
        if (pVT && pVT->IsVerticalFont(word.nFontIndex)) {
          back.bottom = word.ptWord.y + word.fDescent - word.WordProps.fCharSpace;
          back.top = word.ptWord.y + word.fAscent;
        } else {
          back.bottom = word.ptWord.y - word.fWidth;
          back.top = word.ptWord.y;
        }
      }
      fill(shifted(back), kFXEditSelectionColor);
    }
    stepStrip(underline, FXFONT_UNDERLINE, word, crFill, fxedit::GetUnderlineStrip(word));
    stepStrip(strikeout, FXFONT_LINETHROUGH, word, crFill, fxedit::GetStrikeOutStrip(word));
    const CFVT_WordProps& props = word.WordProps;
    // The run is drawn with values taken from its first word, so a difference in a compared prop
    // starts another. crFill is compared besides dwWordColor because selection changes only
    // crFill: words with equal props still part at the edge of a selection.
    const bool bContinue =
        bHasPrev && !run.words.empty() && place.nSecIndex == prev.WordPlace.nSecIndex &&
        place.nLineIndex == prev.WordPlace.nLineIndex && props.fLeadOffset == 0 &&
        props.nFontIndex == prev.WordProps.nFontIndex &&
        props.fFontSize == prev.WordProps.fFontSize &&
        props.dwWordColor == prev.WordProps.dwWordColor &&
        props.dwStrokeColor == prev.WordProps.dwStrokeColor &&
        props.nScriptType == prev.WordProps.nScriptType &&
        props.nWordStyle == prev.WordProps.nWordStyle &&
        props.fCharSpace == prev.WordProps.fCharSpace &&
        props.fHorzScale == prev.WordProps.fHorzScale &&
        props.nRenderStyle == prev.WordProps.nRenderStyle &&
        std::fabs(props.fRise - prev.WordProps.fRise) <= 0.01f &&
        word.nVisualIndex == prev.nVisualIndex + 1 && crFill == run.crFill;
    if (!bContinue) {
      flushRun();
      // The index in the props goes first; -1 there means that the word's own index is used.
      run.nFontIndex = props.nFontIndex != -1 ? props.nFontIndex : word.nFontIndex;
      run.fFontSize = props.fFontSize;
      run.fHorzScale = props.fHorzScale;
      run.nRenderStyle = props.nRenderStyle;
      run.fStrokeWidth = props.fStrokeWidth;
      run.crFill = crFill;
      run.crStroke = crStroke;
      pIt->GetLine(line);
    }
    // A password field shows its substitute character here too.
    if (wSubWord)
      word.DisplayWord = wSubWord;
    run.words.push_back(word);
    prev = word;
    crPrevFill = crFill;
    bHasPrev = true;
  }
  flushRun();
  if (!fxedit::IsStripEmpty(underline))
    fill(shifted(underline), crPrevFill);
  if (!fxedit::IsStripEmpty(strikeout))
    fill(shifted(strikeout), crPrevFill);
}

// Underlines each word of the range whatever its style bits say, one strip per word in a single
// colour. The font map is only tested: without one nothing is drawn, as in the other two methods.
void IFX_Edit::DrawUnderline(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                             IFX_Edit* pEdit, FX_ARGB color, const CFX_FloatRect& rcClip,
                             const CFX_PointF& ptOffset, const CFVT_WordRange* pRange) {
  if (!pDevice || !pEdit)
    return;
  DrawFrame frame(pDevice, pUser2Device, rcClip);
  IFX_Edit_Iterator* pIt = pEdit->GetIterator();
  if (!pIt || !pEdit->GetFontMap())
    return;
  fxedit::PlaceKeeper keeper(pIt);
  StartWalk(pEdit, pIt, pRange);
  while (pIt->NextWord()) {
    if (pRange && pIt->GetAt().WordCmp(pRange->EndPos) > 0)
      break;
    CFVT_Word word;
    if (!pIt->GetWord(word))
      continue;
    CFX_FloatRect strip = fxedit::GetUnderlineStrip(word);
    strip.Translate(ptOffset.x, ptOffset.y);
    FillRect(pDevice, pUser2Device, strip, color);
  }
}
