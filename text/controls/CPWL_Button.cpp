#include "text/controls/CPWL_Button.h"

namespace {

// The pointing-hand cursor of the platform handler.
constexpr int32_t kHandCursor = 5;

}  // namespace

CPWL_Button::CPWL_Button() = default;

CPWL_Button::~CPWL_Button() = default;

CFX_ByteString CPWL_Button::GetClassName() const {
  return "CPWL_Button";
}

void CPWL_Button::OnCreate(CPWL_CreateParam& cp) {
  cp.cursorType = kHandCursor;
}

int32_t CPWL_Button::OnLButtonDown(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonDown(point);
  m_bMouseDown = 1;
  SetCapture();
  return 1;
}

int32_t CPWL_Button::OnLButtonUp(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonUp(point);
  ReleaseCapture();
  m_bMouseDown = 0;
  return 1;
}
