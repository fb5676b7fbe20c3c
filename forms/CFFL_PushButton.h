#pragma once

// The push button filler: the state drawing of its base plus the press
// highlight of the widget's highlighting mode (invert: the whole box,
// outline: the border band), and Enter as a click.

#include "forms/CFFL_Button.h"

class CFFL_PushButton : public CFFL_Button {
 public:
  CFFL_PushButton(IPDE_App* pApp, CBF_Widget* pWidget) : CFFL_Button(pApp, pWidget) {}

  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags) override;
  CPWL_Wnd* CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) override;
};
