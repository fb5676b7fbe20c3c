/*
 * Draws text markup and caret comments as PDF content, and carries their attributes to and from
 * the annotation dictionary, XFDF and the registry. ResetAppearance drives the drawing: it seeds
 * the content with a graphics state and colour, BuildAppearanceContent adds or replaces operators
 * by subtype, and the finished stream is then adjusted for a highlight or a caret. Nearly all
 * state lives in the annotation dictionary; the caret matrix is the exception, held in the object
 * itself. For a caret, set "RD" first, then the direction, then reset the appearance, because each
 * step reads what the one before it left.
 */
#include "annot/textmarkup/CPDE_CommentAnnot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "annot/markup/CPDE_MarkupAnnotAppearance.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_colors.h"
#include "api/IPDE_PEPage.h"
#include "api/IPopup_Note.h"
#include "api/IReader_RegistryManager.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"

namespace {

// An eighth. It sets the stroke width as a share of the line height, and how far an underline sits
// above the bottom edge.
constexpr float kQuarter = 0.125f;

// A dictionary created here belongs to the parent once SetAt has taken it, so callers use the
// result but must not delete it. An entry that exists is returned as it is, which lets chained
// calls add to resources already in a stream.
CPDF_Dictionary* EnsureDict(CPDF_Dictionary* pParent, const char* key) {
  CPDF_Dictionary* pDict = pParent->GetDict(key);
  if (!pDict) {
    pDict = new CPDF_Dictionary;
    pParent->SetAt(key, pDict);
  }
  return pDict;
}

void Append(CFX_ByteString& content, const std::string& text) { content += CFX_ByteString(text.c_str()); }

// Zero stays zero, so the matrix entries of a quarter turn survive instead of being forced to 1 or
// -1.
float Sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

}  // namespace

CPDE_CommentAnnot* CreateCommentAnnot(const CFX_ByteString& subtype, IPDE_PEPage* pPage, const CFX_FloatRect& rect) {
  // The cast gives null when the page creates an annotation of some other class, and callers then
  // get null just as they do without a page.
  auto* pComment = pPage ? dynamic_cast<CPDE_CommentAnnot*>(pPage->CreateAnnot(subtype, rect)) : nullptr;
  if (!pComment)
    return nullptr;
  pComment->GetAnnotDict()->SetAtName("Type", "Annot");
  // One timestamp serves both fields, so a new comment has equal creation and modification dates.
  const CPDE_DateTime now;
  pComment->SetCreationDate(now);
  pComment->SetModDate(now);
  return pComment;
}

bool IsTextMarkupAnnot(CReader_Annot* pAnnot) {
  if (!pAnnot)
    return false;
  const CFX_ByteString type = pAnnot->GetType();
  return type == "Underline" || type == "Highlight" || type == "Squiggly" || type == "StrikeOut" || type == "Caret";
}

bool CPDE_CommentAnnot::IsAreaHighlight() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  // Only the presence of the key counts; its value is not read.
  return pDict && pDict->KeyExist("AreaHi");
}

void CPDE_CommentAnnot::SetQuadPoints(CPDF_Array* pQuads) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict) {
    // The array is owned by this call even when there is no dictionary to put it in, so it is
    // freed here rather than leaked.
    delete pQuads;
    return;
  }
  pDict->SetAt("QuadPoints", pQuads);
}

void CPDE_CommentAnnot::SetRD(const CFX_FloatRect& rd) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtRect("RD", rd);
}

CFX_FloatRect CPDE_CommentAnnot::GetRD() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Array* pRD = pDict ? pDict->GetArray("RD") : nullptr;
  // A missing or short array yields the default rectangle, so callers that must tell "no RD" from
  // a real one test the key themselves.
  if (!pRD || pRD->GetCount() < 4)
    return CFX_FloatRect();
  CFX_FloatRect rd;
  rd.left = pRD->GetNumber(0);
  rd.bottom = pRD->GetNumber(1);
  rd.right = pRD->GetNumber(2);
  rd.top = pRD->GetNumber(3);
  return rd;
}

