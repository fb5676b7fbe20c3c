#include "app/core/CLinkAndAnnotMousePtHandler.h"

CFX_ByteString& CLinkAndAnnotMousePtHandler::GetName(CFX_ByteString& name) {
  name = "Annotation&TextLink&GuidesLine";
  return name;
}
