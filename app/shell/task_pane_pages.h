#pragma once

// The six page providers of the main frame's task pane: the editing-tools
// page and five pages that differ from it in their identity (comments,
// signatures, protection, pages and OCR); and the checks by which the
// frame's page buttons show which page is active.

#include <QPointer>

#include <vector>

#include "api/IReader_TaskPaneToolHandler.h"

#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"

// One group a page starts with: its name, the number of its title text (with
// the built-in text) and whether it lists its buttons with their texts.
struct TaskPaneGroupSpec {
  const char* name;
  unsigned titleId;
  const char16_t* title;
  bool bList;
};

class CPE_TaskPaneEditToolHandler : public IReader_TaskPaneToolHandler {
 public:
  ~CPE_TaskPaneEditToolHandler() override;
  void Release() override { delete this; }
  // The page window with the page's groups (made once; owned here until the
  // task pane takes it into its body).
  HWND CreatePage(HWND hParent) override;
  void AddGroupButton(CFX_ByteString groupName, const PDE_ToolPaneButtonInfo* pInfo) override;
  // Shows the page and paints it at once.
  void OnActivate(HWND hTaskPane) override;
  // Paints the page at once (shown or hidden alike).
  void OnPaneShow(HWND hTaskPane, int bShow) override;
  // Destroys the page window, when there is one.
  virtual void DestroyPage();
  CPDE_ToolPanePage* GetPage() const { return m_pPage; }
  // The page window's text and control id.
  virtual CFX_WideString GetPageWindowText() { return u"Tool Pane"; }
  virtual int GetPageCtrlId() { return 196; }
  // The groups the page starts with.
  virtual std::vector<TaskPaneGroupSpec> GetGroupSpecs();
  CFX_ByteString GetName() override { return "EditingTools"; }
  CFX_WideString GetShortTitle() override { return u"Tool"; }
  CFX_WideString GetTitle() override { return u"Tool Pane"; }
  CFX_WideString GetTooltip() override { return u"Show/Hide Tool Pane"; }
  int IsListedInMenu() override { return 1; }
  virtual int Reserved15() { return 0; }
  virtual int Reserved16() { return 0; }

 private:
  QPointer<CPDE_ToolPanePage> m_pPage;
};

class CTaskPaneAnnotHandler : public CPE_TaskPaneEditToolHandler {
 public:
  CFX_WideString GetPageWindowText() override { return u"Comment Pane"; }
  int GetPageCtrlId() override { return 197; }
  std::vector<TaskPaneGroupSpec> GetGroupSpecs() override { return {{"Annotations", 19886, u"Annotations", false}, {"MarkupAnnots", 19887, u"Drawing Markups", false}}; }
  CFX_ByteString GetName() override { return "Comment"; }
  CFX_WideString GetShortTitle() override { return u"Comment"; }
  CFX_WideString GetTitle() override { return u"Comments Tools"; }
  CFX_WideString GetTooltip() override { return u"Show/Hide Comments Tools"; }
};

class CTaskPaneSignHandler : public CPE_TaskPaneEditToolHandler {
 public:
  CFX_WideString GetPageWindowText() override { return u"Sign Pane"; }
  int GetPageCtrlId() override { return 198; }
  std::vector<TaskPaneGroupSpec> GetGroupSpecs() override { return {{"Sign", 19889, u"Work with Certificates", true}}; }
  CFX_ByteString GetName() override { return "Sign"; }
  CFX_WideString GetShortTitle() override { return u"Signature"; }
  CFX_WideString GetTitle() override { return u"Sign Tools"; }
  CFX_WideString GetTooltip() override { return u"Show/Hide Sign Tools"; }
};

class CPE_TaskPaneProtectHandler : public CPE_TaskPaneEditToolHandler {
 public:
  CFX_WideString GetPageWindowText() override { return u"Protection Pane"; }
  int GetPageCtrlId() override { return 199; }
  std::vector<TaskPaneGroupSpec> GetGroupSpecs() override { return {{"Protection", 19890, u"Protection", true}}; }
  CFX_ByteString GetName() override { return "Protection"; }
  CFX_WideString GetShortTitle() override { return u"Protection"; }
  CFX_WideString GetTitle() override { return u"Protection Tools"; }
  CFX_WideString GetTooltip() override { return u"Show/Hide Protection Tools"; }
};

class CPE_TaskPanePagesHandler : public CPE_TaskPaneEditToolHandler {
 public:
  CFX_WideString GetPageWindowText() override { return u"Pages Pane"; }
  int GetPageCtrlId() override { return 200; }
  std::vector<TaskPaneGroupSpec> GetGroupSpecs() override { return {{"Pages", 19891, u"Pages", true}}; }
  CFX_ByteString GetName() override { return "Pages"; }
  CFX_WideString GetShortTitle() override { return u"Pages"; }
  CFX_WideString GetTitle() override { return u"Pages Tools"; }
  CFX_WideString GetTooltip() override { return u"Show/Hide Pages Tools"; }
};

class CPE_TaskPaneOCRHandler : public CPE_TaskPaneEditToolHandler {
 public:
  CFX_WideString GetPageWindowText() override { return u"OCR Pane"; }
  int GetPageCtrlId() override { return 200; }
  std::vector<TaskPaneGroupSpec> GetGroupSpecs() override { return {{"OCR", 33408, u"Text Recognition", true}}; }
  // The key differs from the short title: a look-up by "OCR" finds nothing.
  CFX_ByteString GetName() override { return "OCRTools"; }
  CFX_WideString GetShortTitle() override { return u"OCR"; }
  CFX_WideString GetTitle() override { return u"OCR Tools"; }
  CFX_WideString GetTooltip() override { return u"Show/Hide OCR Tools"; }
};

// Check callbacks of the frame's page buttons: 1 when the main frame exists
// and its task pane's active page is exactly the named one.
int IsEditingToolsPageActive(PDE_Value userData);
int IsSignPageActive(PDE_Value userData);
int IsCommentPageActive(PDE_Value userData);
int IsPagesPageActive(PDE_Value userData);
int IsProtectionPageActive(PDE_Value userData);
