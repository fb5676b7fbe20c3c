#pragma once

// One page slot of a page viewer: the page's place in the last frame.

#include "engine/graphics/CFX_FloatRect.h"

class IPDE_ToRenderPage {
 public:
  virtual ~IPDE_ToRenderPage() = default;
  // The page rectangle in viewport pixels; with bUpdate it is first taken
  // again from the layout.
  virtual void GetPageRect(FX_RECT& rect, int bUpdate) { (void)bUpdate; rect = FX_RECT(); }
  // 1 when the page rectangle met the viewport in the last frame.
  virtual int GetRenderState() { return 0; }
  virtual int GetPageIndex() { return -1; }
  // The page's cell in the layout, viewport pixels.
  virtual void GetPageBox(FX_RECT& rect) { rect = FX_RECT(); }
};
