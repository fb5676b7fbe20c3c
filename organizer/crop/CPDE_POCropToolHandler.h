#pragma once

// The crop tool: the user drags a rectangle on one page of the document
// view, moves it or pulls its corner handles (it never crosses onto the
// neighbouring pages), and confirms it with a double click or Enter; the
// rectangle, cut to the page, becomes the proposed crop box of the Crop
// Pages dialog. The rectangle is kept in page space, so it stays on the same
// part of the page when the view zooms or scrolls. While the dialog is
// open it shows the box it edits as dotted guide lines across the page.

#include "api/IPDE_Tool.h"
#include "api/pde_types.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CFX_RenderDevice;
class IPDE_App;
class IPDE_PageView;

class CPDE_POCropToolHandler : public IPDE_Tool {
 public:
  // The colours: outlines and handles, and the fill while dragging (blended
  // at kFillAlpha of 255).
  static constexpr COLORREF kOutlineColor = 0xDBC199;
  static constexpr COLORREF kFillColor = 0xEBE1CD;
  static constexpr int kFillAlpha = 95;
  // The resource cursors of drawing and of moving the rectangle.
  static constexpr UINT kDrawCursor = 6672;
  static constexpr UINT kMoveCursor = 6647;

  explicit CPDE_POCropToolHandler(IPDE_App* pApp);
  ~CPDE_POCropToolHandler() override;

  CFX_ByteString& GetName(CFX_ByteString& name) override;
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  // Enter with a rectangle confirms it.
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int IsEnabled() override { return 0; }
  int IsCapturing() override { return m_bCapturing; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView*, UINT, const PDE_Point&) override { return 0; }
  int OnRButtonUp(IPDE_PageView*, UINT, const PDE_Point&) override { return 0; }
  int OnRButtonDblClk(IPDE_PageView*, UINT, const PDE_Point&) override { return 0; }
  int OnMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta, const PDE_Point& point) override;
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override;

  // Forgets the rectangle and its page view.
  void ResetRect();
  // ResetRect, and the window and the active and dialog flags cleared.
  void ResetTool();
  // The crop dialog shows its box (guide lines) while it is open.
  void SetDialogActive(int bActive) { m_bDialogActive = bActive; }
  int IsDialogActive() const { return m_bDialogActive; }
  // The guide lines at this page-space rectangle; nothing without a page
  // view.
  void ShowRect(const CFX_FloatRect& rect);
  // Confirms the rectangle on the page view: cut to the page, it opens the
  // Crop Pages dialog; one wholly off the page is refused with a message.
  void DoCrop(IPDE_PageView* pPageView);
  // The page view the rectangle lies on (the crop dialog sets it).
  void SetPageView(IPDE_PageView* pPageView) { m_pPageView = pPageView; }
  IPDE_PageView* GetPageView() const { return m_pPageView; }

  // The rectangle in page space, and on the device as the page view shows
  // it now.
  const CFX_FloatRect& GetPageRect() const { return m_CropPage; }
  FX_RECT GetDeviceRect() const;
  const FX_RECT& GetGuideRect() const { return m_Guide; }
  const FX_RECT& GetHandle(int i) const { return m_Handles[i]; }
  int IsActive() const { return m_bActive; }
  // The cursor last shown (a resource id, or kSizeNWSE / kSizeNESW).
  enum { kSizeNWSE = 1, kSizeNESW = 2 };
  UINT GetShownCursor() const { return m_nShownCursor; }

 private:
  void TakeWindow();
  void Invalidate(const FX_RECT& rect) const;
  void InvalidateAll() const;
  void ShowCursor(UINT id);
  // The rectangle of two device points, normalised.
  static FX_RECT RectOf(int x0, int y0, int x1, int y1);
  FX_RECT ToDevice(const CFX_FloatRect& rect) const;
  void PointToPage(int x, int y, float* px, float* py) const;
  void PointToDevice(float px, float py, int* x, int* y) const;
  // The anchor's device position from its page-space position.
  void AnchorFromPage();
  void BuildHandles(const FX_RECT& rect);
  // Keeps the moving point off the three pages before and after the tool's
  // page; true when it changed the point.
  bool ClampToPage(int ax, int ay, int* px, int* py) const;
  FX_RECT ClientRect() const;
  void StoreRect(const FX_RECT& rect);

  IPDE_PageView* m_pPageView = nullptr;
  HWND m_hWnd = nullptr;
  IPDE_App* m_pApp;
  int m_nAnchorX = 0, m_nAnchorY = 0;
  int m_nMovingX = 0, m_nMovingY = 0;
  int m_nMoveStartX = 0, m_nMoveStartY = 0;
  float m_fAnchorX = 0, m_fAnchorY = 0;
  float m_fFarX = 0, m_fFarY = 0;
  int m_bDrawing = 0;
  int m_bMoving = 0;
  int m_bResizing = 0;
  int m_bActive = 1;
  int m_bCapturing = 0;
  int m_bDialogActive = 0;
  FX_RECT m_Guide;
  FX_RECT m_Handles[4];
  FX_RECT m_Crop;
  CFX_FloatRect m_CropPage;
  UINT m_nShownCursor = 0;
  int m_nHit = 0;
};
