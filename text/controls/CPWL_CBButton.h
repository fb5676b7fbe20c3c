#pragma once

// The drop button of a combo box: a pressed button tells the combo box,
// which opens or closes its list; it shows a downward triangle.

#include "text/controls/CPWL_Wnd.h"

class CPWL_CBButton : public CPWL_Wnd {
 public:
  CPWL_CBButton() = default;
  ~CPWL_CBButton() override = default;

  int32_t OnLButtonDown(const CFX_PointF& point) override;
  int32_t OnLButtonUp(const CFX_PointF& point) override;

 protected:
  void GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) override;
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;

 private:
  // The triangle's three corners; false when the button is too small for it.
  bool GetTriangle(CFX_PointF* points) const;
};
