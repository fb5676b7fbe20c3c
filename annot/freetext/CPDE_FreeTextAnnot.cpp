/*
 * Reads, lays out, draws and exchanges free-text annotations of three kinds told apart by "IT".
 * Their properties live in the annotation dictionary and are parsed again on request, except the
 * text colour, which is cached. UpdateAppearance picks a builder by kind: an editor supplies the
 * text and its matrix, the builder settles "Rect" and "RD", and StoreAppearance writes the stream
 * before its resources. Callouts pass through LayoutCallout first, because text box, leader line
 * and page limits depend on one another. XFDF import and export work on the same dictionary
 * entries.
 */
#include "annot/freetext/CPDE_FreeTextAnnot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "annot/freetext/CPDE_FreeTextAnnotEdit.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/freetext/freetext_geometry.h"
#include "annot/freetext/freetext_text.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_RegistryManager.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "text/appearance/PWL_Color.h"

namespace {

// The content stream names this state and StoreAppearance registers it, so both must use the same
// name.
constexpr const char kExtGStateName[] = "QuillonFreetext";

// A COLORREF holds red in the low byte, so 0x0000FF becomes the components 1, 0, 0.
CFX_ByteString ColorOp(COLORREF c, bool bFill) {
  const PWL_Color color(COLORTYPE_RGB, (c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f);
  return PWL_GetColorAppStream(color, bFill ? 1 : 0);
}

// The PDF operator "re" takes a corner, a width and a height, not two corners.
void RectOperands(CFX_ByteTextBuf& buf, const CFX_FloatRect& r) {
  buf << r.left << " " << r.bottom << " " << r.Width() << " " << r.Height();
}

CFX_ByteString FilledRect(const CFX_FloatRect& r, COLORREF color) {
  CFX_ByteTextBuf buf;
  buf << "q\n" << ColorOp(color, true);
  RectOperands(buf, r);
  buf << " re f\nQ\n";
  return buf.GetByteString();
}

// The amounts come in the order left, bottom, right, top, the same as "RD". Too large an amount
// leaves crossed sides; callers that can't accept those pass the result to Collapsed.
CFX_FloatRect Shrunk(const CFX_FloatRect& r, float l, float b, float rr, float t) {
  return CFX_FloatRect(r.left + l, r.bottom + b, r.right - rr, r.top - t);
}

CFX_FloatRect Grown(const CFX_FloatRect& r, float d) { return CFX_FloatRect(r.left - d, r.bottom - d, r.right + d, r.top + d); }

// Sides that crossed meet in the middle, so no negative size leaves here.
CFX_FloatRect Collapsed(CFX_FloatRect r) {
  // Left 10 and right 4 both become 7, which gives width 0 rather than -6.
  if (r.left > r.right)
    r.left = r.right = (r.left + r.right) * 0.5f;
  if (r.bottom > r.top)
    r.bottom = r.top = (r.bottom + r.top) * 0.5f;
  return r;
}

CFX_FloatRect MappedRect(const CFX_Matrix& m, CFX_FloatRect r) {
  m.TransformRect(r);
  return r;
}

// Brings any angle into 0-359, negative ones included: -90 becomes 270.
int NormalizedDegrees(int r) { return ((r % 360) + 360) % 360; }

// The page counts quarter turns; the annotation's "Rotate" is in degrees, hence the factor 90.
int PageRotationOf(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  return pPDFPage ? pPDFPage->GetPageRotation() * 90 : 0;
}

bool Near(float a, float b) { return std::fabs(a - b) < 0.0001f; }

}  // namespace

CPDE_FreeTextAnnot::CPDE_FreeTextAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) : CPDE_MarkupAnnot(pPDFAnnot, pPage) {
  // Each row holds one or two dash and gap pairs; a third number of 0 means there is no second
  // pair. The row order is part of the stored data: border style indexes 2 to 7 stand for rows 0
  // to 5 and are written to the registry, so reordering rows would change the meaning of saved
  // settings.
  static const int kPresets[6][4] = {{2, 2, 0, 0}, {3, 3, 0, 0}, {4, 4, 0, 0}, {4, 3, 2, 3}, {4, 3, 16, 3}, {8, 4, 4, 4}};
  for (int i = 0; i < 6; ++i) {
    m_Presets[i].AddPair(kPresets[i][0], kPresets[i][1]);
    if (kPresets[i][2])
      m_Presets[i].AddPair(kPresets[i][2], kPresets[i][3]);
  }
}

CPDE_FreeTextAnnot::~CPDE_FreeTextAnnot() = default;

// A popup is supported when the dictionary already has one, so a free text without "Popup" reports
// none.
bool CPDE_FreeTextAnnot::SupportsPopup() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict && pDict->GetDict("Popup");
}

CPDE_FreeTextAnnotModule* CPDE_FreeTextAnnot::GetModule() { return GetFreeTextModule(GetApp()); }

// ---------------------------------------------------------------------------
// Kind and look

int CPDE_FreeTextAnnot::GetFreeTextKind(CPDF_Dictionary* pAnnotDict) {
  // A missing dictionary, a missing "IT" and an unknown name all fall through to the text box.
  const CFX_ByteString it = pAnnotDict ? pAnnotDict->GetString("IT") : CFX_ByteString();
  if (it == "FreeTextTypewriter")
    return kTypewriter;
  if (it == "FreeTextCallout")
    return kCallout;
  return kTextBox;
}

int CPDE_FreeTextAnnot::GetKind() { return GetFreeTextKind(GetAnnotDict()); }

CFX_ByteString CPDE_FreeTextAnnot::GetKindName() {
  switch (GetKind()) {
    case kTypewriter:
      return "TypeWriter";
    case kCallout:
      return "CallOut";
    default:
      return "TextBox";
  }
}

CFX_WideString CPDE_FreeTextAnnot::GetTypeNameW() {
  switch (GetKind()) {
    case kTypewriter:
      return u"Typewriter";
    case kCallout:
      return u"Callout";
    default:
      return u"Text Box";
  }
}

int CPDE_FreeTextAnnot::GetAppearancePageMask() {
  switch (GetKind()) {
    case kTextBox:
      return 0x9C7;
    case kTypewriter:
      return 0x800;
    case kCallout:
      return 0xBC7;
    default:
      return 0;
  }
}

COLORREF CPDE_FreeTextAnnot::ReadTextColor() {
  // -1 marks the cache as empty and cannot clash with a 24-bit colour. Code that replaces "DA"
  // directly must reset the cache, as ImportXFDF does, or the old colour keeps being returned.
  if (m_nTextColor != -1)
    return static_cast<COLORREF>(m_nTextColor);
  CPDE_MarkupAnnotDefAppearance da;
  GetDefaultAppearance(da);
  // Red stands in for a missing colour but is not cached, so a colour that "DA" receives later is
  // still found.
  if (!da.HasColor(false))
    return 0x0000FF;
  int nType = 0;
  COLORREF color = 0;
  da.GetColor(nType, color, false);
  m_nTextColor = color;
  return color;
}

// Updates the cache together with "DA", so that ReadTextColor agrees with the dictionary straight
// away. The font part of "DA" is kept by reading the whole entry first and writing it back.
void CPDE_FreeTextAnnot::WriteTextColor(COLORREF color) {
  m_nTextColor = color;
  CPDE_MarkupAnnotDefAppearance da;
  GetDefaultAppearance(da);
  da.SetColor(color, 2, false);
  SetDefaultAppearance(da);
}

void CPDE_FreeTextAnnot::SetDAFont(const CFX_ByteString& fontName, float size) {
  CPDE_MarkupAnnotDefAppearance da;
  GetDefaultAppearance(da);
  da.SetFont(fontName, size);
  SetDefaultAppearance(da);
}

void CPDE_FreeTextAnnot::SetInteriorColor(COLORREF color, int nMode) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  // Mode 1 means no fill, which is expressed by the absence of "C". In other modes the colour is
  // stored as three numbers from 0 to 1, so 0x0000FF becomes 1, 0, 0.
  if (nMode == 1) {
    pDict->RemoveAt("C");
    return;
  }
  auto* pArray = new CPDF_Array;
  pArray->AddNumber((color & 0xFF) / 255.0f);
  pArray->AddNumber(((color >> 8) & 0xFF) / 255.0f);
  pArray->AddNumber(((color >> 16) & 0xFF) / 255.0f);
  pDict->SetAt("C", pArray);
}

