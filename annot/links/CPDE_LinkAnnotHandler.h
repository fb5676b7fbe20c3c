/*
 * Declares a handler that holds little itself: it owns a designer and a filler, and Design() tells
 * which of the two an event belongs to. CanMove and CanResize give the same answer as
 * IsDesignMode, so a link is reported as movable only under a tool that counts as design mode.
 * Page opening and closing meet in RunPageAction. Other link code reaches the helpers through
 * GetDesigner and GetFiller, and changes a link's place through MoveLink.
 */
#pragma once

// The annotation handler of the subtype "Link". The mode is decided anew
// for every event from the current tool: the select tool "Annot" and the
// two link tools are design mode (the designer takes the events), every
// other tool view mode (the filler; only the hand tool gives input to
// links). The handler itself hit-tests links, deletes, copies and pastes
// them, and runs their page-open and page-close actions through the host's
// action handler.

#include <memory>

#include "api/IPDE_AnnotHandler.h"

// Forward declarations are enough, because the header holds and returns these types only by
// pointer.
class CPDE_LinkAnnotDesigner;
class CPDE_LinkAnnotFiller;
class IPDE_App;

// One instance, owned by the link module, serves the links of all open documents. The annotation
// and its page view therefore come in with the calls, and no member here refers to a particular
// link.
class CPDE_LinkAnnotHandler : public IPDE_AnnotHandler {
 public:
  explicit CPDE_LinkAnnotHandler(IPDE_App* pApp);
  // Defined outside the header because the unique_ptr members point to types that are only
  // declared here. A destructor generated inline would need their full definitions to delete them.
  ~CPDE_LinkAnnotHandler() override;

  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override;
  int CanMove(const CFX_ByteString& kindName) override { return IsDesignMode(kindName); }
  int CanResize(const CFX_ByteString& kindName) override { return IsDesignMode(kindName); }
  // Fills the caller's string and returns that same string. The word is also the subtype that both
  // link tools pass to CreateAnnot, so the two have to stay equal.
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = "Link"; }
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "LinkAnnotHandler"; }
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  // Plain delete, so whatever NewAnnot returns has to come from new. Null does no harm here.
  void ReleaseAnnot(CReader_Annot* pAnnot) override { delete pAnnot; }
  int DeleteAnnot(CReader_Annot* pAnnot) override;
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  void OnCreate(CReader_Annot* pAnnot) override;
  void OnLoad(CReader_Annot* pAnnot) override;
  void OnDelete(CReader_Annot* pAnnot) override;
  void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                   const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  void OnSelected(CReader_Annot* pAnnot) override;
  void OnDeselected(CReader_Annot* pAnnot) override;
  int OnSetFocus(CReader_Annot* pAnnot) override;
  int OnKillFocus(CReader_Annot* pAnnot) override;
  // Links have no popup: one is never reported as shown, and showing or hiding it does nothing.
  int IsPopupShown(IPDE_PageView*, CReader_Annot*) override { return 0; }
  void ShowPopup(IPDE_PageView*, CReader_Annot*) override {}
  void HidePopup(IPDE_PageView*, CReader_Annot*) override {}
  // Opening and closing differ only in the flag handed on, so a rule added to RunPageAction holds
  // for both.
  void OnPageOpen(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override { RunPageAction(pPageView, pAnnot, 1); }
  void OnPageClose(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override { RunPageAction(pPageView, pAnnot, 0); }
  int HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect, const FX_RECT& newRect,
               int bFirst) override;
  void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                  const PDE_Point& previous, const PDE_Point& current, int bFirst) override;
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                   const PDE_Point& release) override;
  // A cancelled drag changes nothing in this handler. State that a new drag step keeps between
  // calls would have to be dropped in these two methods as well.
  void OnCancelMove(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&) override {}
  void OnCancelResize(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point&) override {}
  int DrawDragFrame(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect, const FX_RECT& newRect,
                    int bFirst) override;
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                  const FX_RECT& newRect) override;
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  int IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) override;
  HMENU BuildContextMenu(const CFX_ByteString& kindName) override;
  void OnContextMenuCommand(PDE_Value value, const CFX_ByteString& kindName, int nCommand) override;
  // Copy, cut and paste are offered for every kind name, whatever the tool. The document has no
  // part in this answer; it is passed only to CanModify.
  int CanCopy(const CFX_ByteString&) override { return 1; }
  int CanCut(const CFX_ByteString&) override { return 1; }
  int CanPaste(const CFX_ByteString&) override { return 1; }
  CXML_Element* CopyAnnot(CReader_Annot* pAnnot) override;
  CReader_Annot* PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) override;
  int CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString& kindName) override;
  // The title is the same for every kind name; the caller's string is filled and returned.
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) override {
    (void)kindName;
    return title = u"Link Properties";
  }

  // Borrowed pointers, here and in GetFiller: the handler keeps ownership, so they must not be
  // deleted or kept beyond its life.
  CPDE_LinkAnnotDesigner* GetDesigner() const { return m_pDesigner.get(); }
  // The link held by the left button in view mode, or null.
  CReader_Annot* GetPressedLink() const;
  // The link gets the page rectangle (its quadrilateral moved along) as one
  // undo step with the description.
  void MoveLink(CReader_Annot* pAnnot, const CFX_FloatRect& rect, const CFX_WideString& description);
  CPDE_LinkAnnotFiller* GetFiller() const { return m_pFiller.get(); }

 private:
  // Asks again at each call instead of keeping the answer, since a stored one would be out of date
  // as soon as the user picks another tool.
  bool Design() { return IsDesignMode(CFX_ByteString()) != 0; }
  // Runs "PO" (bOpen) or "PC" of the link's additional actions.
  void RunPageAction(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int bOpen);

  // The host, not owned.
  IPDE_App* m_pApp;
  // Unless the destructor resets them earlier, members go in reverse order of declaration: the
  // designer first, then the filler.
  std::unique_ptr<CPDE_LinkAnnotFiller> m_pFiller;
  std::unique_ptr<CPDE_LinkAnnotDesigner> m_pDesigner;
  int m_bInPageAction = 0;
};
