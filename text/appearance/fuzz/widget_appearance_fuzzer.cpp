// Feeds a field's default appearance (DA), its rich-text default style (DS)
// and its value to the DA parser and to what builds a widget's appearance:
// the font map finds the font the DA or DS names, an edit lays the value out
// in the widget's box (alignment, comb, password, lines from the flags) and
// writes its appearance text, rich text through the XHTML reader.
//
// Input: the DA on the first line, the DS on the second, a flags number on
// the third, then the value (rich text when the flags say so).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/engine/CFX_Edit_Provider.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IFX_Edit.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

std::string NextLine(std::string& rest) {
  const size_t end = rest.find('\n');
  std::string line = rest.substr(0, end);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return line;
}

CFX_ByteString Bytes(const std::string& text) {
  return CFX_ByteString(text.data(), static_cast<FX_STRSIZE>(text.size()));
}

void ExerciseDefaultAppearance(const CFX_ByteString& text) {
  CPDF_DefaultAppearance da(text);
  CFX_ByteString font;
  float size = 0;
  da.GetFont(font, size);
  float components[4];
  int type = 0;
  FX_ARGB argb = 0;
  for (BOOL stroke : {FALSE, TRUE}) {
    da.HasColor(stroke);
    da.GetColorString(stroke);
    da.GetColor(type, components, stroke);
    da.GetColor(argb, type, stroke);
  }
  da.GetTextLeading();
  // Changed and written, it reads back with the changes.
  da.SetFont("F9", 7.5f);
  da.SetColor(0xFF336699);
  CPDF_DefaultAppearance again(da.GetStr());
  again.GetFont(font, size);
  if (font != "F9" || size != 7.5f) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::UsePrivateEnvironment();
  fvfuzz::RunSeedsOnce();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string rest(reinterpret_cast<const char*>(data), size);
  const CFX_ByteString da = Bytes(NextLine(rest));
  const CFX_ByteString ds = Bytes(NextLine(rest));
  const unsigned flags = static_cast<unsigned>(std::strtoul(NextLine(rest).c_str(), nullptr, 10));
  const CFX_WideString value = CFX_WideString::FromUTF8(rest.data(), static_cast<FX_STRSIZE>(rest.size()));
  ExerciseDefaultAppearance(da);

  // A document of its own for each input: the fonts the map adds go in it.
  CPDF_Document document;
  document.CreateNewDoc();
  CPDF_Document* doc = &document;
  CPDF_Dictionary widget;
  widget.SetAtString("DA", da);
  if (!ds.IsEmpty()) widget.SetAtString("DS", ds);
  auto* fonts = new CPDF_Dictionary;
  auto* helv = new CPDF_Dictionary;
  helv->SetAtName("Type", "Font");
  helv->SetAtName("Subtype", "Type1");
  helv->SetAtName("BaseFont", "Helvetica");
  fonts->SetAt("Helv", helv);
  auto* resources = new CPDF_Dictionary;
  resources->SetAt("Font", fonts);
  widget.SetAt("DR", resources);

  CPWL_FontMap map(nullptr, doc);
  map.InitSystemFonts();
  const int32_t font = map.AddFontFromAnnotDict(doc, &widget, "N");
  if (font < 0) return 0;
  CFX_ByteString name;
  float fontSize = 0;
  CPDF_DefaultAppearance(da).GetFont(name, fontSize);

  IFX_Edit* edit = IFX_Edit::NewEdit();
  edit->SetFontMap(&map, font);
  edit->SetPlateRect(CFX_FloatRect(0, 0, 120 + (flags & 0xFF), 20 + ((flags >> 8) & 0x7F)), 0);
  edit->SetAlignmentH(static_cast<int32_t>(flags % 3), 0);
  edit->SetAlignmentV(static_cast<int32_t>((flags >> 2) % 3), 0);
  edit->SetMultiLine((flags >> 4) & 1, 0);
  edit->SetAutoReturn((flags >> 4) & 1, 0);
  edit->SetAutoFontSize(fontSize == 0, 0);
  edit->SetFontSize(fontSize, 0);
  if (flags & (1u << 5)) edit->SetCharArray(static_cast<int32_t>((flags >> 16) & 0x3F), 0);
  if (flags & (1u << 6)) edit->SetPasswordChar('*', 0);
  if (flags & (1u << 7)) edit->SetLimitChar(static_cast<int32_t>((flags >> 16) & 0xFF), 0);
  edit->Initialize();
  const bool rich = (flags >> 15) & 1;
  if (rich) {
    edit->SetRichText(1, 0);
    const CFX_WideString style = CFX_WideString::FromUTF8(ds.c_str(), ds.GetLength());
    edit->SetRichTextXML(value, &style);
  } else {
    edit->SetText(value);
  }
  CFX_Edit_FontArray used;
  const CFX_ByteString appearance =
      PWL_GetEditAppStream(edit, CFX_PointF(0, 0), nullptr, 1, (flags & (1u << 6)) ? '*' : 0, &used);
  if (std::getenv("FV_FUZZ_VERBOSE"))
    std::fprintf(stderr, "font %d, appearance: %s\n", font, appearance.c_str());
  edit->SelectAll();
  const CFVT_WordRange all = edit->GetWholeWordRange();
  PWL_GetEditSelAppStream(edit, CFX_PointF(0, 0), &all);
  if (rich) edit->GetRichTextXML();
  IFX_Edit::DelEdit(edit);
  return 0;
}

std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  return {
      {"plain", "/Helv 12 Tf 0 0 1 rg\n\n0\nHello, field"},
      {"auto-size-comb", "/Helv 0 Tf 0.5 g 1 0 0 RG\n\n" + std::to_string(32 | 1 | (10 << 16)) + "\n0123456789"},
      {"multi-line-cmyk", "2 Tl /Helv 9 Tf 0 0 0 1 k\n\n" + std::to_string(16 | 2 | 4) + "\nOne line\rand another\r\nand a third"},
      {"password", "/Helv 10 Tf\n\n64\nsecret"},
      {"rich", "/Helv 10 Tf\nfont: Helvetica,sans-serif 12.0pt; text-align:left; color:#FF0000\n" +
                   std::to_string(1 << 15) +
                   "\n<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\"><p dir=\"ltr\">"
                   "<span style=\"font-weight:bold\">Bold</span> and <i>italic</i> \u00e9</p>"
                   "<p style=\"text-align:center;font-size:20pt\">second</p></body>"},
      {"ds-only", "\nfont: Times New Roman bold italic 11pt; color:#0000FF\n0\nTimes"},
  };
}
