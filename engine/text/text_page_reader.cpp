// Reads the shown characters of a page's text objects for the text page:
// codes walked with the object's font (multi-byte CMaps included), Unicode,
// origins and boxes in page space, form objects followed.

#include <algorithm>
#include <cmath>

#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "engine/pdf/pdf_text_codes.h"
#include "engine/text/CPDF_TextPageImpl.h"
#include "engine/text/text_page_reader.h"

namespace {

// The page itself is depth 0, so forms nested 32 deep are still read and the next level is
// dropped. This ends the recursion when a form draws itself.
constexpr int kMaxFormDepth = 32;

// False when an optional-content mark around the object hides it in the context.
bool IsMarkVisible(const CPDF_PageObject* pObj, const CPDF_OCContext* pOC) {
  // Without a context nothing is hidden. With one, a single hidden mark is enough, and an OC mark
  // without a dictionary hides nothing.
  if (!pOC) return true;
  const CPDF_ContentMark& mark = pObj->m_ContentMark;
  for (int i = 0; i < mark.CountItems(); ++i) {
    const CPDF_ContentMarkItem& item = mark.GetItem(i);
    if (item.GetName() != "OC") continue;
    const CPDF_Dictionary* pDict = item.GetParam();
    if (pDict && !pOC->CheckOCGVisible(pDict)) return false;
  }
  return true;
}

// Works in two passes. First the object's codes are turned back into bytes and split again by the
// font, with the kerning noted for each code; then a pen position (x, y) moves through text space
// and each code becomes one PDFTEXT_SourceChar, mapped to the page by tm.
void ReadTextObject(CPDF_Document* pDoc, CPDF_TextObject* pText, const CFX_Matrix& toPage,
                    DWORD options, std::vector<PDFTEXT_SourceChar>* pChars) {
  const CPDF_TextStateData* ts = pText->m_TextState.GetObject();
  if (!ts) return;
  if (ts->m_TextMode == PDFTEXT_INVISIBLE && (options & PDFTEXT_READ_SKIP_INVISIBLE)) return;
  CPDF_Font* pFont = ts->m_pFont;
  if (!pFont && ts->m_pFontDict) pFont = CPDF_Font::LoadFont(pDoc, ts->m_pFontDict);
  const float size = ts->m_FontSize;
  const float hs = ts->m_HorzScale;
  const bool vertical = pFont && pFont->IsVertWriting();
  int ascent = pFont ? pFont->GetTypeAscent() : 800;
  int descent = pFont ? pFont->GetTypeDescent() : -200;
  // A font without a usable height, such as 0 and 0, or with a span over 3000 gets 800 and -200,
  // so that its boxes keep a height: at size 10 they reach from 2 below the baseline to 8 above
  // it.
  if (ascent <= descent || ascent - descent > 3000) {
    ascent = 800;
    descent = -200;
  }
  CFX_Matrix tm = pText->GetTextMatrix();
  tm.Concat(toPage);
  const float yUnit = tm.GetYUnit();

  // The object's bytes again, walked with the font: a font with a CMap of
  // mixed code lengths splits them differently from two bytes per code.
  std::vector<DWORD> codes;
  std::vector<float> kerning;  // kerning before each code, thousandths of the size
  const std::vector<DWORD>& items = pText->GetCharCodes();
  const std::vector<float>& pos = pText->GetCharPositions();
  CFX_ByteString run;
  float pendingKern = 0;
  // Splits the bytes gathered so far into codes. The pending kerning goes to the first of them and
  // is zero for the rest; with no bytes waiting it stays pending, so two adjustments in a row, 50
  // and 70, reach the next code as 120.
  auto flush = [&]() {
    if (run.IsEmpty()) return;
    for (int offset = 0; offset < run.GetLength();) {
      DWORD code = pFont ? pFont->GetNextChar(run, offset) : static_cast<BYTE>(run.c_str()[offset++]);
      codes.push_back(code);
      kerning.push_back(pendingKern);
      pendingKern = 0;
    }
    run = CFX_ByteString();
  };
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == PDF_TEXT_KERNING) {
      flush();
      pendingKern += i < pos.size() ? pos[i] : 0;
      continue;
    }
    // With the font's own code lengths the bytes come back as written, also
    // when the codes were split two bytes at a time.
    if (pFont)
      pFont->AppendChar(run, items[i]);
    else
      PDF_AppendCharCode(ts->m_pFontDict, items[i], &run);
  }
  flush();

  float x = 0, y = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    DWORD code = codes[i];
    if (vertical) {
      y -= kerning[i] / 1000.0f * size;
    } else {
      // Kerning counts against the writing direction: 120 at size 10 and scale 1 moves the pen
      // back by 1.2.
      x -= kerning[i] / 1000.0f * size * hs;
    }
    PDFTEXT_SourceChar ch;
    ch.m_Text = pFont ? pFont->UnicodeFromCharCode(code) : CFX_WideString();
    ch.m_Charcode = code;
    ch.m_FontSize = size;
    ch.m_pTextObj = pText;
    ch.m_bVertical = vertical;
    ch.m_Matrix = tm;
    ch.m_Height = std::fabs(size) * yUnit;
    const int glyphWidth = pFont ? pFont->GetCharWidthF(code) : 500;
    // PDF adds word spacing to the single-byte code 32 only; a two-byte code 32 gets none.
    const bool wordSpace = pFont && code == 32 && pFont->GetCharSize(code) == 1;
    CFX_FloatRect box;
    if (vertical) {
      short vx = 0, vy = 0;
      pFont->GetVertOrigin(code, vx, vy);
      // The pen stands at the vertical origin; subtracting (vx, vy) gives the glyph's horizontal
      // origin. Vertical widths are normally negative, so the minus sign below makes the advance
      // positive: -1000 at size 12 gives 12.
      float ox = x - vx / 1000.0f * size, oy = y - vy / 1000.0f * size;
      float advance = -pFont->GetVertWidth(code) / 1000.0f * size;
      box = CFX_FloatRect(ox, oy, ox + glyphWidth / 1000.0f * size, oy + advance);
      box.Normalize();
      ch.m_Width = advance * tm.GetYUnit();
      tm.Transform(x, y, ch.m_Origin.x, ch.m_Origin.y);
      y -= advance + ts->m_CharSpace + (wordSpace ? ts->m_WordSpace : 0);
    } else {
      // The horizontal scale stretches the advance and the spacing but not the height. Width 500,
      // size 12, scale 1 and character spacing 0.5 move the pen by 6.5.
      float advance = glyphWidth / 1000.0f * size * hs;
      box = CFX_FloatRect(x, ts->m_Rise + descent / 1000.0f * size, x + advance,
                          ts->m_Rise + ascent / 1000.0f * size);
      box.Normalize();
      ch.m_Width = advance * tm.GetXUnit();
      tm.Transform(x, ts->m_Rise, ch.m_Origin.x, ch.m_Origin.y);
      x += advance + (ts->m_CharSpace + (wordSpace ? ts->m_WordSpace : 0)) * hs;
    }
    tm.TransformRect(box);
    ch.m_CharBox = box;
    pChars->push_back(ch);
  }
}

