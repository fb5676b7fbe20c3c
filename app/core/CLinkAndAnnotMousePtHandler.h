#pragma once

// The built-in mouse-pointer handler "Annotation&TextLink&GuidesLine": the combined handler of the navigation tools (annotations, text links, guides).
// The host creates and registers it at start-up; its hit tests and events
// come with the page views.

#include "api/IReader_MousePtHandler.h"

class CLinkAndAnnotMousePtHandler : public IReader_MousePtHandler {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override;
};
