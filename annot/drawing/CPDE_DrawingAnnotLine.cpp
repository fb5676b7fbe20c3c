/*
 * Keeps a line comment's geometry, leaders and caption flag in its annotation dictionary and turns
 * them into a drawn appearance, XFDF attributes and registry defaults. The getters and setters
 * read and write the dictionary directly, so the leader points are worked out afresh from "L",
 * "LL" and "LLE" on each call. ResetAppearance pulls these together: it builds the content text
 * and the bounding box side by side, appends the caption last, writes the stream and only then
 * adds the caption's fonts to it. Setters and ImportXFDF's own steps change keys without calling
 * ResetAppearance, so a caller who wants the change drawn has to call it afterwards.
 */
#include "annot/drawing/CPDE_DrawingAnnotLine.h"

#include <algorithm>
#include <cmath>

#include "annot/drawing/drawing_appearance.h"
#include "annot/drawing/drawing_endings.h"
#include "annot/drawing/drawing_geometry.h"
#include "annot/drawing/drawing_xfdf.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_RegistryManager.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Stream.h"
#include "text/controls/CPWL_CreateParam.h"
#include "text/controls/CPWL_Edit.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

CFX_PointF Plus(const CFX_PointF& a, const CFX_PointF& v, float k) {
  return CFX_PointF(a.x + v.x * k, a.y + v.y * k);
}

// "%.3f %.3f <op>\n".
CFX_ByteString PointOperator(const CFX_PointF& p, const char* op) {
  // Formatting in the C locale keeps the decimal sign a dot, which PDF content syntax requires
  // whatever the user's locale is.
  return CFX_ByteString(FX_FormatCLocale("%.3f %.3f %s\n", p.x, p.y, op).c_str());
}

// The count is the array's length before the caller wrote anything, so calls must come in rising
// index order. With a count of 1, index 0 is replaced and index 1 is appended.
void WriteArrayNumber(CPDF_Array* pArray, DWORD index, float value, DWORD count) {
  if (count > index)
    pArray->SetAt(index, new CPDF_Number(value));
  else
    pArray->AddNumber(value);
}

// The caption colour: each stroke byte XOR 0xA5, inverted.
PWL_Color CaptionColor(COLORREF color) {
  // A byte of 0xA5 gives 1.0 and 0x5A gives 0.0. A black stroke (byte 0) gives 1 - 165/255, about
  // 0.35, so its caption is dark grey. The lowest byte of a COLORREF is red, hence the order of
  // the shifts below.
  auto part = [](int byte) { return 1.0f - static_cast<float>(byte ^ 0xA5) / 255.0f; };
  return PWL_Color(COLORTYPE_RGB, part(color & 0xFF), part((color >> 8) & 0xFF),
                   part((color >> 16) & 0xFF));
}

}  // namespace

CPDE_DrawingAnnotLine::CPDE_DrawingAnnotLine(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage)
    : CPDE_MarkupAnnot(pPDFAnnot, pPage), m_pDict(GetAnnotDict()), m_pOwnerPage(pPage) {}

CPDE_DrawingAnnotLine::~CPDE_DrawingAnnotLine() = default;

CPDF_Array* CPDE_DrawingAnnotLine::GetLineArray() {
  return m_pDict ? m_pDict->GetArray("L") : nullptr;
}

// Ownership of the array passes to this method: the dictionary takes it, or it is released here
// when there is no dictionary. The caller must not release it.
void CPDE_DrawingAnnotLine::SetLineArray(CPDF_Array* pArray) {
  if (m_pDict)
    m_pDict->SetAt("L", pArray);
  else if (pArray)
    pArray->Release();
}

