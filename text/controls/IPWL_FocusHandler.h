#pragma once

// Told when an edit control gains or loses the keyboard focus; hosts
// register and unregister their keyboard handling there.

class CPWL_Wnd;

class IPWL_FocusHandler {
 public:
  virtual void OnSetFocus(CPWL_Wnd* pWnd) {}
  virtual void OnKillFocus(CPWL_Wnd* pWnd) {}
  virtual ~IPWL_FocusHandler() = default;
};
