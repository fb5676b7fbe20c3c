#include "app/core/CTextLinkMousePtHandler.h"

CFX_ByteString& CTextLinkMousePtHandler::GetName(CFX_ByteString& name) {
  name = "TextLink";
  return name;
}
