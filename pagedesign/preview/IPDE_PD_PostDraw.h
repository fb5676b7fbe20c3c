#pragma once

// Called by the live preview after it painted the page image and before its
// annotation layer: headers and footers, a watermark on top.

#include "platform/win_window_types.h"

class CFX_RenderDevice;
class CPDE_PD_DynamicPreview;

class IPDE_PD_PostDraw {
 public:
  virtual ~IPDE_PD_PostDraw() = default;
  virtual void OnPostDraw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice, HDC hDC) {
    (void)pPreview, (void)pDevice, (void)hDC;
  }
};
