#pragma once

// The design-mode half of the form-widget handler, supplied by a
// form-design component outside this program (IBaseForm::SetAnnotDesigner);
// nothing in this program attaches one. IBF_DesignNotify is the same with
// the design component's three switches (IBaseForm::SetDesignNotify).
// Every default does nothing and answers 0.

#include "api/CReader_Annot.h"
#include "api/IPDE_PEPage.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CFX_Matrix;
class CFX_RenderDevice;
class CXML_Element;

class IPDE_AnnotDesigner {
 public:
  virtual ~IPDE_AnnotDesigner() = default;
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
  virtual void OnRelease(CReader_Annot* pAnnot) { (void)pAnnot; }
  // Deletes the widget as an undoable edit.
  virtual int DeleteAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) { (void)pPageView; (void)pAnnot; }
  virtual void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) { (void)pPageView; (void)pAnnot; }
  virtual int OnLButtonDown(IPDE_PageView* pView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnLButtonUp(IPDE_PageView* pView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnLButtonDblClk(IPDE_PageView* pView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnMouseMove(IPDE_PageView* pView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnMouseWheel(IPDE_PageView* pView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                           const PDE_Point& point) {
    (void)pView; (void)pAnnot; (void)nFlags; (void)zDelta; (void)point;
    return 0;
  }
  virtual int OnRButtonDown(IPDE_PageView* pView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnRButtonUp(IPDE_PageView* pView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual int OnRButtonDblClk(IPDE_PageView* pView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
    (void)pView; (void)pAnnot; (void)nFlags; (void)point;
    return 0;
  }
  virtual void OnSelected(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnDeselected(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual int OnSetFocus(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual int OnKillFocus(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  // Whether the designer takes the widget (answers the handler's CanAnswer).
  virtual int OnFocusChanged(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual int CanMove() { return 0; }
  virtual int CanResize() { return 0; }
  virtual int HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
    (void)pPageView; (void)pAnnot; (void)point;
    return 0;
  }
  virtual int OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                       const FX_RECT& newRect, int bFirst) {
    (void)pPageView; (void)pAnnot; (void)oldRect; (void)newRect; (void)bFirst;
    return 0;
  }
  virtual void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                          const PDE_Point& previous, const PDE_Point& current, int bFirst) {
    (void)pPageView; (void)pAnnot; (void)nGrip; (void)press; (void)previous; (void)current; (void)bFirst;
  }
  virtual void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                         const FX_RECT& newRect) {
    (void)pPageView; (void)pAnnot; (void)oldRect; (void)newRect;
  }
  virtual void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                           const PDE_Point& release) {
    (void)pPageView; (void)pAnnot; (void)nGrip; (void)press; (void)release;
  }
  virtual void OnCancelMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                            const FX_RECT& newRect) {
    (void)pPageView; (void)pAnnot; (void)oldRect; (void)newRect;
  }
  virtual void OnCancelResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                              const PDE_Point& release) {
    (void)pPageView; (void)pAnnot; (void)nGrip; (void)press; (void)release;
  }
  virtual void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                          const FX_RECT& oldRect, const FX_RECT& newRect) {
    (void)pSource; (void)pTarget; (void)pAnnot; (void)oldRect; (void)newRect;
  }
  virtual void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                               int nCode) {
    (void)pPageView; (void)pAnnot; (void)rect; (void)nCode;
  }
  virtual int IsCommandEnabled(int nCommand) { (void)nCommand; return 0; }
  virtual HMENU BuildContextMenu(const CFX_ByteString& kindName) { (void)kindName; return nullptr; }
  virtual void OnContextMenuCommand(PDE_Value value, const CFX_ByteString& kindName, int nCommand) {
    (void)value; (void)kindName; (void)nCommand;
  }
  virtual int CanCopy(const CFX_ByteString& kindName) { (void)kindName; return 0; }
  virtual int CanCut(const CFX_ByteString& kindName) { (void)kindName; return 0; }
  virtual int CanPaste(const CFX_ByteString& kindName) { (void)kindName; return 0; }
  virtual CXML_Element* CopyAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return nullptr; }
  virtual CReader_Annot* PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) {
    (void)pRecord; (void)pPage; (void)rect;
    return nullptr;
  }
  virtual CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) {
    (void)kindName;
    title.Empty();
    return title;
  }
};

// The design component's object told when design mode starts and ends and
// which design tool is chosen.
class IBF_DesignNotify : public IPDE_AnnotDesigner {
 public:
  virtual void BeginDesign(PDE_Value value) { (void)value; }
  virtual void EndDesign(PDE_Value value) { (void)value; }
  virtual void SetDesignTool(PDE_Value value) { (void)value; }
};
