#pragma once

// The six page providers of the main frame's task pane: the editing-tools
// page and five pages that differ from it in their identity (comments,
// signatures, protection, pages and OCR); and the checks by which the
// frame's page buttons show which page is active.

#include "api/IReader_TaskPaneToolHandler.h"

class CPE_TaskPaneEditToolHandler : public IReader_TaskPaneToolHandler {
 public:
  ~CPE_TaskPaneEditToolHandler() override = default;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "EditingTools"; }
  CFX_WideString GetShortTitle() override { return u"Tool"; }
  CFX_WideString GetTitle() override { return u"Tool Pane"; }
  CFX_WideString GetTooltip() override { return u"Show/Hide Tool Pane"; }
  int IsListedInMenu() override { return 1; }
  virtual int Reserved15() { return 0; }
  virtual int Reserved16() { return 0; }
};

class CTaskPaneAnnotHandler : public CPE_TaskPaneEditToolHandler {
 public:
  CFX_ByteString GetName() override { return "Comment"; }
  CFX_WideString GetShortTitle() override { return u"Comment"; }
  CFX_WideString GetTitle() override { return u"Comments Tools"; }
  CFX_WideString GetTooltip() override { return u"Show/Hide Comments Tools"; }
};

class CTaskPaneSignHandler : public CPE_TaskPaneEditToolHandler {
 public:
  CFX_ByteString GetName() override { return "Sign"; }
  CFX_WideString GetShortTitle() override { return u"Signature"; }
  CFX_WideString GetTitle() override { return u"Sign Tools"; }
  CFX_WideString GetTooltip() override { return u"Show/Hide Sign Tools"; }
};

class CPE_TaskPaneProtectHandler : public CPE_TaskPaneEditToolHandler {
 public:
  CFX_ByteString GetName() override { return "Protection"; }
  CFX_WideString GetShortTitle() override { return u"Protection"; }
  CFX_WideString GetTitle() override { return u"Protection Tools"; }
  CFX_WideString GetTooltip() override { return u"Show/Hide Protection Tools"; }
};

class CPE_TaskPanePagesHandler : public CPE_TaskPaneEditToolHandler {
 public:
  CFX_ByteString GetName() override { return "Pages"; }
  CFX_WideString GetShortTitle() override { return u"Pages"; }
  CFX_WideString GetTitle() override { return u"Pages Tools"; }
  CFX_WideString GetTooltip() override { return u"Show/Hide Pages Tools"; }
};

class CPE_TaskPaneOCRHandler : public CPE_TaskPaneEditToolHandler {
 public:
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
