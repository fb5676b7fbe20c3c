#pragma once

// Texts and message boxes of the security module: section "Quillon" with
// the program's string table as fallback.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class QWidget;

namespace protect {

CFX_WideString LoadText(IPDE_App* pApp, UINT nId);
// A message box with the text (empty caption: the application title, or the
// given caption text id); the button pressed, 0 without a UI manager.
int ShowText(IPDE_App* pApp, UINT nTextId, UINT nStyle, UINT nCaptionId = 0);
// A copy with a buffer of its own: wiping it leaves the original alone (and
// the other way round), unlike a plain copy, which shares the buffer.
CFX_WideString DetachedCopy(const CFX_WideString& text);

// The main window as the parent of the module's dialogs.
QWidget* MainWidget(IPDE_App* pApp);
// The active window, else the main window (GetForegroundWindow).
QWidget* ForegroundWidget(IPDE_App* pApp);

}  // namespace protect
