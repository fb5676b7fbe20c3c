#pragma once

// The annotation handler of free-text comments ("FreeText"): makes a
// CPDE_FreeTextAnnot for every loaded or created free-text annotation and
// hands each event to the handler of the annotation's kind (typewriter,
// text box, call-out). A double click or Enter opens the in-place editor;
// a press elsewhere, a loss of focus or the annotation's release closes it
// and keeps the text. Moves are one undo step each ("Move text box" ...),
// and the comment behaviour of the markup handler (hints, popups) stays.

#include <memory>

#include "annot/markup/CPDE_MarkupAnnotHandler.h"

class CPDE_FreeTextAnnot;
class CPDE_FreeTextAnnotBaseAnnotHandler;
class CPDE_FreeTextAnnotCOAnnotHandler;
class CPDE_FreeTextAnnotModule;
class CPDE_FreeTextAnnotTBAnnotHandler;
class CPDE_FreeTextAnnotTWAnnotHandler;

class CPDE_FreeTextAnnotHandler : public CPDE_MarkupAnnotHandler {
 public:
  CPDE_FreeTextAnnotHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule);
  ~CPDE_FreeTextAnnotHandler() override;

  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override;
  int CanMove(const CFX_ByteString& kindName) override { (void)kindName; return 1; }
  int CanResize(const CFX_ByteString& kindName) override { (void)kindName; return 1; }
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = "FreeText"; }
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "FreeTextAnnotHandler"; }
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override { delete pAnnot; }
  void OnLoad(CReader_Annot* pAnnot) override;
  void OnRelease(CReader_Annot* pAnnot) override;
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) override;
  int IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) override;
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect, const FX_RECT& newRect,
               int bFirst) override;
  void OnCancelMove(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&) override {}
  int DrawDragFrame(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&, int) override { return 0; }
  // Arranging (align, centre, distribute, same size, key steps): the page
  // rectangle as one free-text step, "change" for the size codes 11, 12,
  // 13 and 16, "move" for the others.
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  // A new text rectangle: the annotation's rectangle, fringe and call-out
  // line follow it, as one free-text step.
  void OnTextEditCommand(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                         int nCode) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView*, CReader_Annot*, UINT, short, const PDE_Point&) override { return 0; }
  int OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnEnterKey(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnKillFocus(CReader_Annot* pAnnot) override;
  // The format and property bars follow the selected free text.
  void OnSelected(CReader_Annot* pAnnot) override;
  void OnDeselected(CReader_Annot* pAnnot) override;
  int HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                  const PDE_Point& previous, const PDE_Point& current, int bFirst) override;
  void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                   const PDE_Point& point) override;
  void OnCancelResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                      const PDE_Point& point) override;
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  // A move that ends on another page: the text box, its line and its popup
  // go to that page as one free-text step.
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                  const FX_RECT& newRect) override;

  // The kind handler of the annotation, or null.
  CPDE_FreeTextAnnotBaseAnnotHandler* KindHandler(CReader_Annot* pAnnot);
  CPDE_FreeTextAnnotBaseAnnotHandler* KindHandler(int nKind);
  // Opens the editor on the annotation (double click, Enter, the tools).
  int TryBeginEdit(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot);
  // The open editor of any kind ends, keeping its text.
  void EndAllEdits();
  // The same for an editor open in that document only.
  void EndEditsInDocument(IPDE_PEDocument* pDoc);
  CPDE_FreeTextAnnotModule* GetModule() const { return m_pModule; }

 private:
  // Gives the annotation the new rectangle N (on pTo, which may be pFrom),
  // carries its line and fringe along, and records the move as one step.
  void CommitMove(CPDE_FreeTextAnnot* p, IPDE_PEPage* pFrom, IPDE_PEPage* pTo, const CFX_FloatRect& N,
                  int bMoved = 1);
  // The end of an arrangement or text-rectangle change: the note is made
  // anew at the annotation, the views repainted, the Properties box
  // refreshed.
  void AfterPageRectChange(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* p, const FX_RECT& oldBox);
  bool IsEditing(CReader_Annot* pAnnot);

  CPDE_FreeTextAnnotModule* m_pModule;
  std::unique_ptr<CPDE_FreeTextAnnotTWAnnotHandler> m_pTypewriter;
  std::unique_ptr<CPDE_FreeTextAnnotTBAnnotHandler> m_pTextBox;
  std::unique_ptr<CPDE_FreeTextAnnotCOAnnotHandler> m_pCallout;
};
