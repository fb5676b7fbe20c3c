// Loading the paragraphs of a run: their fonts registered with the
// document's font map, the refusals (Type 3 fonts, transformed text), the
// metric boxes of every text object, and one edit with its caret window per
// paragraph, filled line by line.

#include <algorithm>
#include <cmath>

#include "annot/framework/CPDE_AnnotSpellCheck.h"
#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_SysFont.h"
#include "api/IReader_UIMgr.h"
#include "contentedit/paragraphs/content_font_naming.h"
#include "contentedit/paragraphs/text_line_geometry.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_SubstFont.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "text/controls/CPWL_Caret.h"
#include "text/controls/pwl_wnd_constants.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IFX_Edit.h"

namespace {

// Measures the text objects of each paragraph and builds editable text from them. LoadParagraphs
// collects the objects into one ParaRichEditArrs per context, registers their fonts and groups
// them into lines with boxes; BuildEdits then needs those arrays to create the edits and fill
// them. Fonts have to be registered before boxes are computed, since character widths are looked
// up through the font index stored for each object. A refused paragraph makes the whole load
// return 0. The arrays stay parallel to m_Contexts, so one index serves both.
constexpr int32_t kAnyCharset = 0x7FFFFFFF;
constexpr UINT kTransformedTextMessage = 33387;
constexpr uint32_t kCaretFlags = 0x80200000;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// The length is passed explicitly, so the conversion does not depend on a terminating zero.
CFX_WideString Widen(const CFX_ByteString& s) {
  return CFX_WideString::FromLocal(std::string_view(s.c_str(), static_cast<size_t>(s.GetLength())));
}

}  // namespace

// A face ascent of 0 counts as missing and gives way to the font's own type ascent. Values are in
// thousandths of the font size: 750 at size 12 is 9 units.
int CPDE_CE_ParaRichEdit::GetFontAscent(const CPDF_Font* pFont) {
  if (!pFont) return 0;
  if (const CFX_Font* pFace = pFont->GetFont(); pFace && pFace->GetAscent() != 0) return pFace->GetAscent();
  return pFont->GetTypeAscent();
}

// Same fallback as for the ascent. Callers add the result to the baseline, so a descent below it
// is negative: -250 at size 12 puts the box bottom 3 units under the baseline.
int CPDE_CE_ParaRichEdit::GetFontDescent(const CPDF_Font* pFont) {
  if (!pFont) return 0;
  if (const CFX_Font* pFace = pFont->GetFont(); pFace && pFace->GetDescent() != 0) return pFace->GetDescent();
  return pFont->GetTypeDescent();
}

// The visible size is the set size times the length of the matrix's vertical vector, since either
// may carry it: size 1 with matrix {12, 0, 0, 12} gives 12, as does size 12 without a matrix. The
// sign is dropped.
float CPDE_CE_ParaRichEdit::ObjectFontSize(const CPDF_TextObject* pText) const {
  const float* m = pText->m_TextState.GetMatrix();
  const float len = m ? Length(m[2], m[3]) : 1.0f;
  return std::fabs(pText->GetFontSize()) * len;
}

// Percentage of horizontal to vertical size, times the text state's own scale: size 1 with {9, 0,
// 0, 12} gives 9 / 12, so 75. The early return also avoids dividing by a size of 0.
float CPDE_CE_ParaRichEdit::ObjectHorzScale(const CPDF_TextObject* pText) const {
  const float* m = pText->m_TextState.GetMatrix();
  const float fs = ObjectFontSize(pText);
  if (!m || fs <= 0) return 100.0f;
  const float tz = pText->m_TextState.GetObject() ? pText->m_TextState->m_HorzScale : 1.0f;
  return std::fabs(pText->GetFontSize()) * Length(m[0], m[1]) * tz / fs * 100.0f;
}

// Gives -1 for an object that RegisterTextObjectFont did not record, such as one without a font.
int32_t CPDE_CE_ParaRichEdit::ObjectFontIndex(const CPDF_TextObject* pText) const {
  auto it = m_FontKeysByObject.find(pText);
  return it == m_FontKeysByObject.end() ? -1 : it->second.fontIndex;
}

// Font map widths are in thousandths: width 500 at size 12 and scale 75 is 500 * 12 / 1000 * 0.75,
// so 4.5.
float CPDE_CE_ParaRichEdit::CharWidth(const CPDF_TextObject* pText, int32_t nFontIndex, DWORD code) const {
  if (!m_pFontMap) return 0;
  return static_cast<float>(m_pFontMap->GetCharWidth(nFontIndex, static_cast<int32_t>(code), 0)) *
         ObjectFontSize(pText) / 1000.0f * ObjectHorzScale(pText) / 100.0f;
}

