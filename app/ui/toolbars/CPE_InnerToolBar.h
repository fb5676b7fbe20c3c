#pragma once

// The window holder of a toolbar object: the control id, the toolbar window
// (owned) and its kind. The window object exists from the holder's start;
// it is placed in a frame when the toolbar creates its window.

#include <QPointer>

#include "app/ui/toolbars/CPE_ToolBar.h"

class CPE_InnerToolBar {
 public:
  enum Kind { kNormal = 0, kDropDown = 1 };

  // Resets the running image counter to the size of the shared image store.
  CPE_InnerToolBar(CPE_ToolBarImpl* pOwner, int nKind);
  ~CPE_InnerToolBar();
  CPE_InnerToolBar(const CPE_InnerToolBar&) = delete;
  CPE_InnerToolBar& operator=(const CPE_InnerToolBar&) = delete;

  int GetKind() const { return m_nKind; }
  int GetControlId() const { return m_nControlId; }
  void SetControlId(int nId);
  // The window, null once something else destroyed it.
  CPE_ToolBar* GetWindow() const { return m_pWindow.data(); }
  // Set once the window was placed in a frame.
  bool IsCreated() const { return m_bCreated && m_pWindow; }
  void SetCreated() { m_bCreated = true; }

 private:
  int m_nControlId = 0;
  QPointer<CPE_ToolBar> m_pWindow;
  int m_nKind;
  bool m_bCreated = false;
};