// Reduces the direction to signs and takes the offset from the current "RD", so SetRD has to run
// first; a later change of "RD" does not reach the matrix. For example (0, 2, -2, 0) becomes (0,
// 1, -1, 0), a quarter turn without scaling. The result shows only after ResetAppearance writes it
// to the stream.
void CPDE_CommentAnnot::SetCaretDirection(float a, float b, float c, float d) {
  const CFX_FloatRect rd = GetRD();
  m_CaretMatrix = CFX_Matrix(Sign(a), Sign(b), Sign(c), Sign(d), rd.right, rd.top);
}

void CPDE_CommentAnnot::ShowPopup(int bOpen, IPDE_PageView* pPageView, int bFocus) {
  CPDE_MarkupAnnotPopup* pPopup = GetPopup(false);
  if (!pPopup) {
    // Colour, subject, author, position and date are copied from the comment only when the popup
    // is first created. A popup that already exists goes straight to the open or close step below
    // and keeps what it holds.
    pPopup = GetPopup(true);
    if (!pPopup)
      return;
    COLORREF color = 0;
    GetColor(color);
    pPopup->SetNoteColor(color, 0, nullptr);
    CFX_WideString text;
    GetSubject(text);
    pPopup->SetNoteSubject(text, nullptr);
    text.Empty();
    GetTitle(text);
    pPopup->SetNoteAuthor(text, nullptr);
    float x = 0;
    float y = 0;
    GetCenter(x, y);
    pPopup->SetNotePosition(x, y, nullptr);
    pPopup->UpdateNoteDate(nullptr);
    pPopup->RefreshNote(nullptr);
    pPopup->SetOpen(0);
  }
  pPopup->SetOpen(bOpen);
  pPopup->ShowNote(bOpen ? 1 : 0, nullptr);
  // Focus needs a note that exists in this particular page view; without one the popup still opens
  // but nothing is activated.
  if (bOpen && bFocus && pPageView)
    if (IPopup_Note* pNote = pPopup->FindNote(pPageView))
      pPopup->ActivateNote(pNote->GetContentsItem(), pPageView);
}

// Edits the existing normal appearance stream, so it does nothing until one has been written. The
// blend mode goes into "TransGs", the graphics state that the highlight content selects with its
// first operator; under another name it would have no effect on the drawing.
void CPDE_CommentAnnot::SetBlendMode(const CFX_ByteString& mode) {
  CPDE_MarkupAnnotAppearance appearance(GetAnnotDict(), GetPDFDocument());
  CPDF_Stream* pStream = appearance.GetAppearanceStream(0, CFX_ByteString());
  if (!pStream)
    return;
  CPDF_Dictionary* pDict = pStream->GetDict();
  auto* pGroup = new CPDF_Dictionary;
  pGroup->SetAtName("Type", "Group");
  pGroup->SetAtName("S", "Transparency");
  // Any earlier group entry is replaced, while the resource dictionaries below are reused so that
  // their other entries stay.
  pDict->SetAt("Group", pGroup);
  CPDF_Dictionary* pGS = EnsureDict(EnsureDict(EnsureDict(pDict, "Resources"), "ExtGState"), "TransGs");
  pGS->SetAtName("Type", "ExtGState");
  pGS->SetAtName("BM", mode);
}

