#pragma once

// What the document source asks of the main frame for a document's viewer
// preferences. The shell's main frame implements it.

#include "api/pde_types.h"

class IPE_MainFrameWindow {
 public:
  virtual ~IPE_MainFrameWindow() = default;
  // Hides the shown toolbars for a document's "HideToolbar" preference.
  virtual void HideToolbarsForViewer() {}
  // Hides the menu bar and records why.
  virtual void HideMenuBar(int nReason) { (void)nReason; }
  virtual void CenterWindow() {}
  // Read mode of the frame (the host's ExitReadMode and IsReadMode).
  virtual void ExitReadMode() {}
  virtual int IsReadMode() { return 0; }
};

// The main frame behind a handle; null when the handle is not one.
IPE_MainFrameWindow* FindMainFrameWindow(HWND hWnd);
