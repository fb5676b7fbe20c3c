#pragma once

// The host's text-selection companion (IPDE_App::SetPreviewTarget /
// GetPreviewTarget): shown when a tool finishes selecting text on a page,
// hidden when a new selection starts or the tool changes.

#include "engine/core/CFX_WideString.h"

class IPDE_PageView;

class IPDE_TextSelectPreview {
 public:
  virtual ~IPDE_TextSelectPreview() = default;
  // The selected text, the release point in the page view's client pixels,
  // and whether the selection was made from right to left.
  virtual void Show(IPDE_PageView* pPageView, const CFX_WideString& text, int x, int y, int bRightToLeft) {
    (void)pPageView; (void)text; (void)x; (void)y; (void)bRightToLeft;
  }
  virtual void Hide() {}
};
