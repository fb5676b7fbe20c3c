/*
 * Steps one paragraph edit back or forward, gives the text tool the edit's new content rectangle
 * and repaints the old and the new area together.
 */
#include "contentedit/undo/CPDE_CE_ParaUndoItem.h"

#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/tools/content_edit_utils.h"
#include "contentedit/undo/content_undo_support.h"
#include "text/engine/IFX_Edit.h"

CPDE_CE_ParaUndoItem::CPDE_CE_ParaUndoItem(IPDE_App* pApp, IFX_Edit* pEdit, const CFX_WideString& description,
                                           IPDE_PageView* pPageView)
    : m_pEdit(pEdit), m_Description(description), m_pPageView(pPageView), m_pApp(pApp) {
  CPDE_CE_Module* pModule = GetCEModule(pApp);
  m_pTool = pModule ? pModule->GetTextToolOfRun() : nullptr;
}

void CPDE_CE_ParaUndoItem::Step(bool bUndo) {
  if (m_pEdit) {
    // Taken before the step, because afterwards the edit knows only its new extent: if undo
    // shrinks the text from 40 to 20 high, the lower half still has to be repainted.
    const CFX_FloatRect before = m_pEdit->GetContentRect();
    if (bUndo)
      m_pEdit->Undo();
    else
      m_pEdit->Redo();
    const CFX_FloatRect after = m_pEdit->GetContentRect();
    if (m_pTool) {
      m_pTool->SetEditFrame(m_pEdit, after);
      m_pTool->SyncTargetRects(1);
    }
    InvalidateRectPair(m_pPageView, before, after);
    return;
  }
  FX_RECT area;
  area.left -= 5;
  area.top -= 5;
  area.right += 5;
  area.bottom += 5;
  ce_undo::InvalidateDeviceRect(m_pPageView, area);
}
