#pragma once

// The mouse-pointer handler "Annotation": the annotation under the pointer
// and its mouse input, handed to the handler manager. The host's combined
// handlers route annotations here by this name.

#include "api/IReader_MousePtHandler.h"

class CPDE_AnnotHandlerMgr;

class CPDE_AnnotMousePointHandler : public IReader_MousePtHandler {
 public:
  explicit CPDE_AnnotMousePointHandler(CPDE_AnnotHandlerMgr* pMgr) : m_pMgr(pMgr) {}

  CFX_ByteString& GetName(CFX_ByteString& name) override;
  // The annotation under the point; nothing in read mode.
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

 private:
  CPDE_AnnotHandlerMgr* m_pMgr;
};
