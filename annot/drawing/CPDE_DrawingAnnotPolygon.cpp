/*
 * Writes a polygon's appearance, defaults and XFDF attributes through the same helpers as the
 * polyline, but passes the flag for a closed chain. Its own part is the cloudy border, carried as
 * an intensity and a style attribute, and the defaults section picked from the intent.
 */
#include "annot/drawing/CPDE_DrawingAnnotPolygon.h"

#include "annot/drawing/drawing_vertices.h"
#include "annot/drawing/drawing_xfdf.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_number_text.h"

void CPDE_DrawingAnnotPolygon::ResetAppearance() {
  drawing::WriteChainAppearance(this, GetVertices(), true);
}

void CPDE_DrawingAnnotPolygon::SaveTypeDefaults(IReader_RegistryManager* pRegistry,
                                                const CFX_WideString& section) {
  CFX_WideString s = section.IsEmpty() ? CFX_WideString(kSection) : section;
  const CFX_ByteString intent = GetIntent();
  // A cloud or dimension intent overrides the section passed in, including the one a subclass
  // supplies; with another intent the caller's section stands, or the plain polygon one when it is
  // empty.
  if (intent == "PolygonCloud")
    s = kCloudySection;
  else if (intent == "PolygonDimension")
    s = kAreaSection;
  drawing::SaveChainDefaults(this, pRegistry, s, false);
}

void CPDE_DrawingAnnotPolygon::ExportXFDF(CXML_Element* pElement) {
  if (!pElement || !GetAnnotDict()) return;
  drawing::ExportBorderStyle(this, pElement);
  drawing::ExportWidth(this, pElement);
  drawing::ExportDashes(this, pElement, true);
  CPDE_MarkupAnnot::ExportXFDF(pElement);
  int cloudy = 0;
  if (GetBorderEffect(cloudy) && cloudy == 1) {
    // Starts at 0 so that a defined number is written even if the getter leaves it untouched.
    int intensity = 0;
    GetBorderIntensity(intensity);
    pElement->SetAttrValue("intensity",
                           CFX_WideString::FromUTF8(FX_FormatCLocale("%d", intensity)));
    pElement->SetAttrValue("style", CFX_WideString(u"cloudy"));
  }
  drawing::ExportInteriorColor(this, pElement);
  drawing::ExportVertices(pElement, GetVertices());
}

void CPDE_DrawingAnnotPolygon::ImportXFDF(CXML_Element* pElement) {
  if (!pElement || !GetAnnotDict()) return;
  drawing::ImportWidth(this, pElement);
  drawing::ImportDashes(this, pElement);
  drawing::ImportBorderStyle(this, pElement, true);
  drawing::ImportInteriorColor(this, pElement);
  int intensity = 0;
  // Without a readable "intensity" attribute the setter is not called, so a plain polygon is not
  // given an intensity of 0 here.
  if (pElement->GetAttrInteger("intensity", intensity)) SetBorderIntensity(intensity);
  DrawingTool_PointArray vertices;
  if (drawing::ImportVertices(pElement, vertices)) SetVertices(vertices);
  CPDE_MarkupAnnot::ImportXFDF(pElement);
}
