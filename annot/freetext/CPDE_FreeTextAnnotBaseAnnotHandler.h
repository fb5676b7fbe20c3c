#pragma once

// The kind handlers of free text: typewriter ("FreeTextSelectHandler_TW"),
// text box ("..._TB") and call-out ("..._CO"), each the document's
// selection handler while its in-place editor is open. The base opens the
// editor on an annotation (BeginEdit), routes mouse, keys and clipboard
// commands to it, keeps the page repainted while the text grows, and
// closes it: EndEdit writes the text back as one "Typing" step, CancelEdit
// drops it. Escape and Ctrl+Enter end the edit and keep the text with the
// annotation selected. The kinds draw the annotation, its frame and grips.

#include <memory>

#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_UndoItem.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"
#include "platform/win_window_types.h"
#include "text/controls/IPWL_Edit_Notify.h"

class CFX_RenderDevice;
class CPDE_FreeTextAnnot;
class CPDE_FreeTextAnnotEdit;
class CPDE_FreeTextAnnotEditEx;
class CPDE_FreeTextAnnotModule;
class CPDE_FreeTextAnnotFormatToolsNotify;
class CPDE_FreeTextAnnotPropertyTools_Notify;
class IPDE_PropertyToolsNotify;
class IPDE_App;
class IPDE_PEDocument;
class IPDE_PageView;

// Typing inside the editor, on the document's edit-undo stack.
class CPDE_FreeTextAnnotEdit_Undo : public IPDE_UndoItem {
 public:
  explicit CPDE_FreeTextAnnotEdit_Undo(CPDE_FreeTextAnnotEditEx* pEdit) : m_pEdit(pEdit) {}
  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return u"Typing"; }

 private:
  CPDE_FreeTextAnnotEditEx* m_pEdit;
};

