#pragma once

// The description of a button that a module offers to a tool pane or a
// task-pane group. Callers fill one on their stack and pass it by pointer;
// the UI manager keeps copies.

#include "api/pde_ui_types.h"

struct PDE_ToolPaneButtonInfo {
  CFX_ByteString name;      // the key the button is found by ("Select Text")
  CFX_WideString title;     // caption
  CFX_WideString tooltip;
  int nAttribute1 = 0;
  int nAttribute2 = 0;      // the page view sets it to 0 before it shows the button
  int nAttribute3 = 0;
  CFX_DIBitmap* pHotBitmap = nullptr;  // second image; the page view fills it
  int nAttribute5 = 0;
  CFX_DIBitmap* pBitmap = nullptr;     // the button's image
  int nAttribute7 = 0;
  int nOption = 1;          // the text-selection module passes 0
  CFX_ByteString extraName; // never copied by the UI manager
  PDE_Value userData = 0;   // passed to every callback
  void* pCallback1 = nullptr;
  PDE_ExecuteProc execute = nullptr;
  void* pCallback2 = nullptr;
  PDE_ComputeEnabledProc enabled = nullptr;
  PDE_ComputeMarkedProc checked = nullptr;
  PDE_ReleaseProc release = nullptr;
};
