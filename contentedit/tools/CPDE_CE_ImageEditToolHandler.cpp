#include "contentedit/tools/CPDE_CE_ImageEditToolHandler.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "contentedit/tools/ce_trace.h"

namespace {
constexpr const char* kSelection = "Add ImageObj";
}

CFX_ByteString& CPDE_CE_ImageEditToolHandler::GetName(CFX_ByteString& name) {
  name = "ContentEditImageObj";
  return name;
}

CFX_ByteString& CPDE_CE_ImageEditToolHandler::GetType(CFX_ByteString& type) {
  type = kSelection;
  return type;
}

void CPDE_CE_ImageEditToolHandler::OnActivate(int) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::OnActivate");
  if (IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr) pDoc->SetSelection(kSelection, nullptr);
}

int CPDE_CE_ImageEditToolHandler::IsEnabled() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  return pDoc && pDoc->IsAllowed(8) ? 1 : 0;
}

void CPDE_CE_ImageEditToolHandler::CommitDocPages(IPDE_PEDocument*) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::CommitDocPages");
}

void CPDE_CE_ImageEditToolHandler::OnDocumentActivated(IPDE_PEDocument* pDoc) {
  if (!pDoc) return;
  pDoc->SetSelection(kSelection, nullptr);
  if (IPDE_DocView* pView = pDoc->GetActiveDocView()) pView->UpdateLayout();
}

void CPDE_CE_ImageEditToolHandler::GetImageSource() {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::GetImageSource");
}
