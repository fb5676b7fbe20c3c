#pragma once

// Shared by the controls of one tree: which control has the keyboard focus
// and which one has captured the mouse, with the paths from each up to the
// root along which events are routed down. Made by the first control of the
// tree created without one; only that control deletes it.

#include <vector>

class CPWL_Wnd;

class CPWL_InputRouter {
 public:
  explicit CPWL_InputRouter(CPWL_Wnd* pCreator) : m_pCreator(pCreator) {}
  CPWL_InputRouter(const CPWL_InputRouter&) = delete;
  CPWL_InputRouter& operator=(const CPWL_InputRouter&) = delete;

  CPWL_Wnd* GetCreator() const { return m_pCreator; }
  CPWL_Wnd* GetFocus() const { return m_pFocus; }
  CPWL_Wnd* GetCapture() const { return m_pCapture; }
  bool IsOnMousePath(const CPWL_Wnd* pWnd) const;
  bool IsOnFocusPath(const CPWL_Wnd* pWnd) const;

  // Records the control and the path from it up to the root.
  void SetCapture(CPWL_Wnd* pWnd);
  void ReleaseCapture();
  void SetFocus(CPWL_Wnd* pWnd);
  void ClearFocus();

 private:
  std::vector<CPWL_Wnd*> m_MousePath;
  std::vector<CPWL_Wnd*> m_FocusPath;
  CPWL_Wnd* m_pCreator;
  CPWL_Wnd* m_pCapture = nullptr;
  CPWL_Wnd* m_pFocus = nullptr;
};
