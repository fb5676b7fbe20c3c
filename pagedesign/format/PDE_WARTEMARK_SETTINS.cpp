/*
 * Keeps a watermark's settings and carries them to and from XML. Reset sets the starting values,
 * and ReadXml then overwrites just what the document contains, so values from earlier use survive
 * unless the record is reset first. WriteXml builds the body piece by piece and wraps it at the
 * end. Equals, Clone and Reset name the fields one by one, so a new field has to be added to each
 * of them.
 */
#include "pagedesign/format/PDE_WARTEMARK_SETTINS.h"

#include <cmath>

#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "pagedesign/format/IPDE_PD_FormatServices.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/settings_xml.h"

namespace {

bool Near(float a, float b) { return NearlyEqual3(a, b); }

}  // namespace

PDE_WARTEMARK_SETTINS::PDE_WARTEMARK_SETTINS(IPDE_PD_FormatServices* pServices) {
  // In a constructor this virtual call runs this class's own Reset, not that of a derived class.
  Reset(pServices);
}

void PDE_WARTEMARK_SETTINS::Reset(IPDE_PD_FormatServices* pServices) {
  _tagPDE_PD_SETTINGS::Reset(pServices);
  m_Scale = -0.5f;
  m_Rotation = 0;
  m_Opacity = 0.5f;
  m_OnTop = 1;
  m_Color = 0;
  m_OnScreen = 1;
  m_OnPrint = 1;
  m_FixedPrint = 0;
  m_Underline = 0;
  // Without services the font name and size stay as they are; in a new record that means an empty
  // name and 24.
  if (pServices) {
    m_FontName = pServices->GetDefaultFontName();
    const CFX_WideString mapped = pServices->FindFaceName(m_FontName);
    // When the service knows no matching face, the default name is kept as given.
    if (!mapped.IsEmpty()) m_FontName = mapped;
    m_FontSize = 24.0f;
  }
  m_Alignment.Reset(pServices);
  m_SourceFile = _tagPDE_PD_SOURCEFILE();
  m_Text = CFX_WideString();
  m_SourceKind = 0;
}

BOOL PDE_WARTEMARK_SETTINS::IsEmpty() const {
  // The source kind alone picks the field to test: a record of kind 3 with a text but no file name
  // counts as empty.
  return m_SourceKind != 0 ? m_SourceFile.fileName.IsEmpty() : m_Text.IsEmpty();
}

BOOL PDE_WARTEMARK_SETTINS::Equals(const _tagPDE_PD_SETTINGS& other) const {
  // Settings of another type are unequal rather than an error. Scale, rotation and opacity are
  // compared through Near, while the font size has to match exactly.
  const auto* o = dynamic_cast<const PDE_WARTEMARK_SETTINS*>(&other);
  if (!o) return FALSE;
  return m_OnScreen == o->m_OnScreen && m_OnPrint == o->m_OnPrint &&
         m_FixedPrint == o->m_FixedPrint && m_OnTop == o->m_OnTop &&
         m_Alignment == o->m_Alignment && m_PageRange == o->m_PageRange &&
         m_SourceFile == o->m_SourceFile && m_Color == o->m_Color && m_Text == o->m_Text &&
         m_SourceKind == o->m_SourceKind && m_Underline == o->m_Underline &&
         m_FontName == o->m_FontName && m_FontSize == o->m_FontSize && Near(m_Scale, o->m_Scale) &&
         Near(m_Rotation, o->m_Rotation) && Near(m_Opacity, o->m_Opacity);
}

std::unique_ptr<_tagPDE_PD_SETTINGS> PDE_WARTEMARK_SETTINS::Clone() const {
  auto copy = std::make_unique<PDE_WARTEMARK_SETTINS>();
  copy->m_PageRange = m_PageRange;
  copy->m_Scale = m_Scale;
  copy->m_Rotation = m_Rotation;
  copy->m_Opacity = m_Opacity;
  copy->m_OnTop = m_OnTop;
  copy->m_Color = m_Color;
  copy->m_OnScreen = m_OnScreen;
  copy->m_OnPrint = m_OnPrint;
  copy->m_FixedPrint = m_FixedPrint;
  copy->m_Underline = m_Underline;
  copy->m_FontName = m_FontName;
  copy->m_FontSize = m_FontSize;
  copy->m_Alignment = m_Alignment;
  copy->m_SourceFile = m_SourceFile;
  copy->m_Text = m_Text;
  copy->m_SourceKind = m_SourceKind;
  return copy;
}

void PDE_WARTEMARK_SETTINS::GetPlacementMatrix(CFX_Matrix& matrix, const CFX_FloatRect& content,
                                               const CPDF_Page* pPage, int steps) const {
  matrix = PDE_PlacementMatrix(m_Rotation, m_Scale, true, m_Alignment, content, pPage, steps);
}

