#include "app/core/CGuidesLinkMousePtHandler.h"

#include "api/IPDE_PageView.h"

CFX_ByteString& CGuidesLinkMousePtHandler::GetName(CFX_ByteString& name) {
  name = "GuidesLine";
  return name;
}

CDataType* CGuidesLinkMousePtHandler::HitTest(IPDE_PageView* pPageView, int, int) { return pPageView; }
