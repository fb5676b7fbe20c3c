#pragma once

// The property sheet of the printer: the ordered pages of the plug-in
// modules and the common property-sheet host's handle and callback.

#include <cstdint>

#include "engine/core/fx_system.h"
#include "platform/win_types.h"
#include "platform/win_window_types.h"

class CFXC_PropertyPage;

// The host's callback (compstui's PFNCOMPROPSHEET).
using FXC_PFNCOMPROPSHEET = intptr_t (*)(HANDLE hComPropSheet, UINT function, LPARAM lParam1,
                                         LPARAM lParam2);

class IFXC_PropertySheet {
 public:
  // Frees the list, not the pages.
  virtual ~IFXC_PropertySheet() = default;
  virtual void AddPage(CFXC_PropertyPage* pPage) {}
  virtual void FindPage(CFXC_PropertyPage* pPage) {}
  virtual void SetComPropSheet(HANDLE hSheet) {}
  virtual HANDLE GetComPropSheet() { return nullptr; }
  virtual void SetComPropSheetFunc(FXC_PFNCOMPROPSHEET pfn) {}
  virtual FXC_PFNCOMPROPSHEET GetComPropSheetFunc() { return nullptr; }
  virtual HWND GetPageWindow(int kind) { return nullptr; }
  virtual int GetFirstPagePosition() { return 0; }
  virtual CFXC_PropertyPage* GetNextPage(int& position) { return nullptr; }
};