// Draws a zigzag along a line an eighth of the height above the bottom edge, with peaks one stroke
// width to either side. For an upright box 100 wide and 16 high with its lower left corner at 0,0,
// w is 2 and the line runs at height 2: the path starts at height 4 over x 0, goes to (4, 0), then
// (8, 4), and so on.
void CPDE_CommentAnnot::AppendSquigglyPath(const float x[4], const float y[4], CFX_ByteString& content) {
  const float w = std::max(std::fabs(y[3] - y[1]) / 8, 1.0f);
  const float b0x = x[0] + (x[2] - x[0]) / 8;
  const float b0y = y[2] + (y[0] - y[2]) / 8;
  const float b1x = x[1] + (x[3] - x[1]) / 8;
  const float b1y = y[3] + (y[1] - y[3]) / 8;
  const float dx = (b1x - b0x) / 8;
  const float dy = (b1y - b0y) / 8;
  // L is an eighth of the baseline's length. Stopping at 0.001 avoids dividing by zero below, and
  // means that a baseline of about 0.008 or less draws nothing.
  const float L = std::sqrt(dx * dx + dy * dy);
  if (L <= 0.001f)
    return;
  // (ax, ay) points along the baseline with length w. Turned by plus and minus 90 degrees it gives
  // r1 and r2, the offsets to the two sides of the line, so the wave also follows text that is not
  // horizontal.
  const float ax = dx / L * w;
  const float ay = dy / L * w;
  const float angle = 1.5707963705062866f;
  const float r1x = ax * std::cos(angle) - ay * std::sin(angle);
  const float r1y = ax * std::sin(angle) + ay * std::cos(angle);
  const float r2x = ax * std::cos(-angle) - ay * std::sin(-angle);
  const float r2y = ax * std::sin(-angle) + ay * std::cos(-angle);
  Append(content, FX_FormatCLocale("%.3f w %.3f %.3f m ", w, b0x + r1x, b0y + r1y));
  const float minX = std::min(b0x, b1x);
  const float maxX = std::max(b0x, b1x);
  const float minY = std::min(b0y, b1y);
  const float maxY = std::max(b0y, b1y);
  // The current point on the baseline, without the side offset. The loop tests it before each
  // step, so the last peak can lie up to one step, 2w, past the end: in a 100 wide box with w 2
  // the step taken at x 100 ends at 104.
  float cx = b0x;
  float cy = b0y;
  // A wave step is 2w; the bound keeps a pathological quadrilateral short.
  for (int k = 1; cx <= maxX && minY <= cy && cy <= maxY && k < 1000000; ++k) {
    cx += 2 * ax;
    cy += 2 * ay;
    // The path began on the r1 side, so odd steps go to r2 and even steps return to r1.
    if (k % 2)
      Append(content, FX_FormatCLocale("%.3f %.3f l ", cx + r2x, cy + r2y));
    else
      Append(content, FX_FormatCLocale("%.3f %.3f l ", cx + r1x, cy + r1y));
    // The loop condition has no lower limit for x, so this ends a wave that runs from right to
    // left.
    if (cx < minX)
      break;
  }
  content += "S\n";
}

// Appends the operators for one quadrilateral, whose eight numbers start at index 8 * nQuad. The
// caller must keep nQuad within the array, since the count is not checked here. It returns 0 and
// appends nothing for a number that is not finite or for a subtype without quadrilateral drawing,
// such as "Caret".
int CPDE_CommentAnnot::AppendQuadPath(CFX_ByteString& content, CPDF_Array* pQuads, int nQuad) {
  if (!pQuads)
    return 0;
  float x[4];
  float y[4];
  for (int i = 0; i < 4; ++i) {
    x[i] = pQuads->GetNumber(8 * nQuad + 2 * i);
    y[i] = pQuads->GetNumber(8 * nQuad + 2 * i + 1);
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
      return 0;
  }
  const CFX_ByteString type = GetType();
  // The right edge stands for the line height. A height of 16 gives a stroke of 2, and anything
  // below 8 gets the minimum of 1 so that small text keeps a visible line.
  const float w = std::max(std::fabs(y[3] - y[1]) * kQuarter, 1.0f);
  if (type == "Underline") {
    // For an upright box from y 0 to 16 this strokes a line of width 2 at height 2, from the left
    // edge to the right.
    Append(content, FX_FormatCLocale("%.3f w %.3f %.3f m %.3f %.3f l S\n", w, x[0] + (x[2] - x[0]) * kQuarter,
                                     y[2] + (y[0] - y[2]) * kQuarter, x[1] + (x[3] - x[1]) * kQuarter,
                                     y[3] + (y[1] - y[3]) * kQuarter));
    return 1;
  }
  if (type == "Highlight") {
    // The corners go P0, P1, P3, P2. In stored order the outline would cross itself and fill a bow
    // tie instead of the box.
    Append(content, FX_FormatCLocale("%.3f %.3f m %.3f %.3f l %.3f %.3f l %.3f %.3f l h f\n", x[0], y[0], x[1], y[1],
                                     x[3], y[3], x[2], y[2]));
    return 1;
  }
  if (type == "Squiggly") {
    AppendSquigglyPath(x, y, content);
    return 1;
  }
  if (type == "StrikeOut") {
    // Joins the midpoints of the left edge (P0, P2) and the right edge (P1, P3), so the line stays
    // in the middle of slanted text too.
    Append(content, FX_FormatCLocale("%.3f w %.3f %.3f m %.3f %.3f l S\n", w, (x[0] + x[2]) / 2, (y[0] + y[2]) / 2,
                                     (x[1] + x[3]) / 2, (y[1] + y[3]) / 2));
    return 1;
  }
  return 0;
}

