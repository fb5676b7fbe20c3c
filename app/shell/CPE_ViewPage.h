#pragma once

// One page as the page view window shows it: ties the viewer's page item to
// the document's page object and to that page's page view in this document
// view (owned). It answers the page view's coordinate questions, tracks the
// page's visibility, runs its page actions and page events, and paints its
// highlight regions (translucent, only the part not yet painted) and its
// annotations.

#include <QRegion>

#include <memory>

#include "app/core/IPE_ViewPageSite.h"
#include "platform/ui/win_ui_types.h"

class CFX_RenderDevice;
class CPDF_RenderOptions;
class CPE_PageViewImpl;
class CPE_Preview;
class IPDE_PEPage;

class CPE_ViewPage : public IPE_ViewPageSite {
 public:
  // Highlight colour (COLORREF) and the constant alpha it is blended with.
  static constexpr COLORREF kHighlightColor = 0xA06400;
  static constexpr int kHighlightAlpha = 0x4F;

  CPE_ViewPage(CPE_Preview* pPreview, IPDE_PEPage* pPage);
  ~CPE_ViewPage() override;

  IPDE_PEPage* GetPage() const { return m_pPage; }
  CPE_PageViewImpl* GetPageView() const { return m_pPageView.get(); }
  void SetPageIndex(int nIndex) { m_nIndex = nIndex; }

  // The viewer's page-state event: locks the page while it is shown.
  void SetVisible(int bVisible);
  // Runs the page's visible or invisible action and event once the shown
  // state changed (after each render).
  void ApplyVisibility();
  void RunOpenAction();
  void RunCloseAction();
  // The page stops being shown: invisible, out of the lists.
  void Release();

  void GetPageBox(FX_RECT& rect);
  int HitTest(int x, int y, int bUseBox);
  void DevicePointToPage(int x, int y, float* pX, float* pY);
  void PagePointToDevice(float x, float y, int* pX, int* pY);

  // Overlays of the page view's paint.
  void DrawPageHighlights(HDC hDC);
  void DrawAnnotLayer(HDC hDC);
  // The region painted by the highlight drawing so far (device pixels).
  const QRegion& GetPaintedRegion() const { return m_Painted; }

  // IPE_ViewPageSite
  int GetPageIndex() const override { return m_nIndex; }
  void GetPageRect(FX_RECT& rect, int bUpdate) override;
  int GetDisplayMatrix(CFX_Matrix& matrix) override;
  int IsVisible() const override { return m_bVisible; }
  // Whether the last showing or hiding was applied (ApplyVisibility).
  bool IsVisibilityApplied() const { return m_bVisible == m_bApplied; }
  HWND GetViewerWindow() override;
  void* GetInputMethod() override;
  IPDE_DocView* GetDocView() override;
  float GetZoomScale() override;
  void GetVisiblePageRect(CFX_FloatRect& rect) override;
  void GetCurrentDest(PDE_DestInfo& dest) override;
  void ClientToScreen(int x, int y, int& outX, int& outY) override;
  void ScreenToClient(int x, int y, int& outX, int& outY) override;
  void DrawRegion(HDC hDC, void* pRegion, int bDraw, int bReplace) override;
  void DrawHighlightRects(HDC hDC, const PDE_FloatRectArray& rects, int bDraw, int bReplace) override;
  void AddRectsToRegion(const PDE_FloatRectArray& rects, void* pRegion) override;
  void SetRenderContext(void* pOptions, float scale, void* pRecord, CPDF_OCContext* pOCContext) override;
  CDataType* FindTextLinkAt(int x, int y) override;
  int OpenTextLink(CDataType* pLink) override;
  int GuideHitTest(int x, int y) override;
  int BeginGuideDrag(int x, int y) override;
  void MoveGuideDrag(int x, int y) override;
  void FinishGuideDrag(int x, int y) override;
  int IsGuideDragFlagSet() override;
  int IsOverlayShown() override;
  int IsViewerBusy() override;

 private:
  void RunPageAction(int nTrigger);
  void DrawPageAnnots(HDC hDC, const CFX_Matrix& matrix, const FX_RECT& clip, const CPDF_RenderOptions* pOptions);

  int m_nIndex;
  CPE_Preview* m_pPreview;
  IPDE_PEPage* m_pPage;
  std::unique_ptr<CPE_PageViewImpl> m_pPageView;
  int m_bVisible = 0;
  int m_bApplied = 0;
  // Whether this view holds its page (LockPage) while it shows it.
  int m_bLocked = 0;
  // What the highlight drawing painted so far, to add only the rest and to
  // erase exactly it again.
  QRegion m_Painted;
};
