#pragma once

// The text part of a combo box: an edit control under its own name.

#include "text/controls/CPWL_Edit.h"

class CPWL_CBEdit : public CPWL_Edit {
 public:
  CPWL_CBEdit() = default;
  ~CPWL_CBEdit() override = default;
};
