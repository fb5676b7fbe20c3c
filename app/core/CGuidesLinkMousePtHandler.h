#pragma once

// The built-in mouse-pointer handler "GuidesLine": the page view's guide lines.
// The host creates and registers it at start-up; its hit tests and events
// come with the page views.

#include "api/IReader_MousePtHandler.h"

class CGuidesLinkMousePtHandler : public IReader_MousePtHandler {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override;
};
