#pragma once

// The handler of one annotation subtype ("Link", "Widget", "Text", ...).
// A module makes its handlers when it starts and registers them with the
// base annotation module (IPDE_Annot::RegisterAnnotHandler); from then on the
// annotation handler manager is their only caller. It asks a handler to
// make, load, draw, hit-test and release the annotation objects of its
// subtype, hands it the page view's input, and runs selecting, moving,
// resizing, arranging, copying and pasting through it.
//
// Operations without a body must be implemented by every handler; the others
// carry the framework's defaults. Kind names are the annotations' own
// (CReader_Annot::GetKindName, "" for most). Device points and rectangles are
// client pixels of the page view's window; page rectangles are PDF space.
//
// Grips (HitTestGrip): 0 nothing, 1 the body (a move), other values resize
// grips of the handler's own meaning. Arrange codes (OnEndMoveToPage,
// OnTextEditCommand): 0-5 align left, right, top, bottom, vertically,
// horizontally; 6-8 centre vertically, horizontally, both; 9-10 distribute
// vertically, horizontally; 13 keyboard resize; 14 keyboard move; 15 keyboard
// move with Shift.

#include "api/CReader_Annot.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CXML_Element;

class IPDE_AnnotHandler {
 public:
  // Input reaches the handler only while this answers nonzero.
  virtual int CanAnswer(CReader_Annot* pAnnot) = 0;
  // Nonzero: annotations of that kind are edited as objects (selected,
  // dragged, resized); zero: clicks go to the handler alone.
  virtual int IsDesignMode(const CFX_ByteString& kindName) = 0;
  // Asked before keyboard resizing (Ctrl with an arrow key).
  virtual int CanMove(const CFX_ByteString& kindName) = 0;
  // Asked before moves (mouse body drags, arrow keys) and arranging.
  virtual int CanResize(const CFX_ByteString& kindName) = 0;
  // Grid snapping applies to the annotations of widget handlers only.
  virtual int IsWidgetHandler(const CFX_ByteString& kindName) { (void)kindName; return 0; }
  // The type key the manager maps to the handler.
  virtual CFX_ByteString& GetType(CFX_ByteString& type) = 0;
  virtual CFX_ByteString& GetName(CFX_ByteString& name) = 0;
  virtual int QueryXFA(PDE_Value a, PDE_Value b) { (void)a; (void)b; return 0; }
  virtual CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) = 0;
  virtual void ReleaseAnnot(CReader_Annot* pAnnot) = 0;
  // Removes the annotation from its page as an undoable edit; nonzero when
  // it did.
  virtual int DeleteAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  // The annotation's box in the page view with the handler's decorations.
  virtual FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) = 0;
  virtual int HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
    FX_RECT box;
    GetViewBBox(box, pPageView, pAnnot);
    return point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
  }
  // Draws with the handler's decorations (the active document view).
  virtual int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                     const CFX_Matrix* pMatrix, int nOption, int nOption2) = 0;
  // Draws the plain appearance (the other document views). The default
  // draws the annotation's normal appearance stream.
  virtual int DrawAppearance(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                             const CFX_Matrix* pMatrix, int nOption, int nOption2) {
    (void)pPageView; (void)hDC; (void)nOption; (void)nOption2;
    CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
    IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
    CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
    if (!pPDFAnnot || !pPDFPage || !pDevice)
      return 0;
    return pPDFAnnot->DrawAppearance(pPDFPage, pDevice, pMatrix, CPDF_Annot::Normal, nullptr) ? 1 : 0;
  }
  virtual void OnCreate(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnLoad(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnDelete(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnRelease(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) = 0;
  virtual void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) = 0;
  // Only when this answers nonzero does the manager select, take the
  // capture and prepare a drag.
  virtual int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) = 0;
  virtual int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) = 0;
  virtual int OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) = 0;
  virtual int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) = 0;
  virtual int OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta, const PDE_Point& point) = 0;
  virtual int OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) = 0;
  virtual int OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) = 0;
  virtual int OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) = 0;
  // Enter pressed while the annotation has the focus.
  virtual int OnEnterKey(IPDE_PageView* pPageView, CReader_Annot* pAnnot) { (void)pPageView; (void)pAnnot; return 0; }
  virtual void OnSelected(CReader_Annot* pAnnot) = 0;
  virtual void OnDeselected(CReader_Annot* pAnnot) = 0;
  // Nonzero accepts the focus change.
  virtual int OnSetFocus(CReader_Annot* pAnnot) = 0;
  virtual int OnKillFocus(CReader_Annot* pAnnot) = 0;
  virtual int OnFocusChanged(CReader_Annot* pNew, CReader_Annot* pOld) { (void)pNew; (void)pOld; return 1; }
  virtual int IsPopupShown(IPDE_PageView* pPageView, CReader_Annot* pAnnot) = 0;
  virtual void ShowPopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) = 0;
  virtual void HidePopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) = 0;
  virtual void OnPageOpen(IPDE_PageView* pPageView, CReader_Annot* pAnnot) { (void)pPageView; (void)pAnnot; }
  virtual void OnPageClose(IPDE_PageView* pPageView, CReader_Annot* pAnnot) { (void)pPageView; (void)pAnnot; }
  // Asked once per drag, at the first move after the press, with the press
  // point.
  virtual int HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) = 0;
  // A step of a body move; nonzero when the handler drew the outline itself.
  virtual int OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect, const FX_RECT& newRect,
                       int bFirst) = 0;
  // A step of a mouse resize; the previous point is (0, 0) at the first.
  virtual void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                          const PDE_Point& previous, const PDE_Point& current, int bFirst) = 0;
  // Commits a mouse move within the page (undoable).
  virtual void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                         const FX_RECT& newRect) = 0;
  // Commits a mouse resize (undoable).
  virtual void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                           const PDE_Point& release) = 0;
  // A body drag ended (moved, copied or released where it began).
  virtual void OnCancelMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                            const FX_RECT& newRect) = 0;
  // A resize released at its press point.
  virtual void OnCancelResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                              const PDE_Point& release) = 0;
  // A step of a keyboard resize; nonzero when the handler drew it.
  virtual int DrawDragFrame(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                            const FX_RECT& newRect, int bFirst) {
    (void)pPageView; (void)pAnnot; (void)oldRect; (void)newRect; (void)bFirst;
    return 0;
  }
  // Commits a mouse move that ends on another page (undoable).
  virtual void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                          const FX_RECT& newRect) = 0;
  // Gives the annotation that page rectangle as one undoable step.
  virtual void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect, int nCode) = 0;
  // In place of OnEndMoveToPage for auto-sized annotations resized by keys.
  virtual void OnTextEditCommand(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect, int nCode) {
    (void)pPageView; (void)pAnnot; (void)rect; (void)nCode;
  }
  virtual int IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) = 0;
  // The design-mode context menu of that kind, null for none.
  virtual HMENU BuildContextMenu(const CFX_ByteString& kindName) = 0;
  virtual void OnContextMenuCommand(PDE_Value value, const CFX_ByteString& kindName, int nCommand) = 0;
  virtual int CanCopy(const CFX_ByteString& kindName) = 0;
  virtual int CanCut(const CFX_ByteString& kindName) = 0;
  // Asked with the kind name of a clipboard record.
  virtual int CanPaste(const CFX_ByteString& kindName) = 0;
  // A clipboard record of the annotation (and what belongs to it); the
  // clipboard takes it.
  virtual CXML_Element* CopyAnnot(CReader_Annot* pAnnot) = 0;
  // Rebuilds an annotation from a record at the rectangle on the page.
  virtual CReader_Annot* PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) = 0;
  virtual int CanDelete(CReader_Annot* pAnnot) { (void)pAnnot; return 1; }
  virtual int CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString& kindName) = 0;
  virtual CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) = 0;
  virtual ~IPDE_AnnotHandler() = default;
};