CFX_ByteString PDE_WARTEMARK_SETTINS::GetBaseFontName(const CFX_WideString& face) {
  if (face.IsEmpty()) return CFX_ByteString();
  // The name is found by adding the font to a throwaway document and reading its dictionary.
  // Nothing is cached, so each call with a face name pays for a new document.
  CPDF_Document scratch;
  if (!scratch.CreateNewDoc()) return CFX_ByteString();
  CPDF_EmbeddedFont* font =
      CPDF_EmbeddedFont::AddSystemFont(&scratch, face.UTF8Encode(), 400, FALSE, 1, FALSE, FALSE);
  CPDF_Dictionary* dict = font ? font->GetFontDict() : nullptr;
  // The name is copied out before ReleaseDocument, since the dictionary belongs to the scratch
  // document's font. The release in turn has to come before the document goes out of scope.
  const CFX_ByteString name = dict ? dict->GetString("BaseFont") : CFX_ByteString();
  CPDF_EmbeddedFont::ReleaseDocument(&scratch);
  return name;
}

void PDE_WARTEMARK_SETTINS::WriteXml(CFX_ByteString& out, IPDE_PD_FormatServices* pServices) {
  CFX_ByteString body;
  // The real file name is not stored: the fixed name "CurrentImage" only tells that there is a
  // source file, and it is what ReadXml will put into the record.
  if (!m_SourceFile.fileName.IsEmpty()) body += "<SourceFile name=\"CurrentImage\" type=\"\"/>";
  if (m_SourceKind == 0 && !m_Text.IsEmpty()) {
    const CFX_ByteString name = PDE_XmlEscapeName(MapFontNameForXml(m_FontName, pServices));
    const CFX_ByteString type = PDE_XmlEscapeName(CFX_WideString::FromUTF8(
        std::string_view(GetBaseFontName(m_FontName).c_str())));
    // The underline attribute is written only when set. A size of 24 appears as "24.000000",
    // because %f prints six decimals.
    CFX_ByteString font;
    if (m_Underline)
      font.Format("<Font name=\"%s\" type=\"%s\"  underline = \"true\" size=\"%f\"/>", name.c_str(),
                  type.c_str(), static_cast<double>(m_FontSize));
    else
      font.Format("<Font name=\"%s\" type=\"%s\" size=\"%f\"/>", name.c_str(), type.c_str(),
                  static_cast<double>(m_FontSize));
    body += font;
    body += XmlEscapeText(m_Text);
  }
  body += PDE_ImageFragmentsToXml(m_Scale, m_Rotation, m_Opacity, m_OnTop, m_Color, m_Alignment);
  CFX_ByteString appearance;
  appearance.Format("<Appearance onscreen=\"%d\" onprint=\"%d\" fixedprint=\"%d\"/>", m_OnScreen,
                    m_OnPrint, m_FixedPrint);
  body += appearance;
  body += PDE_PageRangeToXml(m_PageRange);
  out = ComposeXmlDocument(PDE_SettingsKind::Watermark, body);
}

BOOL PDE_WARTEMARK_SETTINS::ReadXml(const BYTE* data, size_t size,
                                    IPDE_PD_FormatServices* pServices) {
  std::unique_ptr<CXML_Element> root = PDE_ParseSettingsDocument(data, size, TRUE);
  if (!root) return FALSE;
  CFX_WideString version;
  // A missing or too low version ends the read before any field has changed.
  if (!root->GetAttrValue("version", version) || PDE_ParseDecimal(version) < kPDE_LowestImageVersion)
    return FALSE;
  for (DWORD i = 0; i < root->CountChildren(); ++i) {
    if (root->GetChildType(i) == CXML_Element::Content) {
      // Text directly under the root is the watermark text; with several such pieces the last one
      // wins.
      m_Text = root->GetContent(i);
      continue;
    }
    const CXML_Element* child = root->GetElement(i);
    if (!child) continue;
    const CFX_ByteString tag = child->GetTagName();
    // The shared reader takes the elements it knows and stores through these pointers; only those
    // it declines reach the tag tests below.
    if (PDE_ReadImageFragment(child, {&m_Scale, &m_Rotation, &m_Opacity, &m_OnTop, &m_Color,
                                      &m_Alignment, &m_PageRange}))
      continue;
    if (tag == "Font") {
      for (DWORD a = 0; a < child->CountAttrs(); ++a) {
        CFX_ByteString space, name;
        CFX_WideString value;
        child->GetAttrByIndex(static_cast<int>(a), space, name, value);
        if (name == "name") {
          m_FontName = MapFontNameFromXml(value, pServices);
        } else if (name == "underline") {
          // Any value other than "true" switches underlining off, but an absent attribute leaves
          // the field as it was.
          m_Underline = value.EqualNoCase(u"true") ? 1 : 0;
        } else if (name == "size") {
          m_FontSize = static_cast<float>(PDE_ParseDecimal(value));
        }
      }
    } else if (tag == "SourceFile") {
      m_SourceFile.fileName = child->GetAttrValue("name");
    } else if (tag == "Appearance") {
      PDE_ReadAppearanceFlags(
          child, {{"onscreen", &m_OnScreen}, {"onprint", &m_OnPrint}, {"fixedprint", &m_FixedPrint}});
    }
  }
  return TRUE;
}
