#pragma once

// The editor objects of "Polygon" and "PolyLine" annotations: a closed or
// an open chain of straight edges through the vertices of "Vertices". The
// polygon is filled with "IC" and may have a cloudy border; the polyline is
// never closed nor filled and has line endings at its two ends ("LE", the
// closed ones filled with "IC"). Each writes its normal appearance,
// exchanges its XFDF attributes and saves its defaults. The cloud, area
// and perimeter variants differ only in the section of their defaults.

#include "annot/drawing/CPDE_DrawingAnnotVertexChain.h"

class CPDE_DrawingAnnotPolygon : public CPDE_DrawingAnnotVertexChain {
 public:
  CPDE_DrawingAnnotPolygon(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage)
      : CPDE_DrawingAnnotVertexChain(pPDFAnnot, pPage) {}
  ~CPDE_DrawingAnnotPolygon() override = default;

  CFX_ByteString GetType() override { return "Polygon"; }
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  void ResetAppearance() override;
  int GetAppearancePageMask() override { return 0x9C7; }
  int GetGeneralPageMask() override { return 0x63; }
  bool HasHistoryPage() override { return true; }
  // Into the section ("Annotation\Polygon" for none); "IT" "PolygonCloud"
  // and "PolygonDimension" choose "Annotation\Cloudy" and
  // "Annotation\Area".
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& section) override;


  static constexpr const char16_t* kSection = u"Annotation\\Polygon";
  static constexpr const char16_t* kCloudySection = u"Annotation\\Cloudy";
  static constexpr const char16_t* kAreaSection = u"Annotation\\Area";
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
