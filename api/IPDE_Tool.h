#pragma once

// A tool decides what mouse and keyboard input on a page means. Exactly one
// tool is current for the whole application.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class IPDE_Tool {
 public:
  virtual ~IPDE_Tool() = default;
  virtual void OnRegister(IPDE_App* pApp) { (void)pApp; }
  virtual void OnUnregister() {}
  virtual CFX_ByteString& GetName(CFX_ByteString& name) { name.Empty(); return name; }
  virtual void OnActivate(int nActivation) { (void)nActivation; }
  virtual void OnDeactivate() {}
  virtual int OnKeyDown(UINT nKey, UINT nFlags) { (void)nKey; (void)nFlags; return 0; }
  virtual int OnKeyUp(UINT nKey, UINT nFlags) { (void)nKey; (void)nFlags; return 0; }
  virtual int OnChar(UINT nChar, UINT nFlags) { (void)nChar; (void)nFlags; return 0; }
  virtual void OnMouseLeave(IPDE_PageView* pPageView) { (void)pPageView; }
  virtual int IsNavigationTool(PDE_Value a, PDE_Value b, PDE_Value c) { (void)a; (void)b; (void)c; return 0; }
  virtual int IsEnabled() { return 0; }
  virtual int IsCapturing() { return 0; }
  virtual int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnRButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)point; return 0; }
  virtual int OnMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta, const PDE_Point& point) { (void)pPageView; (void)nFlags; (void)zDelta; (void)point; return 0; }
  virtual int OnMouseHover(IPDE_PageView* pPageView, const PDE_Point& point) { (void)pPageView; (void)point; return 0; }
  virtual void OnTabletContextClosed() {}
  virtual int SetTabletContext(void* pContext) { (void)pContext; return 0; }
  virtual int OnTabletPacket(IPDE_PageView* pPageView, void* pPacket, void* pAxisRanges) { (void)pPageView; (void)pPacket; (void)pAxisRanges; return 0; }
  virtual void OnTabletProximity() {}
  virtual int IsPenDrawing() { return 0; }
  virtual int SupportsTablet() { return 0; }
  virtual int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) { (void)pPageView; (void)pDevice; (void)pMatrix; return 0; }
  virtual IPDE_SelectionHandler* GetToolSelectionHandler() { return nullptr; }
  virtual IReader_MousePtHandler* GetMousePtHandlerMgr() { return nullptr; }
  virtual int NeedCaptureMouse() { return 0; }
};