// Leaves an existing end point alone and pads a shorter array with zeros to four numbers. An empty
// array becomes x, y, 0, 0; one of three numbers keeps its third and gains a single 0. All tests
// use the length from before the writes.
void CPDE_DrawingAnnotLine::SetStartPoint(float x, float y) {
  if (!m_pDict) return;
  CPDF_Array* pArray = GetLineArray();
  const bool bNew = !pArray;
  if (bNew) pArray = new CPDF_Array;
  const DWORD n = pArray->GetCount();
  WriteArrayNumber(pArray, 0, x, n);
  WriteArrayNumber(pArray, 1, y, n);
  if (n < 3) pArray->AddNumber(0);
  if (n < 4) pArray->AddNumber(0);
  if (bNew) m_pDict->SetAt("L", pArray);
}

// The start's slots must exist before indexes 2 and 3 can be appended, so missing ones are filled
// with zeros first. An empty array becomes 0, 0, x, y; one of three numbers has its third replaced
// and y appended.
void CPDE_DrawingAnnotLine::SetEndPoint(float x, float y) {
  if (!m_pDict) return;
  CPDF_Array* pArray = GetLineArray();
  const bool bNew = !pArray;
  if (bNew) pArray = new CPDF_Array;
  const DWORD n = pArray->GetCount();
  if (n == 0) pArray->AddNumber(0);
  if (n < 2) pArray->AddNumber(0);
  WriteArrayNumber(pArray, 2, x, n);
  WriteArrayNumber(pArray, 3, y, n);
  if (bNew) m_pDict->SetAt("L", pArray);
}

// Coordinates missing from a short or absent array read as 0, so the caller cannot tell them from
// a real 0.
void CPDE_DrawingAnnotLine::GetStartPoint(CFX_PointF& point) {
  point = CFX_PointF();
  CPDF_Array* pArray = GetLineArray();
  if (pArray && pArray->GetCount() > 0) point.x = pArray->GetNumber(0);
  if (pArray && pArray->GetCount() > 1) point.y = pArray->GetNumber(1);
}

void CPDE_DrawingAnnotLine::GetEndPoint(CFX_PointF& point) {
  point = CFX_PointF();
  CPDF_Array* pArray = GetLineArray();
  if (pArray && pArray->GetCount() > 2) point.x = pArray->GetNumber(2);
  if (pArray && pArray->GetCount() > 3) point.y = pArray->GetNumber(3);
}

float CPDE_DrawingAnnotLine::GetLeaderLength() {
  return m_pDict ? m_pDict->GetNumber("LL") : 0;
}

float CPDE_DrawingAnnotLine::GetLeaderExtension() {
  return m_pDict ? m_pDict->GetNumber("LLE") : 0;
}

// Gives a vector at right angles to the line; the sign of "LL" picks the side. Callers therefore
// multiply it by the absolute leader length, since using the signed one would flip the side back.
// When both ends coincide the vector stays zero and the leader points fall on the ends themselves.
CFX_PointF CPDE_DrawingAnnotLine::LeaderDirection() {
  CFX_PointF s, e;
  GetStartPoint(s);
  GetEndPoint(e);
  CFX_PointF d(e.x - s.x, e.y - s.y);
  if (std::sqrt(d.x * d.x + d.y * d.y) > 0) DrawingTool_Normalize(d);
  CFX_PointF out;
  const float quarter = 1.5707963705062866f;
  return DrawingTool_RotateVector(out, d, GetLeaderLength() >= 0 ? quarter : -quarter);
}

void CPDE_DrawingAnnotLine::GetLeaderStart(CFX_PointF& point) {
  CFX_PointF s;
  GetStartPoint(s);
  point = Plus(s, LeaderDirection(), std::fabs(GetLeaderLength()));
}

void CPDE_DrawingAnnotLine::GetLeaderEnd(CFX_PointF& point) {
  CFX_PointF e;
  GetEndPoint(e);
  point = Plus(e, LeaderDirection(), std::fabs(GetLeaderLength()));
}

// The extension goes on past the leader on the same side: "LL" of -10 with "LLE" of 3 puts the
// point 13 units from the start, on the side for negative lengths.
void CPDE_DrawingAnnotLine::GetLeaderExtensionStart(CFX_PointF& point) {
  CFX_PointF s;
  GetStartPoint(s);
  point = Plus(s, LeaderDirection(), std::fabs(GetLeaderLength()) + GetLeaderExtension());
}

