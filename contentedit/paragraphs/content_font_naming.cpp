/*
 * Turns unit names, page fonts and text objects into the codes, labels and style flags that a
 * formatting interface can show. The functions keep no state between calls and accept a null font,
 * text object or system-font source. FontLabel and IsNotEmbeddedName share the literal
 * "(Embedded)": the first appends it, and FontFaceForDisplay relies on the second to leave such
 * labels whole, so the mark must change in both places.
 */
#include "contentedit/paragraphs/content_font_naming.h"

#include <cmath>

#include "api/IPDE_SysFont.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_SubstFont.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_TextObject.h"

void UnitCodeFromName(const CFX_WideString& name, int& code) {
  static const struct {
    const char16_t* name;
    int code;
  } kUnits[] = {{u"cm", 2}, {u"inch", 1}, {u"pica", 3}, {u"pt", 0}, {u"mm", 4}};
  for (const auto& unit : kUnits) {
    if (name == CFX_WideString(unit.name)) {
      code = unit.code;
      return;
    }
  }
}

int StandardFontFamily(const CFX_ByteString& baseFont, CFX_ByteString& family) {
  auto has = [&baseFont](const char* part) { return baseFont.Find(part) >= 0; };
  // The first matching part wins, so the longer system names must stand before their prefixes:
  // with "Courier" first, "CourierNewPSMT" would count as standard. Parts match anywhere, so
  // "ABCDEF+Helvetica-Bold" gives "Helvetica".
  static const struct {
    const char* part;
    const char* family;  // null: a system font, not a standard one
  } kTests[] = {{"CourierNew", nullptr},      {"Courier New", nullptr},     {"Courier", "Courier"},
                {"Helvetica", "Helvetica"},   {"Symbol", "Symbol"},         {"TimesNewRoman", nullptr},
                {"Times New Roman", nullptr}, {"Times", "Times Roman"},     {"ZapfDingbats", "ZapfDingbats"}};
  for (const auto& test : kTests) {
    if (!has(test.part)) continue;
    if (!test.family) return 0;
    family = test.family;
    return 1;
  }
  return 0;
}

CFX_ByteString FontLabel(const CPDF_Font* pFont) {
  if (!pFont) return CFX_ByteString();
  CFX_ByteString label = pFont->GetBaseFont();
  // A standard font keeps its bare name even when embedded. An embedded horizontal CID font named
  // "Foo" becomes "Foo+Horizontal(Embedded)".
  if (pFont->IsStandardFont() || (!pFont->IsType3Font() && !pFont->IsEmbedded())) return label;
  if (pFont->IsCIDFont()) label += pFont->IsVertWriting() ? "+Vertical" : "+Horizontal";
  if (pFont->IsType3Font() || pFont->IsEmbedded()) label += "(Embedded)";
  return label;
}

bool IsNotEmbeddedName(const CFX_WideString& name) {
  return name.Find(u"(Embedded)") < 0;
}

void FontFaceForDisplay(const CFX_WideString& name, CFX_WideString& face, IPDE_SysFont* pSysFont, bool bBold,
                        bool bItalic) {
  CFX_WideString lookup = name;
  const bool styled = (bBold || bItalic) && IsNotEmbeddedName(name);
  if (styled) {
    // A comma takes precedence over a hyphen, so "A-B,Bold" is cut to "A-B" and not to "A".
    FX_STRSIZE cut = name.Find(u',');
    if (cut < 0) cut = name.Find(u'-');
    if (cut >= 0) lookup = name.Left(cut);
  }
  face = pSysFont ? pSysFont->FindFaceName(lookup) : lookup;
  if (styled && (face == CFX_WideString(u"Times") || face == CFX_WideString(u"Times-Roman")))
    face = CFX_WideString(u"Times Roman");
}

bool IsFontBold(const CPDF_Font* pFont) {
  const CFX_Font* pFace = pFont ? pFont->GetFont() : nullptr;
  if (!pFace) return false;
  if (pFace->IsBold()) return true;
  if (!pFont->IsEmbedded()) {
    // When a substitute exists its weight alone decides, and the face name below is not consulted.
    if (const CFX_SubstFont* pSubst = pFace->GetSubstFont()) return pSubst->m_Weight >= 700;
  }
  return pFace->GetFaceName().Find(" Bold") >= 0;
}

bool IsFontItalic(const CPDF_Font* pFont) {
  if (!pFont) return false;
  if (const CFX_Font* pFace = pFont->GetFont(); pFace && pFace->IsItalic()) return true;
  // Some faces leave the style flag clear and name the style only; the face
  // name is the family followed by the style name.
  if (const CFX_Font* pFace = pFont->GetFont()) {
    // Cutting off the family first keeps a family name that itself contains "italic" from counting
    // as a style.
    CFX_ByteString style = pFace->GetFaceName().Mid(pFace->GetFamilyName().GetLength());
    style.MakeLower();
    if (style.Find("italic") >= 0) return true;
  }
  return (pFont->GetFlags() & PDFFONT_ITALIC) != 0;
}

int TextRenderModeOf(const CPDF_TextObject* pText) {
  const CPDF_TextStateData* ts = pText ? pText->m_TextState.GetObject() : nullptr;
  if (!ts) return PDFTEXT_FILL;
  if (ts->m_TextMode != PDFTEXT_FILL_STROKE) return ts->m_TextMode;
  // Without a graphics state the width is 1, the PDF default.
  float w = pText->m_GraphState.GetObject() ? pText->m_GraphState->m_LineWidth : 1.0f;
  if (ts->m_Matrix[0] != 1 || ts->m_Matrix[3] != 1) {
    const float x = w * ts->m_Matrix[0];  // x of (w, 0) through the matrix
    if (std::fabs(x) >= 0.001f) w = x;
  }
  // At font size 12 a width of 0.343 gives 12.005, within 0.01, so the result is 11; a width of
  // 0.35 gives 12.25 and stays fill-and-stroke.
  return std::fabs(w * 35 - ts->m_FontSize) < 0.01f ? 11 : PDFTEXT_FILL_STROKE;
}

bool TextIsAllSpaces(const CPDF_TextObject* pText) {
  if (!pText) return false;
  const CPDF_Font* pFont = pText->GetFont();
  if (!pFont || !pFont->IsUnicodeCompatible()) return false;
  for (DWORD code : pText->GetCharCodes()) {
    // Kerning entries sit among the codes but draw nothing, so they must not break a run of
    // spaces.
    if (code == PDF_TEXT_KERNING) continue;
    if (pFont->UnicodeFromCharCode(code) != CFX_WideString(u" ")) return false;
  }
  return true;
}
