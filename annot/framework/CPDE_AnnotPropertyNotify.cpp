/*
 * Sets or clears the lock on the annotations listed by the Properties box's source 0 and records
 * an undo item for each one that changes. Without a box, source or document it does nothing.
 */
#include "annot/framework/CPDE_AnnotPropertyNotify.h"

#include "annot/framework/CPDE_Annot.h"
#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "annot/framework/CPDE_AnnotUndoItemLock.h"
#include "annot/framework/annot_utilities.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"

void CPDE_AnnotPropertyNotify::OnLockChanged(int bLocked) {
  IRP_PropertySource* pSource = m_pBox ? m_pBox->GetSource(0) : nullptr;
  IPDE_PEDocument* pDoc = pSource ? pSource->GetDocument() : nullptr;
  if (!pDoc)
    return;
  // Reduced to 0 or 1 so that it can be compared with the flag bit below.
  bLocked = bLocked ? 1 : 0;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (pUndo)
    pUndo->BeginGroup(pDoc, annot::LoadText(m_pApp, annot::kTextLock), 1);
  for (int i = 0; i < pSource->GetCount(); ++i) {
    CPDE_Annot* pAnnot = annot::AsPDEAnnot(static_cast<CReader_Annot*>(pSource->GetAt(i)));
    if (!pAnnot)
      continue;
    const int flags = pAnnot->GetFlags();
    // Locked is the PDF annotation flag with value 128: flags of 132 give 132 >> 7 = 1, flags of 4
    // give 0.
    const int old = (flags >> 7) & 1;
    if (old == bLocked)
      continue;
    pAnnot->SetFlags(bLocked ? flags | kAnnotFlagLocked : flags & ~kAnnotFlagLocked);
    if (pUndo)
      pUndo->AddItem(pDoc, new CPDE_AnnotUndoItemLock(m_pMgr, pDoc, m_pBox, pAnnot->GetPage(), pAnnot->GetAnnotDict(),
                                                      old, bLocked),
                     0);
    m_pMgr->NotifyLockChanged(pAnnot, bLocked);
  }
  if (pUndo)
    pUndo->EndGroup(pDoc, 0);
  pDoc->SetModified();
}
