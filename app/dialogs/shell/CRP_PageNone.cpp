/*
 * Forwards the host to the dialog base and adds no state.
 */
#include "app/dialogs/shell/CRP_PageNone.h"

CRP_PageNone::CRP_PageNone(IPDE_App* host)
    : CPDE_PageDialog(0, nullptr, host, nullptr, "Quillon", TRUE, TRUE, TRUE) {}
