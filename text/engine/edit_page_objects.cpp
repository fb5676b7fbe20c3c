// Page objects made from an edit's text (IFX_Edit::GeneratePageObjects,
// GenerateRichPageObjects and GenerateUnderlineObjects).

#include <cmath>
#include <vector>

#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_PageObjectHolder.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_FontMap.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/edit_output_support.h"

namespace {

// Characters of one generated text object at most.
constexpr size_t kMaxRunChars = 512;

// One character of a run: what is shown, its explicit code and kerning.
struct RunChar {
  uint16_t wDisplay = 0;
  // -1 means no explicit code; GetRunCharCodes then derives one from wDisplay.
  int32_t nCharCode = -1;
  // In thousandths of the font size, applied before the character; a negative value moves it
  // forward.
  float fKerning = 0;
};

// The codes of a run in its document font, with the kerning of each kept
// character; characters without a code in a Unicode-capable font are left
// out.
CPDF_Font* GetRunCharCodes(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex,
                           const std::vector<RunChar>& chars, std::vector<DWORD>& codes,
                           std::vector<float>& kernings) {
  // The font map is asked with the text of the whole run, so one font serves all its characters.
  CFX_WideString text;
  for (const RunChar& c : chars)
    text += static_cast<FX_WCHAR>(c.wDisplay);
  CPDF_Font* pFont = pFontMap->GetPDFFont(nFontIndex, text, 0);
  if (!pFont)
    return nullptr;
  const bool bUnicode = fxedit::TakesLookedUpCodes(pFont);
  for (const RunChar& c : chars) {
    // An explicit code is taken unchanged. Without one, a font that takes looked-up codes is asked
    // for the character, and other fonts get the 16-bit character itself as the code.
    DWORD code;
    if (c.nCharCode != -1) {
      code = static_cast<DWORD>(c.nCharCode);
    } else if (bUnicode) {
      code = pFont->CharCodeFromUnicode(c.wDisplay);
      // Skips both push_backs, because codes and kernings have to stay parallel: AddTextObject
      // reads them with the same index.
      if (code == PDFFONT_NOCODE)
        continue;
    } else {
      code = c.wDisplay;
    }
    codes.push_back(code);
    kernings.push_back(c.fKerning);
  }
  return pFont;
}

// Drops the alpha byte, which a colour value cannot hold; AddTextObject sets it in the general
// state. For example, 0x80FF3300 gives 1.0, 0.2 and 0.0.
void SetDeviceRGB(CPDF_Color& color, FX_ARGB argb) {
  const float comps[3] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                          static_cast<float>(argb & 0xFF) / 255.0f};
  color.SetDeviceColorSpace(PDFCS_DEVICERGB);
  color.SetValue(comps, 3);
}

// The defaults describe plain text, so GeneratePageObjects sets just position, fill colour, size
// and line width, while the rich method sets every field.
struct TextObjectParams {
  CFX_PointF ptPosition;
  FX_ARGB crFill = 0xFF000000;
  FX_ARGB crStroke = 0;
  float fFontSize = 0;
  float fCharSpace = 0;
  float fHorzScale = 100;
  int32_t nRenderStyle = 0;
  float fLineWidth = -1;  // negative: keep the default
  float fWordSpace = 0;
};

