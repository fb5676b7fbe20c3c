#pragma once

// A button of a scroll bar: the arrow at the min end, the arrow at the max
// end, or the thumb. It tells its bar of presses, releases and moves, and
// captures the mouse while pressed.

#include "text/controls/CPWL_Wnd.h"

enum PWL_SCROLLBAR_TYPE : int32_t { SBT_HSCROLL = 0, SBT_VSCROLL = 1 };
enum PWL_SBBUTTON_TYPE : int32_t { PSBT_MIN = 0, PSBT_MAX = 1, PSBT_POS = 2 };

class CPWL_SBButton : public CPWL_Wnd {
 public:
  CPWL_SBButton(int32_t eScrollBarType, int32_t eButtonType);
  ~CPWL_SBButton() override;

  CFX_ByteString GetClassName() const override;
  int32_t OnLButtonDown(const CFX_PointF& point) override;
  int32_t OnLButtonUp(const CFX_PointF& point) override;
  int32_t OnMouseMove(const CFX_PointF& point) override;

  int32_t GetButtonType() const { return m_eSBButtonType; }
  bool IsPressed() const { return m_bMouseDown != 0; }

 protected:
  void GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) override;
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;
  void OnCreate(CPWL_CreateParam& cp) override;

 private:
  // The arrow's three points, about the centre of the client rectangle.
  void GetArrowPoints(CFX_PointF points[3]) const;

  int32_t m_eScrollBarType;
  int32_t m_eSBButtonType;
  int32_t m_bMouseDown = 0;
};