void CPDE_DrawingAnnotLine::GetLeaderExtensionEnd(CFX_PointF& point) {
  CFX_PointF e;
  GetEndPoint(e);
  point = Plus(e, LeaderDirection(), std::fabs(GetLeaderLength()) + GetLeaderExtension());
}

// The point given back is the end with the larger x, or the start when both have the same x.
void CPDE_DrawingAnnotLine::GetCenter(float& x, float& y) {
  CFX_PointF s, e;
  GetStartPoint(s);
  GetEndPoint(e);
  const CFX_PointF& anchor = e.x > s.x ? e : s;
  x = anchor.x;
  y = anchor.y;
}

void CPDE_DrawingAnnotLine::SetCaption(int bCaption) {
  if (m_pDict) m_pDict->SetAtBoolean("Cap", bCaption ? TRUE : FALSE);
}

// Returns 0 and leaves bCaption untouched when "Cap" is absent, so callers set their own default
// first.
int CPDE_DrawingAnnotLine::GetCaption(int& bCaption) {
  if (!m_pDict || !m_pDict->KeyExist("Cap")) return 0;
  bCaption = m_pDict->GetBoolean("Cap") ? 1 : 0;
  return 1;
}

CFX_WideString CPDE_DrawingAnnotLine::GetCaptionText() {
  return GetContents();
}

void CPDE_DrawingAnnotLine::SetCaptionText(const CFX_WideString& text) {
  if (!m_pDict) return;
  // Empty text removes the key instead of storing an empty string.
  if (text.IsEmpty())
    m_pDict->RemoveAt("Contents");
  else
    SetContents(text);
}

int CPDE_DrawingAnnotLine::LoadInLineTextDefault(IReader_RegistryManager* pRegistry,
                                                 const CFX_WideString& section) {
  return pRegistry ? pRegistry->GetInt(section.c_str(), u"InLineText", 0) : 0;
}

// A line without "Cap" is stored as 0, the same value LoadInLineTextDefault falls back to.
void CPDE_DrawingAnnotLine::SaveInLineTextDefault(IReader_RegistryManager* pRegistry,
                                                  const CFX_WideString& section) {
  int bCaption = 0;
  GetCaption(bCaption);
  if (pRegistry) pRegistry->WriteInt(section.c_str(), u"InLineText", bCaption);
}

// Needs the normal appearance stream to exist already, as the fonts are entered in that stream's
// own resources. The collected list is emptied on both ways out, so its entries are used at most
// once.
void CPDE_DrawingAnnotLine::AddCaptionFontResources() {
  CPDF_Dictionary* pAP = m_pDict ? m_pDict->GetDict("AP") : nullptr;
  CPDF_Stream* pStream = pAP ? pAP->GetStream("N") : nullptr;
  CPDF_Dictionary* pStreamDict = pStream ? pStream->GetDict() : nullptr;
  if (!pStreamDict || !m_pCaptionFonts) {
    if (m_pCaptionFonts) m_pCaptionFonts->RemoveAll();
    return;
  }
  // Dictionaries are created only where missing, so resources already in the stream are kept.
  CPDF_Dictionary* pResources = pStreamDict->GetDict("Resources");
  if (!pResources) {
    pResources = new CPDF_Dictionary;
    pStreamDict->SetAt("Resources", pResources);
  }
  CPDF_Dictionary* pFonts = pResources->GetDict("Font");
  if (!pFonts) {
    pFonts = new CPDF_Dictionary;
    pResources->SetAt("Font", pFonts);
  }
  CPDF_Document* pDoc = GetPDFDocument();
  for (int i = 0; i < m_pCaptionFonts->GetSize(); ++i) {
    const CFX_Edit_FontResource& entry = m_pCaptionFonts->GetAt(i);
    CPDF_Dictionary* pFontDict = entry.pFont ? entry.pFont->GetFontDict() : nullptr;
    if (!pFontDict || entry.sAlias.IsEmpty() || !pDoc) continue;
    // A font dictionary without an object number cannot be referenced, so a clone is added to the
    // document as an indirect object and the original stays with its font. The alias is the
    // resource name under which the stream finds the font.
    const DWORD objnum = pFontDict->GetObjNum() ? pFontDict->GetObjNum()
                                                : pDoc->AddIndirectObject(pFontDict->Clone());
    pFonts->SetAtReference(entry.sAlias.AsStringView(), pDoc, objnum);
  }
  m_pCaptionFonts->RemoveAll();
}

