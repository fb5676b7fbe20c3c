/*
 * Keeps a sticky note's icon, colour and defaults in its annotation dictionary and turns them into
 * the two appearance streams that are drawn. Setters change dictionary entries only;
 * ResetAppearance then reads colour, opacity, rectangle, rotation and icon name back from the note
 * and writes the streams from them. Whoever changes one of these values must call it afterwards,
 * or the old picture stays. XFDF import and export add the icon name to what the base comment
 * class handles.
 */
#include "annot/notes/CPDE_TextAnnot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "annot/markup/markup_colors.h"
#include "annot/notes/note_icons.h"
#include "api/IReader_RegistryManager.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

// |"Rotate" mod 360| (the remainder keeps the sign of "Rotate").
int RotationOf(CPDF_Dictionary* pDict) {
  return pDict ? std::abs(pDict->GetInteger("Rotate") % 360) : 0;
}

PWL_Color RGBOf(COLORREF color) {
  return PWL_Color(COLORTYPE_RGB, MKA_Red(color) / 255.0f, MKA_Green(color) / 255.0f, MKA_Blue(color) / 255.0f);
}

// Takes 30 off each channel and stops at 0, so that a dark channel cannot wrap round: (20, 100,
// 255) becomes (0, 70, 225).
COLORREF Darker(COLORREF color) {
  const int r = std::max(0, MKA_Red(color) - 30);
  const int g = std::max(0, MKA_Green(color) - 30);
  const int b = std::max(0, MKA_Blue(color) - 30);
  return MKA_RGB(r, g, b);
}

}  // namespace

void CPDE_TextAnnot::SetIconName(const CFX_ByteString& name) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtName("Name", name);
}

void CPDE_TextAnnot::GetIconName(CFX_ByteString& name) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  name = pDict ? pDict->GetString("Name") : CFX_ByteString();
}

// An index outside the table stores "Unknown", for which BuildNoteContent draws no icon.
void CPDE_TextAnnot::SetIconByIndex(int nIndex) { SetIconName(NoteIcon_IndexToName(nIndex)); }

int CPDE_TextAnnot::GetIconIndex() {
  CFX_ByteString name;
  GetIconName(name);
  return NoteIcon_NameToIndex(name);
}

void CPDE_TextAnnot::SaveIconDefault(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  if (pRegistry)
    pRegistry->WriteInt(section.c_str(), u"TextType", GetIconIndex());
}

void CPDE_TextAnnot::SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& flag) {
  (void)flag;
  if (!pRegistry)
    return;
  const CFX_WideString section = CFX_WideString::FromUTF8(kSection);
  SaveIconDefault(pRegistry, section);
  SaveColor(pRegistry, section);
  SaveOpacity(pRegistry, section);
  SaveAuthor(pRegistry, section);
  SaveSubject(pRegistry, section);
}

// Fill and comment colour share "C", so setting the fill also changes the colour from which
// ResetAppearance derives both streams.
void CPDE_TextAnnot::SetInteriorColor(COLORREF color, int nMode) { SetRGBEntry("C", color, nMode == 1); }

bool CPDE_TextAnnot::GetInteriorColor(COLORREF& color, int& bNone) { return GetRGBEntry("C", color, bNone); }

CFX_FloatRect CPDE_TextAnnot::GetAppearanceBBox() {
  const CFX_FloatRect rect = GetAnnotRect();
  const float w = rect.right - rect.left;
  const float h = rect.top - rect.bottom;
  const int r = RotationOf(GetAnnotDict());
  return r == 90 || r == 270 ? CFX_FloatRect(0, 0, h, w) : CFX_FloatRect(0, 0, w, h);
}

CFX_Matrix CPDE_TextAnnot::GetAppearanceMatrix() {
  const CFX_FloatRect rect = GetAnnotRect();
  const float w = rect.right - rect.left;
  const float h = rect.top - rect.bottom;
  const int r = (GetFlags() & kAnnotFlagNoRotate) ? 0 : RotationOf(GetAnnotDict());
  // Each turn needs a shift that brings the box back to the positive quadrant. For a rectangle 20
  // wide and 30 high at 90 degrees the box is (0, 0, 30, 20), and (x, y) goes to (20 - y, x): the
  // corner (30, 20) lands on (0, 30) and the origin on (20, 0), which fills 20 by 30 again.
  switch (r) {
    case 90:
      return CFX_Matrix(0, 1, -1, 0, w, 0);
    case 180:
      return CFX_Matrix(-1, 0, 0, -1, w, h);
    case 270:
      return CFX_Matrix(0, -1, 1, 0, 0, h);
    default:
      return CFX_Matrix(1, 0, 0, 1, 0, 0);
  }
}

