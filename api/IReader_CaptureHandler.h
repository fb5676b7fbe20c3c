#pragma once

// Receives the mouse input of an object that a document view has captured.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class IReader_CaptureHandler {
 public:
  virtual ~IReader_CaptureHandler() = default;
  virtual CFX_ByteString& GetName(CFX_ByteString& name) { name.Empty(); return name; }
  // Capture editing of the object ends or begins.
  virtual void OnEndCapture(IPDE_PEDocument* pDoc, void* pObject) { (void)pDoc; (void)pObject; }
  virtual void OnBeginCapture(IPDE_PEDocument* pDoc, void* pObject) { (void)pDoc; (void)pObject; }
  virtual int OnLButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnLButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnLButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnMouseMove(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  // The wheel over the view while the object is being edited; nonzero keeps
  // the view from scrolling.
  virtual int OnMouseWheel(IPDE_PageView* pPageView, void* pObject, UINT nFlags, short zDelta, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)zDelta; (void)point; return 0; }
};
