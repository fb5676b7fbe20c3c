#pragma once

// The one annotation handler manager of the application: between the core's
// pages, documents and page views and the per-subtype annotation handlers.
// It makes, loads, draws, focuses and releases annotation objects through
// their handlers; selects, drags, resizes, moves across pages, nudges with
// the arrow keys, arranges, copies, cuts, pastes and deletes annotations as
// the document's selection handler of the type "Annotation"; walks them in
// tab order; and takes the format tools' arrange commands. The base
// annotation module makes it and installs it with
// IPDE_App::SetAnnotHandlerMgr. Handlers, the markup service and listeners
// are never owned.

#include <map>
#include <memory>
#include <vector>

#include "api/CReader_AnnotHandlerMgr.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_DocViewEventHandler.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_AnnotDragMark;
class CXML_Element;
class IPDE_Annot;
class IPDE_AnnotHandler;
class IPDE_AnnotMarkupHandler;
class IPDE_AnnotSelectionNotify;
class IPDE_Clipboard;

class CPDE_AnnotHandlerMgr : public CReader_AnnotHandlerMgr,
                             public IPDE_SelectionHandler,
                             public IPDE_FormatToolsNotify {
 public:
  // pBaseAnnot: the base module's service (cursors and grid).
  CPDE_AnnotHandlerMgr(IPDE_App* pApp, IPDE_Annot* pBaseAnnot);
  ~CPDE_AnnotHandlerMgr() override;
  CPDE_AnnotHandlerMgr(const CPDE_AnnotHandlerMgr&) = delete;
  CPDE_AnnotHandlerMgr& operator=(const CPDE_AnnotHandlerMgr&) = delete;

  // CReader_AnnotHandlerMgr:
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override;
  void OnAnnotCreated(CReader_Annot* pAnnot) override;
  void OnAnnotLoaded(CReader_Annot* pAnnot) override;
  void OnAnnotSelected(CReader_Annot* pAnnot) override;
  void OnAnnotDeselected(CReader_Annot* pAnnot) override;
  void SetAnnotFlag(CReader_Annot* pAnnot, int nValue) override;
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int IsPopupShown(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void ShowPopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void HidePopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int DrawAnnot(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int OnFocusChanged(CReader_Annot* pNew, CReader_Annot* pOld) override;
  int SetFocusAnnot(CReader_Annot* pAnnot) override;
  int KillFocusAnnot(CReader_Annot* pAnnot) override;
  CReader_Annot* QueryXFA(void* pXFAWidget, IPDE_PEPage* pPage) override;
  // Tab and arrow navigation between annotations in tab order.
  int OnChar(IPDE_DocView* pDocView, UINT nKey, UINT nFlags) override;

  // Mouse input on an annotation (from the select tool, the mouse-pointer
  // handler and the capture handler).
  void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot);
  void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot);
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point);
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point);
  int OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point);
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point);
  int OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta, const PDE_Point& point);
  int OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point);
  int OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point);
  int OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point);
  // The markup service's answer when every selected annotation is a comment.
  int GetGroupHead(IPDE_PEDocument* pDoc);
  void NotifyGroupService(int nFlags, int nCode);

  // Registry and lookup.
  void RegisterHandler(IPDE_AnnotHandler* pHandler);
  IPDE_AnnotHandler* FindHandlerByType(const CFX_ByteString& type);
  void SetMarkupHandler(IPDE_AnnotMarkupHandler* pHandler) { m_pMarkup = pHandler; }
  IPDE_AnnotMarkupHandler* GetMarkupHandler() const { return m_pMarkup; }
  // The handler of the annotation (none for an annotation hidden outside
  // design mode); the input handler also needs its CanAnswer (and, for a
  // comment, that of its whole group).
  IPDE_AnnotHandler* GetHandler(CReader_Annot* pAnnot);
  // The handler that made the annotation's object, whatever its flags.
  IPDE_AnnotHandler* OwnerHandler(CReader_Annot* pAnnot);
  IPDE_AnnotHandler* GetInputHandler(CReader_Annot* pAnnot);
  int CountHandlers() const { return static_cast<int>(m_Handlers.size()); }
  void OnPageOpen(IPDE_PageView* pPageView, CReader_Annot* pAnnot);
  void OnPageClose(IPDE_PageView* pPageView, CReader_Annot* pAnnot);

  // Selection primitives (comments with their whole group).
  void SelectAnnot(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot);
  void DeselectAnnot(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot);
  void DeselectOthers(CReader_Annot* pAnnot);
  void FocusAnnot(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot);
  void DeselectOnPage(IPDE_PEPage* pPage);
  void DeselectOnOtherPages(IPDE_PEPage* pPage);
  void ExtendSelection(IPDE_PageView* pPageView);
  void SelectAnnotsInRect(IPDE_PageView* pPageView, const FX_RECT& rect);

  // Services of the base module.
  int IsAnnotEditable(IPDE_PageView* pPageView, PDE_Value value);
  // The selection's menu of arranging commands (align, centre on the page,
  // distribute), shown by a right click on a selected annotation in design
  // mode at the client point of the page view; the chosen command goes
  // through the format tools. The command run, 0 for none.
  UINT ShowArrangeMenu(IPDE_PageView* pPageView, const PDE_Point& point);
  // Runs an arrange command of that menu (its ids are the commands' texts).
  void RunArrangeCommand(UINT nCommand);
  void SetDragMark(IPDE_PageView* pPageView, const FX_RECT& rect);
  void AddDragMarkPoint(IPDE_PageView* pPageView, const PDE_Point& point, int nPointKind, int nTarget);
  void ClearDragMark();
  CPDE_AnnotDragMark* GetDragMark() const { return m_pDragMark.get(); }
  int AddSelectionNotify(IPDE_AnnotSelectionNotify* pNotify);
  void NotifyOperationBegin(IPDE_PEDocument* pDoc, int nCode);
  void NotifyOperationEnd();
  // Selection keys are a type key and a kind name joined by a blank.
  int CanModifyByKey(IPDE_PEDocument* pDoc, const CFX_ByteString& key);
  CFX_WideString& GetPropertiesTitleByKey(CFX_WideString& title, const CFX_ByteString& key);
  void CollectSelectionKeys(IPDE_PEDocument* pDoc, std::vector<CFX_ByteString>& keys);
  void NotifyLockChanged(CReader_Annot* pAnnot, int bLocked);
  int IsShownByMarkup(CReader_Annot* pAnnot);
  void ApplyPanelStyle(int nKind, int a, int b, int c);

  // Copy, cut, paste and delete.
  void CopySelection(IPDE_PEDocument* pDoc);
  void CutSelection(IPDE_PEDocument* pDoc);
  void DeleteSelection(IPDE_PEDocument* pDoc, int bCut);
  int CanDeleteSelection(IPDE_PEDocument* pDoc);
  int CanDeleteAnnot(CReader_Annot* pAnnot);
  int DeleteAnnot(CReader_Annot* pAnnot);
  int CanPasteOnPage(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage);
  // Pastes the clipboard with the block's top-left corner at the page point.
  void PasteAt(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, float x, float y);
  // The paste command: at a stored context-menu point, a cascade of repeats,
  // or the centre of the visible part of the page.
  void PasteClipboard(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage);
  // A document that closes takes its page out of the paste memory.
  void OnDocWillClose(IPDE_PEDocument* pDoc);

  // Tab order.
  CReader_Annot* FindNextOnPage(IPDE_PEPage* pPage, CReader_Annot* pCurrent, int bForward, int bGroup,
                                CReader_Annot* pReference);
  CReader_Annot* FindNextAnnot(IPDE_PEPage* pPage, CReader_Annot* pCurrent, int bForward, int bGroup,
                               CReader_Annot* pReference);

  // A unit moved as one (a comment with its group members).
  void MoveAnnotBy(IPDE_PageView* pPageView, CReader_Annot* pUnit, int nCode, float dx, float dy);

  // Press and key state, for the capture handler and the select tool.
  int IsLButtonDown() const { return m_bLButtonDown; }
  int IsRButtonDown() const { return m_bRButtonDown; }
  int IsDragging() const { return m_bDragging; }
  int IsKeyStepActive() const { return m_bKeyStep; }
  UINT GetHeldKey() const { return m_nHeldKey; }
  // The annotation selection kinds of the format record the base module keeps.
  void SetFormatPanelKind(int* pKind) { m_pPanelKind = pKind; }

  // IPDE_SelectionHandler:
  CFX_ByteString& GetType(CFX_ByteString& type) override;
  int CanCopy(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoCopy(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanDelete(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoDelete(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanCut(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoCut(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanPaste(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoPaste(IPDE_PEDocument* pDoc, void* pSelection) override;
  int IsReserved10(IPDE_PEDocument* pDoc) override { (void)pDoc; return 0; }
  int ClearSelection(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanSelectAll(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoSelectAll(IPDE_PEDocument* pDoc, void* pSelection) override;
  void ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int nFlag) override;
  int OnKeyDown(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) override;
  int OnKeyUp(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) override;
  int OnChar(IPDE_PEDocument* pDoc, void* pSelection, UINT nChar, UINT nFlags) override;
  int IsProcessing() override;

  // IPDE_FormatToolsNotify:
  void OnBorderColorChanged(COLORREF color, int bPresent) override;
  void OnFillColorChanged(COLORREF color, int bPresent) override;
  void OnAlignObjects(int nKind) override;
  void OnCenterObjects(int nKind) override;
  void OnDistributeObjects(int nKind) override;
  void IsArrangeEnabled(int nKind, int* pEnabled) override;
  void OnOpacityChanged(int nOpacity) override;

  // The document-view input face registered with the host: it takes nothing,
  // so the view always hands its messages on to the current tool.
  IReader_DocViewEventHandler* GetDocViewEventHandler() { return &m_DocViewHooks; }

 private:
  class OperationScope;
  class UndoGroup;
  struct KeyGeometry;
  CFX_FloatRect MovedRect(CReader_Annot* pAnnot, UINT nKey, int nRotation, float step);
  CFX_FloatRect ResizedRect(CReader_Annot* pAnnot, UINT nKey, int nRotation, float step, bool bCommit);
  bool KeyConditions(IPDE_PEDocument* pDoc);
  int ViewRotation(IPDE_PageView* pPageView);

  IPDE_Undo* Undo();
  void SetCursor(IPDE_PageView* pPageView, int nKind);
  bool IsComment(CReader_Annot* pAnnot);
  // A comment that changed is marked as reported to the markup service.
  void MarkCommentReported(CReader_Annot* pAnnot);
  // The press or key step takes the document's editing capture and holds
  // undo back until it ends.
  void BeginCapture(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot);
  void EndCapture(IPDE_PEDocument* pDoc);
  CReader_Annot* GroupHeadOf(CReader_Annot* pAnnot);
  // The annotation, or for a comment its group head and members; empty for a
  // comment without a head.
  std::vector<CReader_Annot*> UnitOf(CReader_Annot* pAnnot);
  std::vector<CReader_Annot*> SelectedAnnots(IPDE_PEDocument* pDoc);
  // Every selected annotation's handler allows modifying, none is locked and
  // all are modifiable.
  bool SelectionEditable(IPDE_PEDocument* pDoc);
  bool AllHandlers(IPDE_PEDocument* pDoc, int (*query)(IPDE_AnnotHandler*, CReader_Annot*));
  bool AnySelectedLocked(IPDE_PEDocument* pDoc);
  void DisableToolsForLocked(IPDE_PEDocument* pDoc);
  bool IsInActiveView(IPDE_PageView* pPageView);
  bool PassesDrawTests(IPDE_PageView* pPageView, CReader_Annot* pAnnot);
  FX_RECT DeviceBoxOf(IPDE_PageView* pPageView, CReader_Annot* pAnnot);
  FX_RECT SelectionBox(IPDE_PageView* pPageView, IPDE_PEDocument* pDoc);
  CFX_FloatRect SelectedPageBox(IPDE_PEDocument* pDoc);
  // Shift extends the selection; a plain click on an annotation that was
  // not selected makes it the selection.
  void ClickSelect(IPDE_PEDocument* pDoc, IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                   int bWasSelected);
  // Not selected yet, answering input and meeting the device box.
  bool IsUnselectedIn(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& rect);
  bool IsDesignAnnot(CReader_Annot* pAnnot);
  void DeselectByPage(IPDE_PEPage* pPage, bool bOnPage);
  IPDE_AnnotHandler* HandlerOfKey(const CFX_ByteString& key, CFX_ByteString& kind);
  void SelectPanelPreset();

  // Mouse drags.
  struct DragTarget;
  bool FindDragTarget(IPDE_PEDocument* pDoc, PDE_Point& point, bool bDrop, DragTarget& target);
  void MoveStep(IPDE_PEDocument* pDoc, IPDE_PageView* pPageView, PDE_Point point, UINT nFlags, int bFirst);
  void SnapOutline(IPDE_PageView* pPageView, const FX_RECT& reference, FX_RECT& outline);
  void DropBody(IPDE_PEDocument* pDoc, PDE_Point point, UINT nFlags);
  // The drag mark's outline of the new box and a repaint of both boxes.
  void MarkOutline(IPDE_PageView* pPageView, const FX_RECT& oldRect, const FX_RECT& newRect);

  // Keys and arranging.
  IPDE_PageView* FocusPageView(IPDE_PEDocument* pDoc);
  bool KeyGeometryOf(IPDE_PEDocument* pDoc, KeyGeometry& geometry);
  float GridStepDistance(IPDE_PEDocument* pDoc, const KeyGeometry& geometry, UINT nKey, bool bResize, bool bMajor);
  int KeyMoveStep(IPDE_PEDocument* pDoc, const KeyGeometry& geometry, UINT nKey, float previous, float step, int nCode,
                  bool bCommit, int bFirst);
  int KeyResizeStep(IPDE_PEDocument* pDoc, const KeyGeometry& geometry, UINT nKey, float previous, float step,
                    bool bCommit, int bFirst);
  void PreviewOutline(IPDE_PageView* pPageView, CReader_Annot* pAnnot, IPDE_AnnotHandler* pHandler,
                      const CFX_FloatRect& previous, const CFX_FloatRect& next, int bFirst, bool bResize);
  FX_RECT KeyOutline(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect);
  std::vector<CReader_Annot*> ArrangeUnits(IPDE_PEDocument* pDoc);
  CFX_FloatRect GroupBox(CReader_Annot* pUnit);
  // The active document, its current page view and the units to arrange,
  // for a command kind below nKinds.
  struct Arrangement;
  bool PrepareArrange(int nKind, int nKinds, Arrangement& arrangement);
  // The view shows the page upright or upside down (not a quarter turn).
  bool IsUpright(IPDE_PageView* pPageView);
  int ReleaseHeldKey(IPDE_PEDocument* pDoc);
  // A key that comes while a mouse button is down goes no further.
  bool KeyDuringPress(UINT nKey, int nCursor);

  // Tab order.
  int NavigateFrom(IPDE_DocView* pDocView, IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, CReader_Annot* pFocus,
                   int bForward, int bGroup);

  IPDE_App* m_pApp;
  IPDE_Annot* m_pBaseAnnot;
  IPDE_AnnotMarkupHandler* m_pMarkup = nullptr;
  std::vector<IPDE_AnnotHandler*> m_Handlers;
  std::map<CFX_ByteString, IPDE_AnnotHandler*> m_HandlerMap;

  // The mouse press.
  int m_bLButtonDown = 0;
  int m_bDragging = 0;
  int m_bRButtonDown = 0;
  PDE_Point m_PressPoint;
  PDE_Point m_DragOffset;
  PDE_Point m_ResizePoint;
  IPDE_PageView* m_pPressView = nullptr;
  CReader_Annot* m_pPressAnnot = nullptr;
  int m_nGrip = 0;
  int m_bSelectedAtPress = 0;
  int m_nCursor = -1;
  // The modifier keys of the drag step being computed.
  UINT m_nDragFlags = 0;

  // The paste memory: the page of the last paste (its document and index),
  // the visible box of that page then, the point and the clipboard digest.
  IPDE_PEDocument* m_pPasteDoc = nullptr;
  int m_nPastePage = -1;
  CFX_FloatRect m_PasteViewBox;
  float m_PasteX = 0;
  float m_PasteY = 0;
  CFX_ByteString m_PastedDigest;

  std::unique_ptr<CPDE_AnnotDragMark> m_pDragMark;
  std::vector<IPDE_AnnotSelectionNotify*> m_Listeners;
  IPDE_PEDocument* m_pNoticeDoc = nullptr;
  int m_nNoticeCode = -1;
  bool m_bNoticeOpen = false;

  // The arrow-key step.
  int m_bKeyStep = 0;
  UINT m_nHeldKey = 0;
  int m_bKeyResize = 0;
  float m_KeyStep = 0;

  int* m_pPanelKind = nullptr;
  IReader_DocViewEventHandler m_DocViewHooks;
};