// Lays the text out in a temporary edit control at the origin, then places it on the middle of the
// line, turned to the line's slope. On an early return neither content nor box has changed.
// m_pCaptionFonts must exist beforehand, since the edit control is given it along with the text
// request.
void CPDE_DrawingAnnotLine::AppendCaption(CFX_ByteString& content, CFX_FloatRect& box,
                                          const CFX_PointF& ls, const CFX_PointF& le,
                                          COLORREF color) {
  IPDE_PEDocument* pDoc = m_pOwnerPage ? m_pOwnerPage->GetDocument() : nullptr;
  IPDE_App* pApp = pDoc ? pDoc->GetApp() : nullptr;
  CPWL_FontMap* pFontMap = pApp ? pApp->GetFontMap(GetPDFDocument()) : nullptr;
  if (!pFontMap) return;
  int32_t nFont = pFontMap->FindOrAddFont("Helvetica", 1, 0, 1, 0, 0);
  if (nFont < 0) nFont = 0;
  CPWL_CreateParam cp;
  cp.rect = CFX_FloatRect(0, 0, 0, 0);
  cp.fontMap = pFontMap;
  cp.fontIndex = nFont;
  cp.fontSize = 15.0f;
  cp.flags = 0x4000091;
  cp.textColor = CaptionColor(color);
  CPWL_Edit edit;
  edit.Create(cp);
  edit.SetCharSpace(0.0f, true);
  edit.SetHorzScale(100, true);
  edit.SetText(GetCaptionText());
  const CFX_FloatRect content_rect = edit.GetContentRect();
  const CFX_PointF m((ls.x + le.x) / 2, (ls.y + le.y) / 2);
  CFX_FloatRect caption = content_rect;
  caption.Translate(m.x, m.y);
  const CFX_PointF dir(le.x - ls.x, le.y - ls.y);
  // Rounding can push the cosine just past 1, where acos would give NaN, hence the clamp. acos
  // covers only 0 to pi, so a line running downwards takes the negative angle: direction (0, -5)
  // gives 1.571, then -1.571.
  float a = std::acos(std::clamp(DrawingTool_CosAngle(dir, CFX_PointF(1, 0)), -1.0f, 1.0f));
  if (dir.y < 0) a = -a;
  const CFX_ByteString text = edit.GetTextAppearanceStream(CFX_PointF(0, 0), m_pCaptionFonts.get());
  edit.Destroy();
  // A NaN passes through the clamp unchanged, so the angle is tested before it can reach the
  // content text.
  if (text.IsEmpty() || !std::isfinite(a)) return;
  // The matrix turns by the angle and then moves the origin to the middle of the line. No q and Q
  // are put around it here, so anything appended later would be drawn in the turned coordinates;
  // the caption has to stay the last part of the content.
  content += FX_FormatCLocale("%.3f %.3f %.3f %.3f %.3f %.3f cm ", std::cos(a), std::sin(a),
                              -std::sin(a), std::cos(a), m.x, m.y)
                 .c_str();
  content += text;
  CFX_FloatRect turned;
  DrawingTool_RotatedRectBounds(turned, caption.left, caption.right, caption.bottom, caption.top,
                                a);
  if (DrawingTool_IsFiniteRect(turned)) box.Union(turned);
}

