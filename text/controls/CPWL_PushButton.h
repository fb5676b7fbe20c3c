#pragma once

// A push button; its focus rectangle lies inside its border.

#include "text/controls/CPWL_Button.h"

class CPWL_PushButton : public CPWL_Button {
 public:
  CPWL_PushButton();
  ~CPWL_PushButton() override;

  CFX_ByteString GetClassName() const override;
  CFX_FloatRect GetFocusRect() const override;
};
