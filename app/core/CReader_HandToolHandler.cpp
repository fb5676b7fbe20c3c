#include "app/core/CReader_HandToolHandler.h"

#include "api/IPDE_App.h"

CFX_ByteString& CReader_HandToolHandler::GetName(CFX_ByteString& name) {
  name = "Hand";
  return name;
}

int CReader_HandToolHandler::IsNavigationTool(PDE_Value, PDE_Value, PDE_Value) { return 1; }

IPDE_SelectionHandler* CReader_HandToolHandler::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler("Text") : nullptr;
}

IReader_MousePtHandler* CReader_HandToolHandler::GetMousePtHandlerMgr() {
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation&TextLink&GuidesLine") : nullptr;
}
