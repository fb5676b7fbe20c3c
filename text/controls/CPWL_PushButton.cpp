#include "text/controls/CPWL_PushButton.h"

#include "text/appearance/pwl_appearance_stream.h"

CPWL_PushButton::CPWL_PushButton() = default;

CPWL_PushButton::~CPWL_PushButton() = default;

CFX_ByteString CPWL_PushButton::GetClassName() const {
  return "CPWL_PushButton";
}

CFX_FloatRect CPWL_PushButton::GetFocusRect() const {
  return PWL_DeflateRect(GetWindowRect(), static_cast<float>(GetBorderWidth()));
}
