#pragma once

// Messages of the print job: shown with the application's message box
// (empty caption: the application's title), owned by the job's window, and
// the texts of the section "Quillon" the print dialogs use.

#include "engine/core/CFX_WideString.h"
#include "platform/win_types.h"

class IReader_PrintProvider;

// The box's answer (IDOK, IDYES ...).
int ShowPrintMessage(IReader_PrintProvider* pProvider, const CFX_WideString& text, UINT style);
// The text with that id of the section "Quillon"; the fallback when the
// language has none.
CFX_WideString LoadPrintString(UINT id, const FX_WCHAR* fallback);

// Routes the printers' properties prompt (DocumentPropertiesW with
// DM_IN_PROMPT) to the modal service; done once.
void InstallPrinterPropertiesPrompt();