// A text object of the codes, inserted after *pPosition (which advances) or,
// without a position, appended. Null when there is nothing to show.
CPDF_TextObject* AddTextObject(CPDF_PageObjectHolder* pHolder, CPDF_Font* pFont,
                               const std::vector<DWORD>& codes,
                               const std::vector<float>& kernings, const TextObjectParams& p,
                               FX_POSITION* pPosition) {
  // Tested before anything is allocated. An empty list is normal: it occurs when none of a run's
  // characters has a code. A non-null result therefore also proves that pFont is not null, which
  // GeneratePageObjects relies on.
  if (codes.empty() || !pFont || !pHolder)
    return nullptr;
  auto* pText = new CPDF_TextObject();
  pText->DefaultStates();
  CPDF_TextStateData* pState = pText->m_TextState.GetModify();
  pState->m_pFont = pFont;
  pState->m_pFontDict = pFont->GetFontDict();
  pState->m_FontSize = p.fFontSize;
  pState->m_CharSpace = p.fCharSpace;
  pState->m_WordSpace = fxedit::IsSpecialFont(pFont) ? 0.0f : p.fWordSpace;
  // Simulated bold is a style of the edit and not a PDF text mode, so it becomes fill and stroke;
  // other styles are passed on as the mode.
  pState->m_TextMode =
      p.nRenderStyle == fxedit::kSimulatedBold ? PDFTEXT_FILL_STROKE : p.nRenderStyle;
  // The horizontal scale goes into the text matrix, so 80 percent becomes 0.8 in x while y keeps
  // 1.
  pState->m_Matrix[0] = p.fHorzScale / 100;
  pState->m_Matrix[1] = 0;
  pState->m_Matrix[2] = 0;
  pState->m_Matrix[3] = 1;
  CPDF_GeneralStateData* pGeneral = pText->m_GeneralState.GetModify();
  pGeneral->m_FillAlpha = static_cast<float>((p.crFill >> 24) & 0xFF) / 255.0f;
  // Stroke opacity follows the fill; the alpha byte of crStroke is not read.
  pGeneral->m_StrokeAlpha = pGeneral->m_FillAlpha;
  // A negative width leaves the default untouched, for simulated bold too. Otherwise bold replaces
  // the given width by one from the size, 0.4 at font size 14.
  if (p.fLineWidth >= 0) {
    pText->m_GraphState.GetModify()->m_LineWidth =
        p.nRenderStyle == fxedit::kSimulatedBold ? p.fFontSize / 35 : p.fLineWidth;
  }
  CPDF_ColorStateData* pColors = pText->m_ColorState.GetModify();
  SetDeviceRGB(pColors->m_FillColor, p.crFill);
  SetDeviceRGB(pColors->m_StrokeColor, p.crStroke);
  pText->m_PosX = p.ptPosition.x;
  pText->m_PosY = p.ptPosition.y;
  // Kernings are items of their own between the codes, marked by PDF_TEXT_KERNING, and amounts
  // runs parallel to items. Codes A and B with kernings 0 and -200 give the items A, marker, B and
  // the amounts 0, -200, 0. The first kerning is ignored, since the object's position already
  // places that character.
  std::vector<DWORD> items;
  std::vector<float> amounts;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i > 0 && kernings[i] != 0) {
      items.push_back(PDF_TEXT_KERNING);
      amounts.push_back(kernings[i]);
    }
    items.push_back(codes[i]);
    amounts.push_back(0);
  }
  pText->SetItems(items, amounts);
  // Comes after font, position and items are set, and before the holder receives the object.
  pText->CalcBoundingBox();
  if (pPosition)
    *pPosition = pHolder->InsertObject(*pPosition, pText);
  else
    pHolder->AppendObject(pText);
  return pText;
}

// Fills without an outline. pHolder is not tested here; the public methods return early when it is
// null.
CPDF_PathObject* AddRectPathObject(CPDF_PageObjectHolder* pHolder, const CFX_FloatRect& rect,
                                   FX_ARGB color) {
  auto* pPath = new CPDF_PathObject();
  pPath->DefaultStates();
  pPath->m_Path.AppendRect(rect.left, rect.bottom, rect.right, rect.top);
  pPath->m_FillType = PDFFILL_ALTERNATE;
  pPath->m_bStroke = FALSE;
  SetDeviceRGB(pPath->m_ColorState.GetModify()->m_FillColor, color);
  pPath->CalcBoundingBox();
  pHolder->AppendObject(pPath);
  return pPath;
}

// The loops call NextWord before they read, so the word at BeginPos is not part of the output.
void StartWalk(IFX_Edit_Iterator* pIt, const CFVT_WordRange* pRange) {
  if (pRange)
    pIt->SetAt(pRange->BeginPos);
  else
    pIt->SetAtIndex(0);
}

}  // namespace