void CPDE_DrawingAnnotLine::ResetAppearance() {
  if (!m_pDict) return;
  CFX_PointF s, e, ls, le, xs, xe;
  GetStartPoint(s);
  GetEndPoint(e);
  // Coinciding or non-finite ends have no usable direction; the existing appearance and Rect are
  // then left as they were.
  if (s == e || !std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(e.x) ||
      !std::isfinite(e.y))
    return;
  GetLeaderStart(ls);
  GetLeaderEnd(le);
  GetLeaderExtensionStart(xs);
  GetLeaderExtensionEnd(xe);
  COLORREF color = 0;
  GetColor(color);
  CFX_ByteString content = drawing::ColorOperator(color, "RG", " ");
  COLORREF fill = 0;
  const bool bFill = drawing::FillOf(this, fill);
  if (bFill) content += drawing::ColorOperator(fill, "rg", " ");
  const int w = drawing::WidthOf(this);
  content += FX_FormatCLocale("%d w\n0 J 0 j\n", w).c_str();
  int style = 1;
  GetBorderStyle(style);
  if (style == 2) content += drawing::DashOperator(this);
  const int opacity = drawing::OpacityOf(this, 96);
  if (opacity != 100) content += FX_FormatCLocale("/%s gs ", kDrawingTool_GStateName).c_str();

  // The box starts as the single point s and grows to take in the other end and the four leader
  // points, so it covers the leaders whichever side they are on.
  CFX_FloatRect box(s.x, s.y, s.x, s.y);
  for (const CFX_PointF& p : {e, ls, le, xs, xe}) box.UpdateRect(p.x, p.y);
  box.Normalize();
  const float ll = GetLeaderLength();
  const float lle = GetLeaderExtension();
  // Leaders are drawn only if one of the two lengths reaches 0.5. With "LL" at 0.3 and no
  // extension they are skipped, yet the line itself still runs between the shifted points ls and
  // le. Leaders and line form one path, painted by the single S below.
  if ((m_pDict->KeyExist("LL") || m_pDict->KeyExist("LLE")) &&
      (std::fabs(ll) >= 0.5f || std::fabs(lle) >= 0.5f)) {
    content += PointOperator(s, "m");
    content += PointOperator(xs, "l");
    content += PointOperator(e, "m");
    content += PointOperator(xe, "l");
  }
  content += PointOperator(ls, "m");
  content += PointOperator(le, "l");
  content += "S\n";

  // Endings and margins scale with the width plus 3, never less than 4: width 0 or 1 gives 4,
  // width 5 gives 8.
  const int v = w < 1 ? 4 : w + 3;
  float half = 0;
  const float size = DrawingTool_PixelsToHalfPoints(v, half, kDrawingTool_PointUnit) * 5;
  const int nStart = GetLineStartStyle();
  const int nEnd = GetLineEndStyle();
  CFX_ByteString startText, endText;
  // Each ending receives a vector pointing out of the line at its own tip, which is why the two
  // subtractions are reversed.
  CFX_FloatRect startBox = DrawingTool_BuildPaintedEnding(
      nStart, startText, ls, CFX_PointF(ls.x - le.x, ls.y - le.y), size, bFill);
  CFX_FloatRect endBox = DrawingTool_BuildPaintedEnding(
      nEnd, endText, le, CFX_PointF(le.x - ls.x, le.y - ls.y), size, bFill);
  content += startText;
  content += endText;
  float mx = 0, my = 0;
  DrawingTool_PixelsToPoints(v, v, mx, my, kDrawingTool_PointUnit);
  // The points alone ignore stroke thickness, so the boxes are widened by a margin that grows with
  // the width. The minimum size that follows keeps a level or upright line from having a very thin
  // Rect.
  box = drawing::Grown(box, mx, my);
  startBox = drawing::Grown(startBox, mx, my);
  endBox = drawing::Grown(endBox, mx, my);
  float minW = 0, minH = 0;
  DrawingTool_PixelsToPoints(16, 16, minW, minH, kDrawingTool_PointUnit);
  box = drawing::AtLeast(box, minW, minH);
  // An ending that drew nothing (an unknown name) adds nothing.
  if (nStart != 0 && !startText.IsEmpty()) box.Union(startBox);
  if (nEnd != 0 && !endText.IsEmpty()) box.Union(endBox);
  SetRect(box);

  // A fresh list drops aliases from an earlier run. It is created even without a caption, because
  // AppendCaption and AddCaptionFontResources both work on it.
  m_pCaptionFonts = std::make_unique<CFX_Edit_FontArray>();
  int bCaption = 0;
  // While m_bCaptionEditing is set the caption is left out, so another reset is needed after
  // editing for it to show.
  if (GetCaption(bCaption) && bCaption && !m_bCaptionEditing && !GetCaptionText().IsEmpty()) {
    AppendCaption(content, box, ls, le, color);
    // The turned caption can reach beyond the line and its endings, so Rect is set again from the
    // enlarged box.
    SetRect(box);
  }
  drawing::WriteNormalAppearance(this, box, content, opacity);
  // The caption's fonts go into the stream just written (a first
  // appearance had no stream to take them before).
  AddCaptionFontResources();
}

