#pragma once

// The editor object of a "Circle" annotation, drawn with the ellipse tool:
// the twin of the square (shape rectangle inside "RD", plain, dashed or
// cloudy border, fill, XFDF attributes) whose appearance is the ellipse
// inscribed in the shape rectangle, written at 96 % opacity when "CA" is
// absent.

#include "annot/markup/CPDE_MarkupAnnot.h"

class CPDE_DrawingAnnotCircle : public CPDE_MarkupAnnot {
 public:
  CPDE_DrawingAnnotCircle(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage)
      : CPDE_MarkupAnnot(pPDFAnnot, pPage) {}
  ~CPDE_DrawingAnnotCircle() override = default;

  CFX_ByteString GetType() override { return "Circle"; }
  // The markup attributes, then "width", "dashes", "style", the cloudy
  // "intensity", "interior-color" and "fringe".
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  void ResetAppearance() override;
  int GetAppearancePageMask() override { return 0x9C7; }
  int GetGeneralPageMask() override { return 0x63; }
  bool HasHistoryPage() override { return true; }
  void GetCenter(float& x, float& y) override;
  // Whatever the section: "Annotation\Circle".
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& flag) override;

  // The ellipse inscribed in the rectangle, turned by the angle (radians):
  // "m" and four "c"; empty for an empty rectangle.
  virtual void BuildEllipsePath(CFX_ByteString& text, float left, float right, float bottom,
                                float top, float angle);
  virtual CFX_FloatRect GetShapeRect();
  virtual void SetShapeRect(const CFX_FloatRect& rect);
  virtual void SetRectDifferences(const CFX_FloatRect& rd);
  virtual CFX_FloatRect GetRectDifferences();

  static constexpr const char16_t* kSection = u"Annotation\\Circle";
};
