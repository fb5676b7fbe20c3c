#pragma once

// The pencil ("Pencil"): free-hand ink drawn with the mouse or with a
// pressure pen. Strokes drawn within the time-out ("Annotation\Ink"
// "TimeOut", 2 s) on one page join one ink comment, each stroke one undo
// step. A mouse stroke is drawn live as a polyline and stored without
// pressure; a pen stroke is painted live by the round-nib canvas and stored
// with one pressure per point. Ctrl-dragging selects ink comments instead.
// Live strokes are painted in the page view's paint (OnDraw), over the
// page.

#include <cstdint>
#include <functional>

#include "annot/drawing/CPDE_DrawingAnnotPaintModuleMgr.h"
#include "annot/drawing/CPDE_DrawingToolBase.h"
#include "annot/drawing/drawing_geometry.h"
#include "text/controls/CPWL_TimerHandler.h"

class CPDE_DrawingAnnotInk;
class IPDE_PageView;

class CPDE_DrawingAnnotInkToolHandler : public CPDE_DrawingToolBase, public CPWL_TimerHandler {
 public:
  CPDE_DrawingAnnotInkToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule);
  ~CPDE_DrawingAnnotInkToolHandler() override;

  // The pencil over the page with the mouse, and the pen nib while a
  // stylus draws.
  static constexpr unsigned kDrawingCursorId = 4564;
  static constexpr unsigned kPenCursorId = 4565;

  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int OnChar(UINT nChar, UINT nFlags) override;
  int IsEnabled() override;
  int IsCapturing() override;
  int NeedCaptureMouse() override { return m_bMouseDrawing || m_bPenDrawing; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView*, UINT, short, const PDE_Point&) override {
    return m_bMouseDrawing;
  }
  void OnTabletContextClosed() override;
  int SetTabletContext(void* pContext) override;
  // The context the page view handed over (null when none).
  void* GetTabletContext() const { return m_pTabletContext; }
  int OnTabletPacket(IPDE_PageView* pPageView, void* pPacket, void* pAxisRanges) override;
  void OnTabletProximity() override { m_bPenActive = 0; }
  int IsPenDrawing() override { return m_bPenDrawing; }
  int SupportsTablet() override { return m_bTabletInput; }
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice,
              const CFX_Matrix* pMatrix) override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;

  void OnDocClosed(IPDE_PEDocument* pDoc) override;
  void OnPagesWillChange() override;
  void OnPreferencesConfirmed() override {
    m_bTabletInput = 1;
    m_bPenActive = 0;
  }

  // CPWL_TimerHandler: the live pen stroke repainted every 27 ms.
  void TimerProc() override { OnPaintTimer(); }
  void OnPaintTimer();
  IPDE_PlatformHandler* GetSystemHandler() const override;

  void LoadSettings();
  int BeginMouseStroke(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point);
  void EndMouseStroke(const PDE_Point& point);

  // Whole seconds of the system clock; tests set their own.
  static void SetClockForTesting(std::function<int64_t()> clock);
  static int64_t Now();

  int IsMouseDrawing() const { return m_bMouseDrawing; }
  const DrawingTool_DevicePointArray& GetPoints() const { return m_Points; }
  const DrawingTool_FloatArray& GetPressures() const { return m_Pressures; }
  int GetTimeOut() const { return m_nTimeOut; }

 private:
  void EmptyLists();
  // The head of the current-ink list when the view's document still holds
  // it.
  CPDE_DrawingAnnotInk* HeadIn(IPDE_PageView* pPageView);
  int PenBegin(IPDE_PageView* pPageView, const PDE_Point& point, float pressure);
  void PenAddPoint(const PDE_Point& point, float pressure, int flags);
  int PenMove(const PDE_Point& point, float pressure);
  int PenEnd(const PDE_Point& point, float pressure);
  // Creates or extends the ink comment with the stroke (page points; the
  // pressures for a pen stroke, else null) and records its undo step.
  void CommitStroke(IPDE_PageView* pPageView, const DrawingTool_PointArray& points,
                    const DrawingTool_FloatArray* pPressures, bool bPen);
  PDE_Point Clamped(IPDE_PageView* pPageView, const PDE_Point& point);

  int m_bTabletInput = 1;
  int m_bPenActive = 0;
  PDE_Point m_LastPoint{0, 0};
  PDE_Point m_StartPoint{0, 0};
  int m_bMouseDrawing = 0;
  FX_RECT m_SelectRect;
  IPDE_PageView* m_pPageView = nullptr;
  IPDE_PageView* m_pPenView = nullptr;
  int64_t m_nStrokeStart = 0;
  int64_t m_nLastStrokeEnd = 0;
  int m_bGroupOpen = 0;
  int m_nTimeOut = 2;
  int m_bSinglePoint = 0;
  int m_bCtrl = 0;
  int m_bNoTimeOut = 0;
  CPDE_DrawingAnnotPaintModuleMgr m_Canvas;
  int m_bPenDrawing = 0;
  void* m_pTabletContext = nullptr;
  DrawingTool_DevicePointArray m_Points;
  DrawingTool_FloatArray m_Pressures;
};

// The ring dot of a single click: for r = 1 .. thickness, eight points at
// distance r - 0.5522848 around P.
void DrawingTool_MakeInkDot(const CFX_PointF& p, int thickness, DrawingTool_PointArray& out);
