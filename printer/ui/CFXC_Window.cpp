/*
 * Turns raw window messages into calls on virtual handlers and looks after the window handle and
 * background brush behind them. WindowProc unpacks the parameters and passes on the handler's
 * answer, where 0 asks for default processing. The handle is dropped either by the destructor or
 * by OnDestroy, whichever comes first.
 */
#include "printer/ui/CFXC_Window.h"

#include "platform/ui/MessageWindow.h"
#include "platform/ui/window_functions.h"
#include "printer/ui/window_framework.h"

CFXC_Window::CFXC_Window(HANDLE hInstance, HWND hParent)
    : m_hParent(hParent), m_hInstance(hInstance) {}

CFXC_Window::~CFXC_Window() {
  // Unmapping comes before DestroyWindow so that the messages sent while the window goes down no
  // longer reach this half-destroyed object.
  if (m_hWnd && platform::IsWindow(m_hWnd)) {
    HWND hWnd = m_hWnd;
    FXC_UnmapWindow(hWnd);
    m_hWnd = nullptr;
    platform::DestroyWindow(hWnd);
  }
  if (m_hBrush) platform::DeleteBrush(m_hBrush);
}

BOOL CFXC_Window::OnEraseBkgnd(HDC hDC) { return 1; }

// The caller paints with the brush after this returns, so it is kept in m_hBrush until the next
// call or the destructor deletes it.
BOOL CFXC_Window::OnCtlColor(HDC hDC, HWND hControl, LRESULT* result) {
  HBRUSH brush = platform::CreateSolidBrush(platform::GetWindowColor());
  if (m_hBrush) platform::DeleteBrush(m_hBrush);
  m_hBrush = brush;
  if (result) *result = reinterpret_cast<LRESULT>(brush);
  return 1;
}

// Answers 0 so default processing still follows. With m_hWnd cleared, the destructor does not
// destroy the window again.
BOOL CFXC_Window::OnDestroy() {
  FXC_UnmapWindow(m_hWnd);
  m_hWnd = nullptr;
  m_hParent = nullptr;
  return 0;
}

BOOL CFXC_Window::OnWindowPosChanging(LRESULT* result) {
  if (result) *result = 0;
  return 1;
}

BOOL CFXC_Window::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT* result) {
  switch (message) {
    case WM_DESTROY:
    case WM_NCDESTROY:
      return OnDestroy();
    case WM_PAINT:
      return OnPaint();
    case WM_ERASEBKGND:
      return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    case WM_DRAWITEM: {
      DRAWITEMSTRUCT item;
      if (lParam) item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // A drawn item is answered TRUE, so the control does not paint itself.
      if (!OnDrawItem(static_cast<UINT>(wParam), item)) return 0;
      if (result) *result = TRUE;
      return 1;
    }
    case WM_WINDOWPOSCHANGING:
      return OnWindowPosChanging(result);
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // The high word is a position just for the two thumb codes: 0x00280005 is SB_THUMBTRACK at
      // 40. Other codes pass 0.
      const UINT code = LOWORD(wParam);
      const UINT position =
          code == UINT(SB_THUMBPOSITION) || code == UINT(SB_THUMBTRACK) ? HIWORD(wParam) : 0;
      HWND bar = reinterpret_cast<HWND>(lParam);
      return message == WM_HSCROLL ? OnHScroll(code, position, bar)
                                   : OnVScroll(code, position, bar);
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), result);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      // The SHORT cast keeps the sign, so a captured mouse left of the window gives -1 for 0xFFFF,
      // not 65535.
      const int x = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
      const int y = static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam)));
      switch (message) {
        case WM_MOUSEMOVE: return OnMouseMove(wParam, x, y);
        case WM_LBUTTONDOWN: return OnLButtonDown(wParam, x, y);
        case WM_LBUTTONUP: return OnLButtonUp(wParam, x, y);
        case WM_RBUTTONDOWN: return OnRButtonDown(wParam, x, y);
        default: return OnRButtonUp(wParam, x, y);
      }
    }
    default:
      return 0;
  }
}
