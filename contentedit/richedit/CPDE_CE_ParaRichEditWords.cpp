// The text objects of a paragraph line as words of the paragraph's edit:
// each character one word with the object's font, size, colours and
// horizontal scale, gaps as zero-scale spaces that carry their width, lines
// that were only wrapped joined by fake spaces and keep-line-break markers
// (U+FFFE), real line breaks as section breaks. A converted object gets text
// render mode 3 until the run ends.

#include <algorithm>
#include <cmath>

#include "api/IPDE_PEPage.h"
#include "contentedit/paragraphs/content_font_naming.h"
#include "contentedit/paragraphs/text_line_geometry.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_SubstFont.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/char_classes.h"

namespace {

// Stands for a font that names no charset of its own. ObjectProps starts with it, and only an
// object whose font has a substitute font replaces it.
constexpr int32_t kAnyCharset = 0x7FFFFFFF;
constexpr uint16_t kLineBreakMark = 0xFFFE;
// Style bit for words that should not count towards the line's height: separators, gap fillers,
// markers, and characters of a tall font that shares its line.
constexpr uint32_t kNoLineMetrics = 0x100;
constexpr uint32_t kItalic = 0x40;
constexpr uint32_t kBold = 0x40000;

// A page as the line geometry asks for it: only the engine page.
class EnginePageOnly : public IPDE_PEPage {
 public:
  explicit EnginePageOnly(CPDF_Page* pPage) : m_pPage(pPage) {}
  CPDF_Page* GetPDFPage() override { return m_pPage; }