void CPDE_DrawingAnnotLine::ExportXFDF(CXML_Element* pElement) {
  if (!pElement || !m_pDict) return;
  drawing::ExportBorderStyle(this, pElement);
  drawing::ExportWidth(this, pElement);
  drawing::ExportDashes(this, pElement);
  CPDE_MarkupAnnot::ExportXFDF(pElement);
  CPDF_Array* pLine = GetLineArray();
  // Only a complete array is exported. The comma separates x from y, so the numbers need the C
  // locale's dot, as in "10.500000,20.000000".
  if (pLine && pLine->GetCount() == 4) {
    pElement->SetAttrValue("start", CFX_WideString::FromUTF8(FX_FormatCLocale(
                                        "%f,%f", pLine->GetNumber(0), pLine->GetNumber(1))));
    pElement->SetAttrValue("end", CFX_WideString::FromUTF8(FX_FormatCLocale(
                                      "%f,%f", pLine->GetNumber(2), pLine->GetNumber(3))));
  }
  CPDF_Array* pLE = m_pDict->GetArray("LE");
  if (pLE && pLE->GetCount() == 2) {
    pElement->SetAttrValue("head", CFX_WideString::FromUTF8(pLE->GetString(0).AsStringView()));
    pElement->SetAttrValue("tail", CFX_WideString::FromUTF8(pLE->GetString(1).AsStringView()));
  }
  drawing::ExportInteriorColor(this, pElement);
  // Optional keys are written only when present, so an exported file does not turn an unset value
  // into an explicit zero or "no".
  if (m_pDict->KeyExist("LL"))
    pElement->SetAttrValue("leaderLength", drawing::FormatF(m_pDict->GetNumber("LL")));
  if (m_pDict->KeyExist("LLE"))
    pElement->SetAttrValue("leaderExtend", drawing::FormatF(m_pDict->GetNumber("LLE")));
  if (m_pDict->KeyExist("Cap"))
    pElement->SetAttrValue("caption", CFX_WideString(m_pDict->GetBoolean("Cap") ? u"yes" : u"no"));
  if (m_pDict->KeyExist("LLO"))
    pElement->SetAttrValue("leader-offset", drawing::FormatF(m_pDict->GetNumber("LLO")));
  if (m_pDict->KeyExist("CP"))
    pElement->SetAttrValue("caption-style",
                           CFX_WideString::FromUTF8(m_pDict->GetString("CP").AsStringView()));
  CPDF_Array* pCO = m_pDict->GetArray("CO");
  if (pCO && pCO->GetCount() == 2) {
    pElement->SetAttrValue("caption-offset-h", drawing::FormatF(pCO->GetNumber(0)));
    pElement->SetAttrValue("caption-offset-v", drawing::FormatF(pCO->GetNumber(1)));
  }
}

