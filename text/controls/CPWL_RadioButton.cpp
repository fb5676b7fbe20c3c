#include "text/controls/CPWL_RadioButton.h"

CPWL_RadioButton::CPWL_RadioButton() = default;

CPWL_RadioButton::~CPWL_RadioButton() = default;

CFX_ByteString CPWL_RadioButton::GetClassName() const {
  return "CPWL_RadioButton";
}

int32_t CPWL_RadioButton::OnChar(uint16_t /*nChar*/) {
  // A read-only button takes no change from the keyboard either.
  if (IsReadOnly()) return 0;
  SetCheck(true);
  return 1;
}

int32_t CPWL_RadioButton::OnLButtonUp(const CFX_PointF& point) {
  // The release ends the press whatever happens to the state: without the
  // button's release the control would keep the mouse captured after a click.
  CPWL_Button::OnLButtonUp(point);
  if (IsReadOnly()) return 0;
  SetCheck(true);
  return 1;
}
