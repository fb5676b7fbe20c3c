#pragma once

// The common property-sheet interface of printing: how a printer's interface
// library adds its pages to the sheet that the caller hosts. The host passes
// its sheet handle and callback in PROPSHEETUI_INFO; the library calls back
// with CPSFUNC_ADD_PROPSHEETPAGEW for each page and CPSFUNC_SET_RESULT to
// report the outcome.

#include <cstddef>
#include <cstdint>

#include "engine/core/fx_system.h"
#include "platform/win_types.h"
#include "platform/win_window_types.h"

// The host's callback.
using PFNCOMPROPSHEET = intptr_t (*)(HANDLE hComPropSheet, UINT function, LPARAM lParam1,
                                     LPARAM lParam2);

constexpr UINT CPSFUNC_ADD_PROPSHEETPAGEW = 3;
constexpr UINT CPSFUNC_SET_RESULT = 9;

// Results reported with CPSFUNC_SET_RESULT.
constexpr LPARAM CPSUI_CANCEL = 0;
constexpr LPARAM CPSUI_OK = 1;

// Reasons of a property-sheet call.
constexpr WORD PROPSHEETUI_REASON_INIT = 0;
constexpr WORD PROPSHEETUI_REASON_GET_INFO_HEADER = 1;
constexpr WORD PROPSHEETUI_REASON_DESTROY = 2;

struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  uintptr_t UserData;
  uintptr_t Result;
};

constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_USETITLE = 0x0008;

// A page to add: its dialog template (a resource number given as
// MAKEINTRESOURCEW) in the module `hInstance`, its title and the dialog
// procedure that receives its messages.
struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HANDLE hInstance;
  LPCWSTR pszTemplate;
  HANDLE hIcon;
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  void* pfnCallback;
  UINT* pcRefParent;
  LPCWSTR pszHeaderTitle;
  LPCWSTR pszHeaderSubTitle;
};
static_assert(sizeof(void*) != 8 || sizeof(PROPSHEETPAGEW) == 88);

// The smallest PROPSHEETPAGEW a host accepts: up to and including lParam.
constexpr DWORD PROPSHEETPAGEW_MINSIZE = offsetof(PROPSHEETPAGEW, pfnCallback);

// A resource number in place of a resource name, and the test for one.
inline LPCWSTR MAKEINTRESOURCEW(UINT id) {
  return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCWSTR name) {
  return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}
