#pragma once

// Floating frames of bars and panes. A floating QToolBar or QDockWidget
// gets one of these as its caption: the caption text drawn between the
// caption buttons (raised 3 px), the close button first, and a translucent
// window (opacity 150 of 255) while the frame is dragged, where the display
// composites and has more than 8 bits per pixel.
//
// `CPE_MultiMiniFrame` floats docking panes and adds the docking rules of
// the program: what a double-click on the caption does, where a dragged
// frame may dock, and which drops of another floating frame it takes in.
// The rules are pure functions (below), applied to a QMainWindow through
// addDockWidget / splitDockWidget / tabifyDockWidget.

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <vector>

class CPE_CloseButton;
class QDockWidget;
class QMainWindow;

// ---- Docking rules ----------------------------------------------------------

// Edges of a frame, numbered as the docking markers number their sides.
enum class DockEdge { None = -1, Left = 0, Top = 1, Right = 2, Bottom = 3 };

// A floating frame is released (or double-clicked) over a frame.
struct DockRequest {
  DockEdge edgeUnderCursor = DockEdge::None;  // the dock manager's edge at the cursor
  bool immediate = false;          // immediate docking (else standard)
  bool typeDefined = true;         // an undefined docking type docks nothing
  bool targetBar = false;          // a target bar was given
  bool targetAcceptsBars = true;   // ... and it takes attached bars
  bool targetIsNavTabBar = false;  // ... and it is a navigation tab bar
  bool frameHoldsOtherBars = false;   // the frame holds a bar that is not a nav tab bar
  bool frameHoldsNavTabBar = false;
  // A navigation tab bar with at least one tab is docked along each edge.
  bool tabBarDockedAt[4] = {false, false, false, false};
  bool ownerIsDocFrame = false;        // the owner has a navigation panel manager
  bool dockedHorzTabBar = false;       // its manager finds a docked horizontal tab bar
};

enum class DockAction {
  None,                // nothing is docked
  Platform,            // the toolkit's own docking, unchanged
  AttachAsTabs,        // every bar of the frame becomes a tab of the target
  NewRowOuter,         // a new row at the outer side of the edge
  NewRowInner,         // a new row innermost (next to the document area)
  MergeThenNewRowInner // panes move into the docked tab bar first (left edge)
};

struct DockDecision {
  DockAction action = DockAction::None;
  DockEdge edge = DockEdge::None;
};

DockDecision DecideDocking(const DockRequest& request);

// One mouse move while a floating pane frame is dragged with immediate
// (smart) docking: which side is highlighted and whether the drag outline
// moves instead of the frame.
struct DragMoveInput {
  bool hasDockManager = true;
  DockEdge nearEdge = DockEdge::None;  // the owner frame's outer edge near the cursor
  bool mayDockLeft = true;
  bool mayDockRight = true;
  bool barIsNavPanelBar = false;       // the dragged bar is a navigation panel bar
  bool ownerHasNavPanelMgr = false;
  bool navTabBarDocked = false;        // the manager reports a docked navigation tab bar
  bool smartDocking = true;
  bool ctrlHeld = false;
  int previousSide = -1;               // -1 none, else DockEdge value
};

struct DragMoveResult {
  int side = -1;             // highlighted side after this move
  bool highlighted = false;  // this move is handled as highlighted
  bool moveOutline = false;  // the outline moves, the frame stays
};

DragMoveResult DecideDragMove(const DragMoveInput& input);

// A double-click on a floating pane frame's caption.
enum class CaptionDoubleClick {
  Default,        // on a caption button: the button's own handling
  RedockTabBar,   // the navigation panel manager docks the tab bar back
  DockRight,      // the navigation panel bar docks at the owner's right edge
  Nothing
};

CaptionDoubleClick DecideCaptionDoubleClick(bool onButton, bool holdsNavTabBar, bool hasNavPanelMgr,
                                            bool holdsNavPanelBar);

// Where another floating frame was dropped on a pane of this one.
enum class DropArea { Elsewhere, Caption, TabArea };
// Only drops on a caption or a tab area are taken in (as tabs).
bool AcceptsFloatingFrameDrop(DropArea area);

// Takes a floating pane dropped on `target` in as a tab when the drop was on
// the target's caption or tab area; anything else leaves both as they were.
bool TakeInFloatingPane(QMainWindow* window, QDockWidget* target, QDockWidget* dropped, DropArea area);

