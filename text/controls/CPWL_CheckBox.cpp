#include "text/controls/CPWL_CheckBox.h"

CPWL_CheckBox::CPWL_CheckBox() = default;

CPWL_CheckBox::~CPWL_CheckBox() = default;

CFX_ByteString CPWL_CheckBox::GetClassName() const {
  return "CPWL_CheckBox";
}

int32_t CPWL_CheckBox::OnChar(uint16_t /*nChar*/) {
  // A read-only box takes no change from the keyboard either (a typed
  // character used to toggle it whatever the flag).
  if (IsReadOnly()) return 0;
  SetCheck(!IsChecked());
  return 1;
}

int32_t CPWL_CheckBox::OnLButtonUp(const CFX_PointF& point) {
  // The release ends the press whatever happens to the state: without the
  // button's release the box would keep the mouse captured after a click,
  // and every later mouse event of the tree would go to it.
  CPWL_Button::OnLButtonUp(point);
  if (IsReadOnly()) return 0;
  SetCheck(!IsChecked());
  return 1;
}
