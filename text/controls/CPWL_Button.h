#pragma once

// The base of the windowless buttons: pressed while the left button is
// down on it, with the mouse captured so that the release arrives wherever
// the pointer is. It draws only what CPWL_Wnd draws.

#include "text/controls/CPWL_Wnd.h"

class CPWL_Button : public CPWL_Wnd {
 public:
  CPWL_Button();
  ~CPWL_Button() override;

  CFX_ByteString GetClassName() const override;
  int32_t OnLButtonDown(const CFX_PointF& point) override;
  int32_t OnLButtonUp(const CFX_PointF& point) override;

  bool IsPressed() const { return m_bMouseDown != 0; }

 protected:
  void OnCreate(CPWL_CreateParam& cp) override;

  int32_t m_bMouseDown = 0;
};
