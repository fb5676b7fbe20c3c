#pragma once

// The built-in mouse-pointer handler "Annotation&TextLink&GuidesLine": the
// combined handler of the navigation tools. Its hit test asks the handlers
// "Annotation", "TextLink" and "GuidesLine" in that order; every event goes
// to the handler named by the hit object's kind ("GuidesLine" for anything
// else and for no object).

#include "api/IReader_MousePtHandler.h"

class CLinkAndAnnotMousePtHandler : public IReader_MousePtHandler {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  CDataType* HitTest(IPDE_PageView* pPageView, int x, int y) override;
  int OnLButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView* pPageView, void* pObject, UINT nFlags, short zDelta, const PDE_Point& point) override;
  void OnMouseEnter(IPDE_PageView* pPageView, void* pObject) override;
  void OnMouseExit(IPDE_PageView* pPageView, void* pObject) override;
};
