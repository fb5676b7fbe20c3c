#pragma once

// The design-mode half of the link handler (the select tool and the two
// link tools): thin outlines so that borderless links can be seen and
// picked, selection grips, cursors over grips and quadrilateral corners,
// grip hit tests and command queries, and the edits: moves, resizes by the
// eight grips of a rectangle link, corner drags of a quadrilateral link,
// moves to other pages and placing at a rectangle. Every finished edit
// records one undo item.
//
// Grips: 1 the body; rectangle links 2..9 clockwise from the top-left
// corner; quadrilateral links 3..6 for the corners P0..P3.

#include <map>
#include <vector>

#include "api/IPDE_AnnotDesigner.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CPDE_LinkAnnot;
class IPDE_App;

class CPDE_LinkAnnotDesigner : public IPDE_AnnotDesigner {
 public:
  explicit CPDE_LinkAnnotDesigner(IPDE_App* pApp) : m_pApp(pApp) {}

  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  int OnLButtonDblClk(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  int OnRButtonUp(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  void OnSelected(CReader_Annot* pAnnot) override { Refresh(pAnnot); }
  void OnDeselected(CReader_Annot* pAnnot) override { Refresh(pAnnot); }
  int OnSetFocus(CReader_Annot* pAnnot) override {
    Refresh(pAnnot);
    return 1;
  }
  int OnKillFocus(CReader_Annot* pAnnot) override {
    Refresh(pAnnot);
    return 1;
  }
  int OnFocusChanged(CReader_Annot*) override { return 1; }
  int CanMove() override { return 1; }
  int CanResize() override { return 1; }
  int HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& startRect, const FX_RECT& curRect,
               int bFirst) override;
  void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                  const PDE_Point& previous, const PDE_Point& current, int bFirst) override;
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& startRect,
                 const FX_RECT& endRect) override;
  void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                   const PDE_Point& release) override;
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot, const FX_RECT& startRect,
                  const FX_RECT& endRect) override;
  // Places the link at the page rectangle (the manager's arranging and
  // group moves).
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  // The link placed at the page rectangle as one undo step with the
  // description (the page view, when given, repaints).
  void PlaceLink(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                 const CFX_WideString& description);
  int IsCommandEnabled(int nCommand) override;
  int CanDelete() { return 1; }
  int CanModify() { return 1; }

  // The eight grip squares (7 x 7 pixels here: x - 3 to x + 3 inclusive)
  // around the grip points of a device rectangle, top-left clockwise.
  static std::vector<FX_RECT> BuildGripRects(const FX_RECT& rect);
  // The grip id under the device point for a rectangle (2..9), 0 for none.
  static int GripAtPoint(const FX_RECT& deviceRect, const PDE_Point& point);
  // The cursor kind of a grip id.
  static int CursorOfGrip(int nGrip);
  // The rectangle a resize by the grip to (x, y) gives from the start
  // rectangle (device pixels), square with bKeepSquare.
  static FX_RECT ResizeRect(const FX_RECT& start, int nGrip, int x, int y, bool bKeepSquare);

  // The rectangle being shaped and the last corner of a drag.
  const FX_RECT& GetCurrentRect() const { return m_CurRect; }
  const PDE_Point& GetLastVertex() const { return m_LastVertex; }

  // Attached to the moved link's engine annotation as private data under
  // the designer's key while a quadrilateral link is moved; the next drag
  // replaces it, a press on the link drops it and the annotation frees it.
  struct DragRecord {
    CReader_Annot* pAnnot;
    FX_RECT startRect;
    FX_RECT lastRect;
    FX_RECT lastBox;
  };
  // The drag record on the link's engine annotation; null when none.
  DragRecord* GetDragRecord(CReader_Annot* pAnnot);

 private:
  void DropDragRecord(CReader_Annot* pAnnot);
  void Refresh(CReader_Annot* pAnnot);
  void CommitLinkRect(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink, const FX_RECT& oldRect,
                      const FX_RECT& newRect, int bChange);
  // The quadrilateral takes the points as one undo step with the
  // description, repainted in every view.
  void CommitQuad(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink, const std::vector<CFX_PointF>& points,
                  const CFX_WideString& description);
  // The rectangle filled with the colour (bFill), else outlined with a pen
  // of the width, right and bottom edges left out.
  static void DrawGripRect(CFX_RenderDevice* pDevice, const FX_RECT& rect, COLORREF color, int bFill,
                           int nPenWidth);
  // The edge a-b (page points) in colour ^ 0xAAAAAA with a 7-pixel square
  // at each end, filled with that colour for the focus link, else white.
  void DrawQuadEdge(CFX_RenderDevice* pDevice, CPDE_LinkAnnot* pLink, IPDE_PageView* pPageView, COLORREF color,
                    const CFX_PointF& a, const CFX_PointF& b, int bFocus);
  void DrawQuadEdges(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, CPDE_LinkAnnot* pLink, COLORREF color,
                     int bFocus);
  void InvalidatePointsArea(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink, const std::vector<CFX_PointF>& points);
  void SetCursor(IPDE_PageView* pPageView, int nKind);
  // Quadrilateral corner within `reach` pixels of the point; -1 for none
  // (the last one wins).
  int CornerAtPoint(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink, const PDE_Point& point, int reach);
  void AddUndo(IPDE_PEPage* pPage, class IPDE_UndoItem* pItem);

  IPDE_App* m_pApp;
  PDE_Point m_LastVertex;
  FX_RECT m_CurRect;
  FX_RECT m_StartRect;
  int m_bKeepSquare = 0;
};