// Makes one text object for each stretch of words on the same line with the same font index. Only
// the first word's place is stored; the characters after it follow by the font's own advances.
void IFX_Edit::GeneratePageObjects(CPDF_PageObjectHolder* pPageObjects, IFX_Edit* pEdit,
                                   const CFX_PointF& ptOffset, const CFVT_WordRange* pRange,
                                   FX_ARGB color, CFX_ArrayTemplate<CPDF_TextObject*>& ObjArray) {
  // Emptied before the checks, so the caller finds no old pointers even when nothing is generated.
  ObjArray.RemoveAll();
  if (!pPageObjects || !pEdit)
    return;
  IFX_Edit_Iterator* pIt = pEdit->GetIterator();
  IFX_Edit_FontMap* pFontMap = pEdit->GetFontMap();
  if (!pIt || !pFontMap)
    return;
  fxedit::PlaceKeeper keeper(pIt);
  std::vector<RunChar> run;
  CFX_PointF ptRun;
  int32_t nRunFont = -1;
  CFVT_WordPlace oldplace;
  // Reads run, ptRun and nRunFont by reference, so it has to be called before they are set for the
  // next run.
  auto flush = [&]() {
    if (run.empty())
      return;
    std::vector<DWORD> codes;
    std::vector<float> kernings;
    CPDF_Font* pFont = GetRunCharCodes(pFontMap, nRunFont, run, codes, kernings);
    TextObjectParams params;
    params.ptPosition = ptOffset + ptRun;
    params.crFill = color;
    params.fFontSize = pEdit->GetFontSize();
    params.fLineWidth = 1;
    CPDF_TextObject* pText = AddTextObject(pPageObjects, pFont, codes, kernings, params, nullptr);
    // Cleared even if no object was made, or the characters would turn up again in the next run.
    run.clear();
    if (!pText)
      return;
    ObjArray.Add(pText);
    if (pEdit->IsVertical() && !pFont->IsVertWriting())
      pText->Transform(CFX_Matrix(0, -1, 1, 0, 0, 0));
  };
  StartWalk(pIt, pRange);
  while (pIt->NextWord()) {
    const CFVT_WordPlace place = pIt->GetAt();
    if (pRange && place.WordCmp(pRange->EndPos) > 0)
      break;
    CFVT_Word word;
    if (!pIt->GetDisplayWord(word) || word.DisplayWord == kFVT_AbsorbedChar)
      continue;
    // nRunFont begins at -1, so a first word with a real font index always starts a run and sets
    // ptRun.
    if (place.nSecIndex != oldplace.nSecIndex || place.nLineIndex != oldplace.nLineIndex ||
        word.nFontIndex != nRunFont) {
      flush();
      ptRun = word.ptWord;
      nRunFont = word.nFontIndex;
    }
    run.push_back({word.DisplayWord, word.WordProps.nCharCode, 0});
    oldplace = place;
  }
  flush();
}