bool CPDE_FreeTextAnnot::GetInteriorColor(COLORREF& color, int& bNone) {
  color = 0;
  CPDF_Dictionary* pDict = GetAnnotDict();
  // No fill is told by the missing key, not by a colour value, since black is also 0. Callers must
  // look at the return value or bNone before using the colour.
  if (!pDict || !pDict->KeyExist("C")) {
    bNone = 1;
    return false;
  }
  CPDF_Array* pArray = pDict->GetArray("C");
  const DWORD n = pArray ? pArray->GetCount() : 0;
  // File values are made finite and clamped to 0-1, so that a byte cannot spill into the next
  // channel when the colour is put together.
  auto channel = [&](DWORD i) { return std::clamp(FT_FiniteNumber(pArray, i), 0.0f, 1.0f); };
  auto byte = [](float v) { return static_cast<COLORREF>(static_cast<int>(v * 255)); };
  // The number of entries chooses the colour space: one is grey, three are RGB and four are CMYK.
  if (n == 1) {
    const COLORREF g = byte(channel(0));
    color = g | (g << 8) | (g << 16);
  } else if (n == 3) {
    color = byte(channel(0)) | (byte(channel(1)) << 8) | (byte(channel(2)) << 16);
  } else if (n == 4) {
    const float k = channel(3);
    // Black is added to each ink and the sum capped at 1 before inverting. The CMYK values 0, 1,
    // 1, 0 give red 255, green 0 and blue 0, which is 0x0000FF.
    color = byte(1 - std::min(1.0f, channel(0) + k)) | (byte(1 - std::min(1.0f, channel(1) + k)) << 8) |
            (byte(1 - std::min(1.0f, channel(2) + k)) << 16);
  }
  bNone = 0;
  return true;
}

bool CPDE_FreeTextAnnot::QueryFillColor(COLORREF& color) {
  int bNone = 0;
  return GetInteriorColor(color, bNone);
}

void CPDE_FreeTextAnnot::RemoveFillColor() { RemoveColor(); }

CFX_ByteString CPDE_FreeTextAnnot::GetDefaultStyle() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetString("DS") : CFX_ByteString();
}

// Writes "DS" and also returns it. A caller that has just chosen a text colour passes it in, which
// avoids depending on what "DA" holds at that moment.
CFX_ByteString CPDE_FreeTextAnnot::UpdateDefaultStyle(const COLORREF* pTextColor) {
  FreeTextFormat fallback;
  InitFreeTextFormat(fallback);
  FreeTextFormat* pFormat = GetFreeTextFormat(GetApp());
  if (!pFormat)
    pFormat = &fallback;
  float size = GetFontSize();
  // A size whose whole part is 0 counts as unset: both 0 and 0.5 take the size of the format, as
  // does a value that is not finite.
  if (!std::isfinite(size) || static_cast<int>(size) == 0)
    size = pFormat->fFontSize;
  // The style is the text's: the colour the text is written in when the
  // caller knows it, else the colour "DA" carries (other programs' text
  // keeps its own colour), else the colour the format writes text in. The
  // border colour of the format was never the text's: a typewriter shown
  // blue said red here and came back red through XFDF.
  CPDE_MarkupAnnotDefAppearance da;
  GetDefaultAppearance(da);
  const COLORREF color = pTextColor ? *pTextColor : da.HasColor(false) ? ReadTextColor() : pFormat->textColor;
  char tail[96];
  // The colour is written as RRGGBB, so the low byte goes first: 0x0000FF becomes #FF0000. "%.2f"
  // follows the C locale and may print "12,00pt"; the loop below turns that comma into a point.
  // The comma before "sans-serif" stays, since it has no digits around it.
  std::snprintf(tail, sizeof(tail), ",sans-serif %.2fpt;color:#%02X%02X%02X", static_cast<double>(size),
                static_cast<unsigned>(color & 0xFF), static_cast<unsigned>((color >> 8) & 0xFF),
                static_cast<unsigned>((color >> 16) & 0xFF));
  // A locale with a decimal comma must not reach the file.
  for (char* p = tail; *p; ++p)
    if (*p == ',' && p[1] >= '0' && p[1] <= '9' && p > tail && p[-1] >= '0' && p[-1] <= '9')
      *p = '.';
  const CFX_ByteString ds = CFX_ByteString("font: ") + "Helvetica" + tail;
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtString("DS", ds);
  return ds;
}

void CPDE_FreeTextAnnot::SetAlignment(int nAlign) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtInteger("Q", nAlign);
}

int CPDE_FreeTextAnnot::GetAlignment() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  // "Q" is 0 for left, 1 for centred and 2 for right, as the XFDF code below maps it. A missing
  // dictionary reads as left.
  return pDict ? static_cast<int>(FT_Finite(pDict->GetNumber("Q"))) : 0;
}

int CPDE_FreeTextAnnot::GetRotation() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  const float r = pDict ? FT_Finite(pDict->GetNumber("Rotate")) : 0;
  // Converting a float outside the range of int is undefined, so huge values count as 0. The angle
  // is not normalized here: 450 stays 450, and callers that compare with 90 or 270 go through
  // NormalizedDegrees first.
  return std::fabs(r) < 1.0e6f ? static_cast<int>(r) : 0;
}

int CPDE_FreeTextAnnot::IsSmartFill() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict && pDict->GetString("CreateMethod") == "SmartFill" ? 1 : 0;
}

// An annotation that states no border width gets 1. A stated 0 is passed on, so callers that need
// a visible line must handle it, as BuildTextBoxAppearance does.
int CPDE_FreeTextAnnot::GetBorderThickness() {
  int w = 1;
  if (!GetBorderWidth(w))
    w = 1;
  return w;
}

bool CPDE_FreeTextAnnot::IsCloudy() {
  int effect = 0;
  return GetBorderEffect(effect) && effect == 1;
}

int CPDE_FreeTextAnnot::GetCloudIntensity() {
  int intensity = 0;
  if (!GetBorderIntensity(intensity))
    intensity = 0;
  return intensity;
}

int CPDE_FreeTextAnnot::GetOpacityPercent() {
  int opacity = 100;
  if (!GetOpacity(opacity))
    opacity = 100;
  return opacity;
}

// Folds effect, style and dash pattern into one number: 1 is solid, 2 to 7 are the presets, 8 and
// 9 are clouds, and 0 with a false result is a dash pattern that matches no preset. Styles other
// than 1 and 2 leave nIndex as the caller set it, so it needs a starting value, as in
// SaveBorderStyle.
bool CPDE_FreeTextAnnot::GetBorderStyleIndex(int& nIndex) {
  // The cloud is tested first because a cloudy border also carries a style code, which would
  // otherwise decide the index.
  if (IsCloudy()) {
    // The intensity is forced into 1-2, so 0 gives index 8 and 5 gives index 9.
    nIndex = 7 + std::clamp(GetCloudIntensity(), 1, 2);
    return true;
  }
  int style = 1;
  if (!GetBorderStyle(style))
    style = 1;
  if (style == 1) {
    nIndex = 1;
  } else if (style == 2) {
    CPDE_MarkupAnnotDashPattern pattern;
    GetDashPattern(pattern);
    for (int i = 0; i < 6; ++i) {
      // A pattern of dash 3 and gap 3 equals row 1 and therefore gives index 3.
      if (pattern == m_Presets[i]) {
        nIndex = i + 2;
        return true;
      }
    }
    nIndex = 0;
    return false;
  }
  return true;
}

// The reverse of GetBorderStyleIndex. An index outside 1-9 changes nothing, so the 0 of an
// unmatched dash pattern leaves that pattern alone. Solid and dashed styles clear the effect,
// since GetBorderStyleIndex would otherwise still report a cloud.
void CPDE_FreeTextAnnot::SetBorderStyleIndex(int nIndex) {
  if (nIndex == 1) {
    SetBorderEffect(0);
    SetBorderStyle(1);
  } else if (nIndex >= 2 && nIndex <= 7) {
    SetBorderEffect(0);
    SetBorderStyle(2);
    SetDashPattern(m_Presets[nIndex - 2]);
  } else if (nIndex == 8 || nIndex == 9) {
    SetBorderEffect(1);
    SetBorderStyle(6);
    SetBorderIntensity(nIndex - 7);
  }
}

int CPDE_FreeTextAnnot::LoadBorderStyle(IReader_RegistryManager* pRegistry, const CFX_WideString& section,
                                        int nDefault) {
  return pRegistry ? pRegistry->GetInt(section.c_str(), u"BorderStyle", nDefault) : nDefault;
}