// Attributes that are absent or do not parse leave the matching line keys as they were, so
// importing onto an existing comment merges rather than resets.
void CPDE_DrawingAnnotLine::ImportXFDF(CXML_Element* pElement) {
  if (!pElement || !m_pDict) return;
  CFX_WideString text;
  if (pElement->HasAttr("start")) {
    CFX_WideString start, end;
    pElement->GetAttrValue("start", start);
    pElement->GetAttrValue("end", end);
    float sp[2], ep[2];
    // Both points must parse before "L" is replaced; a good start with a malformed end keeps the
    // old line whole.
    if (!start.IsEmpty() && drawing::ScanNumbers(start, 2, sp) &&
        drawing::ScanNumbers(end, 2, ep)) {
      auto* pLine = new CPDF_Array;
      for (float value : {sp[0], sp[1], ep[0], ep[1]}) pLine->AddNumber(value);
      m_pDict->SetAt("L", pLine);
    }
  }
  drawing::ImportEndings(m_pDict, pElement);
  drawing::ImportInteriorColor(this, pElement);
  auto number = [&](const char* attr, const char* key) {
    CFX_WideString value;
    float n = 0;
    if (pElement->GetAttrValue(attr, value) && drawing::ScanNumbers(value, 1, &n))
      m_pDict->SetAtNumber(key, n);
  };
  number("leaderLength", "LL");
  number("leaderExtend", "LLE");
  // Only "yes", in either letter case, turns the caption on; other text stores false.
  if (pElement->GetAttrValue("caption", text))
    m_pDict->SetAtBoolean("Cap", text.EqualNoCase(u"yes") ? TRUE : FALSE);
  number("leader-offset", "LLO");
  if (pElement->GetAttrValue("caption-style", text)) m_pDict->SetAtName("CP", text.UTF8Encode());
  if (pElement->HasAttr("caption-offset-h")) {
    CFX_WideString h, v;
    pElement->GetAttrValue("caption-offset-h", h);
    pElement->GetAttrValue("caption-offset-v", v);
    float hv[2] = {0, 0};
    // An empty offset counts as acceptable and is simply not added to the array, while a malformed
    // one keeps the old "CO" in place.
    const bool bH = h.IsEmpty() || drawing::ScanNumbers(h, 1, &hv[0]);
    const bool bV = v.IsEmpty() || drawing::ScanNumbers(v, 1, &hv[1]);
    if (bH && bV) {
      auto* pCO = new CPDF_Array;
      if (!h.IsEmpty()) pCO->AddNumber(hv[0]);
      if (!v.IsEmpty()) pCO->AddNumber(hv[1]);
      m_pDict->SetAt("CO", pCO);
    }
  }
  drawing::ImportWidth(this, pElement);
  drawing::ImportDashes(this, pElement);
  drawing::ImportBorderStyle(this, pElement, false);
  CPDE_MarkupAnnot::ImportXFDF(pElement);
}

// The intent outranks the section passed in: a "LineArrow" line saves to kArrowSection whatever
// the caller asked for. With other intents the given section is used, or kSection when it is
// empty.
void CPDE_DrawingAnnotLine::SaveTypeDefaults(IReader_RegistryManager* pRegistry,
                                             const CFX_WideString& section) {
  if (!pRegistry) return;
  CFX_WideString s = section.IsEmpty() ? CFX_WideString(kSection) : section;
  const CFX_ByteString intent = GetIntent();
  if (intent == "LineArrow")
    s = kArrowSection;
  else if (intent == "LineDimension")
    s = kDistanceSection;
  SaveThickness(pRegistry, s);
  SaveBorderType(pRegistry, s);
  int style = 1;
  // The dash pattern is saved only for a dashed border, so saving a solid line leaves the
  // previously stored pattern untouched.
  if (GetBorderStyle(style) && style == 2) SaveDashPattern(pRegistry, s);
  SaveColor(pRegistry, s);
  SaveFillColor(pRegistry, s);
  SaveLineStarting(pRegistry, s);
  SaveLineEnding(pRegistry, s);
  SaveOpacity(pRegistry, s);
  SaveInLineTextDefault(pRegistry, s);
  SaveAuthor(pRegistry, s);
}
