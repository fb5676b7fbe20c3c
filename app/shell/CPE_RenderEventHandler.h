#pragma once

// The page viewer's events for one page view window: background, page
// frames, page visibility, the render cycle, layout changes and page flips
// go to the window.

#include "api/IPDE_ViewerEventHandler.h"

class CPE_Preview;

class CPE_RenderEventHandler : public IPDE_ViewerEventHandler {
 public:
  explicit CPE_RenderEventHandler(CPE_Preview* pPreview) : m_pPreview(pPreview) {}

  void OnEraseBackground(CFX_DIBitmap* pBitmap) override;
  void OnDrawPageDecoration(CFX_DIBitmap* pBitmap, IPDE_ToRenderPage* pPage) override;
  void OnPageStateChanged(IPDE_ToRenderPage* pPage, int bInView) override;
  void OnRenderStart() override;
  void OnRenderFinished() override;
  void OnLayoutChanged(int nPage) override;
  void OnPageShown(int nPage) override;

 private:
  CPE_Preview* m_pPreview;
};
