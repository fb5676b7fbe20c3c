#pragma once

// The form filler: the use-mode half of the widget handler. It keeps one
// field filler per widget (made on the widget's first mouse-enter,
// mouse-move or focus event), routes drawing, mouse, focus and life-cycle
// events to it, and runs the widget's mouse, focus and blur actions and the
// field's keystroke, validate, calculate and format steps around them:
// each under one re-entrancy flag, with the widget checked again afterwards
// (a script may close the document or delete the widget). It also answers
// the controls' form callbacks (where a combo box drops its list, the
// keystroke script before a change), carries out the Edit menu's commands
// for the focused field (selection type "FormFiller"), ends an open field
// edit before an undo or redo, and drops the controls of a page view that
// closes.

#include <map>
#include <memory>
#include <vector>

#include "api/IPDE_AnnotFiller.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_UndoEventHandler.h"
#include "api/IReader_PageEventHandler.h"
#include "text/controls/IPWL_Filler_Notify.h"

class CBF_Widget;
class CFFL_FormFiller;
class IPDE_App;
class IPDE_DocView;
class IPDE_PEDocument;
class IPDE_PageView;
struct FieldActionData;
class QObject;

class CFFL_IFormFiller : public IPDE_AnnotFiller,
                         public IPWL_Filler_Notify,
                         public IPDE_UndoEventHandler,
                         public IReader_PageEventHandler,
                         public IPDE_SelectionHandler {
 public:
  explicit CFFL_IFormFiller(IPDE_App* pApp);
  ~CFFL_IFormFiller() override;
  CFFL_IFormFiller(const CFFL_IFormFiller&) = delete;
  CFFL_IFormFiller& operator=(const CFFL_IFormFiller&) = delete;

  // IPDE_AnnotFiller:
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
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

  // IPWL_Filler_Notify:
  void QueryWherePopup(void* pPrivateData, float fPopupMin, float fPopupMax, int32_t& nPosition,
                       float& fPopupRet) override;
  void OnBeforeKeyStroke(int32_t bEditOrList, void* pPrivateData, int32_t nKeyCode, CFX_WideString& strChange,
                         const CFX_WideString& strChangeEx, int32_t nSelStart, int32_t nSelEnd, int32_t bKeyDown,
                         int32_t& bRC, int32_t& bExit) override;
  void OnAfterKeyStroke(int32_t bEditOrList, void* pPrivateData, int32_t& bExit) override;
  void OnPopupPreOpen(void* pPrivateData, int32_t& bExit) override { (void)pPrivateData; (void)bExit; }
  void OnPopupPostOpen(void* pPrivateData, int32_t& bExit) override { (void)pPrivateData; (void)bExit; }

  // IPDE_UndoEventHandler:
  void OnBeforeUndo(IPDE_PEDocument* pDoc) override { EndEditBeforeUndo(pDoc); }
  void OnBeforeRedo(IPDE_PEDocument* pDoc) override { EndEditBeforeUndo(pDoc); }

  // IReader_PageEventHandler (the host releases it without deleting it):
  void OnPageWillClose(IPDE_PageView* pPageView) override;
  void Release() override {}

  // IPDE_SelectionHandler:
  CFX_ByteString& GetType(CFX_ByteString& type) override {
    type = "FormFiller";
    return type;
  }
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

  // For the field fillers.
  CFFL_FormFiller* GetFiller(CReader_Annot* pAnnot, bool bCreate);
  void RemoveFiller(CReader_Annot* pAnnot);
  void RunMouseUpAction(CBF_Widget* pWidget, IPDE_PageView* pPageView, int& bChanged, int& bExit);
  void RunCommitKeystroke(CBF_Widget* pWidget, IPDE_PageView* pPageView, int& bResult, int& bExit);
  void RunValidate(CBF_Widget* pWidget, IPDE_PageView* pPageView, int& bResult, int& bExit);
  void RunCalculate(CBF_Widget* pWidget, IPDE_PageView* pPageView, int& bExit);
  void RunFormat(CBF_Widget* pWidget, IPDE_PageView* pPageView, int& bExit);

  // The commit key of the last input: Tab 3, Enter 2, a left click 1,
  // anything else 0.
  static int GetCommitKey();
  // The last input was a key message.
  static bool IsLastMessageKeyboard();
  // Where a list opens with the room below and above its field: below
  // (0) with the wanted height (the maximum up to 140, else 140 or the
  // minimum when that is more) when it fits, else above (1), else on the
  // side with more room (below when equal) with all of that room.
  static void ChoosePopupPlace(float below, float above, float fPopupMin, float fPopupMax, int32_t& nPosition,
                               float& fPopupRet);
  // The application still has the document open, the page view belongs to
  // the document view and its page holds the widget.
  static bool IsWidgetStillValid(IPDE_App* pApp, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView,
                                 IPDE_PageView* pPageView, CReader_Annot* pAnnot);

  IPDE_App* GetApp() const { return m_pApp; }
  int IsNotifying() const { return m_bNotifying; }
  int CountFillers() const { return static_cast<int>(m_Fillers.size()); }

 private:
  // Keeps fillers removed while a call into them may still be on the stack
  // until the outermost call returns.
  class CallScope;

  void EndEditBeforeUndo(IPDE_PEDocument* pDoc);
  // The widget's existing filler, when there is one, takes the event.
  void RouteToFiller(CReader_Annot* pAnnot, void (IPDE_AnnotFiller::*operation)(CReader_Annot*));
  // The focus widget of the document and its filler, when the selection
  // object (null: not asked) is that widget.
  CFFL_FormFiller* FocusFiller(IPDE_PEDocument* pDoc, void* pSelection, bool bCheckSelection);
  // Runs a widget action of trigger 0 to 3; false when the widget was gone
  // afterwards.
  bool RunWidgetAction(CBF_Widget* pWidget, IPDE_PageView* pPageView, int nTrigger, bool& bAppearanceChanged);
  static int RestoresEditing(CFFL_FormFiller* pFiller, IPDE_PageView* pPageView, CBF_Widget* pWidget, int nValueAge);
  // Draws the focused widget's open control again over a widget drawn
  // after it, where the two meet.
  void RedrawFocusOver(IPDE_PageView* pPageView, HDC hDC, CBF_Widget* pWidget, CFX_RenderDevice* pDevice,
                       const CFX_Matrix* pMatrix);
  // The key forwarded by the message hook.
  bool ForwardKey(QObject* pTarget, UINT nKey, UINT nFlags);
  void FillRecordKeys(FieldActionData& data);

  IPDE_App* m_pApp;
  std::map<CReader_Annot*, std::unique_ptr<CFFL_FormFiller>> m_Fillers;
  int m_bNotifying = 0;
  int m_nCallDepth = 0;
  std::vector<std::unique_ptr<CFFL_FormFiller>> m_Removed;
};

// Draws the focus rectangle (dotted, inverting) on the device.
void DrawFocusRect(CFX_RenderDevice* pDevice, const FX_RECT& rect);