int CPDE_CommentAnnot::AppendQuadPaths(CFX_ByteString& content) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Array* pQuads = pDict ? pDict->GetArray("QuadPoints") : nullptr;
  if (!pQuads)
    return 0;
  // Integer division drops an incomplete last group: 20 numbers give two quadrilaterals and leave
  // four unused.
  const int count = static_cast<int>(pQuads->GetCount() / 8);
  // The result is ignored on purpose of continuing: a quadrilateral that cannot be drawn is
  // skipped and the rest still are. The method therefore returns 1 whenever the array exists, even
  // if nothing was appended.
  for (int i = 0; i < count; ++i)
    AppendQuadPath(content, pQuads, i);
  return 1;
}

// The stroked kinds append to the content they are given and so rely on the caller having set the
// stroke colour. Highlight and caret overwrite it, because a highlight needs the fill colour (rg)
// and a caret needs its own graphics state. When 0 is returned the caret leaves the content
// untouched.
int CPDE_CommentAnnot::BuildAppearanceContent(CFX_ByteString& content) {
  const CFX_ByteString type = GetType();
  COLORREF color = 0;
  GetColor(color);
  if (type == "Underline" || type == "Squiggly" || type == "StrikeOut")
    return AppendQuadPaths(content);
  if (type == "Highlight") {
    content = FX_FormatCLocale("/TransGs gs %f %f %f rg  ", MKA_Red(color) / 255.0, MKA_Green(color) / 255.0,
                               MKA_Blue(color) / 255.0)
                  .c_str();
    return AppendQuadPaths(content);
  }
  if (type == "Caret") {
    CPDF_Dictionary* pDict = GetAnnotDict();
    if (!pDict->KeyExist("Rect") || !pDict->KeyExist("RD") || pDict->KeyExist("Sy"))
      return 0;
    const float w0 = GetRD().left;
    const float W = GetAnnotRect().Width();
    // h comes out just under ten times the left inset, and serves both as twice the peak's height
    // and, divided by 10, as the stroke width. With an inset of 0.5 and a rectangle 10 wide, h is
    // 4.999: the stroke is 0.4999 wide and runs from (0, 0) up to (4.5, 2.4995) and down to (9,
    // 0).
    const float h = std::floor(w0 * 10000.0f - 0.5f) / 1000.0f;
    std::string text = FX_FormatCLocale("/XTTrans gs   %.3f %.3f %.3f RG %.4f w ", MKA_Red(color) / 255.0,
                                        MKA_Green(color) / 255.0, MKA_Blue(color) / 255.0, h / 10);
    text += FX_FormatCLocale("%d %d m\n", 0, 0);
    text += FX_FormatCLocale("%.4f %.4f l\n", (W - 2 * w0) * 0.5, h * 0.5);
    text += FX_FormatCLocale("%.4f %d l\n S ", W - 2 * w0, 0);
    content = text.c_str();
    return 1;
  }
  return 0;
}

