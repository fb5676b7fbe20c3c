#pragma once

// The printer's window base: binds a window handle to its object and turns
// the window's messages into virtual calls. Handlers answer nonzero when
// they handled the message; the framework then answers the message with the
// result slot, otherwise with the default processing.

#include "engine/core/fx_system.h"
#include "platform/ui/win_ui_types.h"
#include "platform/win_types.h"

class CFXC_Window {
 public:
  CFXC_Window(HANDLE hInstance = nullptr, HWND hParent = nullptr);
  // Destroys the window when it still exists and deletes the kept brush.
  virtual ~CFXC_Window();
  CFXC_Window(const CFXC_Window&) = delete;
  CFXC_Window& operator=(const CFXC_Window&) = delete;

  virtual BOOL OnMouseMove(WPARAM keys, int x, int y) { return 0; }
  virtual BOOL OnLButtonDown(WPARAM keys, int x, int y) { return 0; }
  virtual BOOL OnLButtonUp(WPARAM keys, int x, int y) { return 0; }
  virtual BOOL OnRButtonDown(WPARAM keys, int x, int y) { return 0; }
  virtual BOOL OnRButtonUp(WPARAM keys, int x, int y) { return 0; }
  // Paints the background in the window colour.
  virtual BOOL OnEraseBkgnd(HDC hDC);
  // A new brush of the window colour becomes the result and the kept brush
  // (the previous one is deleted).
  virtual BOOL OnCtlColor(HDC hDC, HWND hControl, LRESULT* result);
  // Takes the window out of the window map and forgets its handles.
  virtual BOOL OnDestroy();
  virtual BOOL OnPaint() { return 1; }
  virtual BOOL OnDrawItem(UINT controlId, DRAWITEMSTRUCT item) { return 0; }
  virtual BOOL OnVScroll(UINT code, UINT position, HWND hScrollBar) { return 0; }
  virtual BOOL OnHScroll(UINT code, UINT position, HWND hScrollBar) { return 0; }
  virtual BOOL OnWindowPosChanging(LRESULT* result);
  // Dispatches one message; nonzero when handled, with the answer in *result.
  virtual BOOL WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* result);

  HWND GetSafeHwnd() const { return m_hWnd; }
  void SetSafeHwnd(HWND hWnd) { m_hWnd = hWnd; }
  HWND GetParentWnd() const { return m_hParent; }
  void SetParentWnd(HWND hParent) { m_hParent = hParent; }
  HANDLE GetInstance() const { return m_hInstance; }
  HBRUSH GetKeptBrush() const { return m_hBrush; }

 protected:
  HWND m_hWnd = nullptr;
  HWND m_hParent = nullptr;
  HANDLE m_hInstance = nullptr;
  HBRUSH m_hBrush = nullptr;
};