// Translucent dragging needs compositing and more than 8 bits per pixel.
bool UseTranslucentDrag(bool compositing, int bitsPerPixel);
constexpr double kDragOpacity = 150.0 / 255.0;

// Applies a decision to a main window: the dragged pane (and, for tab
// attachments, the target) are placed through addDockWidget,
// splitDockWidget or tabifyDockWidget. Returns false when nothing docked.
bool ApplyDocking(QMainWindow* window, QDockWidget* pane, const DockDecision& decision,
                  QDockWidget* target = nullptr);

// ---- Frames -----------------------------------------------------------------

class CPE_MiniFrame : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCaptionHeight = 22;
  static constexpr int kCloseHitCode = 19;

  // The caption of `bar` (a QToolBar or QDockWidget) while it floats.
  explicit CPE_MiniFrame(QWidget* bar);
  ~CPE_MiniFrame() override;

  QWidget* GetBar() const { return m_pBar; }
  // Adds a caption button of a hit code: the close button is made once and
  // put first; other kinds are left to the toolkit (0).
  int AddCaptionButton(int nHitCode);
  CPE_CloseButton* GetCloseButton() const { return m_pClose; }
  const std::vector<QToolButton*>& GetCaptionButtons() const { return m_Buttons; }
  QString GetCaptionText() const;
  // The rectangle the caption text is drawn in: between the buttons, 2 px
  // in from both, raised 3 px.
  QRect CaptionTextRect() const;

  // Dragging: the frame turns translucent while dragged.
  void BeginDrag();
  void EndDrag();
  bool IsDragging() const { return m_bDragging; }
  // Overrides what the display reports (tests; 0 = ask the screen).
  static void SetDisplayOverride(int compositing, int bitsPerPixel);

  // A floating bar that is a window of its own (not a QDockWidget): the
  // caption sits over its top `kCaptionHeight` pixels (the bar keeps that
  // room free with its contents margin), moves the window when dragged and
  // runs this on a double-click (docking the bar back).
  std::function<void()> m_DockBack;
  // A floating dock widget with the toolkit's moving turned off is moved by
  // the caption as well (the navigation tab bar).
  bool m_bMovesDockWindow = false;
  // Runs at each move of a drag of the caption, with the cursor's screen
  // position and the keys held; while it answers true (a docking place is
  // shown) the frame stays where it is.
  std::function<bool(const QPoint& globalPos, Qt::KeyboardModifiers keys)> m_DragMoved;
  // Runs when a drag of the caption ends, with the cursor's screen position
  // (the owner may dock the bar there).
  std::function<void(const QPoint& globalPos)> m_DragEnded;
  // Runs instead of closing the bar when the close button is clicked.
  std::function<void()> m_OnClose;
  // Whether the caption moves the bar's window itself.
  bool MovesWindowItself() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A double-click on the caption (not on a button). Floating single bars
  // keep the toolkit's behaviour.
  virtual void OnCaptionDoubleClick();
  void AddButton(QToolButton* button, bool first);
  QToolButton* ButtonAt(const QPoint& point) const;
  // The buttons stand at the right edge, the first one rightmost.
  void LayoutButtons();

  QPointer<QWidget> m_pBar;
  CPE_CloseButton* m_pClose = nullptr;
  std::vector<QToolButton*> m_Buttons;
  bool m_bDragging = false;
  bool m_bPressed = false;
  QPoint m_PressPos;
  QPoint m_WindowPos;
};

class CPE_MultiMiniFrame : public CPE_MiniFrame {
  Q_OBJECT

 public:
  explicit CPE_MultiMiniFrame(QWidget* bar);

  // What the owner frame offers the double-click rules: redocking the
  // navigation tab bar through its panel manager, and docking a panel bar
  // at the right edge. Unset hooks mean "no such manager".
  std::function<bool()> m_RedockTabBar;
  std::function<bool()> m_DockRight;
  bool m_bHoldsNavTabBar = false;
  bool m_bHoldsNavPanelBar = false;

  // The last double-click's decision (for the owner and tests).
  CaptionDoubleClick LastDoubleClick() const { return m_LastDoubleClick; }

 protected:
  void OnCaptionDoubleClick() override;

 private:
  CaptionDoubleClick m_LastDoubleClick = CaptionDoubleClick::Nothing;
};
