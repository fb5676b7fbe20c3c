/*
 * Decides whether the widget of a text field, combo box or list box needs an appearance stream,
 * and builds one from its colours, border, font and value. Both entry points find the control
 * through the same helper, so they turn away the same widgets. The builder lays everything out in
 * an upright box with its origin at the lower left, writing background, border and then the
 * clipped text; rotation enters through the form's matrix. The stream is returned to the caller,
 * not stored in the widget.
 */
#include "platform/spool/field_appearances.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/fx_number_text.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Stream.h"
#include "platform/spool/appearance_text.h"

namespace platform {
namespace {

// Field flags (Ff) of text fields.
constexpr DWORD kMultiline = 1u << 12;
// The PDF format numbers flag bits from 1, so its bit 14 is a shift by 13 here.
constexpr DWORD kPassword = 1u << 13;
constexpr DWORD kComb = 1u << 24;

// The controls leave this much room between the border and the text.
constexpr float kTextInset = 2;

std::string Num(float v) { return FX_FloatToText(v); }

// The control of a text field, combo box or list box; null for others.
CPDF_FormControl* TextControl(const CPDF_InterForm& form, CPDF_Dictionary* widget) {
  CPDF_FormControl* control = widget ? form.GetControlByDict(widget) : nullptr;
  if (!control || !control->GetField()) return nullptr;
  const CPDF_FormField::Type type = control->GetField()->GetType();
  return type == CPDF_FormField::Text || type == CPDF_FormField::ComboBox || type == CPDF_FormField::ListBox
             ? control
             : nullptr;
}

// "g", "rg" or "k" with the colour's components; empty for none.
std::string ColorOperator(int type, const float fc[4], bool stroke) {
  switch (type) {
    case COLORTYPE_GRAY: return Num(fc[0]) + (stroke ? " G\n" : " g\n");
    case COLORTYPE_RGB:
      return Num(fc[0]) + " " + Num(fc[1]) + " " + Num(fc[2]) + (stroke ? " RG\n" : " rg\n");
    case COLORTYPE_CMYK:
      return Num(fc[0]) + " " + Num(fc[1]) + " " + Num(fc[2]) + " " + Num(fc[3]) +
             (stroke ? " K\n" : " k\n");
    default: return std::string();
  }
}

}  // namespace

bool NeedsFieldAppearance(const CPDF_InterForm& form, CPDF_Dictionary* widget) {
  CPDF_FormControl* control = TextControl(form, widget);
  if (!control) return false;
  // The form asks for appearances to be built, so this holds even for a widget that has one or
  // whose value is empty.
  if (form.NeedConstructAP()) return true;
  const CPDF_Dictionary* ap = widget->GetDict("AP");
  const CPDF_FormField* field = control->GetField();
  const bool hasValue = field->GetType() == CPDF_FormField::ListBox ? field->CountSelectedItems() > 0
                                                                     : !field->GetValue().IsEmpty();
  // An "AP" dictionary without a normal appearance "N" counts as having none. An empty field is
  // left alone, as there is no text to show.
  return !(ap && ap->GetElementValue("N")) && hasValue;
}

std::unique_ptr<CPDF_Stream> MakeFieldAppearance(CPDF_Document* doc, CPDF_InterForm& form,
                                                 CPDF_Dictionary* widget) {
  CPDF_FormControl* control = TextControl(form, widget);
  if (!control || !doc) return nullptr;
  CPDF_FormField* field = control->GetField();
  CFX_FloatRect rect = control->GetRect();
  rect.Normalize();
  const int rotation = control->GetRotation();
  float w = rect.Width(), h = rect.Height();
  // Layout uses the box as the reader sees it: a rectangle 20 wide and 100 high turned by 90
  // degrees is laid out as 100 by 20.
  if (rotation == 90 || rotation == 270) std::swap(w, h);
  if (w <= 0 || h <= 0) return nullptr;

  // Border and background of the appearance characteristics.
  std::string content;
  int type = 0;
  float fc[4];
  control->GetOriginalColor(type, fc, "BG");
  if (type != COLORTYPE_TRANSPARENT)
    content += ColorOperator(type, fc, false) + "0 0 " + Num(w) + " " + Num(h) + " re f\n";
  float border = 1;
  CFX_ByteString style = "S";
  if (const CPDF_Dictionary* bs = widget->GetDict("BS")) {
    border = bs->GetNumber("W", 1);
    style = bs->GetString("S", "S");
  }
  control->GetOriginalColor(type, fc, "BC");
  // Without a border colour no border is drawn, whatever its width, and the padding below becomes
  // 0 as well.
  if (type == COLORTYPE_TRANSPARENT) border = 0;
  if (border > 0) {
    content += ColorOperator(type, fc, true) + Num(border) + " w\n";
    if (style == "U") {
      content += "0 " + Num(border / 2) + " m " + Num(w) + " " + Num(border / 2) + " l S\n";
    } else {
      // A stroke is centred on its path, so the rectangle is inset by half the width: for a box
      // 100 wide and a border of 2 it starts at 1 and is 98 wide, and the line ends flush with the
      // box.
      content += Num(border / 2) + " " + Num(border / 2) + " " + Num(w - border) + " " +
                 Num(h - border) + " re S\n";
    }
  }
  // Bevelled and inset styles reserve twice the border width: a border of 2 pads by 4.
  const float pad = border * (style == "B" || style == "I" ? 2 : 1);

  // The value in the default appearance's font.
  CFX_WideString value = field->GetValue();
  if (field->GetType() == CPDF_FormField::ComboBox) {
    const int option = field->FindOption(value);
    // The stored value can differ from the label shown for it; a value that matches no option is
    // shown as it is.
    if (option >= 0) value = field->GetOptionLabel(option);
  }
  std::u16string text = value.ToU16String();
  const DWORD flags = field->GetFieldFlags();
  const bool isText = field->GetType() == CPDF_FormField::Text;
  if (isText && (flags & kPassword)) text.assign(text.size(), u'*');
  const CPDF_DefaultAppearance da = control->GetDefaultAppearance();
  CFX_ByteString fontTag;
  float size = 0;
  da.GetFont(fontTag, size);
  CPDF_Dictionary* fontDict = nullptr;
  // The widget's own resources are searched before the form's fonts; Helvetica is the last resort,
  // and the tag changes with it.
  if (CPDF_Dictionary* dr = widget->GetDict("DR"); dr && dr->GetDict("Font"))
    fontDict = dr->GetDict("Font")->GetDict(fontTag.AsStringView());
  if (!fontDict) fontDict = form.GetFormFont(fontTag);
  CPDF_Font* font = fontDict ? CPDF_Font::LoadFont(doc, fontDict) : nullptr;
  if (!font) {
    font = CPDF_Font::AddStandardFont(doc, "Helvetica");
    fontTag = "Helv";
    fontDict = font ? font->GetFontDict() : nullptr;
  }
  if (!font || !fontDict) return nullptr;
  // The tag is written in the Tf operator and used as the key in the font resources, so it must
  // not be empty.
  if (fontTag.IsEmpty()) fontTag = "Helv";
  const float ascent = font->GetTypeAscent() > 0 ? font->GetTypeAscent() : 800.0f;
  const float descent = font->GetTypeDescent() < 0 ? font->GetTypeDescent() : -200.0f;
  // Height of one line per unit of font size; metrics are in thousandths. The fallbacks 800 and
  // -200 give 1, so a 12 point line is 12 high.
  const float lineEm = (ascent - descent) / 1000;
  const float innerW = w - 2 * pad, innerH = h - 2 * pad;
  const std::string tag(fontTag.AsStringView());
  const std::string daColor(da.GetColorString().AsStringView());
  std::string options;
  if (field->GetType() == CPDF_FormField::ListBox) {
    // The options from the top index down, one line each; selected ones in
    // white on a dark blue band. Lists never size their text automatically.
    if (std::fabs(size) < 0.01f) size = 12;
    const float lineH = lineEm * size;
    const int alignment = control->GetControlAlignment();
    float y = h - pad;
    for (int i = std::max(0, field->GetTopVisibleIndex()); i < field->CountOptions(); ++i) {
      const AppearanceRun run = EncodeAppearanceRun(font, field->GetOptionLabel(i).ToU16String());
      const float width = run.width * size / 1000;
      const float x = alignment == 1   ? (w - width) / 2
                      : alignment == 2 ? w - pad - kTextInset - width
                                       : pad + kTextInset;
      const bool selected = field->IsItemSelected(i);
      // The band is painted before the text so that it lies beneath it, and q/Q keep its colour
      // from leaking into later lines.
      if (selected)
        options += "q\n0 0.2 0.443137 rg\n" + Num(pad) + " " + Num(y - lineH) + " " + Num(innerW) + " " +
                   Num(lineH) + " re f\nQ\n";
      // Each option has its own text object, which resets the text position, so Td takes absolute
      // coordinates here.
      options += "BT\n/" + tag + " " + Num(size) + " Tf\n" +
                 (selected ? std::string("1 g") : daColor.empty() ? std::string("0 g") : daColor) + "\n" +
                 Num(x) + " " + Num(y - ascent * size / 1000) + " Td " + HexOperand(run.codes) + " Tj\nET\n";
      y -= lineH;
      if (y <= pad) break;  // the rest lies below the clip
    }
  }
  const bool multiline = isText && (flags & kMultiline);
  const int maxLen = field->GetMaxLen();
  // The comb layout divides the width by the maximum length, so it needs a positive one.
  const bool comb = isText && (flags & kComb) && maxLen > 0 && !multiline && !(flags & kPassword);
  if (comb && static_cast<int>(text.size()) > maxLen) text.resize(maxLen);
  if (size <= 0) {
    // Automatic size: the height of one line, shrunk to fit the width.
    size = multiline ? 12 : std::max(1.0f, innerH / lineEm * 0.9f);
    if (!multiline && !comb) {
      // With a border of 1, a 60 by 20 box has an inner size of 58 by 18. At a line height factor
      // of 1 the height allows 16.2, but text 5000 thousandths wide allows (58 - 4) * 1000 / 5000
      // = 10.8, which wins.
      const float width = EncodeAppearanceRun(font, text).width;
      if (width > 0) size = std::min(size, (innerW - 2 * kTextInset) * 1000 / width);
    }
    // Text that would need less than 4 points stays at 4 and is cut by the clip.
    size = std::max(size, 4.0f);
  }

  std::string body;
  auto show = [&](float x, float y, const AppearanceRun& run) {
    body += Num(x) + " " + Num(y) + " Td " + HexOperand(run.codes) + " Tj\n";
  };
  float lastX = 0, lastY = 0;
  // Td moves relative to the start of the previous line, so absolute positions are turned into
  // differences from the last one shown.
  auto showAt = [&](float x, float y, const AppearanceRun& run) {
    show(x - lastX, y - lastY, run);
    lastX = x;
    lastY = y;
  };
  // Where a line of the width starts: left, centred or right (Q 0, 1, 2).
  const int alignment = control->GetControlAlignment();
  auto lineX = [&](const AppearanceRun& run) {
    const float width = run.width * size / 1000;
    return alignment == 1 ? (w - width) / 2 : alignment == 2 ? w - pad - kTextInset - width : pad + kTextInset;
  };
  if (multiline) {
    float y = h - pad - kTextInset - ascent * size / 1000;
    for (const std::u16string& line : WrapAppearanceLines(font, text, innerW - 2 * kTextInset, size)) {
      const AppearanceRun run = EncodeAppearanceRun(font, line);
      if (!run.codes.IsEmpty()) showAt(lineX(run), y, run);
      // Done for empty lines too, so that a blank line keeps its height.
      y -= lineEm * size;
    }
  } else {
    // Centres the line and raises the baseline by the descent: in the box above at size 10.8, with
    // descent -200, that is 1 + 3.6 + 2.16 = 6.76.
    const float y = pad + (innerH - lineEm * size) / 2 - descent * size / 1000;
    if (comb) {
      const float cell = w / maxLen;
      for (size_t i = 0; i < text.size(); ++i) {
        const AppearanceRun run = EncodeAppearanceRun(font, text.substr(i, 1));
        // Each character is centred in its cell: with a width of 100 and 5 cells, a glyph 6 wide
        // in the third cell starts at 40 + 7 = 47.
        showAt(cell * i + (cell - run.width * size / 1000) / 2, y, run);
      }
    } else {
      const AppearanceRun run = EncodeAppearanceRun(font, text);
      if (!run.codes.IsEmpty()) showAt(lineX(run), y, run);
    }
  }
  // Clips to the area inside the padding; the Q that follows the text lifts the clip again.
  content += "/Tx BMC\nq\n" + Num(pad) + " " + Num(pad) + " " + Num(innerW) + " " + Num(innerH) + " re W n\n";
  if (field->GetType() == CPDF_FormField::ListBox)
    content += options;
  else
    content += "BT\n/" + tag + " " + Num(size) + " Tf\n" + (daColor.empty() ? std::string("0 g") : daColor) +
               "\n" + body + "ET\n";
  content += "Q\nEMC\n";

  auto* dict = new CPDF_Dictionary;
  dict->SetAtName("Type", "XObject");
  dict->SetAtName("Subtype", "Form");
  dict->SetAtRect("BBox", CFX_FloatRect(0, 0, w, h));
  // Turns the upright box back onto the widget's rectangle. At 90 degrees a point (x, y) goes to
  // (h - y, x), so a 100 by 20 layout covers 20 by 100, still starting at the origin.
  if (rotation == 90) dict->SetAtMatrix("Matrix", CFX_Matrix(0, 1, -1, 0, h, 0));
  if (rotation == 180) dict->SetAtMatrix("Matrix", CFX_Matrix(-1, 0, 0, -1, w, h));
  if (rotation == 270) dict->SetAtMatrix("Matrix", CFX_Matrix(0, -1, 1, 0, 0, w));
  auto* resources = new CPDF_Dictionary;
  auto* fonts = new CPDF_Dictionary;
  // A font with an object number is shared by reference; a direct one has no number to refer to
  // and is cloned.
  if (fontDict->GetObjNum())
    fonts->SetAtReference(fontTag.AsStringView(), doc, fontDict->GetObjNum());
  else
    fonts->SetAt(fontTag.AsStringView(), fontDict->Clone());
  resources->SetAt("Font", fonts);
  dict->SetAt("Resources", resources);
  return std::make_unique<CPDF_Stream>(reinterpret_cast<const BYTE*>(content.data()),
                                       static_cast<DWORD>(content.size()), dict);
}

}  // namespace platform