// Returns 0 at the first paragraph that cannot be edited. Arrays of earlier paragraphs then remain
// in m_Arrs, while the one in work is freed by its unique_ptr.
int CPDE_CE_ParaRichEdit::LoadParagraphs() {
  for (const ParaEditContext& context : m_Contexts) {
    if (!context.page) return 0;
    auto pArrs = std::make_unique<ParaRichEditArrs>();
    for (FX_POSITION pos : context.paragraph.positions) {
      CPDF_PageObject* pObj = pos ? context.page->GetObjectAt(pos) : nullptr;
      if (!pObj || pObj->GetType() != PDFPAGE_TEXT) continue;
      auto* pText = static_cast<CPDF_TextObject*>(pObj);
      // Both lists grow together, so an index into textObjects also fits listPositions; objects
      // that are not text enter neither.
      pArrs->listPositions.push_back(pos);
      pArrs->textObjects.push_back(pText);
      int nType = 0;
      RegisterTextObjectFont(pText, context.sysFonts, context.formatTools, &nType);
      if (nType == PDFFONT_TYPE3) {
        if (IReader_UIMgr* pUIMgr = context.app ? context.app->GetUIMgr() : nullptr)
          pUIMgr->ShowMessageBox(u"Edit Text Tool doesn't support the type 3 fonts.", 16, CFX_WideString(), nullptr, 0,
                                 nullptr);
        return 0;
      }
    }
    // Runs after the whole paragraph has passed the font check, so a Type 3 font is reported ahead
    // of a transformation. The quiet flag suppresses the message here, not the refusal.
    for (CPDF_TextObject* pText : pArrs->textObjects) {
      if (!IsTextObjectTransformed(pText)) continue;
      if (!context.quiet) {
        CFX_WideString text;
        if (context.app) context.app->LoadLangString(text, "Quillon", kTransformedTextMessage);
        if (IReader_UIMgr* pUIMgr = context.app ? context.app->GetUIMgr() : nullptr)
          pUIMgr->ShowMessageBox(text.c_str(), 16, CFX_WideString(), nullptr, 0, nullptr);
      }
      return 0;
    }
    // New objects will later go in at the last old one. A paragraph without text keeps a null
    // position, which ResolveInsertPosition fills at commit.
    if (!pArrs->textObjects.empty()) {
      pArrs->insertPosition = pArrs->listPositions.back();
      ComputeObjectBoxes(pArrs.get(), context.sysFonts);
    }
    // Paragraphs without text are added too, otherwise the later ones would no longer match their
    // contexts.
    m_Arrs.push_back(pArrs.release());
  }
  return 1;
}

// Leaves the font's index under its text object, for the width calculation. The font type is
// written before the Type 3 return, because the caller's refusal depends on it.
void CPDE_CE_ParaRichEdit::RegisterTextObjectFont(CPDF_TextObject* pText, IPDE_SysFont* pSysFonts,
                                                  IPDE_FormatTools* pTools, int* pFontType) {
  CPDF_Font* pFont = pText ? pText->GetFont() : nullptr;
  if (!pFont) return;
  if (pFontType) *pFontType = pFont->GetFontType();
  if (pFont->IsType3Font()) return;
  CFX_WideString display = Widen(FontLabel(pFont));
  if (pSysFonts) display = pSysFonts->FindFaceName(display);
  CFX_WideString family;
  FontFaceForDisplay(display, family, pSysFonts, IsFontBold(pFont), IsFontItalic(pFont));
  // A family for which the format tools return -1 has its base font name noted once, however many
  // objects use it.
  if (pTools && pTools->SelectFontName(family) == -1) {
    const CFX_ByteString& base = pFont->GetBaseFont();
    if (std::find(m_ExtraFontNames.begin(), m_ExtraFontNames.end(), base) == m_ExtraFontNames.end())
      m_ExtraFontNames.push_back(base);
  }
  const CFX_SubstFont* pSubst = pFont->GetSubstFont();
  const int32_t charset = pSubst ? pSubst->m_Charset : kAnyCharset;
  // Embedded fonts may share a base name yet encode differently, so the key adds a star and the
  // dictionary's object number: "ABCDEF+Serif" in object 17 becomes "ABCDEF+Serif*17".
  // FillFormatInfo cuts the name at the star again for display.
  CFX_ByteString key = pFont->GetBaseFont();
  const int32_t special = pFont->IsType3Font() || pFont->IsEmbedded() ? 1 : 0;
  if (special) {
    CPDF_Dictionary* pDict = pFont->GetFontDict();
    if (pDict && !pDict->GetString("Encoding").IsEmpty()) {
      key += "*";
      key += CFX_ByteString::FormatInteger(static_cast<int>(pDict->GetObjNum()));
    }
  }
  FontKeyRecord record;
  record.fontKey = Widen(key);
  record.fontIndex = m_pFontMap ? m_pFontMap->AddFontByPDFFont(pFont, key, charset, 0) : -1;
  record.special = special;
  m_FontKeysByName.emplace(family, record);
  m_FontKeysByObject[pText] = record;
}