void CPDE_FreeTextAnnot::SaveBorderStyle(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  int index = 0;
  // An unmatched dash pattern is stored as 0; its actual lengths are not saved.
  if (!GetBorderStyleIndex(index))
    index = 0;
  if (pRegistry)
    pRegistry->WriteInt(section.c_str(), u"BorderStyle", index);
}

CFX_ByteString CPDE_FreeTextAnnot::LineEndingName(int nCode) {
  static constexpr const char* kNames[10] = {"None",        "Square",     "Circle",       "Diamond", "OpenArrow",
                                             "ClosedArrow", "Butt",       "ROpenArrow",   "RClosedArrow", "Slash"};
  // Code 0 and codes outside the table both give "None", so the table is not read out of bounds.
  return nCode >= 1 && nCode <= 9 ? CFX_ByteString(kNames[nCode]) : CFX_ByteString("None");
}

void CPDE_FreeTextAnnot::SetLineStartStyle(int nCode) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  const CFX_ByteString name = LineEndingName(nCode);
  // Changes just the start of the line. An existing array keeps its second entry, the style of the
  // other end. A new array gets "None" there, because ExportXFDF writes "head" and "tail" only for
  // an array of exactly two entries.
  CPDF_Array* pLE = pDict->GetArray("LE");
  if (!pLE) {
    pLE = new CPDF_Array;
    pLE->AddName(name);
    pLE->AddName("None");
    pDict->SetAt("LE", pLE);
  } else if (pLE->GetCount() > 0) {
    pLE->SetAt(0, new CPDF_Name(name));
  } else {
    pLE->AddName(name);
    pLE->AddName("None");
  }
}

int CPDE_FreeTextAnnot::GetLineStartStyle() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || !pDict->KeyExist("LE"))
    return 0;
  // "LE" may be an array or a single name. The start style is entry 0 of the array, or the name
  // itself; an empty array counts as no ending.
  if (CPDF_Array* pLE = pDict->GetArray("LE"))
    return pLE->GetCount() ? LineEndingFromName(pLE->GetString(0)) : 0;
  return LineEndingFromName(pDict->GetString("LE"));
}

void CPDE_FreeTextAnnot::SetContentsText(const CFX_WideString& text) {
  // Lines end with one carriage return: CR LF and a lone LF alike.
  CFX_WideString out;
  const FX_STRSIZE n = text.GetLength();
  for (FX_STRSIZE i = 0; i < n; ++i) {
    const FX_WCHAR c = text.GetAt(i);
    if (c == u'\n') {
      // The test looks at the source text: after a CR the line end is already in the output, so
      // the LF is dropped. "a", CR, LF, "b", LF, "c" comes out as a, CR, b, CR, c.
      if (i == 0 || text.GetAt(i - 1) != u'\r')
        out += u'\r';
      continue;
    }
    out += c;
  }
  SetContents(out);
}

void CPDE_FreeTextAnnot::AddFontResource(CPDF_Font* pFont, const CFX_ByteString& name) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Document* pDoc = GetPDFDocument();
  CPDF_Dictionary* pFontDict = pFont ? pFont->GetFontDict() : nullptr;
  if (!pDict || !pDoc || !pFontDict || name.IsEmpty())
    return;
  // Returns the dictionary under a key. A missing one is created as an indirect object and linked
  // by reference; an existing one is reused with all its entries.
  auto child = [&](CPDF_Dictionary* pParent, const char* key) {
    CPDF_Dictionary* p = pParent->GetDict(key);
    if (!p) {
      p = new CPDF_Dictionary;
      pParent->SetAtReference(key, pDoc, pDoc->AddIndirectObject(p));
    }
    return p;
  };
  CPDF_Dictionary* pAP = child(pDict, "AP");
  CPDF_Stream* pNormal = pAP->GetStream("N");
  // Fonts hang on the normal appearance stream, so that stream must exist first. StoreAppearance
  // therefore writes it before it registers fonts.
  if (!pNormal)
    return;
  CPDF_Dictionary* pResources = child(pNormal->GetDict(), "Resources");
  CPDF_Dictionary* pFonts = child(pResources, "Font");
  if (!pFontDict->GetObjNum())
    pDoc->AddIndirectObject(pFontDict->Clone());
  if (pFontDict->GetObjNum())
    pFonts->SetAtReference(name.AsStringView(), pDoc, pFontDict->GetObjNum());
}

void CPDE_FreeTextAnnot::SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& flag) {
  (void)flag;
  if (!pRegistry)
    return;
  const int kind = GetKind();
  // The three kinds keep separate registry sections, so the defaults of a callout do not affect
  // text boxes.
  const CFX_WideString section = kind == kTypewriter ? u"Annotation\\Freetext\\TypeWriter"
                                 : kind == kCallout  ? u"Annotation\\Freetext\\CallOut"
                                                     : u"Annotation\\Freetext\\TextBox";
  SaveOpacity(pRegistry, section);
  // A typewriter saves opacity, author and subject alone; no border is drawn for it.
  if (kind == kTypewriter) {
    SaveAuthor(pRegistry, section);
    SaveSubject(pRegistry, section);
    return;
  }
  SaveThickness(pRegistry, section);
  SaveBorderStyle(pRegistry, section);
  SaveLineStarting(pRegistry, section);
  COLORREF fill = 0;
  if (QueryFillColor(fill)) {
    // HasSetting tells a saved black fill, which is also 0, from no fill at all.
    pRegistry->WriteInt(section.c_str(), u"HasSetting", 1);
    pRegistry->WriteInt(section.c_str(), u"FillColor", static_cast<int>(fill));
  } else {
    pRegistry->WriteInt(section.c_str(), u"HasSetting", 0);
  }
  SaveAuthor(pRegistry, section);
  SaveSubject(pRegistry, section);
  pRegistry->WriteInt(section.c_str(), u"Color", static_cast<int>(ReadTextColor()));
  if (kind == kTextBox)
    SaveBorderStyle(pRegistry, section);
}

void CPDE_FreeTextAnnot::MoveToPage(IPDE_PEPage* pOldPage, IPDE_PEPage* pNewPage) {
  if (!pOldPage || !pNewPage)
    return;
  // The popup's dictionary and open state are read before ReleasePopup, because the popup object
  // is rebuilt from that dictionary once the annotation has moved.
  CPDF_Dictionary* pPopupDict = GetPopup(false) ? GetPopupAnnotDict() : nullptr;
  const int bOpen = pPopupDict && GetPopup(false) ? GetPopup(false)->GetOpen() : 0;
  if (pPopupDict)
    ReleasePopup();
  // Adds the difference between the two page rotations, so the text keeps its angle as the reader
  // sees it. Text at 0 that moves from an unrotated page to one turned by 90 gets 90; moving it
  // back gives 0 again.
  SetRotate(NormalizedDegrees(GetRotation() + PageRotationOf(pNewPage) - PageRotationOf(pOldPage) + 360));
  CPDE_MarkupAnnot::MoveToPage(pOldPage, pNewPage);
  if (!pPopupDict)
    return;
  CreatePopupFromDict(pPopupDict);
  if (CPDE_MarkupAnnotPopup* pPopup = GetPopup(true)) {
    pPopup->MovePopupAnnot(pOldPage, pNewPage);
    pPopup->SetOpen(bOpen);
    pPopup->CreateNote(nullptr, 0);
    float x = 0;
    float y = 0;
    GetCenter(x, y);
    pPopup->SetNotePosition(x, y, nullptr);
    pPopup->PlaceAtDefault();
    pPopup->MoveNote(pPopup->GetRect(), nullptr);
    pPopup->ShowNote(pPopup->GetOpen() ? 1 : 0, nullptr);
  }
}

// ---------------------------------------------------------------------------
// Geometry

CFX_FloatRect CPDE_FreeTextAnnot::GetFringe() {
  // The four numbers are margins, not coordinates, so Width() and Height() of the returned
  // rectangle mean nothing. A missing or short "RD" gives zero margins.
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Array* pRD = pDict ? pDict->GetArray("RD") : nullptr;
  if (!pRD || pRD->GetCount() < 4)
    return CFX_FloatRect();
  // Stored left, bottom, right, top; held as a rectangle of those sides.
  return CFX_FloatRect(FT_FiniteNumber(pRD, 0), FT_FiniteNumber(pRD, 1), FT_FiniteNumber(pRD, 2),
                       FT_FiniteNumber(pRD, 3));
}

