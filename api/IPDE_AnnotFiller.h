#pragma once

// The use-mode half of the form-widget handler: drawing, input, focus and
// life cycle of a widget while no design tool is current (the form filler
// implements it and hands it to the forms service, IBaseForm::SetAnnotFiller).
// Every default does nothing and answers 0.

#include "api/CReader_Annot.h"
#include "api/pde_types.h"
#include "engine/graphics/CFX_FloatRect.h"

class CFX_Matrix;
class CFX_RenderDevice;

class IPDE_AnnotFiller {
 public:
  virtual ~IPDE_AnnotFiller() = default;
  virtual FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
    (void)pPageView; (void)pAnnot;
    rect = FX_RECT(0, 0, 0, 0);
    return rect;
  }
  virtual int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                     const CFX_Matrix* pMatrix, int nOption, int nOption2) {
    (void)pPageView; (void)hDC; (void)pAnnot; (void)pDevice; (void)pMatrix; (void)nOption; (void)nOption2;
    return 0;
  }
  virtual void OnCreate(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnLoad(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnDelete(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) { (void)pPageView; (void)pAnnot; }
  virtual void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) { (void)pPageView; (void)pAnnot; }
  virtual int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                           const PDE_Point& point) {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)zDelta; (void)point;
    return 0;
  }
  virtual int OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual void OnSelected(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnDeselected(CReader_Annot* pAnnot) { (void)pAnnot; }
  // 0 refuses the focus change.
  virtual int OnSetFocus(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual int OnKillFocus(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
};
