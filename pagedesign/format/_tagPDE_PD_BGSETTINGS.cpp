/*
 * Holds the settings of a page background, turns them into a settings document and back, and works
 * out where the content lands on the page. The image parts (scale, rotation, opacity, colour,
 * alignment) go through shared fragment helpers, while the appearance flags and the source file
 * are handled here. Construction runs Reset, whereas ReadXml works over the present values, so a
 * load into a used object needs a Reset first to start from the defaults.
 */
#include "pagedesign/format/_tagPDE_PD_BGSETTINGS.h"

#include "engine/core/CXML_Element.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/settings_xml.h"

_tagPDE_PD_BGSETTINGS::_tagPDE_PD_BGSETTINGS(IPDE_PD_FormatServices* pServices) {
  Reset(pServices);
}

void _tagPDE_PD_BGSETTINGS::Reset(IPDE_PD_FormatServices* pServices) {
  _tagPDE_PD_SETTINGS::Reset(pServices);
  m_SourceFile = _tagPDE_PD_SOURCEFILE();
  m_Scale = -1.0f;
  m_Rotation = 0;
  m_Opacity = 1.0f;
  m_OnTop = 0;
  m_Color = 0xFFFFFF;
  m_OnScreen = 1;
  m_OnPrint = 1;
  m_Alignment.Reset(pServices);
  m_SourceKind = 0;
}

BOOL _tagPDE_PD_BGSETTINGS::IsEmpty() const {
  return m_SourceKind == 3 && m_SourceFile.fileName.IsEmpty();
}

// Another kind of settings fails the cast and counts as different. Opacity, scale and rotation go
// through NearlyEqual3 instead of ==, so rounding noise need not make two records differ.
BOOL _tagPDE_PD_BGSETTINGS::Equals(const _tagPDE_PD_SETTINGS& other) const {
  const auto* o = dynamic_cast<const _tagPDE_PD_BGSETTINGS*>(&other);
  if (!o) return FALSE;
  return m_OnScreen == o->m_OnScreen && m_OnPrint == o->m_OnPrint &&
         m_PageRange == o->m_PageRange && m_OnTop == o->m_OnTop &&
         m_Alignment == o->m_Alignment && m_Color == o->m_Color &&
         m_SourceKind == o->m_SourceKind && NearlyEqual3(m_Opacity, o->m_Opacity) &&
         NearlyEqual3(m_Scale, o->m_Scale) && NearlyEqual3(m_Rotation, o->m_Rotation) &&
         m_SourceFile == o->m_SourceFile;
}

// Copies field by field; a new member has to be added here as well as in Reset and Equals, or
// clones lose it.
std::unique_ptr<_tagPDE_PD_SETTINGS> _tagPDE_PD_BGSETTINGS::Clone() const {
  auto copy = std::make_unique<_tagPDE_PD_BGSETTINGS>();
  copy->m_PageRange = m_PageRange;
  copy->m_SourceFile = m_SourceFile;
  copy->m_Scale = m_Scale;
  copy->m_Rotation = m_Rotation;
  copy->m_Opacity = m_Opacity;
  copy->m_OnTop = m_OnTop;
  copy->m_Color = m_Color;
  copy->m_OnScreen = m_OnScreen;
  copy->m_OnPrint = m_OnPrint;
  copy->m_Alignment = m_Alignment;
  copy->m_SourceKind = m_SourceKind;
  return copy;
}

void _tagPDE_PD_BGSETTINGS::GetPlacementMatrix(CFX_Matrix& matrix, const CFX_FloatRect& content,
                                               const CPDF_Page* pPage) const {
  // Any kind but 0 counts as a file here, which decides how a negative scale is taken.
  matrix = PDE_PlacementMatrix(m_Rotation, m_Scale, m_SourceKind != 0, m_Alignment, content, pPage,
                               kPDE_PlaceRotate | kPDE_PlaceScale | kPDE_PlaceAlign);
}

void _tagPDE_PD_BGSETTINGS::WriteXml(CFX_ByteString& out, IPDE_PD_FormatServices*) {
  CFX_ByteString body;
  // The file name only decides whether the element appears. The name written is the fixed
  // CurrentImage, so a document read back gives that text as fileName.
  if (!m_SourceFile.fileName.IsEmpty()) body += "<SourceFile name=\"CurrentImage\"/>";
  body += PDE_ImageFragmentsToXml(m_Scale, m_Rotation, m_Opacity, m_OnTop, m_Color, m_Alignment);
  CFX_ByteString appearance;
  appearance.Format("<Appearance onscreen=\"%d\" onprint=\"%d\"/>", m_OnScreen, m_OnPrint);
  body += appearance;
  body += PDE_PageRangeToXml(m_PageRange);
  out = ComposeXmlDocument(PDE_SettingsKind::Background, body);
}

BOOL _tagPDE_PD_BGSETTINGS::ReadXml(const BYTE* data, size_t size, IPDE_PD_FormatServices*) {
  std::unique_ptr<CXML_Element> root = PDE_ParseSettingsDocument(data, size, FALSE);
  if (!root) return FALSE;
  CFX_WideString version;
  // A missing or too low version ends the load before any field is touched.
  if (!root->GetAttrValue("version", version) ||
      PDE_ParseDecimal(version) < kPDE_LowestImageVersion)
    return FALSE;
  for (DWORD i = 0; i < root->CountChildren(); ++i) {
    const CXML_Element* child = root->GetElement(i);
    if (!child) continue;
    const CFX_ByteString tag = child->GetTagName();
    if (PDE_ReadImageFragment(child, {&m_Scale, &m_Rotation, &m_Opacity, &m_OnTop, &m_Color,
                                      &m_Alignment, &m_PageRange}))
      continue;
    if (tag == "Appearance") {
      PDE_ReadAppearanceFlags(child, {{"onscreen", &m_OnScreen}, {"onprint", &m_OnPrint}});
    } else if (tag == "SourceFile") {
      m_SourceFile.fileName = child->GetAttrValue("name");
    }
  }
  return TRUE;
}
