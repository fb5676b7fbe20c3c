/*
 * Runs the shared output dialog with the module's application, or none without a module, and sends
 * its messages to PageDesignMessage.
 */
#include "pagedesign/batch/CPDE_PDOutputDlg.h"

#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/page_design_dialogs.h"

CPDE_PDOutputDlg::CPDE_PDOutputDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : CPDE_MergeOutputDlg(pModule ? pModule->GetApp() : nullptr, pOwner), m_pModule(pModule) {}

int CPDE_PDOutputDlg::ShowMessage(UINT textId, UINT style) { return PageDesignMessage(m_pModule, textId, style); }
