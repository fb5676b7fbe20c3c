#pragma once

// The task pane of a frame: a docking pane that shows one page at a time.
// The pages come from the task-pane tools that modules register with the UI
// manager (IReader_TaskPaneToolHandler); each tool makes its page window.
// With two or more registered tools a menu button ("Tasks List") in the
// caption lists the pages. Docked, the pane has no caption strip; floating,
// its caption is a CPE_TaskMiniFramewnd with the same menu button.
//
// A frame creates one with its UI manager and places it with
// QMainWindow::addDockWidget (the main frame: right edge); the frame's
// IReader_FrameWnd::GetTaskPane returns it, and the UI manager's
// ShowTaskPanePage / RemoveTaskPanePage reach it through that.

#include <QToolButton>

#include <memory>
#include <vector>

#include "api/IReader_FrameWnd.h"
#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/panes/CPE_MiniFrame.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/MessageWindow.h"

class CPE_MenuImpl;
class CPE_UIMgrImpl;
class CTaskPane;
class IReader_TaskPaneToolHandler;
class IReader_UIMgr;

struct TaskPanePage {
  HWND hWnd = nullptr;
  CFX_ByteString name;
  CFX_WideString shortTitle;
  CFX_WideString title;
  CFX_WideString tooltip;
  int nCmdId = 0;
  IReader_TaskPaneToolHandler* pTool = nullptr;  // owned by the UI manager
  CTaskPane* pOwner = nullptr;
};

// The caption button that opens the page menu (tooltip 5221 "Tasks List").
class CCaptionMenuButton : public QToolButton {
  Q_OBJECT
 public:
  static constexpr int kHitCode = 25;
  explicit CCaptionMenuButton(QWidget* parent);
};

// The caption of the floating task pane.
class CPE_TaskMiniFramewnd : public CPE_MultiMiniFrame {
  Q_OBJECT
 public:
  explicit CPE_TaskMiniFramewnd(CTaskPane* pane);
  CCaptionMenuButton* GetMenuButton() const { return m_pMenuButton; }
  // Shows the menu button when two or more tools are registered.
  void UpdateMenuButton();

 private:
  CTaskPane* m_pPane;
  CCaptionMenuButton* m_pMenuButton = nullptr;
};

class CTaskPane : public CPE_DockControlBar, public platform::MessageWindow, public IReader_TaskPane {
  Q_OBJECT

 public:
  // `pUIMgr` gives the registered task-pane tools (null: none).
  CTaskPane(IReader_UIMgr* pUIMgr, QWidget* pParent = nullptr);
  ~CTaskPane() override;

  // Pages.
  int AddPage(HWND hWnd, const CFX_ByteString& name, const CFX_WideString& shortTitle,
              const CFX_WideString& title, const CFX_WideString& tooltip, int nCmdId,
              IReader_TaskPaneToolHandler* pTool);
  int AddPageFromTool(IReader_TaskPaneToolHandler* pTool, int nCmdId);
  // Adds a page for every registered tool; 1 when the pane has pages.
  int LoadPages();
  int FindPage(const CFX_ByteString& name) const;
  int ActivatePage(int index);
  void RemoveAllPages();
  int CountPages() const { return static_cast<int>(m_Pages.size()); }
  const TaskPanePage* GetPage(int index) const;
  int GetActivePage() const { return m_nActivePage; }
  QWidget* GetPageWidget(int index) const;

  // IReader_TaskPane:
  HWND GetHWnd() override { return GetSafeHwnd(); }
  CFX_ByteString GetActivePageName() override;
  int ActivatePageByName(CFX_ByteString name) override;
  // Shows or hides the pane (the delay is not needed here).
  void ShowPane(int bShow, int bDelay, int bActivate) override;
  int RemovePage(CFX_ByteString name) override;
  int GetValue() override { return m_nValue; }

  // The page menu at the menu button: the chosen page's command runs.
  void ShowPageMenu(QWidget* pButton);
  CPE_MenuImpl* GetPageMenu() const { return m_pMenu.get(); }
  // The caption button that opens the page menu, when the pane shows one.
  CCaptionMenuButton* GetMenuButton() const;
  // Floats the pane (its caption becomes a CPE_TaskMiniFramewnd) or docks it.
  void SetFloatingPane(bool bFloat);
  CPE_TaskMiniFramewnd* GetMiniFrame() const { return m_pMiniFrame; }
  // Whether a caption menu button belongs in the caption now.
  bool WantsMenuButton() const;

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 signals:
  // A page's command chose from the page menu (WM_COMMAND to the pane).
  void pageCommand(int nCmdId);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  CPE_UIMgrImpl* UIMgr() const;
  void NotifyPaneShow(int bShow);
  void FitActivePage();
  void UpdateCaption();

  IReader_UIMgr* m_pUIMgr;
  int m_nValue = 0;
  std::vector<std::unique_ptr<TaskPanePage>> m_Pages;
  int m_nActivePage = -1;
  std::unique_ptr<CPE_MenuImpl> m_pMenu;
  QWidget* m_pDockedCaption = nullptr;
  CPE_TaskMiniFramewnd* m_pMiniFrame = nullptr;
  QWidget* m_pBody = nullptr;
};