void CPDE_FreeTextAnnot::SetFringe(const CFX_FloatRect& fringe) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  auto* pRD = new CPDF_Array;
  pRD->AddNumber(FT_Finite(fringe.left));
  pRD->AddNumber(FT_Finite(fringe.bottom));
  pRD->AddNumber(FT_Finite(fringe.right));
  pRD->AddNumber(FT_Finite(fringe.top));
  pDict->SetAt("RD", pRD);
}

bool CPDE_FreeTextAnnot::HasFringe() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict && pDict->KeyExist("RD");
}

namespace {

// "CL" holds four numbers for a straight line, start and end, or six when a knee lies between
// them.
CPDF_Array* CalloutLine(CPDF_Dictionary* pDict) { return pDict ? pDict->GetArray("CL") : nullptr; }

}  // namespace

CFX_PointF CPDE_FreeTextAnnot::GetCalloutStart() {
  CPDF_Array* pCL = CalloutLine(GetAnnotDict());
  if (!pCL || pCL->GetCount() < 2)
    return CFX_PointF();
  return CFX_PointF(FT_FiniteNumber(pCL, 0), FT_FiniteNumber(pCL, 1));
}

CFX_PointF CPDE_FreeTextAnnot::GetCalloutEnd() {
  CPDF_Array* pCL = CalloutLine(GetAnnotDict());
  if (!pCL)
    return CFX_PointF();
  // The end is the last point, so its position depends on the count. Counts other than 4 and 6
  // give the origin.
  if (pCL->GetCount() == 4)
    return CFX_PointF(FT_FiniteNumber(pCL, 2), FT_FiniteNumber(pCL, 3));
  if (pCL->GetCount() == 6)
    return CFX_PointF(FT_FiniteNumber(pCL, 4), FT_FiniteNumber(pCL, 5));
  return CFX_PointF();
}

bool CPDE_FreeTextAnnot::HasCalloutKnee() {
  CPDF_Array* pCL = CalloutLine(GetAnnotDict());
  return pCL && pCL->GetCount() == 6;
}

CFX_PointF CPDE_FreeTextAnnot::GetCalloutKnee() {
  // Without a knee this gives the origin, which is no usable point. Layout and drawing code
  // therefore asks HasCalloutKnee first and takes the end point instead.
  if (!HasCalloutKnee())
    return CFX_PointF();
  CPDF_Array* pCL = CalloutLine(GetAnnotDict());
  return CFX_PointF(FT_FiniteNumber(pCL, 2), FT_FiniteNumber(pCL, 3));
}

void CPDE_FreeTextAnnot::SetCalloutLine3(const CFX_PointF& s, const CFX_PointF& k, const CFX_PointF& e) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  auto* pCL = new CPDF_Array;
  for (float v : {s.x, s.y, k.x, k.y, e.x, e.y})
    pCL->AddNumber(FT_Finite(v));
  pDict->SetAt("CL", pCL);
}

void CPDE_FreeTextAnnot::SetCalloutLine2(const CFX_PointF& s, const CFX_PointF& e) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  auto* pCL = new CPDF_Array;
  for (float v : {s.x, s.y, e.x, e.y})
    pCL->AddNumber(FT_Finite(v));
  pDict->SetAt("CL", pCL);
}

// Gives the box inside the fringe, not the "Rect" entry, for which there is GetAnnotRect. With
// "Rect" 0, 0, 100, 50 and margins 10, 5, 10, 5 the result is 10, 5, 90, 45.
void CPDE_FreeTextAnnot::GetRect(CFX_FloatRect& rect) {
  const CFX_FloatRect r = FT_FiniteRect(GetAnnotRect());
  const CFX_FloatRect f = GetFringe();
  rect = Collapsed(Shrunk(r, f.left, f.bottom, f.right, f.top));
}

// Finds the area for text in page coordinates. A typewriter uses the whole rectangle and a plain
// text box takes off its border. A plain callout takes off the fringe and then the border, which
// matches the fringe LayoutCallout stores. A cloud's fringe already includes the border, so the
// width is not taken off twice.
CFX_FloatRect CPDE_FreeTextAnnot::GetTextRect() {
  CFX_FloatRect r = FT_FiniteRect(GetAnnotRect());
  const float w = static_cast<float>(GetBorderThickness());
  const CFX_FloatRect f = GetFringe();
  switch (GetKind()) {
    case kTypewriter:
      break;
    case kCallout:
      r = Shrunk(r, f.left, f.bottom, f.right, f.top);
      if (!IsCloudy())
        r = Shrunk(r, w, w, w, w);
      break;
    default:
      r = IsCloudy() ? Shrunk(r, f.left, f.bottom, f.right, f.top) : Shrunk(r, w, w, w, w);
      break;
  }
  return Collapsed(r);
}

// At 90 or 270 degrees the lines of text stack across the width, so the 10 units kept for text
// height count here instead of in GetMinHeight. With a border of 2 the minimum is 4 upright and 14
// when turned.
float CPDE_FreeTextAnnot::GetMinWidth() {
  const int r = NormalizedDegrees(GetRotation());
  const float w = static_cast<float>(GetBorderThickness());
  const bool cloudy = IsCloudy();
  if (r == 0 || r == 180)
    return cloudy ? 1.0f : 2 * w;
  if (r == 90 || r == 270)
    return cloudy ? 10.0f : 2 * w + 10;
  return 1.0f;
}

// The counterpart of GetMinWidth with the angles swapped: a border of 2 gives 14 upright and 4
// when turned by 90 degrees.
float CPDE_FreeTextAnnot::GetMinHeight() {
  const int r = NormalizedDegrees(GetRotation());
  const float w = static_cast<float>(GetBorderThickness());
  const bool cloudy = IsCloudy();
  if (r == 0 || r == 180)
    return cloudy ? 10.0f : 2 * w + 10;
  if (r == 90 || r == 270)
    return cloudy ? 1.0f : 2 * w;
  return 1.0f;
}

// Adds the room taken around the text to GetMinWidth. An upright plain text box with a border of 2
// needs 4 + 4 = 8.
float CPDE_FreeTextAnnot::GetResizeMinWidth() {
  const int r = NormalizedDegrees(GetRotation());
  const float w = static_cast<float>(GetBorderThickness());
  const CFX_FloatRect f = GetFringe();
  float extra = 0;
  switch (GetKind()) {
    case kTextBox:
      if (IsCloudy())
        extra = (r == 90 || r == 270) ? f.bottom + f.top : f.left + f.right;
      else
        extra = 2 * w;
      break;
    case kCallout:
      extra = 2 * w;
      break;
    default:
      break;
  }
  return GetMinWidth() + extra;
}

float CPDE_FreeTextAnnot::GetResizeMinHeight() {
  const int r = NormalizedDegrees(GetRotation());
  const float w = static_cast<float>(GetBorderThickness());
  const CFX_FloatRect f = GetFringe();
  float extra = 0;
  if (GetKind() == kTextBox && IsCloudy())
    extra = (r == 90 || r == 270) ? f.left + f.right : f.bottom + f.top;
  else if (GetKind() == kCallout)
    extra = 2 * w;
  return GetMinHeight() + extra;
}

int CPDE_FreeTextAnnot::IsAutoSized() {
  switch (GetKind()) {
    case kTextBox:
      return IsCloudy() ? 1 : 0;
    case kCallout:
      return 1;
    default:
      return 0;
  }
}

// Enforces the smallest size during a resize. Whichever corner still matches the current rectangle
// is taken as the fixed one, and the opposite sides move out, so the box does not slide under the
// pointer.
void CPDE_FreeTextAnnot::SetRectWithMinimum(const CFX_FloatRect& rect) {
  CFX_FloatRect q = FT_FiniteRect(rect);
  const float minW = GetResizeMinWidth();
  const float minH = GetResizeMinHeight();
  if (q.Width() > minW && q.Height() > minH) {
    SetRect(q);
    return;
  }
  const CFX_FloatRect c = GetAnnotRect();
  if (Near(q.left, c.left) && Near(q.bottom, c.bottom)) {
    // With a minimum width of 20, a box whose right side was dragged to width 5 gets right = left
    // + 20.
    if (minW > q.Width())
      q.right = q.left + minW;
    if (minH > q.Height())
      q.top = q.bottom + minH;
  } else if (Near(q.right, c.right) && Near(q.top, c.top)) {
    if (minW > q.Width())
      q.left = q.right - minW;
    if (minH > q.Height())
      q.bottom = q.top - minH;
  } else {
    // Neither corner stayed in place, so the box takes exactly the minimum size from its left
    // bottom corner.
    q.right = q.left + minW;
    q.top = q.bottom + minH;
  }
  SetRect(q);
}

