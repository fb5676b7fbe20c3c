#pragma once

// A page provider of the task pane: it names the page, creates its window and
// hears when the page is activated, shown or removed. The UI manager owns the
// handlers registered with IReader_UIMgr::RegisterTaskPaneTool and calls
// Release on each at shut-down.

#include "api/PDE_ToolPaneButtonInfo.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IReader_TaskPaneToolHandler {
 public:
  virtual ~IReader_TaskPaneToolHandler() = default;
  virtual void Release() {}
  // The key name by which the task pane finds the page.
  virtual CFX_ByteString GetName() { return CFX_ByteString(); }
  virtual CFX_WideString GetShortTitle() { return CFX_WideString(); }
  virtual CFX_WideString GetTitle() { return CFX_WideString(); }
  virtual CFX_WideString GetTooltip() { return CFX_WideString(); }
  // Creates the page window in the parent and returns it.
  virtual HWND CreatePage(HWND hParent) { (void)hParent; return nullptr; }
  virtual void OnPageRemoved(HWND hTaskPane) { (void)hTaskPane; }
  virtual int Reserved8() { return 0; }
  virtual int Reserved9() { return 0; }
  // Nonzero: the page gets an entry in the task pane's page menu.
  virtual int IsListedInMenu() { return 1; }
  virtual void OnActivate(HWND hTaskPane) { (void)hTaskPane; }
  virtual void OnPaneShow(HWND hTaskPane, int bShow) { (void)hTaskPane; (void)bShow; }
  virtual void AddGroupButton(CFX_ByteString groupName, const PDE_ToolPaneButtonInfo* pInfo) { (void)groupName; (void)pInfo; }
};