// The graphics state comes first, since the icon's path operators paint with the colours and line
// width in force. Also sets params.iconBox. With the icon name "Unknown" the stream holds the
// state operators but paints nothing.
void CPDE_TextAnnot::BuildNoteContent(CFX_ByteString& content, NoteAppearanceParams& params) {
  std::string text;
  text += FX_FormatCLocale("%.3f %.3f %.3f rg\n", MKA_Red(params.fillColor) / 255.0,
                           MKA_Green(params.fillColor) / 255.0, MKA_Blue(params.fillColor) / 255.0);
  text += FX_FormatCLocale("%.3f %.3f %.3f RG\n", MKA_Red(params.strokeColor) / 255.0,
                           MKA_Green(params.strokeColor) / 255.0, MKA_Blue(params.strokeColor) / 255.0);
  text += FX_FormatCLocale("%.3f w\n", params.borderWidth);
  if (params.opacity != 1.0f)
    text += FX_FormatCLocale("/%s gs\n", params.gsName.c_str());
  params.iconBox = params.box;
  content = CFX_ByteString(text.c_str());
  if (params.iconName != "Unknown")
    content += NoteIcon_BuildStream(params.iconName, params.iconBox, RGBOf(params.fillColor),
                                    RGBOf(params.strokeColor));
}

void CPDE_TextAnnot::ResetAppearance() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Document* pDoc = GetPDFDocument();
  if (!pDict || !pDoc)
    return;
  NoteAppearanceParams params;
  COLORREF color = 0;
  const bool bColor = GetColor(color);
  // A COLORREF has red in its lowest byte, so the fallback 0x00FFFF is yellow. The outline flips
  // bits of each channel to stand out from the fill: 0x00FFFF gives 0xA05F5F. A note without a
  // colour gets a black outline.
  params.fillColor = bColor ? color : 0x00FFFF;
  params.strokeColor = bColor ? color ^ 0xA0A0A0 : 0;
  int opacity = 100;
  // The note stores percent and the stream needs a fraction: 50 becomes 0.5. At 1.0 no graphics
  // state is selected.
  params.opacity = GetOpacity(opacity) ? opacity / 100.0f : 1.0f;
  params.box = GetAppearanceBBox();
  params.matrix = GetAppearanceMatrix();
  GetIconName(params.iconName);

  NoteFormParams form;
  form.opacity = params.opacity;
  form.gsName = params.gsName;
  form.iconName = params.iconName;
  form.box = params.box;
  form.matrix = params.matrix;
  form.bHasMatrix = 1;

  NoteAppearanceWriter writer(pDict, pDoc);
  CFX_ByteString content;
  BuildNoteContent(content, params);
  writer.WriteStream(reinterpret_cast<const BYTE*>(content.c_str()), content.GetLength(), form, 0, CFX_ByteString());
  // The down look reuses the same form, box and matrix and changes just the colours: the outline
  // takes the note's colour and the fill a darker shade of it. Without a colour the normal pair is
  // swapped, black fill with a yellow outline.
  params.strokeColor = bColor ? color : 0x00FFFF;
  params.fillColor = bColor ? Darker(color) : 0;
  BuildNoteContent(content, params);
  writer.WriteStream(reinterpret_cast<const BYTE*>(content.c_str()), content.GetLength(), form, 2, CFX_ByteString());
  // Comes after both streams are written, so that the next drawing does not use a picture made
  // from the old ones.
  ClearCachedAppearance();
}

// The markup attributes carry "state" and "statemodel" of every comment;
// the note adds its icon.
void CPDE_TextAnnot::ExportXFDF(CXML_Element* pElement) {
  CPDE_MarkupAnnot::ExportXFDF(pElement);
  if (!pElement)
    return;
  CFX_ByteString icon;
  GetIconName(icon);
  if (!icon.IsEmpty())
    pElement->SetAttrValue("icon", CFX_WideString::FromUTF8(icon.AsStringView()));
}

// A missing or empty "icon" leaves the present name alone. The name is set before the base class
// reads its own attributes.
void CPDE_TextAnnot::ImportXFDF(CXML_Element* pElement) {
  CFX_WideString value;
  if (pElement && pElement->GetAttrValue("icon", value) && !value.IsEmpty())
    SetIconName(value.UTF8Encode());
  CPDE_MarkupAnnot::ImportXFDF(pElement);
}