// Accepts upright, unskewed horizontal text, which the line-based edit can represent. No matrix
// means no transformation.
int CPDE_CE_ParaRichEdit::IsTextObjectTransformed(const CPDF_TextObject* pText) {
  const float* m = pText ? pText->m_TextState.GetMatrix() : nullptr;
  if (!m) return 0;
  const float a = m[0], b = m[1], c = m[2], d = m[3];
  const float fs = pText->GetFontSize();
  const CPDF_Font* pFont = pText->GetFont();
  if (std::fabs(a) > 1.1f && std::fabs(b) > 0.1f && std::fabs(c) > 0.1f && std::fabs(d) > 1.1f) return 1;
  if (pFont && pFont->IsCIDFont() && pFont->IsVertWriting()) return 1;
  // Equal scales of opposite sign are a mirror image, as in {1, 0, 0, -1}.
  if (std::fabs(a) > 0.1f && std::fabs(d) > 0.1f && a == -d) return 1;
  // Both products negative means text turned by 180 degrees. A negative size cancels a negative
  // matrix: size -12 with a and d of -1 gives 12 twice and passes.
  if (a * fs < 0 && d * fs < 0) return 1;
  // Catches slanted text and quarter turns: {12, 0, 2.5, 12} and {0, 12, -12, 0} are both refused.
  if (std::fabs(c) > 0.1f) return 1;
  return 0;
}

// Two failures are kept apart: an empty result means there is no character here, as with a kerning
// entry, while U+FFFF means a character without a known Unicode value. ComputeObjectBoxes skips
// the first and still measures the second.
void CPDE_CE_ParaRichEdit::GetUnicodeOfChar(CFX_WideString& out, const CPDF_TextObject* pText, int nChar) const {
  out.Empty();
  if (!pText || nChar < 0 || nChar >= pText->CountItems()) return;
  const DWORD code = pText->GetCharCodes()[static_cast<size_t>(nChar)];
  if (code == PDF_TEXT_KERNING) return;
  const CPDF_Font* pFont = pText->GetFont();
  if (!pFont) return;
  if (pFont->IsUnicodeCompatible()) {
    out = pFont->UnicodeFromCharCode(code);
    if (out.IsEmpty()) out = CFX_WideString(static_cast<FX_WCHAR>(0xFFFF));
    return;
  }
  if (code > 254) {
    out = CFX_WideString(static_cast<FX_WCHAR>(0xFFFF));
    return;
  }
  if (pFont->IsType3Font() || pFont->IsEmbedded()) {
    out = pFont->UnicodeFromCharCode(code);
    if (out.IsEmpty()) out = CFX_WideString(static_cast<FX_WCHAR>(0xFFFF));
    return;
  }
  const CFX_SubstFont* pSubst = pFont->GetSubstFont();
  // With charset 2 the code itself serves as the character, so 0x41 gives U+0041.
  if (pSubst && pSubst->m_Charset == 2)
    out = CFX_WideString(static_cast<FX_WCHAR>(code));
  else
    out = CFX_WideString(static_cast<FX_WCHAR>(0xFFFF));
}

