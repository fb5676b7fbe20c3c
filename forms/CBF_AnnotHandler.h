#pragma once

// The annotation handler of form widgets ("Widget"): makes, loads, draws and
// releases the widget objects and routes every event of a widget to the
// party that serves it: the design component's object while design mode
// is on, the signature module's handler for signature fields, the designer
// while a design tool is current, the form filler otherwise. Without a
// filler the widget draws its appearance and the field highlight itself.

#include "api/IPDE_AnnotHandler.h"
#include "api/pde_types.h"

class CBF_Widget;
class IBF_DesignNotify;
class IBaseForm;
class IPDE_AnnotDesigner;
class IPDE_AnnotFiller;
class IPDE_App;

class CBF_AnnotHandler : public IPDE_AnnotHandler {
 public:
  CBF_AnnotHandler(IPDE_App* pApp, IBaseForm* pModule) : m_pApp(pApp), m_pModule(pModule) {}
  ~CBF_AnnotHandler() override = default;

  void SetDesignNotify(IBF_DesignNotify* pNotify) { m_pDesignNotify = pNotify; }
  void SetFiller(IPDE_AnnotFiller* pFiller) { m_pFiller = pFiller; }
  void SetDesigner(IPDE_AnnotDesigner* pDesigner) { m_pDesigner = pDesigner; }
  void SetSignatureHandler(IPDE_AnnotHandler* pHandler) { m_pSignature = pHandler; }
  void SetDesignMode(int bOn) { m_bDesignMode = bOn; }
  void SetDesignTool(PDE_Value tool) { m_DesignTool = tool; }
  IBF_DesignNotify* GetDesignNotify() const { return m_pDesignNotify; }
  IPDE_AnnotFiller* GetFiller() const { return m_pFiller; }
  // The device box of the widget's rectangle in the page view, normalized
  // and grown by nOutset pixels on every side when nOutset is not 0; an
  // empty box without a PDF annotation or a view.
  static FX_RECT& RectInView(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nOutset = 0);

  // IPDE_AnnotHandler:
  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override;
  int CanMove(const CFX_ByteString& kindName) override;
  int CanResize(const CFX_ByteString& kindName) override;
  int IsWidgetHandler(const CFX_ByteString& kindName) override { (void)kindName; return 1; }
  CFX_ByteString& GetType(CFX_ByteString& type) override {
    type = "Widget";
    return type;
  }
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = "WidgetAnnotHandler";
    return name;
  }
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override;
  int DeleteAnnot(CReader_Annot* pAnnot) override;
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int DrawAppearance(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                     const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  void OnCreate(CReader_Annot* pAnnot) override;
  void OnLoad(CReader_Annot* pAnnot) override;
  void OnDelete(CReader_Annot* pAnnot) override;
  void OnRelease(CReader_Annot* pAnnot) override;
  void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                      const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                   const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                      const PDE_Point& point) override;
  void OnSelected(CReader_Annot* pAnnot) override;
  void OnDeselected(CReader_Annot* pAnnot) override;
  int OnSetFocus(CReader_Annot* pAnnot) override;
  int OnKillFocus(CReader_Annot* pAnnot) override;
  int IsPopupShown(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override {
    (void)pPageView; (void)pAnnot;
    return 0;
  }
  void ShowPopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override { (void)pPageView; (void)pAnnot; }
  void HidePopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override { (void)pPageView; (void)pAnnot; }
  void OnPageOpen(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override { (void)pPageView; (void)pAnnot; }
  int HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect, const FX_RECT& newRect,
               int bFirst) override;
  void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                  const PDE_Point& previous, const PDE_Point& current, int bFirst) override;
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                   const PDE_Point& release) override;
  void OnCancelMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                    const FX_RECT& newRect) override;
  void OnCancelResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                      const PDE_Point& release) override;
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                  const FX_RECT& newRect) override;
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  int IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) override;
  HMENU BuildContextMenu(const CFX_ByteString& kindName) override;
  void OnContextMenuCommand(PDE_Value value, const CFX_ByteString& kindName, int nCommand) override;
  int CanCopy(const CFX_ByteString& kindName) override;
  int CanCut(const CFX_ByteString& kindName) override;
  int CanPaste(const CFX_ByteString& kindName) override;
  CXML_Element* CopyAnnot(CReader_Annot* pAnnot) override;
  CReader_Annot* PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) override;
  int CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString& kindName) override;
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) override;

 private:
  bool DesignNotifyActive() const;
  static bool IsSignature(const CFX_ByteString& kindName) { return kindName == "Signature"; }
  static CFX_ByteString KindOf(CReader_Annot* pAnnot);
  CFX_ByteString CurrentToolName();
  // The widget's appearance and, when it answers the current tool, the
  // field highlight over it.
  int DrawWithHighlight(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                        const CFX_Matrix* pMatrix);

  // The party that serves a widget of the kind outside the design
  // component: the signature handler for signature fields, the designer in
  // design mode, the filler otherwise.
  enum class Party { kSignature, kDesigner, kFiller };
  Party PartyOf(const CFX_ByteString& kindName);
  // Routing to that party; a missing party gives the fallback (or nothing).
  // The calls take the party's interface; a generic lambda serves all.
  template <typename Sig, typename Design, typename Fill>
  void RouteVoid(Party party, Sig sig, Design design, Fill fill);
  // The signature handler or the designer only; the fallback in use mode.
  template <typename R, typename Sig, typename Design>
  R RouteDesign(Party party, R fallback, Sig sig, Design design);
  template <typename R, typename Call>
  R RouteDesignCall(const CFX_ByteString& kindName, R fallback, Call call);
  template <typename Call>
  void RouteDesignVoid(const CFX_ByteString& kindName, Call call);
  // Every party, the design component first while design mode is on.
  template <typename R, typename Call>
  R RouteEvent(CReader_Annot* pAnnot, R fallback, Call call);
  template <typename Call>
  void RouteEventVoid(CReader_Annot* pAnnot, Call call);

  IPDE_App* m_pApp;
  IBaseForm* m_pModule;
  IBF_DesignNotify* m_pDesignNotify = nullptr;
  IPDE_AnnotFiller* m_pFiller = nullptr;
  IPDE_AnnotDesigner* m_pDesigner = nullptr;
  IPDE_AnnotHandler* m_pSignature = nullptr;
  int m_bDesignMode = 0;
  PDE_Value m_DesignTool = 0;
};
