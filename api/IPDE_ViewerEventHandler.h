#pragma once

// What a page viewer tells its owner while it lays out and renders. Every
// operation may be left at its default.

class CFX_DIBitmap;
class IPDE_ToRenderPage;

class IPDE_ViewerEventHandler {
 public:
  virtual ~IPDE_ViewerEventHandler() = default;
  // At the start and end of every rendering pass.
  virtual void OnBeforeDraw(CFX_DIBitmap* pBitmap) { (void)pBitmap; }
  virtual int OnAfterDraw(CFX_DIBitmap* pBitmap) { (void)pBitmap; return 0; }
  // A frame begins: the new view bitmap was filled white.
  virtual void OnEraseBackground(CFX_DIBitmap* pBitmap) { (void)pBitmap; }
  // Before a page area near the viewport is cleared: frames, shadows.
  virtual void OnDrawPageDecoration(CFX_DIBitmap* pBitmap, IPDE_ToRenderPage* pPage) { (void)pBitmap; (void)pPage; }
  // At every frame start, for every page.
  virtual void OnPageStateChanged(IPDE_ToRenderPage* pPage, int bInView) { (void)pPage; (void)bInView; }
  virtual void OnCurrentPageChanged(IPDE_ToRenderPage* pPage) { (void)pPage; }
  // The frame's pages are planned.
  virtual void OnRenderStart() {}
  // No page of the frame remains in progress.
  virtual void OnRenderFinished() {}
  virtual void Reserved8() {}
  // The layout changed the zoom or position by itself (fit-visible).
  virtual void OnLayoutChanged(int nPage) { (void)nPage; }
  // A page flip showed another page (single page and facing modes).
  virtual void OnPageShown(int nPage) { (void)nPage; }
};