void CPDE_CommentAnnot::ResetAppearance() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Document* pDoc = GetPDFDocument();
  if (!pDict || !pDoc)
    return;
  // A comment its kind cannot draw (text markup without quadrilaterals, a
  // caret without "RD" or with a symbol) keeps the appearance it came with.
  const CFX_ByteString type = GetType();
  // The test matches what BuildAppearanceContent needs to draw. If it fails and there is no
  // appearance yet, the code goes on and writes one that only sets state and colour, so the
  // comment still ends up with a stream.
  const bool bDrawable = type == "Caret" ? pDict->KeyExist("RD") && !pDict->KeyExist("Sy")
                                         : pDict->GetArray("QuadPoints") != nullptr;
  if (!bDrawable && DictHasAppearance(pDict))
    return;
  MKA_AppearanceContent record;
  record.procSets = {"PDF"};
  COLORREF color = 0;
  GetColor(color);
  // This prefix serves underline, squiggly and strikeout, which are stroked; RG is the stroke
  // colour.
  CFX_ByteString content = FX_FormatCLocale("/TransGs gs %f %f %f RG ", MKA_Red(color) / 255.0,
                                            MKA_Green(color) / 255.0, MKA_Blue(color) / 255.0)
                               .c_str();
  BuildAppearanceContent(content);
  // Has to match the name in the "/TransGs gs" operator of the content.
  record.gsName = "TransGs";
  record.opacity = pDict->KeyExist("CA") ? pDict->GetNumber("CA") : 1.0f;
  if (!std::isfinite(record.opacity))
    record.opacity = 1.0f;
  record.box = GetAnnotRect();
  CPDE_MarkupAnnotAppearance appearance(pDict, pDoc);
  appearance.WriteAppearance(reinterpret_cast<const BYTE*>(content.c_str()), content.GetLength(), record, 0,
                             CFX_ByteString());
  // Must follow WriteAppearance, since it changes the stream written there. Multiply lets the text
  // under the colour stay readable.
  if (GetType() == "Highlight")
    SetBlendMode("Multiply");
  if (GetType() == "Caret" && pDict->KeyExist("Rect") && pDict->KeyExist("RD") && !pDict->KeyExist("Sy")) {
    CPDE_MarkupAnnotAppearance caret(pDict, pDoc);
    caret.SetAppearanceMatrix(m_CaretMatrix);
    const CFX_FloatRect rd = GetRD();
    const CFX_FloatRect rect = GetAnnotRect();
    // The caret content starts at 0,0, so the box is shifted by the insets to leave room around
    // it. With all four insets at 0.5 and a 10 by 8 rectangle the box is (-0.5, -0.5, 9.5, 7.5),
    // the same size as before, and the drawing from x 0 to 9 fits inside with its stroke.
    caret.SetAppearanceBBox(CFX_FloatRect(-rd.left, -rd.bottom, rect.Width() - rd.right, rect.Height() - rd.top));
    if (CPDF_Stream* pStream = caret.GetAppearanceStream(0, CFX_ByteString())) {
      // The caret content selects "XTTrans" instead of "TransGs", so the opacity has to be set
      // here as well: CA for strokes and ca for fills.
      CPDF_Dictionary* pGS =
          EnsureDict(EnsureDict(EnsureDict(pStream->GetDict(), "Resources"), "ExtGState"), "XTTrans");
      const float ca = pDict->KeyExist("CA") ? pDict->GetNumber("CA") : 1.0f;
      pGS->SetAtName("Type", "ExtGState");
      pGS->SetAtNumber("CA", ca);
      pGS->SetAtNumber("ca", ca);
      pGS->SetAtBoolean("AIS", FALSE);
      pGS->SetAtName("BM", "Normal");
    }
  }
  // Comes last, after the changes to the stream, so that the next drawing does not use a cached
  // older appearance.
  ClearCachedAppearance();
}

// An area highlight skips the base class and writes only under its own name, so it does not change
// the defaults of the ordinary highlight, whose subtype it shares. Flag "1" stores under "Replace"
// whatever the subtype is. A plain highlight writes "HighlightCommentsAPColor",
// "HighlightCommentsAPOpacity" and "Highlight_Author".
void CPDE_CommentAnnot::SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& flag) {
  if (!pRegistry)
    return;
  COLORREF color = 0;
  GetColor(color);
  int opacity = 100;
  GetOpacity(opacity);
  CFX_WideString author;
  GetTitle(author);
  CFX_WideString kind;
  if (IsAreaHighlight()) {
    kind = u"AreaHighlight";
  } else {
    CPDE_MarkupAnnot::SaveTypeDefaults(pRegistry, flag);
    const CFX_ByteString type = GetType();
    if (flag == u"1")
      kind = u"Replace";
    else if (type == "Underline" || type == "Highlight" || type == "Squiggly" || type == "StrikeOut" ||
             type == "Caret")
      kind = CFX_WideString::FromUTF8(type.AsStringView());
    if (kind.IsEmpty())
      return;
  }
  // The names the comment tools read their defaults from.
  pRegistry->WriteInt(u"Comments", (kind + u"CommentsAPColor").c_str(), static_cast<int>(color));
  pRegistry->WriteInt(u"Comments", (kind + u"CommentsAPOpacity").c_str(), opacity);
  pRegistry->WriteString(u"Comments", (kind + u"_Author").c_str(), author.c_str());
}