float CPDE_FreeTextAnnot::GetCalloutJoinMargin() { return 2.0f * GetBorderThickness() + 10; }

CFX_FloatRect CPDE_FreeTextAnnot::GetPageBox() {
  IPDE_PEPage* pPage = GetPage();
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  return pPDFPage ? pPDFPage->GetPageBBox() : CFX_FloatRect();
}

namespace {

CFX_FloatRect CloudBounds(const CFX_FloatRect& box, int nIntensity) {
  CFX_ByteString path;
  CFX_FloatRect bounds = BuildCloudPath(path, box, nIntensity);
  // An empty path means no cloud was built; the plain box then serves as the bounds.
  if (path.IsEmpty())
    bounds = box;
  return bounds;
}

// The reverse of Shrunk: shrinking `outer` by the result gives `inner` back. Inner 10, 10, 90, 40
// in outer 0, 0, 100, 50 gives 10 on all four sides.
CFX_FloatRect FringeBetween(const CFX_FloatRect& inner, const CFX_FloatRect& outer) {
  return CFX_FloatRect(inner.left - outer.left, inner.bottom - outer.bottom, outer.right - inner.right,
                       outer.top - inner.top);
}

}  // namespace

// Computes the "Rect" needed around a given text box and writes nothing to the dictionary. With
// bRejoin the knee and end are recomputed in local copies only, so a caller can try a box before
// storing it.
CFX_FloatRect CPDE_FreeTextAnnot::CalcCalloutRect(const CFX_FloatRect& box, int bRejoin) {
  const float w = static_cast<float>(GetBorderThickness());
  const int kind = GetKind();
  CFX_FloatRect R = box;
  // A stroke is centred on its path, so a cloud grows by half the width. A plain border lies
  // wholly outside the text box: 10, 10, 110, 60 with width 2 becomes 8, 8, 112, 62.
  if (kind != kTypewriter)
    R = IsCloudy() ? Grown(CloudBounds(box, GetCloudIntensity()), w / 2) : Grown(box, w);
  if (kind != kCallout)
    return R;
  const CFX_PointF s = GetCalloutStart();
  CFX_PointF e = GetCalloutEnd();
  CFX_PointF k = HasCalloutKnee() ? GetCalloutKnee() : e;
  if (bRejoin)
    ComputeCalloutJoin(s, box, k, e, GetCalloutJoinMargin());
  CFX_ByteString path;
  // Only the bounds of the line ending matter here; the path text is dropped. The direction runs
  // from the knee to the start, so the ending points away from the text box.
  const CFX_FloatRect E = Grown(BuildLineEnding(path, s, s - k, GetLineStartStyle(), w), w);
  const CFX_FloatRect K = Grown(CFX_FloatRect(k.x, k.y, k.x, k.y), w);
  return UnionRect(UnionRect(R, E), K);
}

void CPDE_FreeTextAnnot::TransformGeometry(const CFX_Matrix& matrix, const CFX_FloatRect& oldRect,
                                           const CFX_FloatRect& newRect) {
  if (GetKind() != kCallout)
    return;
  const bool bKnee = HasCalloutKnee();
  const CFX_PointF s = matrix.Transform(GetCalloutStart());
  const CFX_PointF e = matrix.Transform(GetCalloutEnd());
  const CFX_PointF k = matrix.Transform(GetCalloutKnee());
  // The old fringe must be read before SetFringe replaces it. The inner box is mapped on its own
  // and compared with the new rectangle, so scaling changes the margins, while a plain shift of
  // both rectangles keeps them.
  const CFX_FloatRect f = GetFringe();
  const CFX_FloatRect mapped = MappedRect(matrix, Shrunk(oldRect, f.left, f.bottom, f.right, f.top));
  SetFringe(FringeBetween(mapped, newRect));
  if (bKnee)
    SetCalloutLine3(s, k, e);
  else
    SetCalloutLine2(s, e);
}

void CPDE_FreeTextAnnot::TransformExtra(const CFX_Matrix& matrix, int a, int b) {
  (void)a;
  (void)b;
  // Called after "Rect" took its new value; the old one maps onto it.
  const CFX_FloatRect newRect = GetAnnotRect();
  CFX_Matrix inverse;
  // A matrix that cannot be inverted gives no old rectangle, so line and fringe stay as they are.
  if (!inverse.SetReverse(matrix))
    return;
  TransformGeometry(matrix, MappedRect(inverse, newRect), newRect);
}

// Returns 0 and changes nothing when start, knee and text box lie on the page and the start is
// outside the box. Otherwise it moves the box, joins the line again, stores "Rect", "RD" and "CL"
// itself and returns 1, after which the caller must not write its own values.
int CPDE_FreeTextAnnot::KeepCalloutOnPage(const CFX_FloatRect& rect, const CFX_FloatRect& fringe) {
  CFX_FloatRect b = Shrunk(rect, fringe.left, fringe.bottom, fringe.right, fringe.top);
  const CFX_FloatRect P = GetPageBox();
  const float m = GetCalloutJoinMargin();
  CFX_PointF s = GetCalloutStart();
  CFX_PointF e = GetCalloutEnd();
  CFX_PointF k = GetCalloutKnee();
  auto outsideX = [&](float x) { return x <= P.left - 0.0001f || x >= P.right + 0.0001f; };
  auto outsideY = [&](float y) { return y <= P.bottom - 0.0001f || y >= P.top + 0.0001f; };
  auto pointOutside = [&](const CFX_PointF& p) { return outsideX(p.x) || outsideY(p.y); };
  const bool boxOutside = outsideX(b.left) || outsideX(b.right) || outsideY(b.bottom) || outsideY(b.top);
  const bool sInside = s.x > b.left && s.x < b.right && s.y > b.bottom && s.y < b.top;
  if (!pointOutside(s) && !pointOutside(k) && !boxOutside && !sInside)
    return 0;
  // The start is brought onto the page first, since the candidate positions of the box are
  // measured from it.
  s = ClampPointToRect(P, s);
  const float W = b.Width();
  const float H = b.Height();
  // These are the far edges of the box if it sat one margin away from the start on each side. With
  // start x 300, margin 12 and width 100 they are 188 on the left and 412 on the right, and both
  // fit a page 612 wide.
  const float leftEdge = s.x - m - W;
  const float rightEdge = s.x + m + W;
  const float belowEdge = s.y - m - H;
  const float aboveEdge = s.y + m + H;
  const bool leftFits = leftEdge > P.left && leftEdge < P.right;
  const bool rightFits = rightEdge > P.left && rightEdge < P.right;
  const bool belowFits = belowEdge > P.bottom && belowEdge < P.top;
  const bool aboveFits = aboveEdge > P.bottom && aboveEdge < P.top;
  auto placeLeft = [&] { b.left = leftEdge; b.right = leftEdge + W; };
  auto placeRight = [&] { b.right = rightEdge; b.left = rightEdge - W; };
  auto placeBelow = [&] { b.bottom = belowEdge; b.top = belowEdge + H; };
  auto placeAbove = [&] { b.top = aboveEdge; b.bottom = aboveEdge - H; };
  // With room on all sides the box goes left and above. Otherwise a horizontal move is preferred
  // and a vertical one is tried when neither left nor right fits. If nothing fits, the box stays
  // put and the final clamp handles it.
  if (leftFits && rightFits && belowFits && aboveFits) {
    placeLeft();
    placeAbove();
  } else if (leftFits && rightFits) {
    placeLeft();
  } else if (leftFits || rightFits) {
    leftFits ? placeLeft() : placeRight();
  } else if (belowFits && aboveFits) {
    placeAbove();
  } else if (belowFits || aboveFits) {
    aboveFits ? placeAbove() : placeBelow();
  }
  // The box may have moved, so knee and end are recomputed and stored before CalcCalloutRect reads
  // them back; that is why it is called without rejoining.
  ComputeCalloutJoin(s, b, k, e, m);
  SetCalloutLine3(s, k, e);
  const CFX_FloatRect R = CalcCalloutRect(b, 0);
  const CFX_FloatRect f = FringeBetween(b, R);
  const CFX_FloatRect R2 = ClampRectToBox(P, R, 0);
  CFX_Matrix shift(1, 0, 0, 1, R2.left - R.left, R2.bottom - R.bottom);
  // The clamp may shift the rectangle, and the line points must move by the same offset. This call
  // also writes a fringe based on the "RD" stored earlier, so the fringe of the new layout has to
  // be set last.
  TransformGeometry(shift, R, R2);
  SetRect(R2);
  SetFringe(f);
  return 1;
}

