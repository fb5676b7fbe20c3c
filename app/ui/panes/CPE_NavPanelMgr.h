#pragma once

// The navigation-panel manager of a document frame: it holds one docking
// panel bar per panel, tabbed together in one tabbed bar at the frame's left
// edge with a divider beside it (or floating in a window of its own), and
// remembers the width the user chose for the next frame. It answers the
// panel commands (show/hide all, reset, one command per panel) and keeps the
// panel layout per user (settings store) and per file (view history).

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/panes/CPE_TabControlBar.h"

#include "api/IReader_FrameWnd.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CCmdUI;
class QMenu;
struct CPE_HistoryPane;

class CPE_NavPanelMgr : public IReader_NavPanelMgr {
 public:
  // Commands of the panels.
  static constexpr UINT kCmdTogglePanels = 3179;
  static constexpr UINT kCmdResetPanels = 3180;
  static constexpr UINT kFirstPanelCmd = 45401;
  static constexpr UINT kLastPanelCmd = 45700;
  // The context menu of the tabbed bar.
  static constexpr UINT kPanelMenu = 3188;

  CPE_NavPanelMgr();
  ~CPE_NavPanelMgr() override;

  void SetOwnerFrame(QWidget* pFrame) { m_pOwnerFrame = pFrame; }
  QWidget* GetOwnerFrame() const { return m_pOwnerFrame; }
  // The left dock area of the frame, where the bars go.
  void SetDockArea(QWidget* pArea) { m_pDockArea = pArea; }
  QWidget* GetDockArea() const { return m_pDockArea; }
  // Makes the frame's panels (lifting the suppression of a frame that never
  // had panels calls it).
  void SetPanelCreator(std::function<void()> create) { m_CreatePanels = std::move(create); }

  // A bar for the panel (its content window becomes the bar's content);
  // placed into the tabbed bar by Attach.
  CPE_DockControlBar* AddPanel(const PanelBarInfo& info, QWidget* pContent);
  // A new, still empty bar with the title as caption (the parent of the
  // panel window a handler makes for it), appended to the bars.
  CPE_DockControlBar* CreatePanelBar(const CFX_WideString& title);
  // Gives the bar at the index the panel's description; the panel window's
  // view becomes the bar's content.
  void SetupPanel(const PanelBarInfo& info, int index);
  // Drops a bar whose panel could not be made (before Attach).
  void RemovePanelBar(CPE_DockControlBar* pBar);
  CPE_DockControlBar* GetPanelBar(int index);
  CPE_DockControlBar* GetPanelAt(int index) { return GetPanelBar(index); }
  int CountPanelBars() const { return static_cast<int>(m_Bars.size()); }
  // By registered name, or by the names the show/hide commands use.
  CPE_DockControlBar* FindPanel(const CFX_ByteString& name);
  CPE_TabControlBar* GetTabbedBar() const { return m_pTabbedBar; }

  // Puts every panel back into one collapsed tabbed bar docked at the left,
  // in panel order; panels the user closed stay closed ("Reset All Panels").
  void TabPanels();
  // The width chosen last in any frame (0 when never chosen), and the
  // height for panels docked at the top or bottom (180 below 50).
  static int GetPanelWidth();
  static void SetPanelWidth(int nWidth);
  static int GetPanelHeight();
  static void SetPanelHeight(int nHeight);
  // This frame's panel width.
  int GetFramePanelWidth() const { return m_nPanelWidth; }

  // Writes every bar's state to the settings store; with collect, also
  // keeps the states for the file's history entry.
  void SaveState(int bCollect);
  // Holds the writes the bars make by themselves (on resizes and changes of
  // state), as a document window does while it is built: its layout settles
  // several times before its first page shows. Letting go writes the state
  // once when a write was held. SaveState writes, held or not.
  void HoldSaves(int bHold);
  const std::vector<PanelState>& GetSavedStates() const { return m_SavedStates; }
  // The kept states in the history's form.
  std::vector<std::unique_ptr<CPE_HistoryPane>> GetHistoryPanes() const;
  // Gives the bars the layout the file's history entry holds; 1 when there
  // was one. The path is the history's key of the file.
  int RestoreFileLayout(const CFX_WideString& fileKey);
  int IsLayoutRestored() const { return m_bLayoutRestored; }
  void Attach(int bRestored);
  int IsAttached() const { return m_bAttached; }
  // Walking the panels in order: every floating bar a panel shows in is
  // put away, and the first docked bar folds to its strip (the walk ends
  // there, so floating bars of later panels stay).
  void CollapsePanels();
  int AreAllPanelsHidden();
  // Shows or hides the whole panel bar (the panels' toggle command).
  void ShowAllPanels(int bShow);

