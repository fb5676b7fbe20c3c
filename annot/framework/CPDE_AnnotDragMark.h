#pragma once

// The outline drawn while annotations are dragged or a marquee is pulled:
// device-space rectangles and path points of one page view, filled with a
// translucent blue and outlined over the view after each paint.

#include "engine/graphics/CFX_PathData.h"
#include "api/pde_types.h"

class CPDE_AnnotDragMark {
 public:
  void Clear();
  // Another page view's outline is dropped first.
  void AddRect(IPDE_PageView* pPageView, const FX_RECT& rect);
  // Target 0: fill and outline, 1: fill only, 2: outline only.
  void AddPoint(IPDE_PageView* pPageView, const PDE_Point& point, int nPointKind, int nTarget);
  // Draws onto the device of the view's paint when the outline belongs to a
  // page view of that document view.
  void Draw(IPDE_DocView* pDocView, HDC hDC);

  IPDE_PageView* GetPageView() const { return m_pPageView; }
  const CFX_PathData& GetOutline() const { return m_Outline; }
  const CFX_PathData& GetFill() const { return m_Fill; }

 private:
  void TakeView(IPDE_PageView* pPageView);

  IPDE_PageView* m_pPageView = nullptr;
  CFX_PathData m_Outline;
  CFX_PathData m_Fill;
};
