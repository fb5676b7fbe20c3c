#pragma once

// The tool "Quadrilateral Link Tool": four clicked corners make a link whose
// area is its "QuadPoints"; the create-link dialog follows. Shift snaps a
// corner to 45-degree steps around the previous one; Esc, the right button
// and a click in another document view abandon the figure.

#include <vector>

#include "api/IPDE_Tool.h"
#include "engine/graphics/CFX_FloatRect.h"

class IPDE_App;

class CPDE_LinkAnnotQuadToolHandler : public IPDE_Tool {
 public:
  explicit CPDE_LinkAnnotQuadToolHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "Quadrilateral Link Tool"; }
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int OnKeyUp(UINT, UINT) override { return m_bActive; }
  int OnChar(UINT nChar, UINT nFlags) override;
  int IsEnabled() override;
  int IsCapturing() override { return m_bActive; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView*, UINT, short, const PDE_Point&) override { return m_bActive; }
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;
  int NeedCaptureMouse() override { return m_bActive; }

  // Abandons a quadrilateral being drawn.
  int Reset();
  // Creates the link from the corners and runs the dialog step.
  void CreateQuadLink();

  const std::vector<CFX_PointF>& GetCorners() const { return m_Corners; }
  int IsActive() const { return m_bActive; }

 private:
  // The point snapped to 45-degree steps around the last corner.
  PDE_Point Snap(IPDE_PageView* pPageView, const PDE_Point& point);
  void Abandon(IPDE_PageView* pPageView);

  IPDE_App* m_pApp;
  int m_bActive = 0;
  int m_bReady = 0;
  std::vector<CFX_PointF> m_Corners;
  IPDE_PageView* m_pPageView = nullptr;
  PDE_Point m_Last;
  PDE_Point m_BandEnd;
  CFX_PointF m_LastPage;
  PDE_Point m_LastAdded;
};
