#pragma once

// The annotation handler of links ("Link"). In view mode (any tool but the
// select tool and the link tools) a link shows the pointing hand, shows its
// highlight while pressed and, released over it, runs its action through
// the program's action handler (which asks before risky actions) or goes
// to its destination. In design mode links show their outline (their
// colour XOR 0xAAAAAA), move with the mouse and the keys and are deleted,
// each as one undo step ("Move Link", "Delete Link"); resizing by grips and
// moves to other pages are not part of it yet.

#include "api/IPDE_AnnotHandler.h"

class IPDE_App;

class CPDE_LinkAnnotHandler : public IPDE_AnnotHandler {
 public:
  explicit CPDE_LinkAnnotHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override;
  int CanMove(const CFX_ByteString&) override { return 1; }
  int CanResize(const CFX_ByteString&) override { return 0; }
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = "Link"; }
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "LinkAnnotHandler"; }
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override { delete pAnnot; }
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  void OnMouseEnter(IPDE_PageView*, CReader_Annot*) override {}
  void OnMouseExit(IPDE_PageView*, CReader_Annot*) override {}
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView*, CReader_Annot*, UINT, short, const PDE_Point&) override { return 0; }
  int OnRButtonDown(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 0; }
  int OnRButtonUp(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 0; }
  int OnRButtonDblClk(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 0; }
  void OnSelected(CReader_Annot*) override {}
  void OnDeselected(CReader_Annot*) override {}
  int OnSetFocus(CReader_Annot*) override { return 1; }
  int OnKillFocus(CReader_Annot*) override { return 1; }
  int IsPopupShown(IPDE_PageView*, CReader_Annot*) override { return 0; }
  void ShowPopup(IPDE_PageView*, CReader_Annot*) override {}
  void HidePopup(IPDE_PageView*, CReader_Annot*) override {}
  int HitTestGrip(IPDE_PageView*, CReader_Annot*, const PDE_Point&) override { return 1; }
  int DeleteAnnot(CReader_Annot* pAnnot) override;
  int OnMoving(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&, int) override { return 0; }
  void OnResizing(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point&, const PDE_Point&,
                  int) override {}
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  void OnEndResize(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point&) override {}
  void OnCancelMove(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&) override {}
  void OnCancelResize(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point&) override {}
  void MoveToPage(IPDE_PageView*, IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&) override {}
  // A keyboard step or an arrange: the link takes the rectangle.
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  int IsCommandEnabled(const CFX_ByteString&, int) override { return 0; }
  HMENU BuildContextMenu(const CFX_ByteString&) override { return nullptr; }
  void OnContextMenuCommand(PDE_Value, const CFX_ByteString&, int) override {}
  int CanCopy(const CFX_ByteString&) override { return 0; }
  int CanCut(const CFX_ByteString&) override { return 0; }
  int CanPaste(const CFX_ByteString&) override { return 0; }
  CXML_Element* CopyAnnot(CReader_Annot*) override { return nullptr; }
  CReader_Annot* PasteAnnot(CXML_Element*, IPDE_PEPage*, const CFX_FloatRect&) override { return nullptr; }
  int CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString& kindName) override;
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString&) override {
    return title = u"Link Properties";
  }

  CReader_Annot* GetPressedLink() const { return m_pPressed; }
  // The link gets the page rectangle (its quadrilateral moved along) as one
  // undo step with the description.
  void MoveLink(CReader_Annot* pAnnot, const CFX_FloatRect& rect, const CFX_WideString& description);

 private:
  bool IsDesign();

  IPDE_App* m_pApp;
  int m_bPressed = 0;
  CReader_Annot* m_pPressed = nullptr;
};
