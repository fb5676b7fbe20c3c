/*
 * Writes the content stream of a free-text comment by hand, as text operators, and wraps it with
 * its resources in a form stream. The drawing builds up in painting order: opacity, background and
 * frame, leader line, then the wrapped and clipped text. Two rectangles steer it: the box that
 * carries the frame, and the area inside it that holds the text; when the second is empty no text
 * is written. Coordinates stay those of the page throughout, so no matrix is set.
 */
#include "platform/spool/freetext_appearances.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/fx_number_text.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Stream.h"
#include "platform/spool/appearance_text.h"

namespace platform {
namespace {

std::string Num(float v) { return FX_FloatToText(v); }

// The default appearance's fill colour as a fill or stroke operator; the
// editor's red when the appearance gives none.
std::string TextColor(const CPDF_DefaultAppearance& da, bool stroke) {
  if (!da.HasColor()) return stroke ? "1 0 0 RG\n" : "1 0 0 rg\n";
  int type = 0;
  float fc[4] = {0, 0, 0, 0};
  da.GetColor(type, fc);
  switch (type) {
    case COLORTYPE_GRAY: return Num(fc[0]) + (stroke ? " G\n" : " g\n");
    case COLORTYPE_RGB:
      return Num(fc[0]) + " " + Num(fc[1]) + " " + Num(fc[2]) + (stroke ? " RG\n" : " rg\n");
    case COLORTYPE_CMYK:
      return Num(fc[0]) + " " + Num(fc[1]) + " " + Num(fc[2]) + " " + Num(fc[3]) + (stroke ? " K\n" : " k\n");
    default: return stroke ? "0 G\n" : "0 g\n";
  }
}

std::string Rect(const CFX_FloatRect& r) {
  return Num(r.left) + " " + Num(r.bottom) + " " + Num(r.Width()) + " " + Num(r.Height()) + " re\n";
}

CFX_FloatRect Shrunk(CFX_FloatRect r, float l, float b, float rt, float t) {
  r.left += l;
  r.bottom += b;
  r.right -= rt;
  r.top -= t;
  return r;
}

// Written as a negation so that a rectangle with a NaN edge counts as empty too.
bool Empty(const CFX_FloatRect& r) { return !(r.left < r.right && r.bottom < r.top); }

}  // namespace

std::unique_ptr<CPDF_Stream> MakeFreeTextAppearance(CPDF_Document* doc, CPDF_Dictionary* annot) {
  if (!doc || !annot || annot->GetString("Subtype") != "FreeText") return nullptr;
  CFX_FloatRect rect = annot->GetRect("Rect");
  rect.Normalize();
  // The negated test also turns away NaN sizes; the upper bound of a million units keeps absurd
  // rectangles out of the arithmetic below.
  if (!(rect.Width() > 0 && rect.Height() > 0) || rect.Width() > 1e6f || rect.Height() > 1e6f) return nullptr;
  const CFX_ByteString it = annot->GetString("IT");
  const bool typewriter = it == "FreeTextTypewriter";
  const bool callout = it == "FreeTextCallout";

  // The text box: the rectangle less its fringe.
  CFX_FloatRect box = rect;
  if (const CPDF_Array* rd = annot->GetArray("RD"); rd && rd->GetCount() >= 4) {
    auto part = [&](DWORD i) { return std::max(0.0f, rd->GetNumber(i)); };
    // RD is ordered left, top, right, bottom while Shrunk takes left, bottom, right, top, hence
    // the indices 0, 3, 2, 1. Negative entries count as 0, so the box never grows past the
    // rectangle.
    box = Shrunk(rect, part(0), part(3), part(2), part(1));
    // Fringes that meet or cross are ignored: 6 on both sides of a 10 wide rectangle would put the
    // left edge at 6 and the right one at 4.
    if (Empty(box)) box = rect;
  }
  // A frame of at least one point (the editor's thinnest); a typewriter
  // has none, nor has a comment whose border is 0 wide.
  float width = 1;
  // A BS dictionary wins over Border even when it has no W; the width is then 1.
  if (const CPDF_Dictionary* bs = annot->GetDict("BS"))
    width = bs->GetNumber("W", 1);
  else if (const CPDF_Array* border = annot->GetArray("Border"); border && border->GetCount() >= 3)
    width = border->GetNumber(2);
  // Must be taken before the width is raised below, or a border of 0 would become a frame. The
  // raised width still serves a call-out's leader line.
  const bool framed = width != 0;
  if (!(width >= 1)) width = 1;
  width = std::min(width, 100.0f);
  const CPDF_Dictionary* bs = annot->GetDict("BS");
  const bool dashed = bs && bs->GetString("S") == "D";

  CFX_ByteString daText = annot->GetString("DA");
  // With no DA at all the text is black, from this string; TextColor's red is for a DA that is
  // present but sets no colour.
  if (daText.IsEmpty()) daText = "/Helv 12 Tf 0 g";
  const CPDF_DefaultAppearance da(daText);
  CFX_ByteString fontTag;
  float size = 0;
  da.GetFont(fontTag, size);
  // A missing, zero, negative or oversized font size becomes 12, so the line height computed from
  // it stays positive.
  if (!(size > 0) || size > 1000) size = 12;

  std::string content;
  // Held by a bare pointer until it is put into the stream's dictionary at the end; a return added
  // in between would leak it.
  auto* resources = new CPDF_Dictionary;
  // Absence is told apart from an explicit 0: a comment without CA is opaque, one with CA 0 is
  // invisible.
  const float opacity = annot->KeyExist("CA") ? annot->GetNumber("CA") : 1.0f;
  if (opacity < 1) {
    auto* state = new CPDF_Dictionary;
    state->SetAtNumber("CA", std::max(0.0f, opacity));
    state->SetAtNumber("ca", std::max(0.0f, opacity));
    auto* states = new CPDF_Dictionary;
    states->SetAt("GS0", state);
    resources->SetAt("ExtGState", states);
    content += "/GS0 gs\n";
  }
  const std::string fill = ColorOperator(annot->GetArray("C"), false);
  const std::string line = TextColor(da, true);
  CFX_FloatRect inner = box;
  if (typewriter || !framed) {
    if (!fill.empty()) content += "q\n" + fill + Rect(box) + "f\nQ\n";
  } else if (2 * width < box.Width() && 2 * width < box.Height()) {
    inner = Shrunk(box, width, width, width, width);
    if (!fill.empty()) content += "q\n" + fill + Rect(inner) + "f\nQ\n";
    content += "q\n" + line + Num(width) + " w\n";
    if (dashed) {
      const CPDF_Array* d = bs->GetArray("D");
      std::string dash = "[";
      for (DWORD i = 0; d && i < d->GetCount() && i < 16; ++i) dash += Num(d->GetNumber(i)) + " ";
      content += dash + (d && d->GetCount() ? "] 0 d\n" : "3] 0 d\n");
    }
    // A stroke straddles its path, so the path lies half a width inside: at width 2 it is inset by
    // 1 and the ink covers 0 to 2 from the box's edge.
    content += Rect(Shrunk(box, width / 2, width / 2, width / 2, width / 2)) + "S\nQ\n";
  } else {
    // A frame too thick for the box covers it whole, so the box is filled with the frame's colour,
    // and the emptied text area suppresses the text below.
    content += "q\n" + TextColor(da, false) + Rect(box) + "f\nQ\n";
    inner = CFX_FloatRect();
  }
  if (callout) {
    // The leader line from its start through its knee to the box.
    const CPDF_Array* cl = annot->GetArray("CL");
    if (cl && (cl->GetCount() == 4 || cl->GetCount() == 6)) {
      content += "q\n" + line + Num(width) + " w\n";
      // Four numbers give a move and one line, six give a move and two lines by way of the knee.
      for (DWORD i = 0; i + 1 < cl->GetCount(); i += 2)
        content += Num(cl->GetNumber(i)) + " " + Num(cl->GetNumber(i + 1)) + (i ? " l\n" : " m\n");
      content += "S\nQ\n";
    }
  }

  // The contents in the default appearance's font: the form's resource of
  // that name, else Helvetica.
  CPDF_Dictionary* fontDict = nullptr;
  if (CPDF_Dictionary* root = doc->GetRoot()) {
    CPDF_Dictionary* form = root->GetDict("AcroForm");
    CPDF_Dictionary* dr = form ? form->GetDict("DR") : nullptr;
    CPDF_Dictionary* fonts = dr ? dr->GetDict("Font") : nullptr;
    if (fonts && !fontTag.IsEmpty()) fontDict = fonts->GetDict(fontTag.AsStringView());
  }
  CPDF_Font* font = fontDict ? CPDF_Font::LoadFont(doc, fontDict) : nullptr;
  if (!font) {
    font = CPDF_Font::AddStandardFont(doc, "Helvetica");
    fontDict = font ? font->GetFontDict() : nullptr;
    // The tag is both the Tf operand and the key in the font resources, so it has to change along
    // with the font.
    fontTag = "Helv";
  }
  const std::u16string text = annot->GetUnicodeText("Contents").ToU16String();
  if (font && fontDict && !Empty(inner) && !text.empty()) {
    // Metrics are in thousandths of the font size. With the fallbacks 800 and -200, size 12 gives
    // a leading of 12 and a first baseline 9.6 below the top.
    const float ascent = font->GetTypeAscent() > 0 ? font->GetTypeAscent() : 800.0f;
    const float descent = font->GetTypeDescent() < 0 ? font->GetTypeDescent() : -200.0f;
    const float leading = da.HasTextLeading() && da.GetTextLeading() > 0 ? da.GetTextLeading()
                                                                         : (ascent - descent) / 1000 * size;
    const int alignment = annot->GetInteger("Q");
    std::string body;
    float lastX = 0, lastY = 0;
    float y = inner.top - ascent * size / 1000;
    for (const std::u16string& l : WrapAppearanceLines(font, text, inner.Width(), size)) {
      // Stops only when a line's bottom is more than one leading below the area, so a partly
      // visible last line is still written and cut by the clip. With the bottom at 100, size 12
      // and the fallback metrics, a baseline at 92 is drawn (89.6 against 88), one at 80 is not.
      if (y + descent * size / 1000 < inner.bottom - leading) break;
      const AppearanceRun run = EncodeAppearanceRun(font, l);
      if (!run.codes.IsEmpty()) {
        const float w = run.width * size / 1000;
        const float x = alignment == 1   ? inner.left + (inner.Width() - w) / 2
                        : alignment == 2 ? inner.right - w
                                         : inner.left;
        // Td moves relative to the previous line's start, not to the page: left-aligned baselines
        // at 700 and 688 give a second move of 0 -12. A line with no codes leaves lastY alone, so
        // the next move spans the gap.
        body += Num(x - lastX) + " " + Num(y - lastY) + " Td " + HexOperand(run.codes) + " Tj\n";
        lastX = x;
        lastY = y;
      }
      y -= leading;
    }
    if (!body.empty()) {
      content += "q\n/Tx BMC\n" + Rect(inner) + "W\nn\nBT\n/" + std::string(fontTag.AsStringView()) + " " +
                 Num(size) + " Tf\n" + TextColor(da, false) + body + "ET\nEMC\nQ\n";
      auto* fonts = new CPDF_Dictionary;
      // A numbered font object is shared by reference; a direct dictionary has no number to refer
      // to, so a copy goes in.
      if (fontDict->GetObjNum())
        fonts->SetAtReference(fontTag.AsStringView(), doc, fontDict->GetObjNum());
      else
        fonts->SetAt(fontTag.AsStringView(), fontDict->Clone());
      resources->SetAt("Font", fonts);
    }
  }

  auto* dict = new CPDF_Dictionary;
  dict->SetAtName("Type", "XObject");
  dict->SetAtName("Subtype", "Form");
  dict->SetAtRect("BBox", rect);
  dict->SetAt("Resources", resources);
  return std::make_unique<CPDF_Stream>(reinterpret_cast<const BYTE*>(content.data()),
                                       static_cast<DWORD>(content.size()), dict);
}

}  // namespace platform
