#pragma once

// The view-mode half of the link handler (the hand tool and every tool
// that does not edit links): a pointing hand over links, the link's
// highlight while the left button is held on it, and on release over the
// link its action (through the host's action handler, which asks before
// anything leaves the document) or, without one, its destination.

#include "api/IPDE_AnnotFiller.h"

class CPDE_LinkAnnot;
class IPDE_App;

class CPDE_LinkAnnotFiller : public IPDE_AnnotFiller {
 public:
  explicit CPDE_LinkAnnotFiller(IPDE_App* pApp) : m_pApp(pApp) {}

  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnSetFocus(CReader_Annot*) override { return 1; }
  int OnKillFocus(CReader_Annot*) override { return 1; }

  CReader_Annot* GetPressedLink() const { return m_pPressed; }

 private:
  void SetHandCursor(IPDE_PageView* pPageView);
  // The highlight of the pressed link on the paint's device.
  void DrawHighlight(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink, CFX_RenderDevice* pDevice);

  IPDE_App* m_pApp;
  int m_bPressed = 0;
  CReader_Annot* m_pPressed = nullptr;
};
