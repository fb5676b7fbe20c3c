#pragma once

// What the shell's dialogs share: the host they work with (the given one,
// else the program's), their texts by number (section "Quillon") and their
// messages through the host's user-interface manager.

#include "api/IPDE_App.h"
#include "engine/core/CFX_WideString.h"

class QWidget;

namespace shelldlg {

// The given host, else the program's (null in a process without one).
IPDE_App* HostOr(IPDE_App* pApp);
// The text of that number: the language file, else the built-in text.
CFX_WideString LoadText(IPDE_App* pApp, UINT nId);
// The text with its first "%s" replaced (texts come from language files and
// are never used as format strings).
CFX_WideString FormatText(const CFX_WideString& format, const CFX_WideString& value);
// A message box through the host's user-interface manager, owned by `owner`.
int ShowBox(IPDE_App* pApp, const CFX_WideString& text, UINT nStyle, QWidget* owner);

}  // namespace shelldlg