// The maps are keyed by index into textObjects, and readingOrder and lines hold the same indexes.
// Each object gets a glyph box, from descent to ascent, and a baseline box, whose bottom is the
// baseline itself.
void CPDE_CE_ParaRichEdit::ComputeObjectBoxes(ParaRichEditArrs* pArrs, IPDE_SysFont*) {
  if (!pArrs || pArrs->textObjects.empty()) return;
  PageObjectList objects(pArrs->textObjects.begin(), pArrs->textObjects.end());
  ObjectIndexList order;
  TextLineGroups groups;
  GroupTextLines(objects, 0, static_cast<int>(objects.size()) - 1, order, false, true, &groups);
  pArrs->readingOrder.assign(order.begin(), order.end());
  for (const ObjectIndexList& g : groups) pArrs->lines.emplace_back(g.begin(), g.end());
  bool bFirst = true;
  for (int index : pArrs->readingOrder) {
    CPDF_TextObject* pText = pArrs->textObjects[static_cast<size_t>(index)];
    const float fs = ObjectFontSize(pText);
    const float ascent = GetFontAscent(pText->GetFont()) * fs / 1000.0f;
    const float descent = GetFontDescent(pText->GetFont()) * fs / 1000.0f;
    const int32_t nFont = ObjectFontIndex(pText);
    CFX_FloatRect glyph, baseline;
    float maxAscent = 0;
    bool any = false;
    for (int i = 0; i < pText->CountItems(); ++i) {
      CFX_WideString text;
      GetUnicodeOfChar(text, pText, i);
      if (text.IsEmpty()) continue;
      CPDF_TextObjectItem item;
      pText->GetItemInfo(i, &item);
      const float x = item.m_OriginX, y = item.m_OriginY;
      const float w = CharWidth(pText, nFont, item.m_CharCode);
      // For y = 100, size 12, ascent 750 and descent -250 this box runs from 97 to 109, and the
      // baseline box from 100 to 109.
      const CFX_FloatRect box(x, y + descent, x + w, y + ascent);
      if (!any) {
        glyph = box;
        baseline = CFX_FloatRect(box.left, y, box.right, box.top);
        maxAscent = box.top - y;
        any = true;
        continue;
      }
      glyph.Union(box);
      baseline.left = std::min(baseline.left, box.left);
      baseline.right = std::max(baseline.right, box.right);
      baseline.bottom = std::min(baseline.bottom, y);
      baseline.top = std::max(baseline.top, box.top);
      maxAscent = std::max(maxAscent, box.top - y);
    }
    // Without a measurable character the object's own rectangle serves as the basis, so that each
    // index in the reading order has entries in the maps.
    if (!any) {
      const CFX_FloatRect bbox = pText->GetRect();
      glyph = bbox;
      baseline = CFX_FloatRect(bbox.left, bbox.bottom + descent, bbox.right, bbox.top);
      maxAscent = bbox.top - (bbox.bottom + descent);
    }
    pArrs->glyphBoxes[index] = glyph;
    pArrs->baselineBoxes[index] = baseline;
    pArrs->ascents[index] = maxAscent;
    pArrs->renderModes[pText] = pText->m_TextState.GetObject() ? pText->m_TextState->m_TextMode : PDFTEXT_FILL;
    // The first box seeds the rectangle; a union would mix in whatever it held before.
    if (bFirst)
      pArrs->contentRect = glyph;
    else
      pArrs->contentRect.Union(glyph);
    bFirst = false;
  }
}

// Needs the arrays of LoadParagraphs. Old edits are released first, so it can be called again for
// the same run.
void CPDE_CE_ParaRichEdit::BuildEdits(int bWiden) {
  ReleaseEdits();
  m_pEditComb = IFX_EditCombiation::NewEditCombiation();
  if (!m_pEditComb) return;
  m_pEditComb->SetOprNotify(this);
  const int n = CountParagraphs();
  for (int i = 0; i < n && i < static_cast<int>(m_Arrs.size()); ++i) {
    ParaRichEditArrs* pArrs = m_Arrs[static_cast<size_t>(i)];
    const ParaEditContext& context = m_Contexts[static_cast<size_t>(i)];
    // With no objects to measure, the rectangle stored with the paragraph takes the place of the
    // computed one.
    if (pArrs->textObjects.empty()) {
      pArrs->contentRect = context.paragraph.rect;
      pArrs->plateRect = context.paragraph.rect;
    }
    InitPlateRect(context.page, pArrs, i == n - 1);
    IFX_Edit* pEdit = CreateParagraphEdit(context.page, pArrs, context, bWiden);
    if (!pEdit) continue;
    m_pEditComb->AddEdit(pEdit);
    FillEdit(context, pArrs, pEdit);
  }
  if (!m_pSpellCheck) m_pSpellCheck = std::make_unique<CPDE_AnnotSpellCheck>(m_pApp, u"TOUCHUP");
}