void CPDE_FreeTextAnnot::LayoutCallout(int bFit, CPDE_FreeTextAnnotEdit* pEdit) {
  // Owns a temporary editor for the length of this call; pEditor may point into it.
  std::unique_ptr<CPDE_FreeTextAnnotEdit> holder;
  CPDE_FreeTextAnnotEdit* pEditor = EditorFor(pEdit, bFit, holder);
  // Without fitting, the page check runs first, because the text rectangle and line points read
  // below must already be the corrected ones.
  if (!bFit)
    KeepCalloutOnPage(GetAnnotRect(), GetFringe());
  const float w = static_cast<float>(GetBorderThickness());
  const bool cloudy = IsCloudy();
  CFX_FloatRect t = GetTextRect();
  CFX_FloatRect R = FT_FiniteRect(GetAnnotRect());
  // A cloud is always rebuilt around the text content. A plain callout takes the content size only
  // when fitting and otherwise keeps its present rectangle.
  if (cloudy) {
    if (pEditor)
      t = pEditor->GetContentRect();
    R = Grown(CloudBounds(t, GetCloudIntensity()), w / 2);
  } else if (bFit) {
    if (pEditor)
      t = pEditor->GetContentRect();
    R = Grown(t, w);
  }
  const CFX_PointF s = GetCalloutStart();
  CFX_PointF e = GetCalloutEnd();
  CFX_PointF k = HasCalloutKnee() ? GetCalloutKnee() : e;
  if (bFit) {
    // The present length of the leg from knee to end serves as the margin, so fitting the box to
    // its text keeps that leg. End 100, 50 and knee 80, 50 give 20; without a knee the margin is
    // 0.
    const float margin = std::fabs(e.x - k.x) + std::fabs(e.y - k.y);
    ComputeCalloutJoin(s, t, k, e, margin);
    SetCalloutLine3(s, k, e);
  }
  CFX_ByteString path;
  // "Rect" must also cover the line ending and the knee, or these parts would fall outside the
  // appearance's box and be cut off.
  R = UnionRect(R, Grown(BuildLineEnding(path, s, s - k, GetLineStartStyle(), w), w));
  R = UnionRect(R, Grown(CFX_FloatRect(k.x, k.y, k.x, k.y), w));
  CFX_FloatRect d = FringeBetween(t, R);
  // GetTextRect takes the border off a plain callout after the fringe, so the stored fringe must
  // leave it out. A distance of 12 with a border of 2 is stored as 10.
  if (!cloudy)
    d = CFX_FloatRect(d.left - w, d.bottom - w, d.right - w, d.top - w);
  const CFX_FloatRect R2 = ClampRectToBox(GetPageBox(), R, 0);
  CFX_Matrix shift(1, 0, 0, 1, R2.left - R.left, R2.bottom - R.bottom);
  TransformGeometry(shift, R, R2);
  // When KeepCalloutOnPage returns 1 it has already written the rectangle and fringe, and writing
  // R2 and d would undo that. Without fitting, the page check was done at the top, so the values
  // are stored directly.
  if (!bFit || !KeepCalloutOnPage(R2, d)) {
    SetRect(R2);
    SetFringe(d);
  }
}

// ---------------------------------------------------------------------------
// Appearance

CPDE_FreeTextAnnotEdit* CPDE_FreeTextAnnot::EditorFor(CPDE_FreeTextAnnotEdit* pEdit, int bFit,
                                                     std::unique_ptr<CPDE_FreeTextAnnotEdit>& holder) {
  // An editor passed in is used as it is, including text not yet stored. Otherwise a temporary one
  // is made; the holder owns it and must outlive the returned pointer.
  if (pEdit)
    return pEdit;
  holder = std::make_unique<CPDE_FreeTextAnnotEdit>(this, bFit);
  return holder.get();
}

void CPDE_FreeTextAnnot::ResetAppearance() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  // Without "DA" there is no font or colour to rebuild from, so the existing appearance is left in
  // place.
  if (pDict && pDict->KeyExist("DA"))
    UpdateAppearance(0, nullptr);
}

void CPDE_FreeTextAnnot::UpdateAppearance(int bFit, CPDE_FreeTextAnnotEdit* pEdit) {
  switch (GetKind()) {
    case kTypewriter:
      BuildTypewriterAppearance(bFit, pEdit);
      break;
    case kCallout:
      // The layout has to come before the drawing, which reads the rectangle, fringe and line
      // points from the dictionary.
      LayoutCallout(bFit, pEdit);
      BuildCalloutAppearance(bFit, pEdit);
      break;
    default:
      BuildTextBoxAppearance(bFit, pEdit);
      break;
  }
  ClearCachedAppearance();
}

CFX_ByteString CPDE_FreeTextAnnot::DashArray() {
  std::vector<int> dash;
  GetBorderDash(dash);
  CFX_ByteTextBuf buf;
  buf << "[";
  // A single length means equal dash and gap, so 3 is written as "[3 3] 0 d". An empty list gives
  // "[] 0 d", a solid line.
  if (dash.size() == 1) {
    buf << dash[0] << " " << dash[0];
  } else {
    for (size_t i = 0; i < dash.size(); ++i) {
      if (i)
        buf << " ";
      buf << dash[i];
    }
  }
  buf << "] 0 d\n";
  return buf.GetByteString();
}

CFX_ByteString CPDE_FreeTextAnnot::TextBlock(const CFX_FloatRect& clip, const CFX_ByteString& text) {
  CFX_ByteTextBuf buf;
  // The clip set by "re W n" holds until the closing Q, so text that overflows is cut at the
  // rectangle and later drawing is unaffected. BMC and EMC must stay paired around the text.
  buf << "q\n/Tx BMC\n";
  RectOperands(buf, clip);
  buf << " re\nW\nn\nBT\n" << text << "ET\nEMC\nQ\n";
  return buf.GetByteString();
}

void CPDE_FreeTextAnnot::StoreAppearance(const CFX_FloatRect& bbox, const CFX_Matrix& matrix,
                                         const CFX_ByteString& content, int nOpacity,
                                         const CFX_Edit_FontArray& fonts) {
  // The stream comes first, because the opacity state and the fonts are entered in its resources.
  CPDF_Stream* pStream = WriteAppearanceStream("N", bbox, matrix, content, CFX_ByteString(), 0);
  if (!pStream)
    return;
  // The resources of a stream written before stay: the content names only
  // what is registered here, and a name registered again replaces its entry.
  if (nOpacity <= 99)
    SetAppearanceExtGState(pStream, kExtGStateName, nOpacity / 100.0f, GetPDFDocument());
  // Each font is registered under the alias that the generated text uses to select it.
  for (int i = 0; i < fonts.GetSize(); ++i)
    AddFontResource(fonts.GetAt(i).pFont, fonts.GetAt(i).sAlias);
}

namespace {

// What every builder starts from: the editor's frame and text.
struct AppearanceFrame {
  // Maps text space, in which the content is written, to page space.
  CFX_Matrix M;
  // M without its translation. A viewer fits the transformed box to "Rect" by itself, so the
  // rotation is all that must be kept.
  CFX_Matrix form;
  // The annotation rectangle seen from text space, used as the box of the form.
  CFX_FloatRect B;
  CFX_ByteString T;
  CFX_Edit_FontArray fonts;
  CFX_Matrix inverse;
};

// Must run after the rectangle and text area are final, since the matrix, box and text are all
// taken from that state. The inverse is computed first because the box is mapped through it.
void GatherFrame(CPDE_FreeTextAnnotEdit* pEditor, const CFX_FloatRect& rect, AppearanceFrame& f) {
  f.M = pEditor->GetTextMatrix();
  f.inverse.SetReverse(f.M);
  f.form = CFX_Matrix(f.M.a, f.M.b, f.M.c, f.M.d, 0, 0);
  f.B = MappedRect(f.inverse, rect);
  f.T = pEditor->GenerateContent(f.fonts);
}

// Uses the same limit as StoreAppearance. If the two differed, the content could name a graphics
// state that was not registered. At 100 percent nothing is needed.
CFX_ByteString GsLine(int nOpacity) {
  return nOpacity <= 99 ? CFX_ByteString("/") + kExtGStateName + " gs\n" : CFX_ByteString();
}

}  // namespace