  // Floating: the tabbed bar in a window of its own, and back at the left.
  void FloatPanels(const QRect& rect);
  // A floating tabbed bar docks (a double click on its caption): into the
  // bar docked at the left or right when there is one; else, holding a
  // panel that docks at the top or bottom, into the bar docked there
  // (folding the left one); else at the left edge, folded to its strip.
  // Only the frame's own bar sits in its panel area: when that bar floats
  // too, the panels it floated with stay where they were in a bar of their
  // own. 1 when it docked.
  int DockFloatingPanels(CPE_TabControlBar* pBar);
  int ArePanelsFloating() const;
  // A drag of a floating bar's caption (the frame's bar when none is named)
  // ended at a screen position: over another floating bar's caption or
  // tabs it joins that bar; near the frame's left edge, when no tabbed bar
  // is docked there, it docks there, open; elsewhere it stays where it was
  // put (and that place is remembered). 1 when it docked.
  int OnFloatingDragEnded(const QPoint& globalPos, CPE_TabControlBar* pBar = nullptr);

  // Further bars: a panel's tab dragged out of a bar with several tabs gets
  // a tabbed bar of its own, floating at the point it was let go (265 x
  // 265); a docked bar it left folds to its strip. 1 when torn out.
  int TearOutTab(CPE_DockControlBar* pPanel, const QPoint& globalPos);
  // The floating bars besides the frame's own tabbed bar.
  std::vector<CPE_TabControlBar*> GetFloatingBars() const;
  // The first tabbed bar, of the bars in list order, that is docked at the
  // left or right edge, or at the top or bottom edge; null when none.
  CPE_TabControlBar* FindDockedTabbedBar() const;
  CPE_TabControlBar* FindHorzDockedTabbedBar() const;
  // The docked left/right bar while it shows a tab (null when the panels
  // are put away or show nothing): the place a floating bar cannot take.
  CPE_TabControlBar* FindDockedTabBar() const;
  // Puts a bar that sits in no tabbed bar into a new one at its place: where
  // it floats (its recent floating rectangle, 265 x 265 at the frame's
  // corner when it has none), or docked in the frame's panel area while no
  // other panel holds that place. The bar becomes the tabbed bar's shown,
  // not activated tab. 1 when the bar sits in a tabbed bar (also when it
  // already did); 0 when no place takes it (the bar is left as it was).
  int DockInNewTabbedBar(CPE_DockControlBar* pBar);
  // A move of a floating bar's caption drag: near the frame's left edge,
  // when no tabbed bar is docked there, the place it would dock is shown
  // (and the frame stays; with Ctrl held it follows the cursor). Answers
  // whether the place is shown.
  bool OnFloatingDragMoved(CPE_TabControlBar* pBar, const QPoint& globalPos,
                           Qt::KeyboardModifiers keys = Qt::NoModifier);
  // The docking place shown while a floating bar is dragged (null or
  // hidden when none).
  QWidget* GetDockHighlight() const { return m_pDockHighlight; }
  // The floating bar let go over another floating bar's caption or tab
  // strip: its panels join that bar as tabs (the bar keeps its open tab).
  // 1 when they joined.
  int MergeFloatingBar(CPE_TabControlBar* pDropped, const QPoint& globalPos);

  int IsTabHidden(const CFX_ByteString& name) const;
  void AddHiddenTab(const CFX_ByteString& name);
  void RemoveHiddenTab(const CFX_ByteString& name);

  // The panel commands: 1 when handled.
  int OnCommand(UINT nID);
  int OnUpdateCommandUI(CCmdUI* pCmdUI);
  // The tabbed bar's context menu at a screen position.
  void ShowPanelMenu(const QPoint& globalPos);
  // Puts the entries of that menu into an empty menu, in the language
  // file's texts.
  void FillPanelMenu(QMenu* pMenu) const;