// The last paragraph may grow down to the page's bottom edge; the others end at their own content.
void CPDE_CE_ParaRichEdit::InitPlateRect(CPDF_Page* pPage, ParaRichEditArrs* pArrs, int bLast) {
  if (!pArrs) return;
  pArrs->plateRect = pArrs->contentRect;
  pArrs->plateRect.right += 1;
  if (bLast && pPage) pArrs->plateRect.bottom = pPage->GetPageBBox().bottom;
}

IFX_Edit* CPDE_CE_ParaRichEdit::CreateParagraphEdit(CPDF_Page*, ParaRichEditArrs* pArrs, const ParaEditContext& context,
                                                     int bWiden) {
  if (!m_pFontMap || !pArrs) return nullptr;
  const int32_t nDefault = m_pFontMap->FindOrAddFont("Helvetica", 1, 0, 1, 0, 0);
  IFX_Edit* pEdit = IFX_Edit::NewEdit();
  if (!pEdit) return nullptr;
  pEdit->SetNotify(this);
  // If the default font cannot be added, a negative index is raised to 0, the map's first entry.
  pEdit->SetFontMap(m_pFontMap, std::max(0, nDefault));
  CFX_FloatRect plate = pArrs->plateRect;
  if (bWiden) plate.right = context.pageBox.right;
  pEdit->SetPlateRect(plate, 1, 0);
  pEdit->SetAlignmentH(0, 1);
  pEdit->SetAlignmentV(0, 1);
  pEdit->SetMultiLine(1, 1);
  pEdit->SetOprNotify(this);
  pEdit->EnableOprNotify(1);
  pEdit->SetAutoReturn(1, 1);
  pEdit->SetRichText(1, 1);
  pEdit->Initialize();
  auto* pCaret = new CPWL_Caret();
  CPWL_CreateParam cp;
  cp.rect = pArrs->contentRect;
  cp.systemHandler = context.systemHandler;
  cp.provider = this;
  cp.flags = kCaretFlags;
  cp.attachedHWnd = context.window;
  pCaret->Create(cp);
  // Each paragraph has its own caret window, hidden at first.
  pCaret->SetCaret(false, CFX_PointF(), CFX_PointF());
  pArrs->caretWindow = pCaret;
  return pEdit;
}

// Lines are converted in order, because each is placed relative to the boxes of the one before,
// carried along in the line context.
void CPDE_CE_ParaRichEdit::FillEdit(const ParaEditContext& context, ParaRichEditArrs* pArrs, IFX_Edit* pEdit) {
  if (!pArrs || !pEdit || pArrs->baselineBoxes.empty() || pArrs->textObjects.empty()) return;
  LineContext lc;
  lc.Reset();
  if (!pArrs->readingOrder.empty()) {
    auto it = pArrs->baselineBoxes.find(pArrs->readingOrder.front());
    if (it != pArrs->baselineBoxes.end()) lc.prevObjectBox = it->second;
  }
  for (size_t l = 0; l < pArrs->lines.size(); ++l) {
    CFX_FloatRect box;
    ComputeLineBox(box, context, pArrs, pArrs->lines[l], 0, 1);
    lc.curLineBox = box;
    // The first line has no predecessor and is compared with itself.
    if (l == 0) lc.prevLineBox = box;
    ConvertLineToWords(pArrs, context, pArrs->lines[l], lc, pEdit, l == 0 ? 1 : 0);
    lc.prevLineBox = lc.curLineBox;
  }
  pArrs->contentRect = pEdit->GetContentRect();
  // From here the rectangles follow the edit's layout instead of the object boxes. The margin of
  // 0.1 leaves a little room beside the longest line, so a plate ending at 301 ends at 301.1.
  CFX_FloatRect plate = pEdit->GetPlateRect();
  plate.Union(pArrs->contentRect);
  plate.bottom -= 0.1f;
  plate.right += 0.1f;
  pEdit->SetPlateRect(plate, 0, 0);
  pArrs->plateRect = plate;
  // The insertions made by loading leave the edit's undo history, so undo cannot take the loaded
  // text away.
  pEdit->ResetUndo();
  // A single line in a single paragraph gets room up to the page's right edge, so typing lengthens
  // it before it wraps.
  if (pArrs->lines.size() == 1 && CountParagraphs() == 1) {
    plate.right = context.pageBox.right;
    pEdit->SetPlateRect(plate, 0, 0);
    pArrs->plateRect = plate;
  }
  pEdit->Paint();
  // Comes last, when all words are in and the plate is final.
  pEdit->CaptureLineSpacing();
}
