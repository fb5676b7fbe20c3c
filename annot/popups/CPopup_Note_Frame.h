#pragma once

// The window of a popup note: a child widget of the page view hosting the
// note control (CPWL_Note). It places and clamps the note on the page,
// moves, sizes and closes it with the mouse, follows the page when the
// view scrolls, draws it translucent while not in use, feeds keys, wheel
// and input-method text to the note, keeps typing on the document's undo
// stack, and shows the rope to the annotation while the mouse rests on it.

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "annot/popups/CPopup_Note_Rope.h"
#include "api/IPDE_SelectionHandler.h"
#include "engine/graphics/CFX_Matrix.h"
#include "platform/win_window_types.h"
#include "text/controls/IPWL_Edit_Notify.h"
#include "text/controls/IPWL_FocusHandler.h"
#include "text/controls/IPWL_NoteNotify.h"
#include "text/controls/IPWL_Provider.h"

class CFX_DIBitmap;
class CPDE_AnnotEditInputMethod;
class CPDE_AnnotSpellCheck;
class CPopup_Note;
class CPopup_Note_Rope;
class CPWL_Note;
class IPDE_App;
class IPDE_InputMethod;
class IPDE_PEDocument;
class IPDE_PageView;
class IPWL_FontMap;
class IPWL_NoteItem;
class IReader_DataCollector;

// What the note control's hit test gives and a drag does.
enum PopupDragMode { kDragNone = 0, kDragMove = 1, kDragLeftBottom = 2, kDragRightBottom = 3, kDragClose = 4,
                     kDragOptions = 5 };

// "Annotation"/"PopupOpacity" (percent, default 70) as an alpha 0..255;
// 178 without a settings store.
int GetPopupOpacity(IPDE_App* pApp);

