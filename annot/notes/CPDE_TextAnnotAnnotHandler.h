#pragma once

// The annotation handler of sticky notes ("Text"): on top of what every
// comment does, a note answers the Note, Hand and select tools only, is
// drawn with its fixed screen size and a selection frame, gets its popup
// annotation the first time it is drawn, opens and closes its note on a
// double click without moving it, has no resize grips, and records every
// move (a drag, a keyboard nudge, a move to another page) as one undo step
// of its own.

#include "annot/markup/CPDE_MarkupAnnotHandler.h"

class CPDE_TextAnnotAnnotHandler : public CPDE_MarkupAnnotHandler {
 public:
  explicit CPDE_TextAnnotAnnotHandler(IPDE_App* pApp) : CPDE_MarkupAnnotHandler(pApp) {}

  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override { (void)kindName; return 1; }
  int CanMove(const CFX_ByteString& kindName) override { (void)kindName; return 0; }
  int CanResize(const CFX_ByteString& kindName) override { (void)kindName; return 1; }
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = "Text"; }
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "TextAnnotHandler"; }
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override { delete pAnnot; }
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  void OnDelete(CReader_Annot* pAnnot) override { (void)pAnnot; }
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 1;
  }
  int OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  void ShowPopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override {
    (void)pPageView; (void)pAnnot; (void)point;
    return 1;
  }
  void OnResizing(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point&, const PDE_Point&,
                  int) override {}
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                  const FX_RECT& newRect) override;
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  int IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) override {
    (void)kindName;
    return nCommand == 8 ? 0 : 1;
  }
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) override {
    (void)kindName;
    return title = u"Note Properties";
  }
  void AdjustPasted(CReader_Annot* pAnnot, const CFX_FloatRect& rect) override;
};
