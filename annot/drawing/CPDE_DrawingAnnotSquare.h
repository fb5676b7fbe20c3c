#pragma once

// The editor object of a "Square" annotation, drawn with the rectangle
// tool: a comment whose shape rectangle is its "Rect" less the "RD"
// differences, whose appearance is the plain, dashed or cloudy rectangle
// of its border (filled with "IC") and whose XFDF attributes carry the
// border, the fill and the differences ("fringe"). It also keeps whether
// the mouse is over it, which a NoView rectangle with ToggleNoView needs to
// show.

#include "annot/markup/CPDE_MarkupAnnot.h"

class CPDE_DrawingAnnotSquare : public CPDE_MarkupAnnot {
 public:
  CPDE_DrawingAnnotSquare(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage);
  ~CPDE_DrawingAnnotSquare() override = default;

  CFX_ByteString GetType() override { return "Square"; }
  // "style", "width", "dashes", the markup attributes, the cloudy
  // "intensity", "interior-color" and "fringe".
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  void ResetAppearance() override;
  int GetAppearancePageMask() override { return 0x9C7; }
  int GetGeneralPageMask() override { return 0x63; }
  bool HasHistoryPage() override { return true; }
  // The middle of the shape rectangle's right edge.
  void GetCenter(float& x, float& y) override;
  // Whatever the section: "Annotation\Square".
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& flag) override;

  virtual void SetShapeRect(const CFX_FloatRect& rect);
  virtual CFX_FloatRect GetShapeRect();
  virtual void SetRectDifferences(const CFX_FloatRect& rd);
  virtual CFX_FloatRect GetRectDifferences();

  void SetShown(int bShown) { m_bShown = bShown; }
  int IsShown() const { return m_bShown; }

  static constexpr const char16_t* kSection = u"Annotation\\Square";

 private:
  int m_bShown = 1;
};