  // IReader_NavPanelMgr
  int IsSuppressed() override { return m_bSuppressed; }
  void SetSuppressed(int bSuppressed) override;
  void SetChanged(int bChanged) override { m_bChanged = bChanged; }
  void ShowPanel(const char* name, int bShow) override;
  void ShowPanels(int bShow, int bRelayout) override;
  int IsPanelHidden(const char* name) override;
  int ShowPanelTab(const char* name, int bShow) override;
  void AddHiddenTabName(CFX_ByteString name) override { AddHiddenTab(name); }
  void RemoveHiddenTabName(CFX_ByteString name) override { RemoveHiddenTab(name); }
  // 0 while ShowPanels keeps the panels hidden.
  int ArePanelsShown() const { return m_bShown; }
  // 0 while the whole panel group is put away (ShowAllPanels (0)).
  int IsBarShown() const { return m_bBarShown; }

 private:
  // The first tabbed bar, in list order, docked at one of the alignments.
  CPE_TabControlBar* FindTabbedBarDockedAt(int nAlignments) const;
  // Shows the dock area when the bar is docked, shown and has a tab.
  void UpdateArea();
  // The frame's tabbed bar in its container in the dock area.
  void MakeTabbedBar();
  // Connects a tabbed bar's requests to the manager.
  void WireBar(CPE_TabControlBar* pBar);
  // Puts a tabbed bar into a window of its own at the rectangle.
  void FloatBar(CPE_TabControlBar* pBar, const QRect& rect);
  // A new floating bar with the panels, at the rectangle.
  CPE_TabControlBar* MakeFloatingBar(const std::vector<CPE_DockControlBar*>& panels, const QRect& rect);
  // Moves every panel of `from` into `to` as tabs; a further bar left
  // empty goes.
  void MoveTabs(CPE_TabControlBar* from, CPE_TabControlBar* to);
  void DropFloatingBar(CPE_TabControlBar* pBar);
  // Docks the frame's own bar back into its panel area, folded.
  int DockOwnBar();
  // The bar floats at the rectangle (screen coordinates) from now on: its
  // recent state says so, for DockInNewTabbedBar and the next float.
  static void NoteFloating(CPE_DockControlBar* pBar, const QRect& rect);
  void HideDockHighlight();
  // 1 when the owner frame is its MDI area's current window (or no MDI).
  int IsFrameCurrent() const;
  // 1 when the tabbed bar shows by the manager's state (panels shown, the
  // bar not put away, some tab shown), whether or not the frame is up yet.
  int IsTabbedBarShown(const CPE_TabControlBar* pBar) const;

  QWidget* m_pOwnerFrame = nullptr;
  QWidget* m_pDockArea = nullptr;
  std::function<void()> m_CreatePanels;
  int m_bSuppressed = 0;
  int m_bChanged = 0;
  int m_bAttached = 0;
  int m_bLayoutRestored = 0;
  // ShowPanels: 0 while it keeps the panels hidden.
  int m_bShown = 1;
  // The user's show/hide of the whole bar.
  int m_bBarShown = 1;
  // The frame's own bar, floating, was put away by a collapse: only that
  // bar is out of sight, until one of its panels or all panels are shown.
  int m_bOwnBarAway = 0;
  int m_bFollowsMdi = 0;
  int m_bSavesHeld = 0;
  int m_bSavePending = 0;
  // Attach has placed the bars in the tabbed bar.
  int m_bTabsPlaced = 0;
  int m_nPanelWidth = 0;
  int m_nPanelHeight = 0;
  std::vector<CPE_DockControlBar*> m_Bars;
  std::vector<QMetaObject::Connection> m_Connections;
  std::vector<PanelState> m_SavedStates;
  std::vector<CFX_ByteString> m_HiddenTabs;
  CPE_TabControlBar* m_pTabbedBar = nullptr;
  // The frame's bar may go with the frame's widgets before the manager.
  QPointer<CPE_TabControlBar> m_pTabbedBarAlive;
  std::vector<QPointer<CPE_TabControlBar>> m_FloatingBars;
  QPointer<QWidget> m_pDockHighlight;
  int m_nHighlightSide = -1;
  QWidget* m_pContainer = nullptr;
  CSlider* m_pSlider = nullptr;
};
