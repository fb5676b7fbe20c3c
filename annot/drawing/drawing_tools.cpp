#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/drawing/CPDE_DrawingToolBase.h"

CPDE_DrawingToolBase* CreateDrawingTool(int nIndex, IPDE_App* pApp,
                                        CPDE_DrawingAnnotModule* pModule) {
  (void)nIndex;
  (void)pApp;
  (void)pModule;
  return nullptr;
}
