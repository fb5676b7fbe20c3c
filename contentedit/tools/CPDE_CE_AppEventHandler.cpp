#include "contentedit/tools/CPDE_CE_AppEventHandler.h"

#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"

void CPDE_CE_AppEventHandler::EndEdit() {
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  if (CPDE_CE_EditToolHandler* pTool = pModule ? pModule->GetEditTool() : nullptr) pTool->EndEditForDocument(nullptr);
}
