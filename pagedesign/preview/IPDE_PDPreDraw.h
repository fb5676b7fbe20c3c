#pragma once

// Called by the live preview before it paints the page image: what is drawn
// here shows through where the page has no content (a background, a
// watermark behind the page).

#include "platform/win_window_types.h"

class CFX_RenderDevice;
class CPDE_PD_DynamicPreview;

class IPDE_PDPreDraw {
 public:
  virtual ~IPDE_PDPreDraw() = default;
  // The device is clipped to the page rectangle; the handle is the paint
  // context's (platform::DeviceContext::FromHandle gives its painter).
  virtual void OnPreDraw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice, HDC hDC) {
    (void)pPreview, (void)pDevice, (void)hDC;
  }
};
