#pragma once

// What a page view (CPE_PageViewImpl) asks of the page object of the view
// window that shows its page: the page's place in the window, its display
// matrix, visibility, the window and document view, and the highlight
// overlays. The shell's page objects implement it.

#include "api/IPDE_PageView.h"
#include "api/pde_types.h"
#include "engine/graphics/CFX_FloatRect.h"

class CDataType;
class CFX_Matrix;
class CPDF_OCContext;

class IPE_ViewPageSite {
 public:
  virtual ~IPE_ViewPageSite() = default;
  virtual int GetPageIndex() const = 0;
  // The page rectangle in the window's client pixels (update 1 lays the
  // viewer out first).
  virtual void GetPageRect(FX_RECT& rect, int bUpdate) = 0;
  // 0 (matrix untouched) without engine page or page item.
  virtual int GetDisplayMatrix(CFX_Matrix& matrix) = 0;
  virtual int IsVisible() const = 0;
  virtual HWND GetViewerWindow() = 0;
  // The view window's input method (an IPDE_InputMethod); null without one.
  virtual void* GetInputMethod() { return nullptr; }
  virtual IPDE_DocView* GetDocView() = 0;
  virtual float GetZoomScale() = 0;
  virtual void GetVisiblePageRect(CFX_FloatRect& rect) = 0;
  virtual void GetCurrentDest(PDE_DestInfo& dest) = 0;
  virtual void ClientToScreen(int x, int y, int& outX, int& outY) = 0;
  virtual void ScreenToClient(int x, int y, int& outX, int& outY) = 0;
  virtual void DrawRegion(HDC hDC, void* pRegion, int bDraw, int bReplace) = 0;
  virtual void DrawHighlightRects(HDC hDC, const PDE_FloatRectArray& rects, int bDraw, int bReplace) = 0;
  virtual void AddRectsToRegion(const PDE_FloatRectArray& rects, void* pRegion) = 0;
  // Keeps the four values on the viewer for its own drawing.
  virtual void SetRenderContext(void* pOptions, float scale, void* pRecord, CPDF_OCContext* pOCContext) {
    (void)pOptions; (void)scale; (void)pRecord; (void)pOCContext;
  }
  // The web or mail address written on the page under a client point (null
  // while link detection is off), and opening one; nonzero when handled.
  virtual CDataType* FindTextLinkAt(int x, int y) { (void)x; (void)y; return nullptr; }
  virtual int OpenTextLink(CDataType* pLink) { (void)pLink; return 0; }
  // The window's ruler guides at a client point: the hit test (30 a
  // horizontal guide, 31 a vertical one, 0 none), the pick-up (the kind
  // picked, 0 for none), the drag, the drop at button-up (which also ends
  // the drag and repaints) and whether a drag is under way.
  virtual int GuideHitTest(int x, int y) { (void)x; (void)y; return 0; }
  virtual int BeginGuideDrag(int x, int y) { (void)x; (void)y; return 0; }
  virtual void MoveGuideDrag(int x, int y) { (void)x; (void)y; }
  virtual void FinishGuideDrag(int x, int y) { (void)x; (void)y; }
  virtual int IsGuideDragFlagSet() { return 0; }
  // Whether the window's overlay (the scroll-origin marker of automatic
  // scrolling) shows a non-empty rectangle, and whether the window runs an
  // operation during which resting the pointer does nothing.
  virtual int IsOverlayShown() { return 0; }
  virtual int IsViewerBusy() { return 0; }
};
