#pragma once

// The editor object of a "PolyLine" annotation: the polygon's twin without
// the closing edge, fill or cloud, with line endings at the first and last
// vertices (see CPDE_DrawingAnnotPolygon.h).

#include "annot/drawing/CPDE_DrawingAnnotVertexChain.h"

class CPDE_DrawingAnnotPolyLine : public CPDE_DrawingAnnotVertexChain {
 public:
  CPDE_DrawingAnnotPolyLine(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage)
      : CPDE_DrawingAnnotVertexChain(pPDFAnnot, pPage) {}
  ~CPDE_DrawingAnnotPolyLine() override = default;

  CFX_ByteString GetType() override { return "PolyLine"; }
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  void ResetAppearance() override;
  int GetAppearancePageMask() override { return 0xF87; }
  int GetGeneralPageMask() override { return 0x63; }
  bool HasHistoryPage() override { return true; }
  // Into the section ("Annotation\Polyline" for none); "IT"
  // "PolyLineDimension" chooses "Annotation\Perimeter".
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& section) override;

  static constexpr const char16_t* kSection = u"Annotation\\Polyline";
  static constexpr const char16_t* kPerimeterSection = u"Annotation\\Perimeter";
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