void ReadHolder(CPDF_Document* pDoc, const CPDF_PageObjectHolder* pHolder, const CFX_Matrix& toPage,
                int depth, DWORD options, const CPDF_OCContext* pOC,
                std::vector<PDFTEXT_SourceChar>* pChars) {
  if (depth > kMaxFormDepth) return;
  FX_POSITION pos = pHolder->GetFirstObjectPosition();
  while (pos) {
    CPDF_PageObject* pObj = pHolder->GetNextObject(pos);
    if (!pObj) continue;
    if (!IsMarkVisible(pObj, pOC)) continue;
    if (pObj->GetType() == PDFPAGE_TEXT) {
      ReadTextObject(pDoc, static_cast<CPDF_TextObject*>(pObj), toPage, options, pChars);
    } else if (pObj->GetType() == PDFPAGE_FORM) {
      auto* pForm = static_cast<CPDF_FormObject*>(pObj);
      if (!pForm->m_pForm) continue;
      // A form XObject may belong to optional content itself.
      const CPDF_Dictionary* pFormDict = pForm->m_pForm->GetFormDict();
      const CPDF_Dictionary* pFormOC = pFormDict ? pFormDict->GetDict("OC") : nullptr;
      if (pOC && pFormOC && !pOC->CheckOCGVisible(pFormOC)) continue;
      // Nested forms add up: a point goes through the inner form's matrix first, then through the
      // outer one's, and ends in page space.
      CFX_Matrix m = pForm->m_FormMatrix;
      m.Concat(toPage);
      ReadHolder(pDoc, pForm->m_pForm.get(), m, depth + 1, options, pOC, pChars);
    }
  }
}

}  // namespace

void PDFText_ReadPageChars(const CPDF_Page* pPage, std::vector<PDFTEXT_SourceChar>* pChars,
                           const CPDF_OCContext* pOCContext) {
  PDFText_ReadPageCharsEx(pPage, 0, pChars, pOCContext);
}

void PDFText_ReadPageCharsEx(const CPDF_Page* pPage, DWORD options,
                             std::vector<PDFTEXT_SourceChar>* pChars,
                             const CPDF_OCContext* pOCContext) {
  // Cleared before the page is tested, so a null page leaves an empty list and not the caller's
  // old characters.
  pChars->clear();
  if (!pPage) return;
  ReadHolder(pPage->GetDocument(), pPage, CFX_Matrix(), 0, options, pOCContext, pChars);
  if (options & PDFTEXT_READ_INSIDE_PAGE) {
    // Origins are in page space, as the walk began with the identity matrix, so they compare
    // directly with the page box. The origin decides, not the glyph's box: a glyph reaching over
    // the edge stays if it starts inside. The rest keep their order.
    CFX_FloatRect box = pPage->GetPageBBox();
    pChars->erase(std::remove_if(pChars->begin(), pChars->end(),
                                 [&](const PDFTEXT_SourceChar& ch) {
                                   return !box.Contains(ch.m_Origin);
                                 }),
                  pChars->end());
  }
}

IPDF_TextPage* IPDF_TextPage::CreateTextPage(const CPDF_Page* pPage, int flags,
                                             const CPDF_OCContext* pOCContext) {
  return new CPDF_TextPageImpl(pPage, flags, pOCContext);
}
