#include "text/controls/CPWL_CheckBox.h"

CPWL_CheckBox::CPWL_CheckBox() = default;

CPWL_CheckBox::~CPWL_CheckBox() = default;

CFX_ByteString CPWL_CheckBox::GetClassName() const {
  return "CPWL_CheckBox";
}

int32_t CPWL_CheckBox::OnChar(uint16_t /*nChar*/) {
  if (IsReadOnly()) return 0;
  SetCheck(!IsChecked());
  return 1;
}

int32_t CPWL_CheckBox::OnLButtonUp(const CFX_PointF& point) {
  // The release ends the press whatever happens to the state.
  CPWL_Button::OnLButtonUp(point);
  if (IsReadOnly()) return 0;
  SetCheck(!IsChecked());
  return 1;
}