 private:
  // Borrowed, not owned. IsClipped builds the wrapper on the stack for a single query, so the page
  // only has to outlive that call.
  CPDF_Page* m_pPage;
};

// Swaps red and blue and drops alpha: ARGB 0xFF112233 becomes 0x332211, with red in the low byte.
// A missing colour gives 0.
uint32_t ColorRefOf(const CPDF_Color* pColor) {
  if (!pColor) return 0;
  const FX_ARGB argb = pColor->GetARGB();
  return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

bool IsAsciiLetter(uint16_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// Strict on both axes, so boxes that only share an edge do not intersect: 0..10 and 10..20 count
// as apart.
bool Intersects(const CFX_FloatRect& a, const CFX_FloatRect& b) {
  return std::min(a.right, b.right) > std::max(a.left, b.left) && std::min(a.top, b.top) > std::max(a.bottom, b.bottom);
}

// What a loaded character takes from its object.
struct ObjectProps {
  int32_t fontIndex = -1;
  int32_t charset = kAnyCharset;
  uint32_t style = 0;
  float fontSize = 0;
  float horzScale = 100;
  uint32_t fill = 0;
  uint32_t stroke = 0;
  int32_t renderStyle = 0;
  float lineWidth = 0;
  uint16_t alpha = 255;
  int32_t special = 0;
  float ascent = 0;
  float descent = 0;
};

}  // namespace

// Assigning a fresh object brings every field back to its declared default, so a field added later
// is reset without a change here.
void LineContext::Reset() { *this = LineContext(); }

// pVisible may be null when only the verdict matters. ConvertLineToWords passes a rectangle,
// because it also drops single characters outside the visible part.
bool CPDE_CE_ParaRichEdit::IsClipped(const ParaEditContext& context, const CPDF_TextObject* pText,
                                     CFX_FloatRect* pVisible) const {
  EnginePageOnly page(context.page);
  return IsObjectHiddenOnPage(&page, pText, pVisible) != 0;
}

// Ascent and descent are in thousandths of the font size and descent is normally negative, so 1200
// and -900 span 2100 and count as tall. A span of exactly 2000 does not.
int CPDE_CE_ParaRichEdit::HasTallFont(const CPDF_TextObject* pText) {
  const CPDF_Font* pFont = pText ? pText->GetFont() : nullptr;
  return GetFontAscent(pFont) - GetFontDescent(pFont) > 2000 ? 1 : 0;
}

// Both results stay 0 when no object qualifies. descentAtMax belongs to the object with the
// largest ascent; it is not the deepest descent of the line.
void CPDE_CE_ParaRichEdit::GetLineMaxAscent(const ParaEditContext& context, ParaRichEditArrs* pArrs,
                                            const std::vector<int>& line, float& maxAscent, float& descentAtMax,
                                            int bSkipClipped) {
  maxAscent = 0;
  descentAtMax = 0;
  bool any = false;
  for (int index : line) {
    CPDF_TextObject* pText = pArrs->textObjects[static_cast<size_t>(index)];
    if (bSkipClipped && IsClipped(context, pText, nullptr)) continue;
    // A tall font would push the baseline of its neighbours down, so it is left out unless it is
    // alone on the line.
    if (line.size() >= 2 && HasTallFont(pText)) continue;
    auto it = pArrs->ascents.find(index);
    if (it == pArrs->ascents.end()) continue;
    // The first object is taken whatever its ascent; after that only a strictly larger one
    // replaces it, so on a tie the earlier object's descent is kept.
    if (any && it->second <= maxAscent) continue;
    maxAscent = it->second;
    descentAtMax = GetFontDescent(pText->GetFont()) * ObjectFontSize(pText) / 1000.0f;
    any = true;
  }
}

// Left, right and top are a union of the object boxes, while the bottom is derived from the
// baseline. With bBaselineBoxes the bottom is the baseline itself; otherwise it lies lower by the
// deepest drop of the counted objects. The returned reference is the caller's own out.
CFX_FloatRect& CPDE_CE_ParaRichEdit::ComputeLineBox(CFX_FloatRect& out, const ParaEditContext& context,
                                                    ParaRichEditArrs* pArrs, const std::vector<int>& line,
                                                    int bBaselineBoxes, int bSkipClipped) {
  out = CFX_FloatRect();
  float maxAscent = 0, descentAtMax = 0;
  GetLineMaxAscent(context, pArrs, line, maxAscent, descentAtMax, bSkipClipped);
  struct Counted {
    int index;
    float descent;
  };
  std::vector<Counted> counted;
  bool set = false;
  bool widen = false;
  float widenLeft = 0, widenRight = 0;
  for (int index : line) {
    CPDF_TextObject* pText = pArrs->textObjects[static_cast<size_t>(index)];
    const auto& boxes = bBaselineBoxes ? pArrs->baselineBoxes : pArrs->glyphBoxes;
    auto it = boxes.find(index);
    if (it == boxes.end()) continue;
    const CFX_FloatRect& box = it->second;
    // Tall objects are collected apart: they may widen the line but never change its top or its
    // drop.
    if (line.size() >= 2 && HasTallFont(pText)) {
      widenLeft = widen ? std::min(widenLeft, box.left) : box.left;
      widenRight = widen ? std::max(widenRight, box.right) : box.right;
      widen = true;
      continue;
    }
    const float descent = GetFontDescent(pText->GetFont()) * ObjectFontSize(pText) / 1000.0f;
    if (bSkipClipped && IsClipped(context, pText, nullptr)) continue;
    counted.push_back({index, descent});
    if (!set) {
      out = box;
      set = true;
    } else {
      out.left = std::min(out.left, box.left);
      out.right = std::max(out.right, box.right);
      out.top = std::max(out.top, box.top);
    }
  }
  // Widening needs at least one counted box. Without one, out is still the empty rectangle, and
  // merging with its zeros would give a false extent.
  if (widen && set) {
    out.left = std::min(out.left, widenLeft);
    out.right = std::max(out.right, widenRight);
  }
  // bSkipClipped went to GetLineMaxAscent as well, so top and ascent come from the same choice of
  // objects.
  const float baseline = out.top - maxAscent;
  if (bBaselineBoxes) {
    out.bottom = baseline;
    return out;
  }
  float drop = 0;
  for (const Counted& c : counted) {
    auto it = pArrs->baselineBoxes.find(c.index);
    if (it == pArrs->baselineBoxes.end()) continue;
    // Takes objects set below the baseline into account. With top 700 and ascent 9 the baseline is
    // 691: an object at 691 with descent -3 drops 3, one at 689 with descent -2 drops 4, so the
    // bottom becomes 700 - 4 - 9 = 687.
    drop = std::max(drop, baseline - it->second.bottom - c.descent);
  }
  out.bottom = out.top - drop - maxAscent;
  return out;
}

void CPDE_CE_ParaRichEdit::GetLineObjectsBox(CFX_FloatRect& out, const ParaEditContext& context,
                                             ParaRichEditArrs* pArrs, const std::vector<int>& line,
                                             int bSkipClipped) {
  out = CFX_FloatRect();
  bool unclipped = false;
  for (int index : line) {
    CPDF_TextObject* pText = pArrs->textObjects[static_cast<size_t>(index)];
    const CFX_FloatRect box = pText->GetRect();
    if (bSkipClipped && IsClipped(context, pText, nullptr)) {
      // A clipped object's box only stands in until an unclipped one turns up, which then replaces
      // it. On a line that is clipped throughout, the last object's box remains.
      if (!unclipped) out = box;
      continue;
    }
    if (!unclipped)
      out = box;
    else
      out.Union(box);
    unclipped = true;
  }
}

// Returns the width of the word that starts at nChar and moves nChar on, so that the next call
// measures the following word. Kerning entries share the item list with characters and have their
// amount at the same index.
float CPDE_CE_ParaRichEdit::MeasureWord(const CPDF_TextObject* pText, int& nChar) {
  const int n = pText ? pText->CountItems() : 0;
  const int32_t nFont = ObjectFontIndex(pText);
  const float fs = pText ? ObjectFontSize(pText) : 0;
  const std::vector<DWORD>& codes = pText->GetCharCodes();
  const std::vector<float>& amounts = pText->GetCharPositions();
  float sum = 0;
  bool first = true;
  bool prevLetter = false;
  while (nChar < n) {
    const DWORD code = codes[static_cast<size_t>(nChar)];
    if (code == PDF_TEXT_KERNING) {
      ++nChar;
      continue;
    }
    CFX_WideString text;
    GetUnicodeOfChar(text, pText, nChar);
    if (text.IsEmpty()) {
      ++nChar;
      continue;
    }
    const uint16_t ch = text.GetAt(0);
    const float w = CharWidth(pText, nFont, code);
    sum += w;
    // The first character never ends the word, even if it is a space or punctuation mark; so each
    // call that finds a character also moves past it.
    if (!first) {
      if (IsSpaceChar(ch) || IsPunctuationChar(ch)) {
        sum -= w;
        ++nChar;
        return sum;
      }
      // A letter run ends before a non-letter without consuming it: "abc1" measures "abc" and
      // leaves nChar on the "1", which opens the next word.
      if (prevLetter && !IsAsciiLetter(ch)) {
        sum -= w;
        return sum;
      }
      if (IsCJKCharacter(ch)) {
        if (sum > 0) sum -= w;
        ++nChar;
        return sum;
      }
    }
    first = false;
    prevLetter = IsAsciiLetter(ch);
    ++nChar;
    if (nChar < n && codes[static_cast<size_t>(nChar)] == PDF_TEXT_KERNING) {
      // Kerning amounts are thousandths of the font size and count backwards. At size 12, -200
      // opens a gap of 2.4 and ends the word, while -50 merely adds 0.6 to it.
      const float adjust = -amounts[static_cast<size_t>(nChar)] * fs / 1000.0f;
      ++nChar;
      if (adjust > 1) return sum;
      sum += adjust;
    }
  }
  return sum;
}

// The shared index makes the second call go on where the first stopped. If nothing measurable
// follows, the first width is used twice, so the wrap test always has two words to work with.
void CPDE_CE_ParaRichEdit::MeasureFirstWords(const CPDF_TextObject* pText, float& first, float& second) {
  int index = 0;
  first = MeasureWord(pText, index);
  second = MeasureWord(pText, index);
  if (second <= 0) second = first;
}

// Returns the summed width of the leading white space. firstOther receives the width of the first
// other character and stays 0 if there is none, a case the caller must handle.
float CPDE_CE_ParaRichEdit::MeasureLeadingSpace(const CPDF_TextObject* pText, float& firstOther) {
  firstOther = 0;
  float sum = 0;
  const int32_t nFont = ObjectFontIndex(pText);
  for (int i = 0; pText && i < pText->CountItems(); ++i) {
    CFX_WideString text;
    GetUnicodeOfChar(text, pText, i);
    if (text.IsEmpty()) continue;
    const float w = CharWidth(pText, nFont, pText->GetCharCodes()[static_cast<size_t>(i)]);
    if (m_WhiteSpaces.count(text.GetAt(0))) {
      sum += w;
      continue;
    }
    firstOther = w;
    break;
  }
  return sum;
}

int CPDE_CE_ParaRichEdit::IsSameFontFamily(int32_t i, int32_t j) {
  // An unresolved font index counts as the same family, so a font that could not be found does not
  // by itself force a section break.
  if (i == j || i < 0 || j < 0) return 1;
  if (!m_pFontMap) return 0;
  auto nameOf = [this](int32_t index) {
    CFX_Font* pFont = m_pFontMap->GetFXFont(index);
    if (!pFont) return m_pFontMap->GetFontName(index);
    // Embedded fonts are compared by PostScript name and others by face name, ignoring case.
    // Without a loaded font the map's own name has to do.
    return m_pFontMap->IsEmbeddedFont(index) ? pFont->GetPsName() : pFont->GetFaceName();
  };
  return nameOf(i).EqualNoCase(nameOf(j).AsStringView()) ? 1 : 0;
}

// Keeps a filler from making its line deeper than the neighbouring text does. With filler descent
// -300, neighbour -200, size 10 and rise 5, the rise becomes 4: 4 + 3 is the same drop as 5 + 2. A
// filler with a shallower descent keeps the rise unchanged.
float CPDE_CE_ParaRichEdit::FillerRise(int32_t nFont, int32_t nNextTo, float size, float rise) const {
  if (!m_pFontMap || nFont == nNextTo) return rise;
  CFX_Font* pFiller = m_pFontMap->GetFXFont(nFont);
  CFX_Font* pNext = m_pFontMap->GetFXFont(nNextTo);
  if (!pFiller || !pNext) return rise;
  // Descents are negative; the edit lays a line's drop out as rise minus
  // descent, the largest of its characters.
  const float deeper = static_cast<float>(pFiller->GetDescent() - pNext->GetDescent()) * size / 1000.0f;
  return deeper < 0 ? rise + deeper : rise;
}

// Appends one line to pEdit. lc carries the previous line's last character, font, size, colour and
// boxes, so lines must be converted in reading order with the same lc. The first character written
// decides how the line joins the previous one; later characters only need their gaps.
void CPDE_CE_ParaRichEdit::ConvertLineToWords(ParaRichEditArrs* pArrs, const ParaEditContext& context,
                                              const std::vector<int>& line, LineContext& lc, IFX_Edit* pEdit,
                                              int bFirstLine) {
  CFX_FloatRect lineBox;
  GetLineObjectsBox(lineBox, context, pArrs, line, 1);
  float maxAscent = 0, descentAtMax = 0;
  GetLineMaxAscent(context, pArrs, line, maxAscent, descentAtMax, 1);
  int hardBreak = 0;
  bool emitted = false;
  // Copied before the loop because lc.prevFontSize is overwritten after each object, while the
  // separators at the join need the previous line's size.
  const float prevSize = lc.prevFontSize;
  float lineGap = 0;
  float firstWord = 0, secondWord = 0;
  float lastCharSize = 0;
  const CFVT_SecProps breakSection(0, 0, 0, 1, 0);
  // Used for spaces next to objects whose special value is set, in place of the object's own font.
  const int32_t nHelvetica =
      m_pFontMap ? m_pFontMap->FindOrAddFont("Helvetica", m_pFontMap->CharSetFromUnicode(0x20, 1), 0, 1, 0, 0) : 0;
  // A section break is written in the edits' default font (Helvetica with
  // the default character set).
  const int32_t nBreakFont = m_pFontMap ? std::max(0, m_pFontMap->FindOrAddFont("Helvetica", 1, 0, 1, 0, 0)) : 0;

  for (size_t k = 0; k < line.size(); ++k) {
    CPDF_TextObject* pText = pArrs->textObjects[static_cast<size_t>(line[k])];
    lc.xOffset = 0;
    if (!bFirstLine) {
      MeasureFirstWords(pText, firstWord, secondWord);
      lineGap = std::fabs(lc.prevLineObjectsBox.bottom - lineBox.top);
    }
    CFX_FloatRect visible;
    // A wholly hidden object is skipped before its render mode is touched, so it adds no words and
    // is not switched to invisible.
    if (IsClipped(context, pText, &visible)) continue;

    ObjectProps op;
    const CPDF_Font* pFont = pText->GetFont();
    op.fontIndex = ObjectFontIndex(pText);
    if (auto it = m_FontKeysByObject.find(pText); it != m_FontKeysByObject.end()) op.special = it->second.special;
    if (const CFX_SubstFont* pSubst = pFont ? pFont->GetSubstFont() : nullptr) op.charset = pSubst->m_Charset;
    op.style = (IsFontItalic(pFont) ? kItalic : 0) | (IsFontBold(pFont) ? kBold : 0);
    op.fontSize = ObjectFontSize(pText);
    op.horzScale = ObjectHorzScale(pText);
    const int mode = pText->m_TextState.GetObject() ? pText->m_TextState->m_TextMode : PDFTEXT_FILL;
    const uint32_t fill = ColorRefOf(pText->m_ColorState.GetFillColor());
    const uint32_t stroke = ColorRefOf(pText->m_ColorState.GetStrokeColor());
    // Filled text uses the fill colour for its stroke too, and stroked text leaves fill at 0. In
    // the remaining modes both stay 0.
    if (mode == PDFTEXT_FILL) {
      op.fill = op.stroke = fill;
    } else if (mode == PDFTEXT_STROKE) {
      op.stroke = stroke;
    } else if (mode == PDFTEXT_FILL_STROKE) {
      op.fill = fill;
      op.stroke = stroke;
    }
    op.renderStyle = TextRenderModeOf(pText);
    float width = pText->m_GraphState.GetObject() ? pText->m_GraphState->m_LineWidth : 1.0f;
    // Brings the pen width to the scale of the text matrix: width 0.5 with a horizontal factor of
    // -2 gives 1. Widths up to 0.001 are stored as 0.
    if (const CPDF_TextStateData* ts = pText->m_TextState.GetObject(); ts && (ts->m_CTM[0] != 1 || ts->m_CTM[3] != 1))
      width *= std::fabs(ts->m_CTM[0]);
    op.lineWidth = width > 0.001f ? width : 0;
    // Opacity 0..1 is mapped to 0..255 with rounding, so 0.5 becomes 128.
    op.alpha = pText->m_GeneralState.GetObject()
                   ? static_cast<uint16_t>(std::lround(pText->m_GeneralState->m_FillAlpha * 255))
                   : 255;
    op.ascent = GetFontAscent(pFont) * op.fontSize / 1000.0f;
    op.descent = GetFontDescent(pFont) * op.fontSize / 1000.0f;
    const bool tall = line.size() >= 2 && HasTallFont(pText);

    // Kept because lc.prevCharBox is cleared just below, while the wrap test still needs to know
    // where the previous line ended.
    const CFX_FloatRect rememberedPrevChar = lc.prevCharBox;
    if (auto it = pArrs->baselineBoxes.find(line[k]); it != pArrs->baselineBoxes.end()) lc.curObjectBox = it->second;
    const CFX_FloatRect plate0 = pEdit->GetPlateRect();
    // Until a character is written there is no neighbour to measure from. The emptied box makes
    // charGap 0, and the indent from the plate's left edge takes its place.
    if (k == 0 || !emitted) {
      lc.prevCharBox = CFX_FloatRect();
      lc.xOffset = lc.curObjectBox.left - plate0.left;
    }
    const float reference = bFirstLine ? plate0.top : lc.prevLineBox.bottom;
    // Rise counts downwards from where the edit would put the baseline. If the previous line ends
    // at 688 and the largest ascent is 9, that is 679; an object whose box bottom is at 677 gets
    // rise 2. Extra line spacing is thus carried by the rise.
    const float rise = reference - maxAscent - lc.curObjectBox.bottom;
    lc.curRise = rise;

    // A separator belongs to the end of the previous line, hence that line's size and rise; only
    // the colour comes from the new object.
    auto separatorProps = [&](int32_t nFont, float hscale) {
      return CFVT_WordProps(nFont, prevSize, op.fill, 0, kNoLineMetrics, 0, hscale, 0,
                            FillerRise(nFont, lc.prevFontIndex, prevSize, lc.prevRise), 0, 0, 0, 0, -1, 255);
    };
    auto insertMarker = [&]() {
      CFVT_WordProps props(0, prevSize, 0, 0, kNoLineMetrics, 0, 0, 0, lc.prevRise, 0, 0, 0, 0, -1, 255);
      pEdit->InsertWord(kLineBreakMark, 1, &props, 0, 0, 0);
      // Tells the gap step further down that this character already has its marker, so that a
      // second one is not inserted.
      lc.breakMarker = 1;
    };
    auto fakeSpaceFont = [&]() { return lc.prevSpecial ? nHelvetica : lc.prevFontIndex; };

    const int32_t nItems = pText->CountItems();
    for (int32_t i = 0; i < nItems; ++i) {
      CFX_WideString unicode;
      GetUnicodeOfChar(unicode, pText, i);
      if (unicode.IsEmpty()) continue;
      const uint16_t ch = unicode.GetAt(0);
      if (IsIgnorableControlChar(ch)) continue;
      // C.1: the character's box.
      CPDF_TextObjectItem item;
      pText->GetItemInfo(i, &item);
      const float w = CharWidth(pText, op.fontIndex, item.m_CharCode);
      const CFX_FloatRect box(item.m_OriginX, item.m_OriginY + op.descent, item.m_OriginX + w,
                              item.m_OriginY + op.ascent);
      // An empty visible rectangle means there is no partial clip to test against, and all
      // characters pass.
      if (!visible.IsEmpty() && !Intersects(box, visible)) continue;
      lc.curCharBox = box;
      const bool lineHead = !bFirstLine && k == 0 && !emitted;
      bool noBreakBefore = false;
      // C.2: the join with the previous line.
      if (lineHead) {
        // Where the edit may not break between the two characters, running them together would
        // lose the line end, so a separator goes in first. Punctuation gets a space and a real
        // break, and setting hardBreak then skips the flow test, which could add another break.
        // After a space nothing is needed.
        noBreakBefore = !CanBreakBetweenChars(lc.prevChar, ch);
        if (noBreakBefore && !IsSpaceChar(ch)) {
          CFX_WideString separator(u" ");
          if (IsPunctuationChar(ch)) {
            separator = u" \n";
            hardBreak = 1;
          } else if (IsSpaceChar(lc.prevChar)) {
            separator.Empty();
          }
          if (!separator.IsEmpty()) {
            const bool plain = separator == CFX_WideString(u" ");
            CFVT_WordProps props = separatorProps(plain ? fakeSpaceFont() : lc.prevFontIndex, 1);
            pEdit->InsertText(separator, op.charset, &breakSection, &props, 0, 0, 0);
          }
        }
      }
      // C.3: does the line flow on from the previous one?
      if (!emitted && !bFirstLine && !hardBreak) {
        // Text flows on only if size, family, fill and style match and the line distance is
        // steady. A stored distance of 0 means there is none to compare with yet. After a distance
        // of 4, one of 8 still passes and one of 10 breaks.
        const bool same = std::fabs(prevSize - op.fontSize) < 0.5f && IsSameFontFamily(lc.prevFontIndex, op.fontIndex) &&
                          lc.prevFillColor == op.fill && lc.prevStyle == op.style &&
                          (lc.lineGap <= 0.1f || std::fabs(lc.lineGap - lineGap) < 5);
        hardBreak = same ? 0 : 1;
        if (!hardBreak) {
          float firstChar = 0;
          const float lead = MeasureLeadingSpace(pText, firstChar);
          if (firstChar == 0) firstChar = 3.0f;
          hardBreak = 2 * firstChar < lc.xOffset + lead ? 1 : 0;
        }
        if (!hardBreak) {
          const CFX_FloatRect plate = pEdit->GetPlateRect();
          const float words = firstWord + secondWord;
          // The previous line counts as wrapped if this line's first two words would not have
          // fitted behind it and it fills at least half the plate. With the plate's right edge at
          // 500 and words of 30 and 25, a line ending at 450 reaches 505 and passes; one ending at
          // 440 reaches 495 and does not.
          const bool wrapped = plate.right <= words + rememberedPrevChar.right &&
                               plate.right <= words + lc.prevLineObjectsBox.right &&
                               plate.Width() <= 2 * lc.prevLineObjectsBox.Width();
          if (wrapped) {
            // No space is added where one is already present or next to CJK text, which is written
            // without them. The noBreakBefore case has been dealt with by the separator step
            // above.
            const bool skipSpace = IsSpaceChar(lc.prevChar) || IsSpaceChar(ch) || IsCJKCharacter(lc.prevChar) ||
                                   IsCJKCharacter(ch) || (noBreakBefore && !IsPunctuationChar(ch));
            if (!skipSpace) {
              CFVT_WordProps props = separatorProps(fakeSpaceFont(), 1);
              pEdit->InsertText(u" ", op.charset, &breakSection, &props, 0, 0, 0);
            }
            // If the first word alone would fit on the previous line, the edit would pull it up,
            // so a marker holds the break. With the right edge at 500 and a line ending at 450, a
            // word of 30 needs the marker; one of 55 wraps by itself.
            if (firstWord + rememberedPrevChar.right < plate.right + 2 ||
                firstWord + lc.prevLineObjectsBox.right < plate.right + 2)
              insertMarker();
            else
              lc.breakMarker = 0;
          }
        } else {
          CFVT_WordProps props(nBreakFont, prevSize, op.fill, 0, kNoLineMetrics, 0, op.horzScale, 0, 0, 0, 0, 0, 0, -1,
                               255);
          pEdit->InsertText(u"\n", 1, &breakSection, &props, 0, 0, 0);
        }
      }
      // C.4: the gap to the previous character; the plate grows to hold it.
      float charGap = 0;
      // Boxes without height are unset or degenerate, so no distance is taken from them. The
      // previous box survives a change of object, which is how gaps between objects are found.
      if (lc.curCharBox.Height() > 0 && lc.prevCharBox.Height() > 0) charGap = lc.curCharBox.left - lc.prevCharBox.right;
      CFX_FloatRect plate = pEdit->GetPlateRect();
      bool grow = false;
      // The plate has to grow before the character goes in, or the edit could wrap a line that the
      // page shows whole. The extra 2 units leave some slack, and the wrap test above has already
      // read the width before this growth.
      if (box.right > plate.right) {
        plate.right = box.right + 2;
        grow = true;
      }
      if (box.bottom < plate.bottom) {
        plate.bottom = box.bottom - 2;
        grow = true;
      }
      if (grow) pEdit->SetPlateRect(plate, 1, 0);
      // C.5 and C.6: the gap before the character.
      if (emitted) lc.xOffset = 0;
      const float lead = k == 0 && !emitted ? box.left - lc.curObjectBox.left : 0;
      // For the first character the gap is the indent plus its offset inside the object;
      // afterwards it is just the distance to the previous box. With the plate's left edge at 50
      // and the character at 62 the gap is 12.
      float gap = lc.xOffset + charGap + lead;
      if (lineHead && !hardBreak && !lc.breakMarker && (gap > 1 || IsSpaceChar(ch)))
        insertMarker();
      else
        lc.breakMarker = 0;
      // A wide gap gets its own zero-scale space, and gap is cleared so the character does not
      // carry it a second time. Gaps up to 1, overlaps, and gaps before a real space stay with the
      // character itself.
      if (gap > 1 && !IsSpaceChar(ch)) {
        const float size = emitted ? lastCharSize : op.fontSize;
        const int32_t nGapFont = op.special ? nHelvetica : op.fontIndex;
        const float gapRise = FillerRise(nGapFont, emitted ? lc.prevFontIndex : op.fontIndex, size,
                                         emitted ? lc.prevRise : rise);
        CFVT_WordProps props(nGapFont, size, op.fill, 0, kNoLineMetrics, 0, 0, gap, gapRise, 0, 0, 0, 0, -1, 255);
        const int32_t charset = op.special ? m_pFontMap->CharSetFromUnicode(0x20, 1) : op.charset;
        pEdit->InsertText(u" ", charset, &breakSection, &props, 0, 0, 0);
        gap = 0;
      }
      // C.7: the character itself.
      CFVT_WordProps props(op.fontIndex, op.fontSize, op.fill, 0, op.style | (tall ? kNoLineMetrics : 0), 0,
                           op.horzScale, gap, rise, op.stroke, op.renderStyle, op.lineWidth, 0,
                           static_cast<int32_t>(item.m_CharCode), op.alpha);
      pEdit->InsertWord(ch, op.charset, &props, 0, 0, 0);
      // C.8
      lc.prevCharBox = box;
      lc.prevRise = rise;
      lc.prevChar = ch;
      lc.prevFontIndex = op.fontIndex;
      lastCharSize = op.fontSize;
      emitted = true;
    }
    // D: the object leaves the page's drawing until the run ends.
    pText->m_TextState.GetModify()->m_TextMode = PDFTEXT_INVISIBLE;
    if (emitted)
      lc.prevObjectBox = lc.curObjectBox;
    else
      lc.curObjectBox = lc.prevObjectBox;
    lc.prevFontSize = op.fontSize;
    lc.prevSpecial = op.special;
    lc.prevFillColor = op.fill;
    lc.prevStyle = op.style;
  }
  // E
  if (!emitted) lc.curLineBox = lc.prevLineBox;
  // After a hard break the distance is stored as 0, so the new section's line spacing is not
  // compared with that of the old one.
  lc.lineGap = hardBreak ? 0 : lineGap;
  lc.prevLineObjectsBox = lineBox;
}

// Puts back the recorded mode of each object in all arrays. Entries that are null, not text or
// without a text state are passed over, and running it again just writes the same modes.
void CPDE_CE_ParaRichEdit::RestoreRenderModes() {
  for (ParaRichEditArrs* pArrs : m_Arrs) {
    for (const auto& [pText, mode] : pArrs->renderModes) {
      if (pText && pText->GetType() == PDFPAGE_TEXT && pText->m_TextState.GetObject())
        pText->m_TextState.GetModify()->m_TextMode = mode;
    }
  }
}
