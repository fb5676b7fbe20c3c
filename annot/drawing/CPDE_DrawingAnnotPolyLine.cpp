/*
 * Writes a polyline's appearance, defaults and XFDF attributes, mostly by handing the vertices and
 * the annotation to the shared drawing helpers. What it adds itself is the choice of the defaults
 * section and the export of the two line endings. The dictionary is checked before either XFDF
 * direction starts.
 */
#include "annot/drawing/CPDE_DrawingAnnotPolyLine.h"

#include "annot/drawing/drawing_vertices.h"
#include "annot/drawing/drawing_xfdf.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

void CPDE_DrawingAnnotPolyLine::ResetAppearance() {
  drawing::WriteChainAppearance(this, GetVertices(), false);
}

void CPDE_DrawingAnnotPolyLine::SaveTypeDefaults(IReader_RegistryManager* pRegistry,
                                                 const CFX_WideString& section) {
  CFX_WideString s = section.IsEmpty() ? CFX_WideString(kSection) : section;
  // The intent wins even over a section the caller passed: "PolyLineDimension" with
  // "Annotation\Polyline" still saves to the perimeter section.
  if (GetIntent() == "PolyLineDimension") s = kPerimeterSection;
  drawing::SaveChainDefaults(this, pRegistry, s, true);
}

void CPDE_DrawingAnnotPolyLine::ExportXFDF(CXML_Element* pElement) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pElement || !pDict) return;
  drawing::ExportBorderStyle(this, pElement);
  drawing::ExportWidth(this, pElement);
  drawing::ExportDashes(this, pElement, true);
  CPDE_MarkupAnnot::ExportXFDF(pElement);
  drawing::ExportInteriorColor(this, pElement);
  CPDF_Array* pLE = pDict->GetArray("LE");
  // Only an array of exactly two names is exported, the first vertex's ending as "head" and the
  // last one's as "tail"; otherwise neither attribute is written here.
  if (pLE && pLE->GetCount() == 2) {
    pElement->SetAttrValue("head", CFX_WideString::FromUTF8(pLE->GetString(0).AsStringView()));
    pElement->SetAttrValue("tail", CFX_WideString::FromUTF8(pLE->GetString(1).AsStringView()));
  }
  drawing::ExportVertices(pElement, GetVertices());
}

void CPDE_DrawingAnnotPolyLine::ImportXFDF(CXML_Element* pElement) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pElement || !pDict) return;
  DrawingTool_PointArray vertices;
  // The present vertices are replaced only when the import succeeds.
  if (drawing::ImportVertices(pElement, vertices)) SetVertices(vertices);
  drawing::ImportWidth(this, pElement);
  drawing::ImportDashes(this, pElement);
  drawing::ImportBorderStyle(this, pElement, false);
  drawing::ImportInteriorColor(this, pElement);
  drawing::ImportEndings(pDict, pElement);
  CPDE_MarkupAnnot::ImportXFDF(pElement);
}
