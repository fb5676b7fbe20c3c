#pragma once

// The eraser ("Rubber"): while the left button is held it marks the ink
// comments under the cursor and records the cursor's path over them; on
// release it cuts their strokes where they were rubbed, in two passes (the
// points near the path go, then the segments the path crosses), rewrites
// the strokes and their pen pressures, and deletes a comment left without
// strokes. The whole gesture is one undo step "Rubber". The rubbed trail is
// painted in the page view's paint until release repaints the page.

#include <vector>

#include "annot/drawing/CPDE_DrawingAnnotInk.h"
#include "annot/drawing/CPDE_DrawingToolBase.h"
#include "annot/drawing/drawing_geometry.h"

class CPDF_Dictionary;
class IPDE_PEPage;
class IPDE_PageView;

class CPDE_DrawingAnnotRubberToolHandler : public CPDE_DrawingToolBase {
 public:
  CPDE_DrawingAnnotRubberToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule);
  ~CPDE_DrawingAnnotRubberToolHandler() override = default;

  static constexpr unsigned kCursorId = 4566;

  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int OnChar(UINT nChar, UINT nFlags) override;
  int IsEnabled() override;
  int IsCapturing() override { return m_bCapturing; }
  int NeedCaptureMouse() override { return m_bCapturing; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView*, UINT, const PDE_Point&) override { return m_bCapturing; }
  int OnMouseWheel(IPDE_PageView*, UINT, short, const PDE_Point&) override { return m_bCapturing; }
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice,
              const CFX_Matrix* pMatrix) override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override;

  void OnDocClosed(IPDE_PEDocument* pDoc) override;
  void OnPagesWillChange() override;

  // The two passes over strokes (page points; the pressures parallel to
  // them, or null) against the rubbed path in page points. The first drops
  // the points within 10 units (x and y) of a sample and splits the stroke
  // there; the second drops the segments that pass within 3 units of a
  // sample lying strictly between their ends in x. The second also drops
  // strokes left with one point or two equal points.
  static void RemoveTouchedPoints(const DrawingTool_InkList& in, const DrawingTool_PressureList* pIn,
                                  const DrawingTool_PointArray& samples, DrawingTool_InkList& out,
                                  DrawingTool_PressureList* pOut);
  static void CutCrossedSegments(const DrawingTool_InkList& in, const DrawingTool_PressureList* pIn,
                                 const DrawingTool_PointArray& samples, DrawingTool_InkList& out,
                                 DrawingTool_PressureList* pOut);

  const DrawingTool_DevicePointArray& GetSamples() const { return m_Samples; }

 private:
  struct Hit {
    IPDE_PEPage* pPage;
    CPDF_Dictionary* pDict;
  };
  void EraseHitInks(IPDE_PageView* pPageView);
  void EraseInk(IPDE_PageView* pPageView, CPDE_DrawingAnnotInk* pInk,
                const DrawingTool_PointArray& samples);
  void Forget();

  PDE_Point m_LastPoint{0, 0};
  PDE_Point m_FirstPoint{0, 0};
  int m_bCapturing = 0;
  IPDE_PageView* m_pPageView = nullptr;
  DrawingTool_DevicePointArray m_Samples;
  std::vector<int> m_Radii;
  std::vector<Hit> m_Hits;
};