void CPDE_FreeTextAnnot::BuildTypewriterAppearance(int bFit, CPDE_FreeTextAnnotEdit* pEdit) {
  std::unique_ptr<CPDE_FreeTextAnnotEdit> holder;
  CPDE_FreeTextAnnotEdit* pEditor = EditorFor(pEdit, bFit, holder);
  // Fitting changes the annotation's rectangle to suit the text; otherwise the text is laid out in
  // the present rectangle. Either way this comes before GatherFrame measures it.
  if (bFit)
    pEditor->FitAnnotToContent();
  else
    pEditor->ApplyTextArea();
  AppearanceFrame f;
  GatherFrame(pEditor, FT_FiniteRect(GetAnnotRect()), f);
  const int opacity = GetOpacityPercent();
  CFX_ByteTextBuf buf;
  buf << GsLine(opacity);
  COLORREF fill = 0;
  if (QueryFillColor(fill))
    buf << FilledRect(f.B, fill);
  buf << TextBlock(f.B, f.T);
  StoreAppearance(f.B, f.form, buf.GetByteString(), opacity, f.fonts);
}

void CPDE_FreeTextAnnot::BuildTextBoxAppearance(int bFit, CPDE_FreeTextAnnotEdit* pEdit) {
  std::unique_ptr<CPDE_FreeTextAnnotEdit> holder;
  CPDE_FreeTextAnnotEdit* pEditor = EditorFor(pEdit, bFit, holder);
  int wi = GetBorderThickness();
  // A width of 0 or less is drawn as 1.
  if (wi <= 0)
    wi = 1;
  const float w = static_cast<float>(wi);
  const bool cloudy = IsCloudy();
  const int intensity = GetCloudIntensity();
  const CFX_FloatRect P = GetPageBox();
  if (cloudy) {
    // The cloud is built outwards from the text area, and half the stroke width is added because
    // the stroke straddles its path. The fringe is taken before the clamp; as a set of margins it
    // still holds if the rectangle is moved.
    const CFX_FloatRect base = bFit ? pEditor->GetContentRect() : GetTextRect();
    const CFX_FloatRect outer = Grown(CloudBounds(base, intensity), w / 2);
    const CFX_FloatRect fringe = FringeBetween(base, outer);
    SetRect(ClampRectToBox(P, outer, 0));
    SetFringe(fringe);
  } else if (bFit) {
    SetRect(ClampRectToBox(P, Grown(pEditor->GetContentRect(), w), 0));
  }
  pEditor->ApplyTextArea();
  AppearanceFrame f;
  GatherFrame(pEditor, FT_FiniteRect(GetAnnotRect()), f);
  const int opacity = GetOpacityPercent();
  const COLORREF line = ReadTextColor();
  COLORREF fill = 0;
  const bool bFill = QueryFillColor(fill);
  int style = 1;
  if (!GetBorderStyle(style))
    style = 1;
  CFX_ByteTextBuf buf;
  buf << GsLine(opacity);
  if (!cloudy) {
    CFX_FloatRect inner;
    // The border needs its width on both sides. A box 3 wide with a border of 2 fails the test (4
    // < 3) and is filled with the line colour instead; `inner` then stays empty, so no text is
    // written.
    if (2 * w < f.B.Width() && 2 * w < f.B.Height()) {
      inner = Shrunk(f.B, w, w, w, w);
      if (bFill)
        buf << FilledRect(inner, fill);
      buf << "q\n" << ColorOp(line, false) << wi << " w\n";
      if (style == 2)
        buf << DashArray();
      // The path runs half a width inside the box, so that the centred stroke ends exactly at the
      // edge: with width 2 it runs at 1 and covers 0 to 2.
      RectOperands(buf, Shrunk(f.B, w / 2, w / 2, w / 2, w / 2));
      buf << " re S\nQ\n";
    } else {
      buf << "q\n" << ColorOp(line, true);
      RectOperands(buf, f.B);
      buf << " re f\nQ\n";
    }
    if (inner.left < inner.right && inner.bottom < inner.top)
      buf << TextBlock(inner, f.T);
  } else {
    const CFX_FloatRect fr = GetFringe();
    // If the fringe leaves no room inside the box, neither cloud nor text is drawn.
    if (f.B.Width() > fr.left + fr.right && f.B.Height() > fr.bottom + fr.top) {
      const CFX_FloatRect inner = Shrunk(f.B, fr.left, fr.bottom, fr.right, fr.top);
      CFX_ByteString cloud;
      BuildCloudPath(cloud, inner, intensity);
      // The same path is painted twice: the fill goes first so that it does not cover the inner
      // half of the outline.
      if (bFill)
        buf << "q\n" << ColorOp(fill, true) << cloud << "f\nQ\n";
      buf << "q\n" << ColorOp(line, false) << wi << " w\n" << cloud << "S\nQ\n";
      buf << TextBlock(inner, f.T);
    }
  }
  StoreAppearance(f.B, f.form, buf.GetByteString(), opacity, f.fonts);
}

void CPDE_FreeTextAnnot::BuildCalloutAppearance(int bFit, CPDE_FreeTextAnnotEdit* pEdit) {
  std::unique_ptr<CPDE_FreeTextAnnotEdit> holder;
  CPDE_FreeTextAnnotEdit* pEditor = EditorFor(pEdit, bFit, holder);
  pEditor->ApplyTextArea();
  AppearanceFrame f;
  GatherFrame(pEditor, FT_FiniteRect(GetAnnotRect()), f);
  // The content is written in text space, so the text rectangle and the line points are taken from
  // page space through the inverse matrix.
  const CFX_FloatRect t = MappedRect(f.inverse, GetTextRect());
  const CFX_PointF e0 = GetCalloutEnd();
  const CFX_PointF s = f.inverse.Transform(GetCalloutStart());
  const CFX_PointF e = f.inverse.Transform(e0);
  // Without a knee the end stands in, so the direction of the line ending stays defined and the
  // last segment has zero length.
  const CFX_PointF k = f.inverse.Transform(HasCalloutKnee() ? GetCalloutKnee() : e0);
  const bool cloudy = IsCloudy();
  const int wi = GetBorderThickness();
  const float w = static_cast<float>(wi);
  const int ending = GetLineStartStyle();
  int style = 1;
  if (!GetBorderStyle(style))
    style = 1;
  const int opacity = GetOpacityPercent();
  const COLORREF line = ReadTextColor();
  COLORREF fill = 0;
  const bool bFill = QueryFillColor(fill);
  CFX_ByteTextBuf buf;
  buf << GsLine(opacity);
  buf << "q\n" << ColorOp(line, false) << wi << " w\n";
  // The leader line of a cloudy callout is drawn solid; dashes apply to plain borders of style 2.
  if (!cloudy && style == 2)
    buf << DashArray();
  CFX_ByteString endingPath;
  BuildLineEnding(endingPath, s, s - k, ending, w);
  buf << endingPath << "S\n";
  buf << s.x << " " << s.y << " m\n" << k.x << " " << k.y << " l\n" << e.x << " " << e.y << " l S\nQ\n";
  if (!cloudy) {
    // Painted after the leader line, so the fill covers any part of the line that runs under the
    // box.
    if (bFill)
      buf << FilledRect(t, fill);
    // The border lies outside the text rectangle. For sides at 10 and 110 and width 2 the path
    // runs at 9 and 111 and the stroke covers 8 to 112, the extent that the layout reserved.
    const CFX_FloatRect outer = Grown(t, w / 2);
    // A box too small for a visible outline is painted as one solid block of the line colour, over
    // the same outer extent.
    if (outer.Width() > 1.5f * w && outer.Height() > 1.5f * w) {
      buf << "q\n" << ColorOp(line, false) << wi << " w\n";
      if (style == 2)
        buf << DashArray();
      RectOperands(buf, outer);
      buf << " re S\nQ\n";
    } else {
      buf << "q\n" << ColorOp(line, true);
      RectOperands(buf, Grown(t, w));
      buf << " re f\nQ\n";
    }
    if (!t.IsEmpty())
      buf << TextBlock(t, f.T);
  } else {
    CFX_ByteString cloud;
    BuildCloudPath(cloud, t, GetCloudIntensity());
    if (bFill)
      buf << "q\n" << ColorOp(fill, true) << cloud << "f\nQ\n";
    buf << "q\n" << ColorOp(line, false) << wi << " w\n" << cloud << "S\nQ\n";
    buf << TextBlock(t, f.T);
  }
  StoreAppearance(f.B, f.form, buf.GetByteString(), opacity, f.fonts);
}

