#include "printer/ui/window_framework.h"

#include <map>
#include <new>

#include "platform/ui/MessageWindow.h"
#include "platform/ui/window_functions.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "printer/core/core_access.h"
#include "printer/ui/CFXC_Window.h"

namespace {

using WindowMapType = std::map<HWND, CFXC_Window*>;

// Never destroyed, so a window that goes while the process exits still finds
// it. It sits in the library's own storage rather than on the heap, and the
// core empties it when it stops: a host that unloads the library after
// detach loses nothing with it.
WindowMapType& WindowMap() {
  alignas(WindowMapType) static unsigned char storage[sizeof(WindowMapType)];
  static WindowMapType* map = new (storage) WindowMapType();
  return *map;
}

CFXC_Window* g_pCreatingWindow = nullptr;

}  // namespace

void FXC_MapWindow(HWND hWnd, CFXC_Window* window) {
  if (hWnd) WindowMap()[hWnd] = window;
}

void FXC_UnmapWindow(HWND hWnd) { WindowMap().erase(hWnd); }

CFXC_Window* FXC_FindWindow(HWND hWnd) {
  auto it = WindowMap().find(hWnd);
  return it == WindowMap().end() ? nullptr : it->second;
}

void FXC_ResetWindowMap() { WindowMap().clear(); }

size_t FXC_GetWindowMapSize() { return WindowMap().size(); }

void FXC_SetCreatingWindow(CFXC_Window* window) { g_pCreatingWindow = window; }

CFXC_Window* FXC_GetCreatingWindow() { return g_pCreatingWindow; }

intptr_t FirstMessageHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CFXC_Window* window = g_pCreatingWindow;
  if (!window) return platform::DefWindowProcW(hWnd, message, wParam, lParam);
  FXC_MapWindow(hWnd, window);
  g_pCreatingWindow = nullptr;
  window->SetSafeHwnd(hWnd);
  platform::SetWindowLongPtrW(hWnd, GWLP_WNDPROC,
                              reinterpret_cast<LONG_PTR>(&FrameworkWindowProc));
  return FrameworkWindowProc(hWnd, message, wParam, lParam);
}

LRESULT FrameworkWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CFXC_Window* window = FXC_FindWindow(hWnd);
  if (!window) return 0;
  if (message == WM_NCDESTROY && !window->GetParentWnd()) platform::PostQuitMessage(0);
  LRESULT result = 0;
  if (window->WindowProc(hWnd, message, wParam, lParam, &result)) return result;
  return platform::DefWindowProcW(hWnd, message, wParam, lParam);
}

LRESULT FXC_SendPageMessage(int kind, UINT message, WPARAM wParam, LPARAM lParam) {
  IFXC_PropertySheet* sheet = FXC_GetPropertySheet();
  HWND page = sheet ? sheet->GetPageWindow(kind) : nullptr;
  return page ? platform::SendMessage(page, message, wParam, lParam) : 0;
}
