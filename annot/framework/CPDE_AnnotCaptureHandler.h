#pragma once

// The capture "BaseAnnotCapture": while a mouse button pressed on an
// annotation (or an arrow-key step) holds the document's editing object,
// the view's mouse input comes here and goes on to the handler manager.

#include "api/IReader_CaptureHandler.h"

class CPDE_AnnotHandlerMgr;

class CPDE_AnnotCaptureHandler : public IReader_CaptureHandler {
 public:
  CPDE_AnnotCaptureHandler(IPDE_App* pApp, CPDE_AnnotHandlerMgr* pMgr) : m_pApp(pApp), m_pMgr(pMgr) {}

  CFX_ByteString& GetName(CFX_ByteString& name) override;
  int OnLButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  // A button released where the view did not see it (outside the window)
  // ends the drag at the next move.
  int OnMouseMove(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView* pPageView, void* pObject, UINT nFlags, short zDelta, const PDE_Point& point) override;

  // Ends a captured drag (or key step) at the pointer's position: the
  // application lost the activation, or another press came.
  void EndCapturedDrag();

 private:
  // A press on an object while the capture is held ends the held drag and
  // starts again when the object still belongs to the view's document.
  int PressAgain(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point, bool bRight);

  IPDE_App* m_pApp;
  CPDE_AnnotHandlerMgr* m_pMgr;
};
