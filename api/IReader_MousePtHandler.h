#pragma once

// Answers mouse input for the object (annotation, link) under the pointer on
// behalf of the current tool.

#include "api/CDataType.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class IReader_MousePtHandler {
 public:
  virtual ~IReader_MousePtHandler() = default;
  virtual CFX_ByteString& GetName(CFX_ByteString& name) { name.Empty(); return name; }
  // The object under a client point (its GetDataType names its kind), null
  // for nothing.
  virtual CDataType* HitTest(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return nullptr; }
  virtual int OnLButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnLButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnLButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnMouseMove(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)point; return 0; }
  virtual int OnMouseWheel(IPDE_PageView* pPageView, void* pObject, UINT nFlags, short zDelta, const PDE_Point& point) { (void)pPageView; (void)pObject; (void)nFlags; (void)zDelta; (void)point; return 0; }
  virtual void OnMouseEnter(IPDE_PageView* pPageView, void* pObject) { (void)pPageView; (void)pObject; }
  virtual void OnMouseExit(IPDE_PageView* pPageView, void* pObject) { (void)pPageView; (void)pObject; }
};
