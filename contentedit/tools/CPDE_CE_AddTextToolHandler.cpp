#include "contentedit/tools/CPDE_CE_AddTextToolHandler.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"

CFX_ByteString& CPDE_CE_AddTextToolHandler::GetName(CFX_ByteString& name) {
  name = "ContentAddTextObj";
  return name;
}

void CPDE_CE_AddTextToolHandler::OnActivate(int nActivation) {
  if (m_pApp) m_pApp->WriteLog(u"CPDE_CE_AddTextToolHandler::OnActivate");
  CPDE_CE_EditToolHandler::OnActivate(nActivation);
}

void CPDE_CE_AddTextToolHandler::OnDocumentActivated(IPDE_PEDocument* pDoc) {
  SelectNothing(pDoc);
  if (IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr) pView->UpdateLayout();
}
