#pragma once

// The built-in zoom tool ("Marquee Zoom"): a click zooms one preset step
// around the clicked point, a dragged rectangle zooms so that it fills the
// window; Ctrl held zooms out. The zoom stays within 0.0833 and 64.

#include "api/IPDE_Tool.h"

class CReader_ZoomToolHandler : public IPDE_Tool {
 public:
  static constexpr double kMaxZoom = 64.0;
  static constexpr double kMinZoom = 0.0833;
  // A press and release further apart than this in x or y make a marquee.
  static constexpr int kMarqueeThreshold = 9;
  static constexpr UINT kZoomInCursor = 6666;
  static constexpr UINT kZoomOutCursor = 6667;
  static constexpr UINT kLimitCursor = 6668;

  void OnRegister(IPDE_App* pApp) override { m_pApp = pApp; }
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  void OnActivate(int nActivation) override;
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int OnKeyUp(UINT nKey, UINT nFlags) override;
  int IsNavigationTool(PDE_Value a, PDE_Value b, PDE_Value c) override;
  int IsEnabled() override { return 1; }
  int IsCapturing() override { return m_bPressed; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;

  int IsZoomingIn() const { return m_bZoomIn; }
  // The zoom a marquee of w x h pixels gives in a client of cw x ch at zoom z.
  static double MarqueeZoom(double z, int w, int h, int cw, int ch, int bZoomIn);

 private:
  void UpdateCursor(HWND hWnd, double zoom);
  void ShowCursor(UINT id);
  void Zoom(IPDE_PageView* pPageView, const PDE_Point& point);

  IPDE_App* m_pApp = nullptr;
  PDE_Point m_Press;
  PDE_Point m_Current;
  HWND m_hCursorWnd = nullptr;
  int m_bPressed = 0;
  int m_bZoomIn = 1;
  int m_bLimit = 0;
  int m_bMax = 0;
  int m_bMin = 0;
};
