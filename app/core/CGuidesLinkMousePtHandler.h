#pragma once

// The built-in mouse-pointer handler "GuidesLine": the page view's guide lines.
// The host creates and registers it at start-up; its hit object is the page
// view itself (the guides are dragged by the guides of the view window).

#include "api/IReader_MousePtHandler.h"

class CGuidesLinkMousePtHandler : public IReader_MousePtHandler {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  CDataType* HitTest(IPDE_PageView* pPageView, int x, int y) override;
};
