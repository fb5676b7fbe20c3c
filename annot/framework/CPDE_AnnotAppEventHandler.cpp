/*
 * Reaches the running drag and marquee through borrowed pointers, each tested before use. The two
 * are ended independently, so a missing capture handler does not keep the marquee going.
 */
#include "annot/framework/CPDE_AnnotAppEventHandler.h"

#include "annot/framework/CPDE_AnnotCaptureHandler.h"
#include "annot/framework/CPDE_AnnotSelectToolHandler.h"
#include "api/IBaseAnnot_FormatPanel.h"
#include "api/IPDE_Tool.h"

void CPDE_AnnotAppEventHandler::OnActivateApp(int bActive) {
  if (bActive)
    return;
  if (m_pCapture)
    m_pCapture->EndCapturedDrag();
  if (m_pSelectTool)
    m_pSelectTool->EndMarquee();
}

void CPDE_AnnotAppEventHandler::OnActiveToolChanged(IPDE_Tool* pOldTool, IPDE_Tool* pNewTool) {
  (void)pOldTool;
  CFX_ByteString name;
  // The null test must stay first because GetName is called on the new tool.
  if (!pNewTool || pNewTool->GetName(name) != "Hand" || !m_pApp || !m_pApp->IsRibbonMode())
    return;
  if (IBaseAnnot_FormatPanel* pPanel = GetBaseAnnotFormatPanel(m_pApp))
    pPanel->ResetShapeControls();
}
