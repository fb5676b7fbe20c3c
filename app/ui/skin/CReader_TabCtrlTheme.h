#pragma once

// The theme of a tab control: the style paints its tabs from image 553 on
// the tab-control background, framed in the tab-control frame colour.

#include "app/ui/skin/CFX_SubClassWnd.h"

class CReader_TabCtrlTheme : public CFX_SubClassWnd {
 public:
  void Attach(QWidget* pWidget);
};
