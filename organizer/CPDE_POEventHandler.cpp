#include "organizer/CPDE_POEventHandler.h"

#include "organizer/crop/CPDE_POCropToolHandler.h"

void CPDE_POEventHandler::ResetCropRect() {
  if (m_pCropTool)
    m_pCropTool->ResetRect();
}

void CPDE_POEventHandler::OnWillDeletePages(IPDE_PEDocument*, int, int) { ResetCropRect(); }

void CPDE_POEventHandler::OnWillReplacePages(IPDE_PEDocument*, int, int, const PageList*) { ResetCropRect(); }

void CPDE_POEventHandler::OnWillSwapPages(IPDE_PEDocument*, int, int) { ResetCropRect(); }

void CPDE_POEventHandler::OnWillRotatePage(IPDE_PEDocument*, int, int) { ResetCropRect(); }

void CPDE_POEventHandler::OnWillChangePageBox(IPDE_PEDocument*, int, const CFX_FloatRect*, const CFX_FloatRect*) {
  ResetCropRect();
}
