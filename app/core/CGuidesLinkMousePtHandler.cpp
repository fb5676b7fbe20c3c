#include "app/core/CGuidesLinkMousePtHandler.h"

CFX_ByteString& CGuidesLinkMousePtHandler::GetName(CFX_ByteString& name) {
  name = "GuidesLine";
  return name;
}
