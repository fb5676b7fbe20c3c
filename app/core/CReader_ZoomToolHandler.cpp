#include "app/core/CReader_ZoomToolHandler.h"

CFX_ByteString& CReader_ZoomToolHandler::GetName(CFX_ByteString& name) {
  name = "Marquee Zoom";
  return name;
}

int CReader_ZoomToolHandler::IsNavigationTool(PDE_Value, PDE_Value, PDE_Value) { return 1; }
