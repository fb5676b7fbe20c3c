#pragma once

// The small window operations the printer's pages share: showing and moving
// windows, dialog items, list views with check boxes, sorted list boxes,
// and the folder and file choosers (through the modal service, so tests can
// answer them).

#include "engine/core/CFX_WideString.h"
#include "platform/ui/win_ui_types.h"

// Windows.
void FXC_ShowWindow(HWND hWnd, BOOL show);
void FXC_MoveWindow(HWND hWnd, const RECT& rect);
RECT FXC_GetWindowRect(HWND hWnd);
// Converts the rectangle's top-left corner, keeping width and height.
void FXC_RectToClient(HWND hWnd, RECT* rect);
void FXC_RectToScreen(HWND hWnd, RECT* rect);

// Dialog items.
HWND FXC_GetDlgItem(HWND hDialog, int id);
void FXC_SetItemText(HWND hDialog, int id, const CFX_WideString& text);
CFX_WideString FXC_GetItemText(HWND hDialog, int id);
BOOL FXC_IsChecked(HWND hDialog, int id);
void FXC_Check(HWND hDialog, int id, BOOL check);
void FXC_EnableItem(HWND hDialog, int id, BOOL enable);
LONG_PTR FXC_GetExStyle(HWND hWnd);
void FXC_SetFocus(HWND hDialog, int id);

// Message boxes (MessageBoxW), through the modal service.
int FXC_MessageBox(HWND hOwner, const CFX_WideString& text, const CFX_WideString& caption,
                   UINT type);

// Drop-down lists. Selecting from code sends no notification.
void FXC_ComboBoxReset(HWND hDialog, int id);
void FXC_ComboBoxAddString(HWND hDialog, int id, const CFX_WideString& text);
// -1 when nothing is selected.
int FXC_ComboBoxGetCurSel(HWND hDialog, int id);
void FXC_ComboBoxSetCurSel(HWND hDialog, int id, int index);
// Makes the list that drops down this many pixels taller.
void FXC_ComboBoxGrowDropDown(HWND hDialog, int id, int pixels);

// List views (report view). A width of -1 is four fifths of the control's.
void FXC_ListViewInsertColumn(HWND hList, int column, const CFX_WideString& text, int format,
                              int width, int subItem = -1);
void FXC_ListViewEnableCheckBoxes(HWND hList);
// Inserts at `index` (at the end when out of range); the row's index.
int FXC_ListViewInsertItem(HWND hList, int index, const CFX_WideString& text);
BOOL FXC_ListViewDeleteItem(HWND hList, int index);
void FXC_ListViewDeleteAll(HWND hList);
int FXC_ListViewGetCount(HWND hList);
int FXC_ListViewGetSelectedCount(HWND hList);
// The first selected row + 1; 0 when none is.
int FXC_ListViewGetFirstSelected(HWND hList);
CFX_WideString FXC_ListViewGetText(HWND hList, int index);
void FXC_ListViewSetText(HWND hList, int index, int subItem, const CFX_WideString& text);
LPARAM FXC_ListViewGetParam(HWND hList, int index);
void FXC_ListViewSetParam(HWND hList, int index, LPARAM param);
// The row's check box: 1 ticked, 0 not.
int FXC_ListViewGetCheck(HWND hList, int index);
void FXC_ListViewSetCheck(HWND hList, int index, BOOL check);
BOOL FXC_ListViewIsSelected(HWND hList, int index);
void FXC_ListViewSetSelected(HWND hList, int index, BOOL selected);
// Selects the row and makes it the focused one.
void FXC_ListViewSelectAndFocus(HWND hList, int index);
// Rows fill the whole width when selected.
void FXC_ListViewFullRowSelect(HWND hList);
int FXC_ListViewClientWidth(HWND hList);

// The index of the first list-box item that sorts after `text` ignoring
// case; -1 when none does.
int FindSortedInsertPosition(HWND hListBox, const CFX_WideString& text);

// The folder chooser titled "Browse for Folder"; 1 and the path (at most
// size - 1 units) on a choice, 0 on cancel.
BOOL BrowseForFolder(HWND hOwner, FX_WCHAR* path, int size);
// The open (file and folder must exist) or save (asks before overwriting)
// chooser with the first filter selected; `file` holds 520 units and the
// choice afterwards. 1 on a choice.
BOOL ChooseFile(BOOL open, const CFX_WideString& filter, FX_WCHAR* file,
                const CFX_WideString& initialName, const CFX_WideString& defaultExt);
