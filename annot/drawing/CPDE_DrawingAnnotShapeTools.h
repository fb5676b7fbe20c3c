#pragma once

// The tools that draw comments with the mouse: the drag tools (rectangle,
// ellipse, line, arrow), which draw a box or a line from button-down to
// button-up, and the vertex tools (polygon, polyline), which collect
// vertices over several clicks and end with a double click. Each previews
// its shape while the gesture runs, creates the annotation with the
// defaults of its settings section, selects it, gives it its popup and
// records one undo item; Ctrl at the start turns the gesture into a
// marquee that selects annotations of the tool's subtype.

#include "annot/drawing/CPDE_DrawingToolBase.h"
#include "annot/drawing/drawing_geometry.h"
#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

#include <vector>

class CPDE_MarkupAnnot;
class IPDE_PageView;

// What one tool creates: subtype, settings section, subject and undo text;
// the configurations of the line, polyline and polygon tools also give an
// intent, a measure (a scale in inches and the value in "Contents") and a
// cloudy border.
struct DrawingToolKind {
  enum Measure { kNoMeasure, kLength, kArea };
  const char* tool;
  const char* subtype;
  const char16_t* section;
  const char16_t* subject;
  const char16_t* undo;
  const char* intent = nullptr;
  Measure measure = kNoMeasure;
  bool cloudy = false;
};

class CPDE_DrawingShapeToolBase : public CPDE_DrawingToolBase {
 public:
  CPDE_DrawingShapeToolBase(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule,
                            const DrawingToolKind& kind);

  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int OnChar(UINT nChar, UINT nFlags) override;
  int IsEnabled() override;
  int IsCapturing() override { return m_bDrawing; }
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int OnMouseWheel(IPDE_PageView*, UINT, short, const PDE_Point&) override { return m_bDrawing; }
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;

  int IsDrawing() const { return m_bDrawing; }
  const DrawingToolKind& Kind() const { return m_Kind; }

 protected:
  // The new annotation of the tool's subtype on the view's page with the
  // section's border, colours, opacity and (lines, polylines) endings, and
  // the caption flag when nCaption is 0 or 1. The caller writes its
  // geometry, then WriteIdentity the author, subject and date, then
  // FinishAnnot writes the appearance, selects it, opens its popup and
  // records the undo item.
  CPDE_MarkupAnnot* CreateAnnot(IPDE_PageView* pPageView, const CFX_FloatRect& rect,
                                bool bLineEndings, bool bCloudy, int nCaption = -1);
  void WriteIdentity(CPDE_MarkupAnnot* pAnnot);
  void FinishAnnot(IPDE_PageView* pPageView, CPDE_MarkupAnnot* pAnnot, bool bSwitchTool);
  // Ctrl gestures: the annotations of the subtype meeting the device
  // rectangle are selected, the first focused.
  void SelectInRect(IPDE_PageView* pPageView, const FX_RECT& rect);
  // The section's colour (opaque), width (zoomed, x 1.1111) and dash.
  void StrokeStyle(IPDE_PageView* pPageView, FX_ARGB& color, float& width,
                   std::vector<float>& dashes, int& borderType);
  void SetCursor(IPDE_PageView* pPageView);

  DrawingToolKind m_Kind;
  int m_bDrawing = 0;
  int m_bMarquee = 0;
  IPDE_PageView* m_pPageView = nullptr;
  FX_RECT m_ShapeRect;
};

// Rectangle, ellipse, line and arrow.
class CPDE_DrawingDragTool : public CPDE_DrawingShapeToolBase {
 public:
  enum Shape { kRectangle, kEllipse, kLine, kArrow, kDistance };
  CPDE_DrawingDragTool(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule, Shape shape);

  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice,
              const CFX_Matrix* pMatrix) override;

  void EndDrawing();
  // Rectangle and ellipse: the cloudy outline of the page rectangle being
  // drawn, as separate bump arcs.
  void DrawCloudPreview(CFX_RenderDevice* pDevice, IPDE_PageView* pPageView,
                        const CFX_FloatRect& rect, COLORREF color, float width, int nIntensity);
  const PDE_Point& GetCurrentPoint() const { return m_Current; }

 private:
  bool IsLine() const { return m_Shape == kLine || m_Shape == kArrow || m_Shape == kDistance; }
  void DrawLinePreview(CFX_RenderDevice* pDevice);

  Shape m_Shape;
  PDE_Point m_Start{0, 0};
  PDE_Point m_Current{0, 0};
};

