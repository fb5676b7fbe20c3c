#pragma once

// The check box filler: a click released on the pressed widget, Enter or
// Space toggles it and commits at once, with an undo item.

#include "forms/CFFL_Button.h"

class CFFL_CheckBox : public CFFL_Button {
 public:
  CFFL_CheckBox(IPDE_App* pApp, CBF_Widget* pWidget) : CFFL_Button(pApp, pWidget) {}

  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  CPWL_Wnd* CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) override;

 protected:
  bool IsCheckable() const override { return true; }
};
