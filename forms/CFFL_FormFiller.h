#pragma once

// The base of the field fillers: one per form widget. It owns a windowless
// control per page view on which the widget is used, made from the
// widget's colours, border, font and flags and rebuilt when the widget's
// appearance changed since; converts between device, page and control
// space; passes mouse and key events on to the control; shows the widget's
// hover hint after the pointer rests 800 ms; and commits a changed control
// value through the keystroke, validate, calculate and format steps. It is
// the controls' provider: their window matrix, context-menu texts, and
// undo and redo through the application's undo service. The subclasses
// give the control of their field kind and its value handling.

#include <map>
#include <memory>
#include <vector>

#include "api/IPDE_AnnotFiller.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "text/controls/CPWL_TimerHandler.h"
#include "text/controls/IPWL_Provider.h"

class CBF_Widget;
class CFFL_IFormFiller;
class CPDE_AnnotEditInputMethod;
class CPWL_Edit;
class CPWL_EditCtrl;
class CPWL_Wnd;
class IPDE_App;
class IPDE_InputMethod;
class IPDE_PEDocument;
class IPDE_PageView;
struct CPWL_CreateParam;
struct FieldActionData;

// What every control of a filler carries as its attached data and hands
// back in the filler callbacks.
struct ControlAttachment {
  CBF_Widget* pWidget = nullptr;
  IPDE_PageView* pPageView = nullptr;
  int nAppearanceAge = 0;
  int nValueAge = 0;
};

class CFFL_FormFiller : public IPDE_AnnotFiller, public IPWL_Provider, public CPWL_TimerHandler {
 public:
  CFFL_FormFiller(IPDE_App* pApp, CBF_Widget* pWidget);
  ~CFFL_FormFiller() override;
  CFFL_FormFiller(const CFFL_FormFiller&) = delete;
  CFFL_FormFiller& operator=(const CFFL_FormFiller&) = delete;

  // IPDE_AnnotFiller:
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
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
  int OnSetFocus(CReader_Annot* pAnnot) override;
  int OnKillFocus(CReader_Annot* pAnnot) override;

