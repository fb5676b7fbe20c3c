#pragma once

// The main frame's task pane as the edit modes see it: a CTaskPane docked at
// the right edge (made on first use), whose pages are the six page
// providers' tool-pane pages and whose groups are those pages' button groups.

#include <QPointer>

#include <map>
#include <memory>

#include "app/shell/CPE_EditModes.h"

#include "app/ui/panes/CTaskPane.h"
class CPDE_ToolPaneGroup;
class QMainWindow;

class CPE_DockedTaskPane : public IPE_EditModePane {
 public:
  static constexpr int kDefaultWidth = 230;
  explicit CPE_DockedTaskPane(QMainWindow* pFrame);
  ~CPE_DockedTaskPane() override;

  CTaskPane* GetPane() const { return m_pPane; }

  // IReader_TaskPane
  HWND GetHWnd() override;
  CFX_ByteString GetActivePageName() override;
  int ActivatePageByName(CFX_ByteString name) override;
  void ShowPane(int bShow, int bDelay, int bActivate) override;
  int RemovePage(CFX_ByteString name) override;
  int GetValue() override;

  // IPE_EditModePane
  int HasWindow() override { return m_pPane ? 1 : 0; }
  int CreatePaneWindow() override;
  int IsPaneVisible() override;
  void AddPage(IReader_TaskPaneToolHandler* pHandler) override;
  int CountPages() override;
  IPE_TaskPaneGroup* FindGroup(const CFX_ByteString& pageName, const CFX_ByteString& groupName) override;
  void AddRegisteredPages() override;
  int ActivatePage(int index) override;
  void ShowBar(int bShow, int bDelay, int bActivate) override;

 private:
  class Group;
  void KeepWidth();

  QMainWindow* m_pFrame;
  QPointer<CTaskPane> m_pPane;
  std::map<CPDE_ToolPaneGroup*, std::unique_ptr<Group>> m_Groups;
};