void CPDE_CommentAnnot::ExportXFDF(CXML_Element* pElement) {
  CPDE_MarkupAnnot::ExportXFDF(pElement);
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pElement || !pDict)
    return;
  if (CPDF_Array* pQuads = pDict->GetArray("QuadPoints")) {
    std::string coords;
    // The C locale keeps the decimal sign a point; a decimal comma would be taken for a separator
    // on import. Each number adds its own comma, and the last one is removed afterwards.
    for (DWORD i = 0; i < pQuads->GetCount(); ++i)
      coords += FX_FormatCLocale("%f,", pQuads->GetNumber(i));
    if (!coords.empty())
      coords.pop_back();
    pElement->SetAttrValue("coords", CFX_WideString::FromUTF8(coords));
  }
  if (GetType().CompareNoCase("Caret") == 0) {
    if (pDict->KeyExist("RD")) {
      const CFX_FloatRect rd = GetRD();
      pElement->SetAttrValue("fringe", CFX_WideString::FromUTF8(
                                           FX_FormatCLocale("%f,%f,%f,%f", rd.left, rd.bottom, rd.right, rd.top)));
    }
    if (pDict->KeyExist("Sy"))
      pElement->SetAttrValue("symbol", pDict->GetString("Sy").CompareNoCase("p") == 0 ? CFX_WideString(u"paragraph")
                                                                                        : CFX_WideString(u"none"));
  }
}

void CPDE_CommentAnnot::ImportXFDF(CXML_Element* pElement) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (pElement && pDict) {
    CFX_WideString value;
    if (pElement->GetAttrValue("coords", value)) {
      const std::string text = value.UTF8Encode().c_str();
      auto* pQuads = new CPDF_Array;
      size_t start = 0;
      // The limit includes text.size() because start may sit just past a final comma, where substr
      // still gives an empty piece. An empty piece between commas keeps its place, so later
      // coordinates do not shift, while an empty last piece is dropped: "1,2," gives two numbers.
      while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty() || comma != std::string::npos)
          pQuads->AddNumber(static_cast<float>(FX_atof(piece)));
        if (comma == std::string::npos)
          break;
        start = comma + 1;
      }
      SetQuadPoints(pQuads);
    }
    if (GetType() == "Caret") {
      if (pElement->GetAttrValue("fringe", value)) {
        const std::string text = value.UTF8Encode().c_str();
        // Values missing from a short list stay 0, so "1,2" gives left 1, bottom 2 and zero for
        // right and top.
        float v[4] = {0, 0, 0, 0};
        size_t start = 0;
        for (int i = 0; i < 4 && start <= text.size(); ++i) {
          const size_t comma = text.find(',', start);
          v[i] = static_cast<float>(FX_atof(text.substr(start, comma - start)));
          if (comma == std::string::npos)
            break;
          start = comma + 1;
        }
        CFX_FloatRect rd;
        rd.left = v[0];
        rd.bottom = v[1];
        rd.right = v[2];
        rd.top = v[3];
        SetRD(rd);
      }
      // "P" is the paragraph symbol's name in PDF ("p" was read by no one).
      if (pElement->GetAttrValue("symbol", value))
        pDict->SetAtName("Sy", value.UTF8Encode().CompareNoCase("paragraph") == 0 ? CFX_ByteString("P")
                                                                                  : CFX_ByteString("None"));
    }
  }
  // Runs even when the element or dictionary is missing, so the base class always gets its turn.
  CPDE_MarkupAnnot::ImportXFDF(pElement);
}
