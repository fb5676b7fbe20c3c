#pragma once

// The editor object of a "Line" annotation: a straight line between the two
// points of "L" with its endings ("LE"), leader lines ("LL", "LLE"), a
// caption laid out along the line ("Cap" and "Contents"), a fill for closed
// endings ("IC") and a dash pattern. The dictionary is its only store; it
// writes its normal appearance, exchanges its XFDF attributes and saves its
// defaults ("Annot\Line", arrows "Annot\Arrow", distance lines
// "Annot\Disatnce"). While the caption is edited in place the appearance
// leaves the caption out, as the edit shows it.

#include <memory>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "text/engine/IFX_Edit.h"

class CPDF_Array;

class CPDE_DrawingAnnotLine : public CPDE_MarkupAnnot {
 public:
  CPDE_DrawingAnnotLine(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage);
  ~CPDE_DrawingAnnotLine() override;

  CFX_ByteString GetType() override { return "Line"; }
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  void ResetAppearance() override;
  int GetAppearancePageMask() override { return 0x1F87; }
  int GetGeneralPageMask() override { return 0x63; }
  bool HasHistoryPage() override { return true; }
  // The end point with the greater x (the start when end x <= start x).
  void GetCenter(float& x, float& y) override;
  // The boolean "Cap"; reading gives 0 without it.
  void SetCaption(int bCaption) override;
  int GetCaption(int& bCaption) override;
  // Into the section (or "Annot\Line" for none); "IT" "LineArrow" and
  // "LineDimension" choose "Annot\Arrow" and "Annot\Disatnce".
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& section) override;

  virtual void SetStartPoint(float x, float y);
  virtual void GetStartPoint(CFX_PointF& point);
  virtual void SetEndPoint(float x, float y);
  virtual void GetEndPoint(CFX_PointF& point);
  // The ends moved off the line by "LL" (the side by its sign) and, for the
  // extensions, by "LLE" further.
  virtual void GetLeaderStart(CFX_PointF& point);
  virtual void GetLeaderEnd(CFX_PointF& point);
  virtual void GetLeaderExtensionStart(CFX_PointF& point);
  virtual void GetLeaderExtensionEnd(CFX_PointF& point);
  virtual CPDF_Array* GetLineArray();

  void SetStartPoint(const CFX_PointF& p) { SetStartPoint(p.x, p.y); }
  void SetEndPoint(const CFX_PointF& p) { SetEndPoint(p.x, p.y); }
  float GetLeaderLength();
  float GetLeaderExtension();
  // "Contents"; an empty text removes it.
  CFX_WideString GetCaptionText();
  void SetCaptionText(const CFX_WideString& text);
  void SetLineArray(CPDF_Array* pArray);
  static int LoadInLineTextDefault(IReader_RegistryManager* pRegistry,
                                   const CFX_WideString& section);
  void SaveInLineTextDefault(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  // The caption's fonts into the normal appearance's "Font" resources.
  void AddCaptionFontResources();

  // Set by the in-place caption editor while it shows the text.
  void SetCaptionEditing(int bEditing) { m_bCaptionEditing = bEditing; }
  int IsCaptionEditing() const { return m_bCaptionEditing; }

  static constexpr const char16_t* kSection = u"Annot\\Line";
  static constexpr const char16_t* kArrowSection = u"Annot\\Arrow";
  static constexpr const char16_t* kDistanceSection = u"Annot\\Disatnce";

 private:
  // The leader offset direction of the line (unit, turned to the side of
  // "LL").
  CFX_PointF LeaderDirection();
  // The caption, laid out in an edit and written turned along the line;
  // the box gains the caption's box.
  void AppendCaption(CFX_ByteString& content, CFX_FloatRect& box, const CFX_PointF& ls,
                     const CFX_PointF& le, COLORREF color);

  CPDF_Dictionary* m_pDict;
  IPDE_PEPage* m_pOwnerPage;
  int m_bCaptionEditing = 0;
  std::unique_ptr<CFX_Edit_FontArray> m_pCaptionFonts;
};