// ---------------------------------------------------------------------------
// XFDF

namespace {

CFX_WideString NumberList(const std::vector<float>& values) {
  CFX_WideString out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i)
      out += u",";
    // Six fixed decimals, separated by commas, is the form that ImportXFDF splits again.
    out += FT_FormatFixed(values[i], 6);
  }
  return out;
}

std::vector<float> ArrayNumbers(CPDF_Array* pArray) {
  std::vector<float> values;
  // The null test sits in the loop condition, so a missing array gives an empty list.
  for (DWORD i = 0; pArray && i < pArray->GetCount(); ++i)
    values.push_back(FT_FiniteNumber(pArray, i));
  return values;
}

void AddTextChild(CXML_Element* pElement, const char* tag, const CFX_ByteString& text) {
  auto* pChild = new CXML_Element(tag);
  pChild->AddChildContent(CFX_WideString::FromUTF8(text.AsStringView()));
  pElement->AddChildElement(pChild);
}

}  // namespace

void CPDE_FreeTextAnnot::ExportXFDF(CXML_Element* pElement) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pElement || !pDict) {
    CPDE_MarkupAnnot::ExportXFDF(pElement);
    return;
  }
  if (CPDF_Array* pQuads = pDict->GetArray("QuadPoints"))
    pElement->SetAttrValue("coords", NumberList(ArrayNumbers(pQuads)));
  int width = 0;
  if (GetBorderWidth(width))
    pElement->SetAttrValue("width", FT_FormatInt(width));
  CPDF_Dictionary* pBS = pDict->GetDict("BS");
  // The dash lengths may be in the "D" entry of "BS" or in the fourth element of the older
  // "Border" array.
  const bool bDash = (pBS && pBS->KeyExist("D")) ||
                     (pDict->GetArray("Border") && pDict->GetArray("Border")->GetArray(3));
  if (bDash) {
    CPDE_MarkupAnnotDashPattern pattern;
    GetDashPattern(pattern);
    CFX_WideString dashes;
    for (uint32_t i = 0; i < pattern.GetCount(); ++i) {
      if (i)
        dashes += u",";
      dashes += FT_FormatInt(pattern.At(i).dash) + u"," + FT_FormatInt(pattern.At(i).gap);
    }
    pElement->SetAttrValue("dashes", dashes);
  }
  int style = 0;
  // A style code outside 1-5 has no name here and is left out, which also keeps the table index in
  // range.
  if (GetBorderStyle(style) && style >= 1 && style <= 5) {
    static constexpr const char16_t* kStyles[5] = {u"solid", u"dash", u"bevelled", u"inset", u"underline"};
    pElement->SetAttrValue("style", CFX_WideString(kStyles[style - 1]));
  }
  pElement->SetAttrValue("rotation", FT_FormatInt(GetRotation()));
  const int q = GetAlignment();
  // Values of "Q" other than 0 and 1 are written as "right", and the import turns an unknown word
  // into 2 in the same way.
  pElement->SetAttrValue("justification", CFX_WideString(q == 0 ? u"left" : q == 1 ? u"centered" : u"right"));
  if (!pDict->GetString("DA").IsEmpty())
    AddTextChild(pElement, "defaultappearance", pDict->GetString("DA"));
  if (!pDict->GetString("DS").IsEmpty())
    AddTextChild(pElement, "defaultstyle", pDict->GetString("DS"));
  if (CPDF_Array* pCL = pDict->GetArray("CL"))
    pElement->SetAttrValue("callout", NumberList(ArrayNumbers(pCL)));
  if (pDict->KeyExist("RD")) {
    const CFX_FloatRect f = GetFringe();
    pElement->SetAttrValue("fringe", NumberList({f.left, f.bottom, f.right, f.top}));
  }
  if (CPDF_Array* pLE = pDict->GetArray("LE")) {
    if (pLE->GetCount() == 2) {
      pElement->SetAttrValue("head", CFX_WideString::FromUTF8(pLE->GetString(0).AsStringView()));
      pElement->SetAttrValue("tail", CFX_WideString::FromUTF8(pLE->GetString(1).AsStringView()));
    }
  }
  int effect = 0;
  int intensity = 0;
  if (GetBorderEffect(effect) && effect == 1 && GetBorderIntensity(intensity))
    pElement->SetAttrValue("intensity", FT_FormatInt(intensity));
  CPDE_MarkupAnnot::ExportXFDF(pElement);
}

void CPDE_FreeTextAnnot::ImportXFDF(CXML_Element* pElement) {
  // The import can replace "DA", so the cached text colour must not outlive it.
  ResetTextColorCache();
  CPDE_MarkupAnnot::ImportXFDF(pElement);
  if (!pElement)
    return;
  CFX_WideString v;
  if (pElement->GetAttrValue("callout", v)) {
    const std::vector<float> n = FT_ParseNumberList(v);
    // Six numbers carry a knee; any other count of four or more gives the
    // two-point line of the first four. Fewer than four numbers are no
    // line: "CL" stays as it was.
    if (n.size() == 6)
      SetCalloutLine3(CFX_PointF(n[0], n[1]), CFX_PointF(n[2], n[3]), CFX_PointF(n[4], n[5]));
    else if (n.size() >= 4)
      SetCalloutLine2(CFX_PointF(n[0], n[1]), CFX_PointF(n[2], n[3]));
  }
  // The number is clamped before the cast because converting an out-of-range float to int is
  // undefined.
  if (pElement->GetAttrValue("width", v))
    SetBorderWidth(static_cast<int>(std::clamp(FT_ParseFloat(v), -1.0e6f, 1.0e6f)));
  if (pElement->GetAttrValue("dashes", v)) {
    std::vector<int> n;
    for (float x : FT_ParseNumberList(v))
      n.push_back(static_cast<int>(std::clamp(x, -1.0e6f, 1.0e6f)));
    CPDE_MarkupAnnotDashPattern pattern;
    // An odd last number serves as both dash and gap: "4,3,2" gives the pairs 4, 3 and 2, 2.
    for (size_t i = 0; i < n.size(); i += 2)
      pattern.AddPair(n[i], i + 1 < n.size() ? n[i + 1] : n[i]);
    SetDashPattern(pattern);
  }
  if (pElement->GetAttrValue("style", v)) {
    static constexpr const char16_t* kStyles[5] = {u"solid", u"dash", u"bevelled", u"inset", u"underline"};
    // An unknown style name falls back to solid.
    int style = 1;
    for (int i = 0; i < 5; ++i)
      if (v.CompareNoCase(kStyles[i]) == 0)
        style = i + 1;
    SetBorderStyle(style);
    CFX_WideString intensity;
    if (pElement->GetAttrValue("intensity", intensity)) {
      SetBorderIntensity(FT_ParseInt(intensity));
      SetBorderEffect(1);
    }
  }
  if (pElement->GetAttrValue("rotation", v))
    SetRotate(FT_ParseInt(v));
  if (pElement->GetAttrValue("justification", v))
    SetAlignment(v.CompareNoCase(u"left") == 0 ? 0 : v.CompareNoCase(u"centered") == 0 ? 1 : 2);
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (pDict) {
    if (CXML_Element* pDA = pElement->GetElement("", "defaultappearance"))
      pDict->SetAtString("DA", pDA->GetTextContent().UTF8Encode());
    if (CXML_Element* pDS = pElement->GetElement("", "defaultstyle"))
      pDict->SetAtString("DS", pDS->GetTextContent().UTF8Encode());
  }
  if (pElement->GetAttrValue("fringe", v)) {
    std::vector<float> n = FT_ParseNumberList(v);
    // Missing margins become 0 and surplus numbers are dropped: "5,5" gives left 5, bottom 5,
    // right 0 and top 0.
    n.resize(4, 0.0f);
    SetFringe(CFX_FloatRect(n[0], n[1], n[2], n[3]));
  }
  // "LE" is replaced as a whole, but only when "head" is present; a "tail" by itself changes
  // nothing. Empty values for both store an empty array, which GetLineStartStyle reads as no
  // ending.
  if (pElement->GetAttrValue("head", v) && pDict) {
    auto* pLE = new CPDF_Array;
    if (!v.IsEmpty())
      pLE->AddName(v.UTF8Encode());
    CFX_WideString tail;
    if (pElement->GetAttrValue("tail", tail) && !tail.IsEmpty())
      pLE->AddName(tail.UTF8Encode());
    pDict->SetAt("LE", pLE);
  }
}
