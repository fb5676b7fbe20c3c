#pragma once

// The window object of one navigation panel for one document in one frame,
// made by its panel handler. Its view window is made on first Show.

#include "api/pde_types.h"

class IPDE_PanelWnd {
 public:
  virtual ~IPDE_PanelWnd() = default;
  virtual int Reserved1() { return 0; }
  virtual int Reserved2() { return 0; }
  // Marks the page (and the part of it the document view shows); 1 when a
  // page was marked.
  virtual int LocatePage(int nPage) { (void)nPage; return 0; }
  // Makes the view when there is none, shows it and refreshes it.
  virtual void Show() {}
  virtual void Reserved5(int bShow) { (void)bShow; }
  // Offered files dropped on the panel's bar; nonzero when taken.
  virtual int Reserved6(void* hDrop) { (void)hDrop; return 0; }
  // The rotation (quarter turns 0-3) the panel shows pages in.
  virtual void SetRotation(int nQuarterTurns) { (void)nQuarterTurns; }
  // The selected page indexes, ascending.
  virtual void GetSelectedPages(CFX_ArrayTemplate<int>& pages) { (void)pages; }
  // The view's window handle, null without a view.
  virtual HWND GetHwnd() { return nullptr; }
  virtual void Reload() {}
};
