/*
 * Steps a chain of paragraph edits back or forward, then has the text tool looked up at
 * construction take over the chain's new state. The order matters, because the refresh reads the
 * chain's focus index after the step may have moved it.
 */
#include "contentedit/undo/CPDE_CE_ParaCombinationUndoItem.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "text/engine/IFX_EditCombiation.h"

CPDE_CE_ParaCombinationUndoItem::CPDE_CE_ParaCombinationUndoItem(IPDE_App* pApp, const CFX_WideString& description)
    : m_Description(description), m_pApp(pApp) {
  CPDE_CE_Module* pModule = GetCEModule(pApp);
  // Without a module the tool stays null, and a step then changes the chain without any refresh.
  m_pTool = pModule ? pModule->GetTextToolOfRun() : nullptr;
}

void CPDE_CE_ParaCombinationUndoItem::Step(bool bUndo) {
  if (!m_pComb) return;
  if (bUndo)
    m_pComb->Undo();
  else
    m_pComb->Redo();
  RefreshEditTool();
}

void CPDE_CE_ParaCombinationUndoItem::RefreshEditTool() {
  CPDE_CE_EditToolHandler* pTool = m_pTool;
  if (!pTool) return;
  pTool->SetFormatInfoFormTexts(m_pComb->GetFocusIndex());
  pTool->SyncTargetRects(1);
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  if (IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr) pTool->InvalidateTargets(pPageView, 1);
}
