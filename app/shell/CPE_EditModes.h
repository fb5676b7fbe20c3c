#pragma once

// The editor's edit modes (content editing, pages, protection, annotations,
// drawing markups, signing, OCR) are named groups of tool buttons on the
// pages of the main frame's task pane. Choosing a mode shows the page that
// holds its group, expands that group, collapses the one expanded before,
// and choosing the same mode again hides the pane. This class keeps the
// recorded mode and runs the switch over a task pane seen through
// IPE_EditModePane; the page-group records come from the UI manager.

#include <functional>
#include <memory>
#include <vector>

#include "api/IReader_FrameWnd.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "engine/core/CFX_ByteString.h"

class CCmdUI;
class CPE_UIMgrImpl;
class IReader_TaskPaneToolHandler;
struct TaskPanelPageGroupButtonInfo;

// A titled, collapsible set of buttons on a task-pane page.
class IPE_TaskPaneGroup {
 public:
  virtual ~IPE_TaskPaneGroup() = default;
  virtual CFX_ByteString GetName() = 0;
  virtual CFX_ByteString GetPageName() = 0;
  virtual int IsExpanded() = 0;
  // Flips the expanded flag (showing or hiding the group's buttons).
  virtual void ToggleExpanded() = 0;
  virtual void AddButton(const PDE_ToolPaneButtonInfo& info) = 0;
  // Lays the group's page out again.
  virtual void RelayoutPage() = 0;
};

// What the edit modes need of the task pane beyond IReader_TaskPane.
class IPE_EditModePane : public IReader_TaskPane {
 public:
  virtual int HasWindow() = 0;
  // Makes the docking window (right edge only); 0 when it cannot be made.
  virtual int CreatePaneWindow() = 0;
  virtual int IsPaneVisible() = 0;
  // Adds a page for the provider (index -1: at the end).
  virtual void AddPage(IReader_TaskPaneToolHandler* pHandler) = 0;
  virtual int CountPages() = 0;
  // The group of that name on the page whose provider has the page name.
  virtual IPE_TaskPaneGroup* FindGroup(const CFX_ByteString& pageName, const CFX_ByteString& groupName) = 0;
  // Adds a page for every task-pane tool registered with the UI manager.
  virtual void AddRegisteredPages() = 0;
  virtual int ActivatePage(int index) = 0;
  // The frame's show or hide of the docking bar.
  virtual void ShowBar(int bShow, int bDelay, int bActivate) = 0;
  // Floating in its own mini frame: that window is shown with the bar.
  virtual void ShowMiniFrame() {}
};

class CPE_EditModes {
 public:
  static constexpr UINT ID_MODE_CONTENT = 3261;
  static constexpr UINT ID_MODE_PAGES = 3262;
  static constexpr UINT ID_MODE_PROTECTION = 3263;
  static constexpr UINT ID_MODE_ANNOTATIONS = 3264;
  static constexpr UINT ID_MODE_MARKUPS = 3265;
  static constexpr UINT ID_MODE_SIGN_BUTTON = 6682;
  static constexpr UINT ID_MODE_SIGN = 33361;
  static constexpr UINT ID_SHOW_COMMENTS = 3267;
  static constexpr UINT ID_TOGGLE_TASK_PANE = 3181;
  static constexpr UINT ID_FIRST_PAGE_COMMAND = 45701;
  static constexpr UINT ID_LAST_PAGE_COMMAND = 45900;

  // hFrame receives the pane's notifications; the frame redraws itself
  // through pRedraw after some modes (may be null).
  CPE_EditModes(HWND hFrame, std::function<void()> redraw);
  ~CPE_EditModes();

  // The pane the modes work on (not owned).
  void SetPane(IPE_EditModePane* pPane) { m_pPane = pPane; }
  IPE_EditModePane* GetPaneObject() const { return m_pPane; }
  // The pane, its window made on first use.
  IPE_EditModePane* GetTaskPane();
  int CreateTaskPane();
  void CreateTaskPanePages();
  IPE_TaskPaneGroup* FindTaskPaneGroup(const CFX_ByteString& pageName, const CFX_ByteString& groupName);
  // 1 when the pane was shown, 0 when the mode was switched off.
  int SwitchEditMode(const CFX_ByteString& groupName);
  int ShowTaskPane(int bShow);
  void ShowCommentPage();
  void OnPageCommand(UINT nID);
  void UpdatePageCommand(CCmdUI* pCmdUI);
  void UpdateTogglePaneCommand(CCmdUI* pCmdUI);

  // The frame's commands of the edit modes and the pane; TRUE when handled.
  BOOL OnCommand(UINT nID);
  int OnUpdateCommand(CCmdUI* pCmdUI);

  int HasEditMode() const { return m_pEditModePane != nullptr && !m_EditModePage.IsEmpty(); }
  const CFX_ByteString& GetEditModePage() const { return m_EditModePage; }
  const CFX_ByteString& GetEditModeGroup() const { return m_EditModeGroup; }
  const std::vector<IReader_TaskPaneToolHandler*>& GetPageHandlers() const { return m_Handlers; }

 private:
  // Puts every page-group record's button into its group (a new pane).
  void PlaceRecordButtons();
  const std::vector<TaskPanelPageGroupButtonInfo*>* Records() const;
  void SelectTool(const char* name, int nArg);

  HWND m_hFrame;
  std::function<void()> m_Redraw;
  IPE_EditModePane* m_pPane = nullptr;
  std::vector<IReader_TaskPaneToolHandler*> m_Handlers;  // owned
  IPE_EditModePane* m_pEditModePane = nullptr;
  CFX_ByteString m_EditModePage;
  CFX_ByteString m_EditModeGroup;
};