class CPDE_DrawingAnnotRectangleToolHandler : public CPDE_DrawingDragTool {
 public:
  CPDE_DrawingAnnotRectangleToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : CPDE_DrawingDragTool(pApp, pModule, kRectangle) {}
};
class CPDE_DrawingAnnotEllipseToolHandler : public CPDE_DrawingDragTool {
 public:
  CPDE_DrawingAnnotEllipseToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : CPDE_DrawingDragTool(pApp, pModule, kEllipse) {}
};
class CPDE_DrawingAnnotLineToolHandler : public CPDE_DrawingDragTool {
 public:
  CPDE_DrawingAnnotLineToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : CPDE_DrawingDragTool(pApp, pModule, kLine) {}
};
class CPDE_DrawingAnnotArrowToolHandler : public CPDE_DrawingDragTool {
 public:
  CPDE_DrawingAnnotArrowToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : CPDE_DrawingDragTool(pApp, pModule, kArrow) {}
};

// Polygon and polyline: the list holds the placed vertices and, last, the
// floating vertex under the mouse.
class CPDE_DrawingVertexTool : public CPDE_DrawingShapeToolBase {
 public:
  // The polygon's configurations.
  enum Variant { kPlain, kMeasured, kCloudy };
  CPDE_DrawingVertexTool(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule, bool bPolygon,
                         Variant variant = kPlain);

  void OnDeactivate() override;
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int NeedCaptureMouse() override { return m_bDrawing; }
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice,
              const CFX_Matrix* pMatrix) override;
  void OnDocDeactivate(IPDE_PEDocument* pDoc) override;
  void OnActivateApp(int bActive) override;

  virtual void EndDrawing();
  void InvalidateFeedback();
  const DrawingTool_PointArray& GetVertexList() const { return m_Vertices; }

 private:
  void Drop();
  // The painted or moved-over page view's document view no longer holds
  // the shape's page view.
  bool StoredViewGone(IPDE_PageView* pPageView) const;
  void Snap(PDE_Point& p);
  void InsertBeforeFloating(const CFX_PointF& q);

  bool m_bPolygon;
  DrawingTool_PointArray m_Vertices;
  PDE_Point m_LastClick{0, 0};
  PDE_Point m_Current{0, 0};
  // The page position of the last left click: Shift snaps from it, also
  // after right clicks added vertices.
  CFX_PointF m_LastVertex;
};

class CPDE_DrawingAnnotPolygonToolHandler : public CPDE_DrawingVertexTool {
 public:
  CPDE_DrawingAnnotPolygonToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : CPDE_DrawingVertexTool(pApp, pModule, true) {}
};
class CPDE_DrawingAnnotPolyLineToolHandler : public CPDE_DrawingVertexTool {
 public:
  CPDE_DrawingAnnotPolyLineToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : CPDE_DrawingVertexTool(pApp, pModule, false) {}
};

// The configurations under Comment > Drawing: a distance line, a
// perimeter, an area (each measured in inches) and a cloud.
class CPDE_DrawingAnnotDistanceToolHandler : public CPDE_DrawingDragTool {
 public:
  CPDE_DrawingAnnotDistanceToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : CPDE_DrawingDragTool(pApp, pModule, kDistance) {}
};
class CPDE_DrawingAnnotPerimeterToolHandler : public CPDE_DrawingVertexTool {
 public:
  CPDE_DrawingAnnotPerimeterToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : CPDE_DrawingVertexTool(pApp, pModule, false, kMeasured) {}
};
class CPDE_DrawingAnnotAreaToolHandler : public CPDE_DrawingVertexTool {
 public:
  CPDE_DrawingAnnotAreaToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : CPDE_DrawingVertexTool(pApp, pModule, true, kMeasured) {}
};
class CPDE_DrawingAnnotCloudyToolHandler : public CPDE_DrawingVertexTool {
 public:
  CPDE_DrawingAnnotCloudyToolHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : CPDE_DrawingVertexTool(pApp, pModule, true, kCloudy) {}
};

// Shift: the direction from `from` to `p` turned to the nearest multiple
// of 45 degrees, its length kept (offsets truncated); nothing for a move
// of a pixel or less.
void DrawingTool_SnapTo45(const PDE_Point& from, PDE_Point& p);
