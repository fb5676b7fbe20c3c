#pragma once

// The window of a module toolbar: a QToolBar in its frame's QMainWindow.
// Its object name is the toolbar's name, so the main window's saved state
// and the toolbar names agree. Each button is one action of the bar (a plain
// action, or a widget action for edit boxes, combo boxes and menu buttons)
// whose data is the command id; a triggered button sends WM_COMMAND to the
// bar's command target. The customize button ("ToolBar Options") stays last
// and opens a menu that shows or hides the named buttons.

#include <QPointer>
#include <QToolBar>

#include <memory>

#include "api/pde_types.h"
#include "platform/ui/win_ui_types.h"

class QToolButton;
class CPE_MiniFrame;
class CPE_ToolBarImpl;
class ToolbarImageList;

// Bar style bits of the toolbar windows.
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_GRIPPER = 0x400000;
// What AddDefaultStyles adds: gripper, tooltips, fly-by, dynamic size.
constexpr DWORD kDefaultBarStyles = 0x400034;

class CPE_ToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CPE_ToolBar(CPE_ToolBarImpl* pOwner = nullptr);
  ~CPE_ToolBar() override;

  CPE_ToolBarImpl* GetOwner() const { return m_pOwner; }
  void SetOwner(CPE_ToolBarImpl* pOwner) { m_pOwner = pOwner; }
  int GetControlId() const { return m_nControlId; }
  void SetControlId(int nId) { m_nControlId = nId; }

  // Bar style (CBRS_ bits): without the gripper the user cannot move it.
  DWORD GetBarStyle() const { return m_dwBarStyle; }
  void SetBarStyle(DWORD dwStyle);

  // A locked bar (drop-down toolbars) keeps images of its own.
  bool IsLocked() const { return m_bLocked; }
  void SetLocked(bool bLocked) { m_bLocked = bLocked; }
  ToolbarImageList& Images();
  int GetFirstImage() const { return m_nFirstImage; }
  void SetFirstImage(int nIndex) { m_nFirstImage = nIndex; }

  // The window that receives the bar's commands (the frame by default).
  HWND GetCommandTarget() const { return m_hCommandTarget; }
  void SetCommandTarget(HWND hWnd) { m_hCommandTarget = hWnd; }
  LRESULT SendCommand(int nCmdId);

  // The customize button with its tooltip text.
  void EnableCustomizeButton(const QString& text);
  QAction* GetCustomizeAction() const { return m_pCustomizeAction; }

  // Set when the bar waits for its first placement as a floating bar.
  bool NeedsPlacement() const { return m_bNeedsPlacement; }
  void SetNeedsPlacement(bool bNeeds) { m_bNeedsPlacement = bNeeds; }
  // Marked when the layout reset switched its buttons to images only.
  bool IsImageOnlyMarked() const { return m_bImageOnly; }
  void SetImageOnlyMarked(bool bMarked) { m_bImageOnly = bMarked; }

  // Floating: the bar becomes a small tool window of its own at that
  // screen point, sized to show every control below its caption; docking
  // puts it back where it was in its frame. A floating bar keeps its place
  // relative to its frame window: it moves when the frame moves or is
  // resized, and stays inside the frame where it fits.
  bool IsFloatingBar() const { return isWindow(); }
  void FloatAt(const QPoint& topLeft);
  void Dock();
  // Placing a floating bar moves its window; docked bars are placed by
  // their main window.
  void PlaceAt(const QRect& rect);
  // A floating bar shown over that screen area (what is being typed into)
  // moves above it, or below it where there is no room above, inside its
  // frame and keeping its left edge; it keeps that place as one the user
  // chose. True when it moved.
  bool KeepClearOf(const QRect& area);

  // The actions that stand for buttons, in order (not the customize one).
  QList<QAction*> ButtonActions() const;
  // Inserts before the button at that position (-1 or past the end: last).
  void InsertButtonAction(QAction* pAction, int nPos);
  // Puts the new action where the old one is and deletes the old one.
  void ReplaceButtonAction(QAction* pOld, QAction* pNew);
  // The same with a widget: returns the widget's action.
  QAction* ReplaceButtonWithWidget(QAction* pOld, QWidget* pWidget);
  // The tool button that shows an action, null for widget actions.
  QToolButton* ButtonOf(QAction* pAction) const;

  void AdjustLayout();
  // The caption of the floating bar (null while it was never floated).
  CPE_MiniFrame* GetMiniFrame() const { return m_pMiniFrame; }

 protected:
  void contextMenuEvent(QContextMenuEvent* pEvent) override;
  bool event(QEvent* pEvent) override;
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  void KeepButtonsUnderCaption();
  // Grows a floating bar to hold its caption and every control.
  void FitToControls();
  // The frame window the floating bar belongs to (its parent's window).
  QWidget* FrameWindow() const;
  // Moves a floating bar to its place relative to the frame, inside it.
  void FollowFrame();
  void OnActionTriggered(QAction* pAction);
  void FillCustomizeMenu();
  QAction* BeforeForPosition(int nPos) const;

  CPE_ToolBarImpl* m_pOwner;
  int m_nControlId = 0;
  DWORD m_dwBarStyle = 0;
  bool m_bLocked = false;
  int m_nFirstImage = -1;
  HWND m_hCommandTarget = nullptr;
  QPointer<QAction> m_pCustomizeAction;
  bool m_bNeedsPlacement = false;
  bool m_bImageOnly = false;
  std::unique_ptr<ToolbarImageList> m_pOwnImages;
  CPE_MiniFrame* m_pMiniFrame = nullptr;
  // A floating bar's top left less its frame's (screen coordinates).
  QPoint m_FrameOffset;
  QPointer<QWidget> m_pWatchedFrame;
  bool m_bFollowing = false;
};
