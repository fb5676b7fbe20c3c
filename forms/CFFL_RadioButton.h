#pragma once

// The radio button filler: a click, Enter or Space checks the button and
// commits at once, with an undo item that can check the group's former
// button again.

#include "forms/CFFL_Button.h"

class CFFL_RadioButton : public CFFL_Button {
 public:
  CFFL_RadioButton(IPDE_App* pApp, CBF_Widget* pWidget) : CFFL_Button(pApp, pWidget) {}

  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  CPWL_Wnd* CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) override;

 protected:
  bool IsCheckable() const override { return true; }
};
