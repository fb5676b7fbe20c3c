#pragma once

// How the printer's windows find their objects: the process-wide window map
// (handle to object), the object whose window is being created, the first
// message hook that binds the two, and the window procedure that dispatches
// to the object. Used on the one thread that runs the property sheet.

#include "engine/core/fx_system.h"
#include "platform/ui/win_ui_types.h"

class CFXC_Window;

void FXC_MapWindow(HWND hWnd, CFXC_Window* window);
void FXC_UnmapWindow(HWND hWnd);
CFXC_Window* FXC_FindWindow(HWND hWnd);
void FXC_ResetWindowMap();
size_t FXC_GetWindowMapSize();

// The object whose window the next first message belongs to.
void FXC_SetCreatingWindow(CFXC_Window* window);
CFXC_Window* FXC_GetCreatingWindow();

// The dialog procedure of every framework dialog's first message: enters
// (window, object being created) into the map, stores the handle in the
// object, replaces the window's procedure with FrameworkWindowProc and
// handles the message through it. Without an object being created: the
// default processing.
intptr_t FirstMessageHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window procedure of bound windows: the object's WindowProc, or the
// default processing when it leaves the message alone. A window without an
// object answers 0; a top-level object still mapped at WM_NCDESTROY ends the
// thread's message loop.
LRESULT FrameworkWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Sends a page message to the window of the sheet's page of that kind;
// 0 when there is no such page window.
LRESULT FXC_SendPageMessage(int kind, UINT message, WPARAM wParam, LPARAM lParam);
