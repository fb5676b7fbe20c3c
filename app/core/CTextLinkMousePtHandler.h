#pragma once

// The built-in mouse-pointer handler "TextLink": the text links detected in page text.
// The host creates and registers it at start-up; its hit tests and events
// come with the page views.

#include "api/IReader_MousePtHandler.h"

class CTextLinkMousePtHandler : public IReader_MousePtHandler {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override;
};
