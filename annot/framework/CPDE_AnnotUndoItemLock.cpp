/*
 * Writes one locked state into the annotation's flags, then tells the manager, marks the document
 * modified and refreshes a visible Properties box.
 */
#include "annot/framework/CPDE_AnnotUndoItemLock.h"

#include "annot/framework/CPDE_Annot.h"
#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPropertyBox.h"

void CPDE_AnnotUndoItemLock::Apply(int bLocked) {
  auto* pAnnot = dynamic_cast<CPDE_Annot*>(m_pPage ? m_pPage->GetAnnotByDict(m_pAnnotDict) : nullptr);
  if (pAnnot) {
    const int flags = pAnnot->GetFlags();
    // The locked bit alone changes, so other flags survive undo and redo.
    pAnnot->SetFlags(bLocked ? flags | kAnnotFlagLocked : flags & ~kAnnotFlagLocked);
    if (m_pMgr)
      m_pMgr->NotifyLockChanged(pAnnot, bLocked);
  }
  if (m_pDoc)
    m_pDoc->SetModified();
  if (m_pBox && m_pBox->IsVisible())
    m_pBox->SelectSource(m_pBox->GetCurrentKind());
}
