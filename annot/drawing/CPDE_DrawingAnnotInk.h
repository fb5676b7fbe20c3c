#pragma once

// The editor object of an "Ink" annotation: free-hand strokes in
// "InkList", with an optional pen pressure per point in
// "TESSALInkPresList". Its appearance is the constant-width stroke
// smoothed into curves or, with a pressure list that matches the strokes,
// the filled outline of the pencil's round-nib stroker. It exchanges its
// strokes as XFDF "gesture" elements, answers hit tests against them,
// scales them to a new rectangle and saves the ink defaults.

#include <vector>

#include "annot/drawing/drawing_geometry.h"
#include "annot/markup/CPDE_MarkupAnnot.h"

class CFX_PathData;
class CPDF_Array;

using DrawingTool_InkList = std::vector<DrawingTool_PointArray>;
using DrawingTool_PressureList = std::vector<DrawingTool_FloatArray>;

class CPDE_DrawingAnnotInk : public CPDE_MarkupAnnot {
 public:
  CPDE_DrawingAnnotInk(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage);
  ~CPDE_DrawingAnnotInk() override = default;

  CFX_ByteString GetType() override { return "Ink"; }
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  void ResetAppearance() override;
  int GetAppearancePageMask() override { return 0x881; }
  int GetGeneralPageMask() override { return 0x63; }
  bool HasHistoryPage() override { return true; }
  // The middle of the right edge of the points' box.
  void GetCenter(float& x, float& y) override;
  bool CanEdit() override { return m_bEditable; }
  // "Thickness", "Color", "Opacity" and "Author" into "Annotation\Ink".
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& section) override;

  // Appends a stroke (grows the cached box, rewrites "Rect").
  virtual int AddStroke(const DrawingTool_PointArray& stroke);
  // The strokes (empty ones dropped); null without "InkList". The caller
  // frees the list with FreeInkList.
  virtual DrawingTool_InkList* GetInkList();
  virtual void FreeInkList(DrawingTool_InkList*& pList);
  // Replaces "InkList"; 0 for an empty list.
  virtual int SetInkList(const DrawingTool_InkList& list);
  // Replaces "TESSALInkPresList"; 0 for an empty list.
  virtual int SetPressureList(const DrawingTool_PressureList& list);
  // Maps the points from "Rect" to the new rectangle, the edges opposite
  // the dragged grip kept; 0 without "InkList".
  virtual int ScaleToRect(int nGrip, float left, float right, float bottom, float top);
  virtual int RemoveInkList();
  // 1 when the page point touches a stroke.
  virtual int HitTest(float x, float y);
  virtual int AddStrokes(const DrawingTool_InkList& list);
  // "Rect" widened by 16 screen pixels.
  virtual CFX_FloatRect GetHitRect();
  virtual CPDF_Array* GetInkListArray();
  virtual void SetInkListArray(CPDF_Array* pArray);
  virtual CFX_FloatRect& GetPointsBBox(CFX_FloatRect& rect);
  virtual CFX_ByteString& GetInkType(CFX_ByteString& type);
  virtual DrawingTool_PressureList* GetPressureList();
  virtual CPDF_Array* GetPressureListArray();
  virtual void SetPressureListArray(CPDF_Array* pArray);
  virtual void RemovePressureList();

  int AddStrokeWithPressure(const DrawingTool_PointArray& stroke,
                            const DrawingTool_FloatArray& pressures);
  bool HasValidPressureList();
  void WriteCurveAppearance();
  void WritePressureAppearance();
  void WritePressureFormXObject(const CFX_PathData& path, const CFX_FloatRect& box);
  static void FreePressureList(DrawingTool_PressureList*& pList);

  // The content of one smoothed stroke ("m", then "l", "c" or "v").
  static void AppendSmoothedStroke(CFX_ByteString& content, const DrawingTool_PointArray& stroke);

  static constexpr const char16_t* kSection = u"Annotation\\Ink";
  static constexpr const char kPressureKey[] = "TESSALInkPresList";

 private:
  // Grows the cached box by the stroke and appends it to "InkList".
  void AppendStrokeArray(const DrawingTool_PointArray& stroke, bool bFirstOfCall = true);
  // "Rect" of the cached box widened by the width, at least 16 pixels.
  void WriteRectFromBox();
  void RecomputeBox();

  CPDF_Dictionary* m_pDict;
  CFX_FloatRect m_BBox;
  bool m_bEditable = true;
};
