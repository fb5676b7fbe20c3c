#pragma once

// The built-in mouse-pointer handler "GuidesLine": the page view's guide lines.
// The host creates and registers it at start-up; its hit object is the page
// view itself. A press on a guide picks it up, moves drag it and the release
// drops it; the window owning the page does the work (IPE_ViewPageSite).

#include "api/IReader_MousePtHandler.h"

class CGuidesLinkMousePtHandler : public IReader_MousePtHandler {
 public:
  // Shown over a guide.
  static constexpr UINT kGuideCursor = 6659;

  CFX_ByteString& GetName(CFX_ByteString& name) override;
  CDataType* HitTest(IPDE_PageView* pPageView, int x, int y) override;
  int OnLButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
};
