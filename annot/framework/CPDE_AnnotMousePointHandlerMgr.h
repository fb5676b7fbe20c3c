#pragma once

// The mouse-pointer handler "Annotation&GuidesLine" of the annotation select
// tool: annotations go to the handler "Annotation", everything else to the
// host's guide-line handler "GuidesLine".

#include "api/IReader_MousePtHandler.h"

class CPDE_AnnotMousePointHandlerMgr : public IReader_MousePtHandler {
 public:
  explicit CPDE_AnnotMousePointHandlerMgr(IPDE_App* pApp) : m_pApp(pApp) {}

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

  // The handler an object's events go to; null when it is not registered.
  IReader_MousePtHandler* SelectTarget(void* pObject);

 private:
  IPDE_App* m_pApp;
};
