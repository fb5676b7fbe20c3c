#pragma once

// The base of every comment type's annotation handler (sticky notes, free
// text, text markup, drawn shapes): what all comments share.
//  - The hover hint: author and contents after the mouse rests 800 ms.
//  - The popup note: a double click opens or closes it; it follows the
//    comment when the comment moves and shows while its page does.
//  - Groups: an event on a member goes to the group's head.
//  - Copy and paste with the popup and the whole reply tree.
//  - Deletion of a comment with its group members, as undoable steps.
//  - Moves and resizes within a page and onto another page (the page
//    rotation turns the comment), each undoable.
//  - The comment's page-open and page-close actions, and the selection
//    frame (red for the focused comment).
// The class is abstract: each comment module derives its handler and
// supplies type, name, the annotation objects and the properties title.

#include "annot/clipboard/CPDE_AnnotClipboard.h"
#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_SelectionHandler.h"
#include "engine/graphics/CFX_Matrix.h"
#include "platform/win_window_types.h"
#include "text/controls/CPWL_TimerHandler.h"

class CPDE_MarkupAnnot;
class CPDE_MarkupAnnotEventHandlerMgr;
class IPDE_Undo;

// The clipboard serializer of comments: the record leaves out the keys the
// paste makes anew ("P", "M", "CreationDate", "NM", "Popup", "Reply" and
// the links "IRT"), and the appearance "AP" except for free text, which
// keeps its own.
class CMA_CB_Annotation : public CPDE_AnnotClipboard {
 public:
  CMA_CB_Annotation(CPDF_Document* pDoc, const CFX_ByteString& type) : CPDE_AnnotClipboard(pDoc), m_Type(type) {}
  int IsCopiedKey(const CFX_ByteString& key) override;

 private:
  CFX_ByteString m_Type;
};

// The matrix that carries a comment's geometry from the rectangle R on the
// source page onto N on the target page, turning it by the difference of
// the pages' "Rotate" (a plain translation within one page).
CFX_Matrix MKA_GetPageToPageMatrix(CPDF_Dictionary* pSourcePage, CPDF_Dictionary* pTargetPage,
                                   const CFX_FloatRect& R, const CFX_FloatRect& N);

// The page rectangle a comment dropped at a device rectangle of the target
// page view takes: a comment that keeps both its size and its upright turn
// (NoZoom and NoRotate) keeps its unzoomed size, any other one is mapped
// with the view.
CFX_FloatRect MKA_DropRectOnPage(CPDE_MarkupAnnot* pComment, IPDE_PageView* pTarget, const FX_RECT& device);

// Moves a comment, with its replies, states and popup, from one page to
// another at the page rectangle N, turning its "Rotate" and geometry by the
// pages' rotations. Records nothing.
void MKA_MoveCommentToPage(CPDE_MarkupAnnot* pComment, IPDE_PEPage* pSource, IPDE_PEPage* pTarget,
                           const CFX_FloatRect& N, IPDE_PageView* pTargetView);

class CPDE_MarkupAnnotHandler : public IPDE_AnnotHandler, public CPWL_TimerHandler, public IPDE_SelectionHandler {
 public:
  static constexpr int kHintDelay = 800;

  explicit CPDE_MarkupAnnotHandler(IPDE_App* pApp);
  ~CPDE_MarkupAnnotHandler() override;

