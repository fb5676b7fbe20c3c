#pragma once

// The editor object of a "PolyLine" annotation: the polygon's twin without
// the closing edge, fill or cloud, with line endings at the first and last
// vertices (see CPDE_DrawingAnnotPolygon.h).

#include "annot/drawing/drawing_geometry.h"
#include "annot/markup/CPDE_MarkupAnnot.h"

class CPDE_DrawingAnnotPolyLine : public CPDE_MarkupAnnot {
 public:
  CPDE_DrawingAnnotPolyLine(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage)
      : CPDE_MarkupAnnot(pPDFAnnot, pPage) {}
  ~CPDE_DrawingAnnotPolyLine() override = default;

  CFX_ByteString GetType() override { return "PolyLine"; }
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  void ResetAppearance() override;
  int GetAppearancePageMask() override { return 0xF87; }
  int GetGeneralPageMask() override { return 0x63; }
  bool HasHistoryPage() override { return true; }
  void GetCenter(float& x, float& y) override;
  // Into the section ("Annotation\Polyline" for none); "IT"
  // "PolyLineDimension" chooses "Annotation\Perimeter".
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& section) override;

  DrawingTool_PointArray& GetVertices();
  void SetVertices(const DrawingTool_PointArray& vertices);

  static constexpr const char16_t* kSection = u"Annotation\\Polyline";
  static constexpr const char16_t* kPerimeterSection = u"Annotation\\Perimeter";

 private:
  DrawingTool_PointArray m_Vertices;
};

// A polyline made while the perimeter tool is current.
class CPDE_DrawingAnnotPerimeter : public CPDE_DrawingAnnotPolyLine {
 public:
  using CPDE_DrawingAnnotPolyLine::CPDE_DrawingAnnotPolyLine;
  ~CPDE_DrawingAnnotPerimeter() override = default;
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry,
                        const CFX_WideString& section) override {
    (void)section;
    CPDE_DrawingAnnotPolyLine::SaveTypeDefaults(pRegistry, kPerimeterSection);
  }
};