// Collects a text run and two decoration strips in one walk. A run ends when a compared prop, the
// line or the fill colour changes, or when it is full; strips have conditions of their own and can
// span several runs. Text is inserted at the running position, while strips are appended to the
// holder.
void IFX_Edit::GenerateRichPageObjects(CPDF_PageObjectHolder* pPageObjects, IFX_Edit* pEdit,
                                       const CFX_PointF& ptOffset, const CFVT_WordRange* pRange,
                                       CFX_ArrayTemplate<CPDF_TextObject*>& ObjArray,
                                       FX_POSITION* pPosition,
                                       CFX_ArrayTemplate<CPDF_PathObject*>* pPathArray) {
  ObjArray.RemoveAll();
  if (!pPageObjects || !pEdit)
    return;
  IFX_Edit_Iterator* pIt = pEdit->GetIterator();
  IFX_Edit_FontMap* pFontMap = pEdit->GetFontMap();
  if (!pIt || !pFontMap)
    return;
  fxedit::PlaceKeeper keeper(pIt);
  const bool bVertical = pEdit->IsVertical() != 0;
  FX_POSITION posLocal = nullptr;
  // Without a position from the caller a local one advances in its place, so the runs of this call
  // still follow one another.
  FX_POSITION* pInsert = pPosition ? pPosition : &posLocal;

  // The run being collected.
  std::vector<RunChar> run;
  // The props of the run's first word; flushRun takes font, size, spacing and style from here.
  CFVT_WordProps runProps;
  FX_ARGB crRunFill = 0;
  CFX_PointF ptRun;
  // Width and ascent of the first character only, needed to place a run in a vertical font.
  float fRunWidth = 0;
  float fRunAscent = 0;
  bool bHasPrev = false;
  CFVT_WordPlace prevPlace;
  // The run the previous word belonged to, for the decorations.
  CFVT_WordProps prevRunProps;
  FX_ARGB crPrevRunFill = 0;
  CFVT_WordPlace prevRunPlace;
  CFX_FloatRect underline;
  CFX_FloatRect strikeout;
  FX_ARGB crUnderline = 0;
  FX_ARGB crStrikeout = 0;

  // Turns the collected run into a text object with the props of its first word. It has to be
  // called before runProps, crRunFill and ptRun are overwritten.
  auto flushRun = [&]() {
    if (run.empty())
      return;
    std::vector<DWORD> codes;
    std::vector<float> kernings;
    CPDF_Font* pFont = GetRunCharCodes(pFontMap, runProps.nFontIndex, run, codes, kernings);
    TextObjectParams params;
    params.crFill = crRunFill;
    params.crStroke = fxedit::PropsColorToARGB(runProps.dwStrokeColor, runProps.nAlpha);
    params.fFontSize = runProps.fFontSize;
    params.fCharSpace = runProps.fCharSpace;
    params.fHorzScale = runProps.fHorzScale;
    params.nRenderStyle = runProps.nRenderStyle;
    params.fLineWidth = runProps.fStrokeWidth;
    params.fWordSpace = runProps.fWordSpace;
    const bool bVerticalFont = pFontMap->IsVerticalFont(runProps.nFontIndex) != 0;
    // A vertical font is placed by the top centre of its first character: (100, 200) with width 12
    // and ascent 9 gives (106, 209). Other fonts in a vertical edit are turned afterwards, so x
    // and y are swapped in advance: without an offset, (100, 200) becomes (-200, 100), and the
    // turn leads back to (100, 200).
    if (!bVertical)
      params.ptPosition = ptOffset + ptRun;
    else if (bVerticalFont)
      params.ptPosition = ptOffset + CFX_PointF(ptRun.x + fRunWidth / 2, ptRun.y + fRunAscent);
    else
      params.ptPosition = ptOffset + CFX_PointF(-ptRun.y, ptRun.x);
    CPDF_TextObject* pText = AddTextObject(pPageObjects, pFont, codes, kernings, params, pInsert);
    run.clear();
    if (!pText)
      return;
    if (bVertical && !bVerticalFont)
      pText->Transform(CFX_Matrix(0, -1, 1, 0, 0, 0));
    ObjArray.Add(pText);
  };
  // The strip already contains the offset. The path object always goes to the holder; pPathArray,
  // if given, only receives the pointer as well.
  auto flushStrip = [&](CFX_FloatRect& strip, FX_ARGB color) {
    if (fxedit::IsStripEmpty(strip))
      return;
    CPDF_PathObject* pPath = AddRectPathObject(pPageObjects, strip, color);
    if (pPathArray)
      pPathArray->Add(pPath);
    strip = CFX_FloatRect();
  };
  // Extends the strip by this word or finishes it. The comparison uses the values stored for the
  // previous word, so the call has to come before those are updated at the end of the loop.
  // wordStrip is a copy because the offset is added to it here. crStrip keeps the colour for a
  // flush that may happen many words later.
  auto stepStrip = [&](CFX_FloatRect& strip, FX_ARGB& crStrip, uint32_t bit,
                       const CFVT_Word& word, FX_ARGB crFill, CFX_FloatRect wordStrip) {
    if (word.WordProps.nWordStyle & bit) {
      if (bHasPrev &&
          (word.WordPlace.nLineIndex != prevRunPlace.nLineIndex ||
           word.WordPlace.nSecIndex != prevRunPlace.nSecIndex ||
           word.WordProps.nScriptType != prevRunProps.nScriptType ||
           crFill != crPrevRunFill || word.WordProps.nFontIndex != prevRunProps.nFontIndex ||
           word.WordProps.fLeadOffset - word.fWidth >= fxedit::kTolerance ||
           std::fabs(word.WordProps.fLeadOffset - prevRunProps.fRise) >= fxedit::kTolerance)) {
        flushStrip(strip, crStrip);
      }
      wordStrip.Translate(ptOffset.x, ptOffset.y);
      fxedit::AddDecorationStrip(strip, wordStrip);
      crStrip = crFill;
    } else {
      flushStrip(strip, crStrip);
    }
  };

  StartWalk(pIt, pRange);
  while (pIt->NextWord()) {
    const CFVT_WordPlace place = pIt->GetAt();
    if (pRange && place.WordCmp(pRange->EndPos) > 0)
      break;
    CFVT_Word word;
    if (!pIt->GetDisplayWord(word) || word.Word == kFVT_LineBreakChar ||
        word.DisplayWord == kFVT_AbsorbedChar) {
      continue;
    }
    // A reference on purpose: size and font index are corrected inside word, so the run
    // comparison, stepStrip and runProps all see the same values.
    CFVT_WordProps& props = word.WordProps;
    props.fFontSize = word.fFontSize;
    if (props.nFontIndex == -1)
      props.nFontIndex = word.nFontIndex;
    const FX_ARGB crFill = fxedit::PropsColorToARGB(props.dwWordColor, props.nAlpha);
    // Decided before flushRun empties the run. Besides the props, the length counts: with 512
    // characters collected, the next one starts a new object at its own place. Unlike in
    // DrawRichEdit, a lead offset does not end the run, because a kerning can express it.
    const bool bContinue =
        !run.empty() && place.nSecIndex == prevPlace.nSecIndex &&
        place.nLineIndex == prevPlace.nLineIndex && props.nFontIndex == runProps.nFontIndex &&
        props.fFontSize == runProps.fFontSize && props.dwWordColor == runProps.dwWordColor &&
        props.dwStrokeColor == runProps.dwStrokeColor &&
        props.nScriptType == runProps.nScriptType && props.nWordStyle == runProps.nWordStyle &&
        props.fCharSpace == runProps.fCharSpace && props.fWordSpace == runProps.fWordSpace &&
        props.fHorzScale == runProps.fHorzScale && props.nRenderStyle == runProps.nRenderStyle &&
        props.fStrokeWidth == runProps.fStrokeWidth &&
        std::fabs(props.fRise - runProps.fRise) <= 0.01f && run.size() < kMaxRunChars &&
        crFill == crRunFill;
    // Both strips are stepped before the run changes, so a finished strip is appended ahead of the
    // text object flushed below.
    stepStrip(underline, crUnderline, FXFONT_UNDERLINE, word, crFill,
              fxedit::GetUnderlineStrip(word));
    stepStrip(strikeout, crStrikeout, FXFONT_LINETHROUGH, word, crFill,
              fxedit::GetStrikeOutStrip(word));
    if (!bContinue) {
      flushRun();
      runProps = props;
      crRunFill = crFill;
      ptRun = word.ptWord;
      fRunWidth = word.fWidth;
      fRunAscent = word.fAscent;
    }
    // The first character of a run keeps kerning 0, since ptRun already holds its place. For a
    // later one, a lead offset of 2 at font size 10 gives -200; PDF subtracts this amount in
    // thousandths of the size, which moves the character forward by 2.
    RunChar c;
    c.wDisplay = word.DisplayWord;
    c.nCharCode = props.nCharCode;
    // A lead offset moves the character along the line; a font size of 0
    // gives no kerning rather than a division by zero.
    if (!run.empty() && props.fFontSize != 0)
      c.fKerning = -props.fLeadOffset * 1000 / props.fFontSize;
    run.push_back(c);
    prevPlace = place;
    prevRunProps = runProps;
    crPrevRunFill = crRunFill;
    prevRunPlace = place;
    bHasPrev = true;
  }
  // The loop flushes only when a later word requires it, so the last run and strips that reach the
  // last word are written here.
  flushRun();
  flushStrip(underline, crUnderline);
  flushStrip(strikeout, crStrikeout);
}

// Adds one path object per word of the range, whatever the word's style bits say, and does not
// join neighbours into a longer strip. The new objects are not reported back to the caller.
void IFX_Edit::GenerateUnderlineObjects(CPDF_PageObjectHolder* pPageObjects, IFX_Edit* pEdit,
                                        const CFX_PointF& ptOffset,
                                        const CFVT_WordRange* pRange, FX_ARGB color) {
  if (!pPageObjects || !pEdit)
    return;
  IFX_Edit_Iterator* pIt = pEdit->GetIterator();
  if (!pIt || !pEdit->GetFontMap())
    return;
  fxedit::PlaceKeeper keeper(pIt);
  StartWalk(pIt, pRange);
  while (pIt->NextWord()) {
    if (pRange && pIt->GetAt().WordCmp(pRange->EndPos) > 0)
      break;
    CFVT_Word word;
    // A place without a word, such as a break, gets no underline.
    if (!pIt->GetWord(word))
      continue;
    CFX_FloatRect strip = fxedit::GetUnderlineStrip(word);
    strip.Translate(ptOffset.x, ptOffset.y);
    AddRectPathObject(pPageObjects, strip, color);
  }
}
