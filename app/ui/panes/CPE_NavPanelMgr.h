#pragma once

// The navigation-panel manager of a document frame: it holds one docking
// panel bar per panel, tabbed together in one tabbed bar at the frame's left
// edge with a divider beside it, and remembers the width the user chose for
// the next frame.

#include <QWidget>
#include <vector>

#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/panes/CPE_TabControlBar.h"

#include "api/IReader_FrameWnd.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPE_NavPanelMgr : public IReader_NavPanelMgr {
 public:
  CPE_NavPanelMgr() = default;

  void SetOwnerFrame(QWidget* pFrame) { m_pOwnerFrame = pFrame; }
  QWidget* GetOwnerFrame() const { return m_pOwnerFrame; }
  // The left dock area of the frame, where the bars go.
  void SetDockArea(QWidget* pArea) { m_pDockArea = pArea; }
  QWidget* GetDockArea() const { return m_pDockArea; }

  ~CPE_NavPanelMgr();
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
  int CountPanelBars() const { return static_cast<int>(m_Bars.size()); }
  // By registered name, or by the names the show/hide commands use.
  CPE_DockControlBar* FindPanel(const CFX_ByteString& name);
  CPE_TabControlBar* GetTabbedBar() const { return m_pTabbedBar; }
  // Shows or hides one panel's tab.
  void ShowPanel(const CFX_ByteString& name, int bShow);
  // Puts every panel back into one collapsed tabbed bar, all tabs shown.
  void TabPanels();
  // The width chosen last in any frame (0 when never chosen).
  static int GetPanelWidth();
  static void SetPanelWidth(int nWidth);
  // The layout state of the panels (collect: take it from the bars first).
  void SaveState(int bCollect);
  // 1 when a layout saved for the file was restored.
  int RestoreFileLayout(const CFX_WideString& shortPath);
  void Attach(int bRestored);
  int IsAttached() const { return m_bAttached; }
  void CollapsePanels();
  int AreAllPanelsHidden();

  // IReader_NavPanelMgr
  int IsSuppressed() override { return m_bSuppressed; }
  void SetSuppressed(int bSuppressed) override { m_bSuppressed = bSuppressed; }
  void SetChanged(int bChanged) override { m_bChanged = bChanged; }
  void ShowPanels(int bShow, int bRelayout) override;
  int ArePanelsShown() const { return m_bShown; }

 private:
  QWidget* m_pOwnerFrame = nullptr;
  QWidget* m_pDockArea = nullptr;
  int m_bSuppressed = 0;
  int m_bChanged = 0;
  int m_bAttached = 0;
  int m_bShown = 1;
  std::vector<CPE_DockControlBar*> m_Bars;
  CPE_TabControlBar* m_pTabbedBar = nullptr;
  QWidget* m_pContainer = nullptr;
  CSlider* m_pSlider = nullptr;
};