  // The field filler's own operations.
  virtual int OnDrawInactive(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                             const CFX_Matrix* pMatrix, int nOption, int nOption2);
  virtual int OnKeyDown(CReader_Annot* pAnnot, UINT nKey, UINT nFlags);
  virtual int OnKeyUp(CReader_Annot* pAnnot, UINT nKey, UINT nFlags);
  virtual int OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags);
  // The Edit menu's commands act on the edit GetMenuEdit gives; without
  // one they answer 0 and do nothing.
  virtual int CanSelectAll(IPDE_PEDocument* pDoc);
  virtual int CanDelete(IPDE_PEDocument* pDoc);
  virtual int CanCopy(IPDE_PEDocument* pDoc);
  virtual int CanCut(IPDE_PEDocument* pDoc);
  virtual int CanPaste(IPDE_PEDocument* pDoc);
  virtual void DoSelectAll(IPDE_PEDocument* pDoc);
  virtual void DoDelete(IPDE_PEDocument* pDoc);
  virtual void DoCopy(IPDE_PEDocument* pDoc);
  virtual void DoCut(IPDE_PEDocument* pDoc);
  virtual void DoPaste(IPDE_PEDocument* pDoc);
  virtual void ClearSelection(IPDE_PEDocument* pDoc);
  // The edit the Edit menu works on; none for the base.
  virtual CPWL_Edit* GetMenuEdit(IPDE_PEDocument* pDoc) { (void)pDoc; return nullptr; }
  virtual void FillEventData(IPDE_PageView* pPageView, int nTrigger, FieldActionData& data) {
    (void)pPageView; (void)nTrigger; (void)data;
  }
  // A keystroke (12) the script accepted: the typing edit takes the
  // focus, selects selStart to selEnd and puts the change in its place.
  virtual void ApplyEventData(IPDE_PageView* pPageView, int nTrigger, const FieldActionData& data);
  virtual void SaveEditState(IPDE_PageView* pPageView) { (void)pPageView; }
  virtual void RestoreEditState(IPDE_PageView* pPageView) { (void)pPageView; }
  // The control rebuilt from the field (with bRestore, from the editing
  // state of the old one); the base keeps the existing control.
  virtual CPWL_Wnd* ResetControl(IPDE_PageView* pPageView, int bRestore);
  virtual void OnListSelectionChanged(int& bExit) { (void)bExit; }
  virtual int IsValueChanged(IPDE_PageView* pPageView) { (void)pPageView; return 0; }
  virtual void WriteValue(IPDE_PageView* pPageView) { (void)pPageView; }
  // The typing edit is full.
  virtual int IsFieldFull(IPDE_PageView* pPageView);
  // The edit that takes typing on the page view (text fields, combo boxes);
  // none for the base.
  virtual CPWL_Edit* GetTypingEdit(IPDE_PageView* pPageView) { (void)pPageView; return nullptr; }
  virtual void BuildCreateParams(CPWL_CreateParam& cp);
  virtual CPWL_Wnd* CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) = 0;
  virtual FX_RECT GetFocusDeviceRect(IPDE_PageView* pPageView);
  // The open control keeps the page window's arrow keys (text, lists).
  virtual bool KeepsPageKeys() const { return false; }

  CPWL_Wnd* GetControl(IPDE_PageView* pPageView, bool bCreate);
  void DestroyControl(IPDE_PageView* pPageView);
  void DestroyAllControls();
  void EndControl(IPDE_PageView* pPageView, bool bDestroy);
  // Always 1; a rejected value rebuilds the control from the field.
  int CommitValue(IPDE_PageView* pPageView);
  IPDE_PageView* GetCurPageView();
  void MarkDocumentModified();
  int IsActive() const { return m_bActive; }
  void SetActive(int bActive) { m_bActive = bActive; }
  CBF_Widget* GetWidget() const { return m_pWidget; }
  IPDE_App* GetApp() const { return m_pApp; }
  // The widget's document; null once the document is closed.
  IPDE_PEDocument* GetDocument() const;
  bool HasControl(IPDE_PageView* pPageView) const { return m_Controls.count(pPageView) != 0; }

  // Geometry: control space (the widget's rectangle unrotated, origin 0)
  // to page space, and on to the page view's device pixels.
  CFX_Matrix GetWidgetMatrix();
  CFX_FloatRect GetControlRect();
  CFX_FloatRect ControlToPageRect(const CFX_FloatRect& rect);
  CFX_PointF PageToControlPoint(const CFX_PointF& point);
  CFX_PointF DeviceToControlPoint(IPDE_PageView* pPageView, const PDE_Point& point);
  FX_RECT PageToDeviceRect(IPDE_PageView* pPageView, const CFX_FloatRect& rect);
  // Repaints the widget's view box in the page view's window.
  void InvalidateViewBox(IPDE_PageView* pPageView, bool bErase);

  // IPWL_Provider:
  CFX_Matrix GetWindowMatrix(void* pAttachedData) override;
  CFX_WideString LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) override;
  bool IsDirectionMenuEnabled() override { return false; }
  bool CanUndo(CPWL_Wnd* pWnd) override;
  bool CanRedo(CPWL_Wnd* pWnd) override;
  void Undo(CPWL_Wnd* pWnd) override;
  void Redo(CPWL_Wnd* pWnd) override;

  // CPWL_TimerHandler: the hover hint.
  void TimerProc() override;
  IPDE_PlatformHandler* GetSystemHandler() const override;

  // Lives as long as the filler: callers that call into a control test it
  // afterwards before they touch the filler again.
  std::weak_ptr<int> GetAliveToken() const { return m_pAlive; }

 protected:
  CFFL_IFormFiller* GetFormFiller();
  // The page view the Edit menu works on: the focus annotation's in the
  // active view, else the active view's current page view.
  IPDE_PageView* GetEditPageView(IPDE_PEDocument* pDoc);
  // A keystroke's record from the typing edit: fieldFull and value, and
  // the change emptied when the edit is full. False without edit.
  bool FillTypingData(IPDE_PageView* pPageView, FieldActionData& data);
  // Saves the editing state (with bRestore), destroys the control and
  // makes a new one from the saved state or from the field; repaints the
  // field's widgets.
  CPWL_Wnd* RebuildControl(IPDE_PageView* pPageView, int bRestore);
  // An edit control took or lost the keyboard focus (text fields and
  // combo boxes): input method, edit undo, typing steps.
  void OnEditFocusSet(CPWL_Wnd* pWnd);
  void OnEditFocusKilled(CPWL_Wnd* pWnd);
  void AddEditUndoItem(CPWL_Edit* pEdit);
  void StopHint();

  IPDE_App* m_pApp;
  CBF_Widget* m_pWidget;
  IPDE_PEDocument* m_pDocument;
  int m_bActive = 0;
  std::map<IPDE_PageView*, CPWL_Wnd*> m_Controls;
  PDE_Point m_LastPoint;

 private:
  std::vector<std::unique_ptr<CPDE_AnnotEditInputMethod>> m_InputMethods;
  IPDE_InputMethod* m_pInputMethod = nullptr;
  int m_nEditUndoId = 0;
  std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};

// The setting "ContentEditor\Editing" "MPDirection" (the language's
// direction by default): new edits and lists run right to left.
bool IsDirectionSettingRTL(IPDE_App* pApp);
