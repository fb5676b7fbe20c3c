#pragma once

// The tool "AreaHighlight": a rectangle dragged over one or more pages
// becomes a highlight of that area on each page it covers (a "Highlight"
// holding "AreaHi"). While the button is held the rectangle is painted
// blended over the pages with the page view; dragging past the window's
// edge scrolls the view.

#include "annot/textmarkup/CPDE_CommentAnnotToolHandler.h"

class CPDE_CommentAnnotHilightAreaToolHandler : public CPDE_CommentAnnotToolHandler {
 public:
  explicit CPDE_CommentAnnotHilightAreaToolHandler(IPDE_App* pApp) : CPDE_CommentAnnotToolHandler(pApp, "Highlight") {}

  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "AreaHighlight"; }
  int OnKeyDown(UINT, UINT) override { return 0; }
  int OnKeyUp(UINT, UINT) override { return 0; }
  int OnLButtonDblClk(IPDE_PageView*, UINT, const PDE_Point&) override { return 0; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta, const PDE_Point& point) override;
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override;

  const FX_RECT& GetDragRect() const { return m_DragRect; }

 protected:
  // Cursor 2 of the annotation service.
  void SetToolCursor(IPDE_PageView* pPageView) override;

 private:
  void Reset();

  PDE_Point m_Start;
  PDE_Point m_Current;
  int m_nFirstPage = -1;
  int m_nLastPage = -1;
  float m_StartX = 0;
  float m_StartY = 0;
  float m_CurrentX = 0;
  float m_CurrentY = 0;
  FX_RECT m_DragRect;
  IPDE_PageView* m_pPageView = nullptr;
  IPDE_PageView* m_pFirstView = nullptr;
};
