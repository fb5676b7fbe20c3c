#include "contentedit/tools/CPDE_CE_EditToolHandler.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/tools/CPDE_CE_Notify.h"
#include "contentedit/tools/ce_trace.h"

CFX_ByteString& CPDE_CE_EditToolHandler::GetName(CFX_ByteString& name) {
  name = "EditTextAndImages";
  return name;
}

CFX_ByteString& CPDE_CE_EditToolHandler::GetType(CFX_ByteString& type) {
  type = SelectionType();
  return type;
}

void CPDE_CE_EditToolHandler::SelectNothing(IPDE_PEDocument* pDoc) {
  if (pDoc) pDoc->SetSelection(SelectionType(), nullptr);
}

void CPDE_CE_EditToolHandler::OnActivate(int) {
  if (m_pApp) m_pApp->WriteLog(u"EditTool::OnActivate ");
  // The format tools report their changes to content editing from now on.
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp); pTools && pModule)
    pTools->SetNotify(pModule->GetNotify());
  SelectNothing(m_pApp ? m_pApp->GetActiveDocument() : nullptr);
}

void CPDE_CE_EditToolHandler::OnDeactivate() {
  m_pReturnTool = nullptr;
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
  if (pTools && pModule && pTools->GetNotify() == pModule->GetNotify()) pTools->SetNotify(nullptr);
  SelectNothing(m_pApp ? m_pApp->GetActiveDocument() : nullptr);
}

int CPDE_CE_EditToolHandler::IsEnabled() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  return pDoc && pDoc->GetDocumentKind() != 1 && pDoc->IsAllowed(8) ? 1 : 0;
}

void CPDE_CE_EditToolHandler::EndEditForDocument(IPDE_PEDocument*) {
  // No paragraph is ever open yet: nothing to finish.
}

void CPDE_CE_EditToolHandler::OnDocumentActivated(IPDE_PEDocument* pDoc) {
  SelectNothing(pDoc);
  if (IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr) pView->UpdateLayout();
}

void CPDE_CE_EditToolHandler::ChangFont(CFX_WideString, CFX_WideString) { CE_TraceScope t(m_pApp, u"EditTool::ChangFont"); }
void CPDE_CE_EditToolHandler::ChangFontSize(float) { CE_TraceScope t(m_pApp, u"EditTool::ChangFontSize"); }
void CPDE_CE_EditToolHandler::ChangFontClr(COLORREF) { CE_TraceScope t(m_pApp, u"EditTool::ChangFontClr"); }
void CPDE_CE_EditToolHandler::ChangFontStyle(CFX_WideString, int, int, int) {
  CE_TraceScope t(m_pApp, u"EditTool::ChangFontStyle");
}
void CPDE_CE_EditToolHandler::ChangAlign(int) { CE_TraceScope t(m_pApp, u"EditTool::ChangAlign"); }
void CPDE_CE_EditToolHandler::ChangCharSpace(float) { CE_TraceScope t(m_pApp, u"EditTool::ChangCharSpace"); }
void CPDE_CE_EditToolHandler::ChangTextHScale(int) { CE_TraceScope t(m_pApp, u"EditTool::ChangTextHScale"); }
void CPDE_CE_EditToolHandler::ChangLineLeading(float) { CE_TraceScope t(m_pApp, u"EditTool::ChangLineLeading "); }
void CPDE_CE_EditToolHandler::UseUnderLine(int) { CE_TraceScope t(m_pApp, u"EditTool::UseUnderLine"); }
void CPDE_CE_EditToolHandler::UseStrikeOut(int) { CE_TraceScope t(m_pApp, u"EditTool::UseStrikeOut"); }
void CPDE_CE_EditToolHandler::UseSuperScript(int) { CE_TraceScope t(m_pApp, u"EditTool::UseSuperScript"); }
void CPDE_CE_EditToolHandler::UseSubScript(int) { CE_TraceScope t(m_pApp, u"EditTool::UseSubScript"); }
void CPDE_CE_EditToolHandler::IncreaseIndent() { CE_TraceScope t(m_pApp, u"EditTool::IncreaseIndent"); }
void CPDE_CE_EditToolHandler::DecreaseIndent() { CE_TraceScope t(m_pApp, u"EditTool::DecreaseIndent"); }