  // Supplied by each comment type.
  int CanAnswer(CReader_Annot* pAnnot) override = 0;
  int IsDesignMode(const CFX_ByteString& kindName) override = 0;
  int CanMove(const CFX_ByteString& kindName) override = 0;
  int CanResize(const CFX_ByteString& kindName) override = 0;
  CFX_ByteString& GetType(CFX_ByteString& type) override = 0;
  CFX_ByteString& GetName(CFX_ByteString& name) override = 0;
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override = 0;
  void ReleaseAnnot(CReader_Annot* pAnnot) override = 0;
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) override = 0;

  // IPDE_AnnotHandler:
  int DeleteAnnot(CReader_Annot* pAnnot) override;
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  void OnCreate(CReader_Annot* pAnnot) override { OnLoad(pAnnot); }
  void OnLoad(CReader_Annot* pAnnot) override;
  void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 1;
  }
  int OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                   const PDE_Point& point) override {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)zDelta; (void)point;
    return 0;
  }
  int OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 1;
  }
  int OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override {
    (void)pPageView; (void)pAnnot; (void)nFlags; (void)point;
    return 1;
  }
  void OnSelected(CReader_Annot* pAnnot) override;
  void OnDeselected(CReader_Annot* pAnnot) override;
  int OnSetFocus(CReader_Annot* pAnnot) override;
  int OnKillFocus(CReader_Annot* pAnnot) override;
  int IsPopupShown(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override {
    (void)pPageView; (void)pAnnot;
    return 0;
  }
  void ShowPopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void HidePopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void OnPageOpen(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void OnPageClose(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override {
    (void)pPageView; (void)pAnnot; (void)point;
    return 0;
  }
  int OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect, const FX_RECT& newRect,
               int bFirst) override;
  void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                  const PDE_Point& previous, const PDE_Point& current, int bFirst) override;
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  void OnEndResize(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point&) override {}
  void OnCancelMove(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&) override {}
  void OnCancelResize(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point&) override {}
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                  const FX_RECT& newRect) override;
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  int IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) override {
    (void)kindName; (void)nCommand;
    return 1;
  }
  HMENU BuildContextMenu(const CFX_ByteString& kindName) override {
    (void)kindName;
    return nullptr;
  }
  void OnContextMenuCommand(PDE_Value, const CFX_ByteString&, int) override {}
  int CanCopy(const CFX_ByteString& kindName) override {
    (void)kindName;
    return 1;
  }
  int CanCut(const CFX_ByteString& kindName) override {
    (void)kindName;
    return 1;
  }
  int CanPaste(const CFX_ByteString& kindName) override {
    (void)kindName;
    return 1;
  }
  CXML_Element* CopyAnnot(CReader_Annot* pAnnot) override;
  CReader_Annot* PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) override;
  int CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString& kindName) override;

  // The selection's operations are the annotation handler manager's.
  using IPDE_SelectionHandler::CanCopy;
  using IPDE_SelectionHandler::CanCut;
  using IPDE_SelectionHandler::CanPaste;
  using IPDE_SelectionHandler::OnChar;
  using IPDE_SelectionHandler::OnKeyDown;
  using IPDE_SelectionHandler::OnMouseWheel;
  int HasSelection(IPDE_PEDocument* pDoc, void* pSelection) override {
    (void)pDoc; (void)pSelection;
    return 1;
  }

  // Own operations.
  virtual CReader_Annot* GetGroupParent(CReader_Annot* pAnnot);
  // Hook of PasteAnnot: the pasted comment's own geometry at the target.
  virtual void AdjustPasted(CReader_Annot* pAnnot, const CFX_FloatRect& rect) { (void)pAnnot; (void)rect; }
  // A rectangle on the page view's render device: filled with the colour,
  // or outlined `nWidth` pixels wide.
  virtual void DrawRectangle(CFX_RenderDevice* pDevice, const FX_RECT& rect, COLORREF color, int bFill,
                             int nWidth);
  // Moves the drag frame from the previous to the new device rectangle.
  virtual void DrawDragRect(IPDE_PageView* pPageView, const FX_RECT& previous, const FX_RECT& now);
  // The "Reply" record of the comment's replies (nested to any depth); null
  // without replies.
  virtual CXML_Element* CopyReplies(CReader_Annot* pAnnot);
  virtual void PasteReplies(CXML_Element* pReplies, CReader_Annot* pAnnot);

  // CPWL_TimerHandler: the hover hint.
  void TimerProc() override;
  IPDE_PlatformHandler* GetSystemHandler() const override;

  IPDE_App* GetApp() const { return m_pApp; }

 protected:
  // The group's head for a member, else the comment itself.
  CPDE_MarkupAnnot* HeadOf(CReader_Annot* pAnnot);
  // Closes the comment's note when it is open in every view, else opens it
  // (moved to the comment first with bToAnchor) and activates it in the
  // view; 1.
  int TogglePopupNote(IPDE_PageView* pPageView, CPDE_MarkupAnnot* pHead, bool bToAnchor);
  void EndHint();
  // The undo service when it may record on the document.
  IPDE_Undo* RecordingUndo(IPDE_PEDocument* pDoc);

 private:
  CXML_Element* CopyRepliesOf(CPDE_MarkupAnnot* pComment, int depth, std::vector<CPDE_MarkupAnnot*>& seen);
  void PasteRepliesUnder(CXML_Element* pReplies, CPDE_MarkupAnnot* pParent, int depth);
  void RunPageAction(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const char* key, int nTrigger);

  IPDE_App* m_pApp;
  int m_nLastX = 0;
  int m_nLastY = 0;
  CPDE_MarkupAnnotEventHandlerMgr* m_pEventMgr = nullptr;
  int m_bPageAction = 0;
};
