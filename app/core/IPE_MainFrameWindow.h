#pragma once

// What the document source asks of the main frame for a document's viewer
// preferences, and what the host reads and changes of the frame for its
// modules. The shell's main frame implements it.

#include "api/pde_types.h"

class IPE_MainFrameWindow {
 public:
  virtual ~IPE_MainFrameWindow() = default;
  // Hides the shown toolbars for a document's "HideToolbar" preference.
  virtual void HideToolbarsForViewer() {}
  // Hides the menu bar and records why.
  // 1 when the menu bar was shown and is now hidden, else 0.
  virtual int HideMenuBar(int nReason) { (void)nReason; return 0; }
  virtual void CenterWindow() {}
  // Read mode of the frame (the host's ExitReadMode and IsReadMode).
  virtual void ExitReadMode() {}
  virtual int IsReadMode() { return 0; }
  // 1 while the frame shows its full-screen view.
  virtual int GetFullScreenState() { return 0; }
  // Leaves full screen when no document window is open.
  virtual void ExitFullScreenIfNoDocuments() {}
  // The task pane that read mode or full screen hid comes back when the mode
  // ends while this flag is set.
  virtual PDE_Value GetRestoreTaskPane() { return 0; }
  virtual void SetRestoreTaskPane(PDE_Value value) { (void)value; }
  // The view window of the active document window; null without one.
  virtual HWND GetActiveViewWindow() { return nullptr; }
  // The active document window (the child frame); null without one.
  virtual HWND GetActiveChildFrameWindow() { return nullptr; }
  // 1 once the frame has begun to close.
  virtual int IsFrameClosing() { return 0; }
};

// The main frame behind a handle; null when the handle is not one.
IPE_MainFrameWindow* FindMainFrameWindow(HWND hWnd);
