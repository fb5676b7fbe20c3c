#pragma once

// The editor objects of "Polygon" and "PolyLine" annotations: a closed or
// an open chain of straight edges through the vertices of "Vertices". The
// polygon is filled with "IC" and may have a cloudy border; the polyline is
// never closed nor filled and has line endings at its two ends ("LE", the
// closed ones filled with "IC"). Each writes its normal appearance,
// exchanges its XFDF attributes and saves its defaults. The cloud, area
// and perimeter variants differ only in the section of their defaults.

#include "annot/drawing/drawing_geometry.h"
#include "annot/markup/CPDE_MarkupAnnot.h"

class CPDE_DrawingAnnotPolygon : public CPDE_MarkupAnnot {
 public:
  CPDE_DrawingAnnotPolygon(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage)
      : CPDE_MarkupAnnot(pPDFAnnot, pPage) {}
  ~CPDE_DrawingAnnotPolygon() override = default;

  CFX_ByteString GetType() override { return "Polygon"; }
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  void ResetAppearance() override;
  int GetAppearancePageMask() override { return 0x9C7; }
  int GetGeneralPageMask() override { return 0x63; }
  bool HasHistoryPage() override { return true; }
  // The vertex with the greatest x, the last of those sharing it; (0, 0)
  // without vertices.
  void GetCenter(float& x, float& y) override;
  // Into the section ("Annotation\Polygon" for none); "IT" "PolygonCloud"
  // and "PolygonDimension" choose "Annotation\Cloudy" and
  // "Annotation\Area".
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& section) override;

  // The vertices read afresh from "Vertices" (pairs; a lone last x takes
  // the y before it; reading stops at the first non-number). The list is
  // the object's; callers may change it and hand it to SetVertices.
  DrawingTool_PointArray& GetVertices();
  // "Vertices" replaced; neither "Rect" nor the appearance change.
  void SetVertices(const DrawingTool_PointArray& vertices);

  static constexpr const char16_t* kSection = u"Annotation\\Polygon";
  static constexpr const char16_t* kCloudySection = u"Annotation\\Cloudy";
  static constexpr const char16_t* kAreaSection = u"Annotation\\Area";

 private:
  DrawingTool_PointArray m_Vertices;
};

// A polygon made while the cloud tool is current.
class CPDE_DrawingAnnotCloudy : public CPDE_DrawingAnnotPolygon {
 public:
  using CPDE_DrawingAnnotPolygon::CPDE_DrawingAnnotPolygon;
  ~CPDE_DrawingAnnotCloudy() override = default;
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry,
                        const CFX_WideString& section) override {
    (void)section;
    CPDE_DrawingAnnotPolygon::SaveTypeDefaults(pRegistry, kCloudySection);
  }
};

// A polygon made while the area tool is current.
class CPDE_DrawingAnnotArea : public CPDE_DrawingAnnotPolygon {
 public:
  using CPDE_DrawingAnnotPolygon::CPDE_DrawingAnnotPolygon;
  ~CPDE_DrawingAnnotArea() override = default;
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry,
                        const CFX_WideString& section) override {
    (void)section;
    CPDE_DrawingAnnotPolygon::SaveTypeDefaults(pRegistry, kAreaSection);
  }
};