class CPDE_FreeTextAnnotBaseAnnotHandler : public IPDE_SelectionHandler, public IPWL_Edit_Notify {
 public:
  CPDE_FreeTextAnnotBaseAnnotHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule);
  ~CPDE_FreeTextAnnotBaseAnnotHandler() override;
  CPDE_FreeTextAnnotBaseAnnotHandler(const CPDE_FreeTextAnnotBaseAnnotHandler&) = delete;
  CPDE_FreeTextAnnotBaseAnnotHandler& operator=(const CPDE_FreeTextAnnotBaseAnnotHandler&) = delete;

  // IPDE_SelectionHandler: clipboard, keys and characters to the editor.
  int CanCopy(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoCopy(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanCut(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoCut(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanDelete(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoDelete(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanPaste(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoPaste(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanSelectAll(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoSelectAll(IPDE_PEDocument* pDoc, void* pSelection) override;
  int ClearSelection(IPDE_PEDocument* pDoc, void* pSelection) override;
  // Flag 1 ends the edit keeping the text, 0 cancels it.
  void ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int nFlag) override;
  int OnKeyDown(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) override;
  int OnKeyUp(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) override;
  int OnChar(IPDE_PEDocument* pDoc, void* pSelection, UINT nChar, UINT nFlags) override;
  int IsReserved10(IPDE_PEDocument*) override { return 0; }
  void* IsReserved17(IPDE_PEDocument*, void*, PDE_Value) override { return nullptr; }
  void* IsReserved18(IPDE_PEDocument*, void*, PDE_Value) override { return nullptr; }

  // IPWL_Edit_Notify.
  void OnContentChange(const CFX_FloatRect& rcContent) override;
  void OnAddUndo(CPWL_Edit* pEdit) override;

  // Kind behaviour.
  virtual FX_RECT GetViewBBox(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot);
  virtual void OnDraw(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, CFX_RenderDevice* pDevice,
                      const CFX_Matrix* pMatrix);
  int OnEditLButtonDown(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point);
  int OnEditLButtonUp(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point);
  int OnEditLButtonDblClk(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point);
  int OnEditMouseMove(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point);
  int OnEditRButtonDown(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point);
  int OnEditRButtonUp(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point);
  int OnEditRButtonDblClk(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point);
  int OnEditMouseWheel(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, short zDelta, const PDE_Point& point);
  virtual void OnMouseEnter(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot) { (void)pPageView; (void)pAnnot; }
  virtual void OnMouseExit(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot) { (void)pPageView; (void)pAnnot; }

  // Grips of a selected annotation (device pixels): 1 the body, 2 to 9 the
  // corners and edge middles from the top-left clockwise; 0 outside. A
  // call-out adds its line's points and its text box (Part of its handler).
  virtual int HitTestGrip(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point);
  // Whether the point (device pixels) hits the annotation: inside its view
  // box.
  virtual int HitTest(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point);
  // The colour of the selection frame and grips: the annotation's text
  // (and border) colour XOR 0xAAAAAA.
  static COLORREF FrameColor(CPDE_FreeTextAnnot* pAnnot);
  // The base annotation service's cursor kind for a grip code: resize
  // arrows for the box grips, the four-way move for a call-out's start
  // point and text box, the knee's axis for its knee, the arrow elsewhere.
  static int GripCursorKind(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip);
  // The cursor of the grip under the point (the arrow off the grips).
  void SetGripCursor(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point);
  // The eight grip squares of a device rectangle, numbered 2 to 9 from the
  // top-left corner clockwise.
  static void AddGripRects(const FX_RECT& rect, FX_RECT out[8]);
  // The rectangle (page space) a resize by grip from press to now gives:
  // the annotation's box for boxes and call-outs.
  CFX_FloatRect ResizedBox(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip, const PDE_Point& press,
                           const PDE_Point& now);
  virtual void OnResizing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip, const PDE_Point& press,
                          const PDE_Point& previous, const PDE_Point& now, int bFirst);
  // The resize as one undo step ("Change text box" ...).
  virtual void OnEndResize(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip, const PDE_Point& press,
                           const PDE_Point& now);
  // A resize released where it began.
  virtual void OnCancelResize(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot);

  // Opens the editor (bCreating: on an annotation a tool just made).
  virtual int BeginEdit(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int bUpdateFormatTools, int bVisible);
  // BeginEdit, then the device rectangle is repainted.
  int BeginEditAndRepaint(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int bUpdateFormatTools,
                          int bVisible, const FX_RECT& rect);
  int CanBeginEdit() const { return 1; }
  void EndEdit(int bLeaveFormatTools);
  // Moves a floating Format bar off the box being edited.
  void KeepFormatToolbarClear();
  void EndEditInDocument(IPDE_PEDocument* pDoc, int bLeaveFormatTools);
  void CancelEdit();

  bool IsEditing(CPDE_FreeTextAnnot* pAnnot) const;
  bool HasEditor() const { return m_pEditor != nullptr; }
  CPDE_FreeTextAnnotEdit* GetEditor() const { return m_pEditor.get(); }
  CPDE_FreeTextAnnotEdit* GetEditorFor(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot) const;
  IPDE_App* GetApp() const { return m_pApp; }
  CPDE_FreeTextAnnotModule* GetModule() const { return m_pModule; }
  void SetKeyboardMove(int bMoving) { m_bKeyboardMove = bMoving; }

  // Format changes of the format and property tools: text formats apply
  // to the open editor's selection (or typing format) and become the
  // defaults; border colour, fill and opacity change the edited
  // annotation, or without an editor every selected one, each as undo
  // steps.
  void SetFontName(const CFX_ByteString& name);
  void SetFontSize(float size);
  void SetTextColor(COLORREF color);
  void SetBold(int bBold);
  void SetItalic(int bItalic);
  void SetCharSpace(float space);
  void SetHorzScale(int nScale);
  void SetLineLeading(float leading);
  void SetScriptMode(int nMode);
  void SetStrikeout(int bOn);
  void SetUnderline(int bOn);
  void SetAlign(int nAlign);
  void SetWritingDirection(int nDirection);
  void SetBorderColor(COLORREF color);
  void SetFillColor(COLORREF color, int bNoFill);
  void SetOpacity(int nPercent);
  void SetBorderColorOfSelection(COLORREF color);
  void SetFillColorOfSelection(COLORREF color, int bNoFill);
  void SetOpacityOfSelection(int nPercent);
  // The annotation's format and the defaults into the format tools.
  void PushFormatToTools(CPDE_FreeTextAnnot* pAnnot);
  // The format notify becomes the format tools' notify, the property
  // notify the property tools' one.
  void AttachFormatTools();
  // Both notifies leave the tool bars when they are still theirs.
  void DetachTools();
  // A selected (not edited) annotation: its format goes into the format
  // tools, its opacity into the property tools, and changes made there come
  // back to the selection. Leaving the selection detaches the notifies.
  void FollowSelection(CPDE_FreeTextAnnot* pAnnot);
  void LeaveSelection();
  // After a change from the tool bars the page view has the keys again.
  void RefocusPageView();
  // The popup note is made anew at the annotation in every view, and a
  // shown Properties box shows the new values.
  void RefreshAnnotPanels(CPDE_FreeTextAnnot* pAnnot);
  // After a move: the note follows the annotation, and its hover mark is
  // kept only for the document's current annotation with its note open.
  void RepositionPopupAfterMove(CPDE_FreeTextAnnot* pAnnot, IPDE_PageView* pPageView);

 protected:
  // The selection type this kind sets while editing.
  virtual const char* SelectionType() const = 0;
  // The word the usage event names the kind with.
  virtual const char16_t* UsageWord() const { return u"Typewriter"; }
  void Invalidate(IPDE_PageView* pPageView, const FX_RECT& rect);
  // The annotation while its editor is open: the box drawn around the
  // growing text, then the text (a typewriter: its fill and a light frame).
  virtual void DrawEditing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, CPDE_FreeTextAnnotEdit* pEditor,
                           CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix);
  // A path of "m", "l", "c", "re" and "h" operators.
  static CFX_PathData PathFromOperators(const CFX_ByteString& ops);
  // Stroked in the annotation's line colour and width (dashed as its
  // border when asked), filled first when a fill is given.
  static void StrokePath(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, const CFX_PathData& path,
                         CPDE_FreeTextAnnot* pAnnot, bool bDash, const COLORREF* pFill);
  // The frame (or cloud) and fill of a box around the area (page space).
  static void DrawBoxWhileEditing(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, CPDE_FreeTextAnnot* pAnnot,
                                  const CFX_FloatRect& area);
  // A page rectangle in device pixels (normalised), and the annotation's
  // document.
  static FX_RECT ToDevice(IPDE_PageView* pPageView, const CFX_FloatRect& rect);
  static IPDE_PEDocument* DocumentOf(CPDE_FreeTextAnnot* pAnnot);
  CFX_FloatRect OuterRect();
  // The rich-text step of the text formats: true when the change applies
  // even with an equal value.
  bool RichTextStep();
  void AfterTextFormat();
  // A colour or opacity change as one undo step: `change` sets the value
  // (and the modification date), the step keeps the state before and
  // after. Of the edited annotation, and of a selected one shown in `pView`.
  template <typename UndoItem, typename Change>
  void ChangeEdited(CPDE_FreeTextAnnot* pAnnot, Change change);
  template <typename UndoItem, typename Change>
  void ChangeSelected(IPDE_PEDocument* pDoc, CPDE_FreeTextAnnot* pAnnot, IPDE_PageView* pView, Change change);

  IPDE_App* m_pApp;
  CPDE_FreeTextAnnotModule* m_pModule;
  std::unique_ptr<CPDE_FreeTextAnnotEdit> m_pEditor;
  CFX_FloatRect m_LastOuter;
  int m_bKeyboardMove = 0;
  std::unique_ptr<CPDE_FreeTextAnnotFormatToolsNotify> m_pFormatNotify;
  std::unique_ptr<CPDE_FreeTextAnnotPropertyTools_Notify> m_pPropertyNotify;
  // The property tools' notify before ours, given back when ours leaves.
  IPDE_PropertyToolsNotify* m_pPrevPropertyNotify = nullptr;
};

// An arrow key pressed at the end of a typewriter's text moves the
// typewriter (a nudge of the selected annotation); on its release typing
// goes on at the same place.
class CPDE_FreeTextAnnotTWAnnotHandler : public CPDE_FreeTextAnnotBaseAnnotHandler {
 public:
  using CPDE_FreeTextAnnotBaseAnnotHandler::CPDE_FreeTextAnnotBaseAnnotHandler;
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = SelectionType(); }
  int OnKeyDown(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) override;
  int OnKeyUp(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) override;

 protected:
  const char* SelectionType() const override { return "FreeTextSelectHandler_TW"; }
};

class CPDE_FreeTextAnnotTBAnnotHandler : public CPDE_FreeTextAnnotBaseAnnotHandler {
 public:
  using CPDE_FreeTextAnnotBaseAnnotHandler::CPDE_FreeTextAnnotBaseAnnotHandler;
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = SelectionType(); }

 protected:
  void DrawEditing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, CPDE_FreeTextAnnotEdit* pEditor,
                   CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override;
  const char* SelectionType() const override { return "FreeTextSelectHandler_TB"; }
  const char16_t* UsageWord() const override { return u"Textbox"; }
};

// Call-outs: the text box and the line hit, sixteen grips (box edges, the
// line's start point, the knee by the side it lies on, the text box alone),
// each drag one "Change text callout" step kept on the page; the line is
// drawn to the growing box while typing.
class CPDE_FreeTextAnnotCOAnnotHandler : public CPDE_FreeTextAnnotBaseAnnotHandler {
 public:
  using CPDE_FreeTextAnnotBaseAnnotHandler::CPDE_FreeTextAnnotBaseAnnotHandler;
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = SelectionType(); }
  int BeginEdit(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int bUpdateFormatTools, int bVisible) override;
  FX_RECT GetViewBBox(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot) override;
  int HitTest(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point) override;
  int HitTestGrip(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, const PDE_Point& point) override;
  void OnResizing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip, const PDE_Point& press,
                  const PDE_Point& previous, const PDE_Point& now, int bFirst) override;
  void OnEndResize(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip, const PDE_Point& press,
                   const PDE_Point& now) override;
  void OnCancelResize(IPDE_PageView*, CPDE_FreeTextAnnot*) override {}
  void DrawEditing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, CPDE_FreeTextAnnotEdit* pEditor,
                   CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override;

  // The line and text box a drag by grip from press to the point gives
  // (page space); false for a grip that changes nothing.
  struct Shape {
    CFX_FloatRect box;
    CFX_PointF start;
    CFX_PointF knee;
    CFX_PointF end;
  };
  bool ShapeAt(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip, const PDE_Point& press,
               const PDE_Point& point, Shape& shape);
  // The page's area in the view that keeps the dragged part on the page:
  // kind 0 the text box, 1 the start point (at that point), 2 the knee.
  FX_RECT CalloutDragBounds(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nKind, const PDE_Point& point);
  // The text box becomes the annotation's: "Rect" around it and its line,
  // "RD" the distances between them.
  static void SetCalloutTextBox(CPDE_FreeTextAnnot* pAnnot, const CFX_FloatRect& box);
  float GetJoinMargin() const { return m_fJoinMargin; }

 protected:
  const char* SelectionType() const override { return "FreeTextSelectHandler_CO"; }
  const char16_t* UsageWord() const override { return u"Callout"; }

 private:
  // The knee's distance from the box as the line has it now.
  void TakeJoinMargin(CPDE_FreeTextAnnot* pAnnot);

  float m_fJoinMargin = 0;
  CPDE_FreeTextAnnot* m_pMarginOf = nullptr;
};
