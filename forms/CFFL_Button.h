#pragma once

// The common base of the push button, check box and radio button fillers:
// it tracks whether the pointer is over the widget and whether the left
// button is held on it, and draws the widget from its own appearance
// streams in the state that follows (down, rollover, normal), without a
// control.

#include "forms/CFFL_FormFiller.h"

class CFFL_Button : public CFFL_FormFiller {
 public:
  CFFL_Button(IPDE_App* pApp, CBF_Widget* pWidget) : CFFL_FormFiller(pApp, pWidget) {}

  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int OnDrawInactive(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                     const CFX_Matrix* pMatrix, int nOption, int nOption2) override {
    return OnDraw(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2);
  }
  void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  // Check boxes and radio buttons take Enter and Space: the key down is
  // swallowed, the character toggles or checks.
  int OnKeyDown(CReader_Annot* pAnnot, UINT nKey, UINT nFlags) override;
  int OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags) override;
  // The checked state of the control differs from the widget's (0 for
  // push buttons and without control).
  int IsValueChanged(IPDE_PageView* pPageView) override;
  // Writes the control's checked state, with an undo item that remembers
  // the control of the field checked before.
  void WriteValue(IPDE_PageView* pPageView) override;

  int IsMouseInside() const { return m_bMouseIn; }
  int IsMouseDown() const { return m_bMouseDown; }
  // The appearance mode the state shows: 2 down, 1 rollover, 0 normal.
  int GetStateMode();

 protected:
  // Check boxes and radio buttons hold a checked state.
  virtual bool IsCheckable() const { return false; }
  // A click released on the active widget: the control (made when
  // missing) toggles, or is checked, and the value is committed.
  void CheckByClick(IPDE_PageView* pPageView, bool bToggle);

  int m_bMouseIn = 0;
  int m_bMouseDown = 0;
};
