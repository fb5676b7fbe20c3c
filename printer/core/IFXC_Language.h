#pragma once

// The texts of the printer's dialogs and pages: from the language file
// beside the library, else the library's built-in English texts.

#include "engine/core/fx_system.h"
#include "platform/win_types.h"
#include "platform/win_window_types.h"

class IFXC_Language {
 public:
  virtual ~IFXC_Language() = default;
  // The module whose built-in string table is the fallback.
  virtual void SetInstance(HANDLE hInstance) {}
  // The text of a string number into a cleared buffer; 0 only when the text
  // is empty and no module is set.
  virtual BOOL GetString(UINT id, FX_WCHAR* buffer, int capacity) { return 0; }
  // The caption of a dialog (also a page's title).
  virtual BOOL GetDialogText(UINT dialogId, FX_WCHAR* buffer, int capacity) { return 0; }
  // Gives the window and its descendants their texts by control id; 0 when
  // no language file was read.
  virtual BOOL RelabelDialog(HWND hWnd, UINT dialogId) { return 0; }
};