class CPopup_Note_Frame : public QWidget,
                          public IPWL_Provider,
                          public IPWL_NoteHandler,
                          public IPWL_FocusHandler,
                          public IPDE_SelectionHandler,
                          public IPWL_Edit_Notify {
 public:
  CPopup_Note_Frame(CPopup_Note* pOwner, IPDE_PageView* pPageView, IPWL_FontMap* pFontMap,
                    IPWL_NoteNotify* pNotify);
  ~CPopup_Note_Frame() override;

  // Makes the widget under the page view and the note control; false when
  // the page view has no widget.
  bool CreateNoteWindow();
  bool IsWindowCreated() const { return m_bCreated; }
  void DestroyNoteWindow();

  CPWL_Note* GetNote() const { return m_pNote.get(); }
  CPopup_Note_Rope* GetRope() const { return m_pRope.data(); }
  IPDE_PageView* GetPageView() const { return m_pPageView; }
  IPWL_NoteNotify* GetNotify() const { return m_pNotify; }

  void LoadUIStrings();
  // Placement in the page view's client pixels.
  // `bToTop`: the window also comes to the top of its siblings.
  void PlaceWindow(FX_RECT rect, bool bUpdatePagePos, bool bRepaintParent, bool bSkipUnchanged, bool bReport,
                   bool bClamp, bool bToTop = false);
  FX_RECT ClampToPage(FX_RECT rect) const;
  FX_RECT GetClientWindowRect() const;
  void ShowNote(bool bShow);
  void ActivateNote();
  void DeactivateNote(bool bClearSelection);
  void ShowRope(bool bShow);
  void ApplyOpacity();
  void SetNoteAlpha(int alpha);
  int GetNoteAlpha() const;
  void SetOwnerValue(int bEnable);
  int GetOwnerValue() const { return m_bNotify; }
  void SetUseOpacity(int bUse) { m_bUseOpacity = bUse; }
  void SetAnchor(float x, float y) { m_AnchorX = x; m_AnchorY = y; }
  POINT GetAnchorDevice() const;
  void FollowPage();
  void InvalidateInParent();
  bool IsActive() const { return m_bActive; }
  int GetDragMode() const { return m_nDragMode; }
  // Whether a left-button press on the note has not been released yet.
  bool IsButtonHeld() const;
  // The left button's release at a screen point (and the same point in
  // this window): a move or resize places the note, a press on the close
  // box released over it again hides the note, and the note control gets
  // the release.
  void FinishDrag(const QPoint& globalPos, const QPointF& localPos);
  // The client area drawn into a white bitmap (the caller owns it).
  CFX_DIBitmap* RenderToBitmap();
  // Control-space rectangle to client pixels of this window.
  FX_RECT ControlToWindow(const CFX_FloatRect& rect) const;
  IPDE_PEDocument* GetDocument() const;
  IPDE_App* GetApp() const { return m_pApp; }

  // IPWL_Provider.
  CFX_Matrix GetWindowMatrix(void* pAttachedData) override;
  CFX_WideString LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) override;
  bool CanUndo(CPWL_Wnd* pWnd) override;
  bool CanRedo(CPWL_Wnd* pWnd) override;
  void Undo(CPWL_Wnd* pWnd) override;
  void Redo(CPWL_Wnd* pWnd) override;
  // IPWL_NoteHandler.
  void OnSetBkColor(const PWL_Color& color) override;
  // IPWL_FocusHandler.
  void OnSetFocus(CPWL_Wnd* pWnd) override;
  void OnKillFocus(CPWL_Wnd* pWnd) override;
  // IPDE_SelectionHandler.
  CFX_ByteString& GetType(CFX_ByteString& type) override;
  int CanCopy(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoCopy(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanCut(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoCut(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanPaste(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoPaste(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanDelete(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoDelete(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanSelectAll(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoSelectAll(IPDE_PEDocument* pDoc, void* pSelection) override;
  int ClearSelection(IPDE_PEDocument* pDoc, void* pSelection) override;
  void ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int nFlag) override;
  // IPWL_Edit_Notify.
  void OnBeginEditGroup(CPWL_Edit* pEdit) override;
  void OnEndEditGroup(CPWL_Edit* pEdit) override;
  void OnAddUndo(CPWL_Edit* pEdit) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  CFX_PointF ToControl(const QPointF& point) const;
  FX_RECT DragRect(const QPoint& globalPos) const;
  CPWL_Edit* FocusedEdit() const;
  void SizeNoteToWindow();
  // The undo service's end-of-editing call (the number names the frame).
  static void OnEndEditUndo(intptr_t nData);
  // What the window does when it loses the keyboard focus: an active note
  // is deactivated and the frame stops handling the selection.
  void LoseWindowFocus();
  static void ReportEdits(IReader_DataCollector* pCollector, IPWL_NoteItem* pItem, int depth);

  CPopup_Note* m_pOwner;
  std::unique_ptr<CPWL_Note> m_pNote;
  IPWL_FontMap* m_pFontMap;
  IPDE_InputMethod* m_pInputMethod = nullptr;
  std::unique_ptr<CPDE_AnnotSpellCheck> m_pSpellCheck;
  float m_AnchorX = 0;
  float m_AnchorY = 0;
  IPWL_NoteNotify* m_pNotify;
  IPDE_App* m_pApp = nullptr;
  IPDE_PageView* m_pPageView;
  float m_PagePosX = 0;
  float m_PagePosY = 0;
  bool m_bCreated = false;
  int m_nDragMode = kDragNone;
  QPoint m_PressGlobal;
  FX_RECT m_PressRect;  // client pixels of the parent
  bool m_bFirstMoveDone = false;
  // A child of the page view, deleted with the frame or by the view.
  QPointer<CPopup_Note_Rope> m_pRope;
  int m_bNotify = 0;
  int m_bUseOpacity = 1;
  bool m_bActive = false;
  std::vector<std::unique_ptr<CPDE_AnnotEditInputMethod>> m_InputMethods;
  IPWL_NoteItem* m_pLastFocusedItem = nullptr;
  int m_nSelStart = -1;
  int m_nSelEnd = -1;
  int m_nEditUndoId = 0;
  bool m_bSelectionRegistered = false;
};
